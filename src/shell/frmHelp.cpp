/*
 * Runs the help screen. It builds the text frame and the topic tree, then opens its own named
 * connection to the help database file in the program folder. It shows the topic whose number is
 * in glngHelpTopic and fills the tree from every row, grouped by GroupName in Scrno order.
 * Double-click or Enter on a topic looks it up by its upper-cased name. A failed load reports its
 * error and leaves isLoaded() false. The connection is closed on unload and again on destruction.
 */
#include "shell/frmHelp.h"

#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/SqlMessages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// The screen's own connection to the help database, open while it is.
const char kHelpConnection[] = "mobjHelpConnection";

// Looks up the named connection without opening it (second argument false). It only works between
// a successful openDatabaseFile in Form_Load and closeConnection.
QSqlDatabase helpConnection()
{
    return QSqlDatabase::database(QString::fromLatin1(kHelpConnection), false);
}

} // namespace

// Every widget is built before Form_Load runs, because loading writes to lblName, txtDetail and
// tvwDisplay. The result of the load is kept for isLoaded().
frmHelp::frmHelp()
    : screenkit::ChildForm(QStringLiteral("frmHelp"))
{
    setWindowTitle(QStringLiteral("Scorelens - Help"));

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    tvwDisplay = new QTreeWidget(Frame2);
    tvwDisplay->setObjectName(QStringLiteral("tvwDisplay"));
    tvwDisplay->setHeaderHidden(true);
    tvwDisplay->setColumnCount(1);
    tvwDisplay->setRootIsDecorated(true);
    tvwDisplay->setMinimumWidth(330);
    auto *treeLayout = new QVBoxLayout(Frame2);
    treeLayout->addWidget(tvwDisplay);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(QStringLiteral("SCREEN NAME"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = Label1->font();
    headingFont.setBold(true);
    Label1->setFont(headingFont);
    // A label without a buddy shows "&" as it stands, so the screen name is
    // shown as stored.
    lblName = new QLabel(Frame1);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setTextFormat(Qt::PlainText);
    QFont nameFont = lblName->font();
    nameFont.setBold(true);
    // The screen name is shown at 1.2 times the default size, so 9 pt becomes 10.8 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.2);
    lblName->setFont(nameFont);
    lblName->setStyleSheet(QStringLiteral("color: #12284c;"));
    txtDetail = new QTextBrowser(Frame1);
    txtDetail->setObjectName(QStringLiteral("txtDetail"));
    txtDetail->setReadOnly(true);
    txtDetail->setOpenLinks(false);
    // The text can be read and scrolled but never keeps the focus.
    txtDetail->setFocusPolicy(Qt::NoFocus);
    txtDetail->setTextInteractionFlags(Qt::NoTextInteraction);
    txtDetail->setMinimumSize(400, 340);
    auto *textLayout = new QVBoxLayout(Frame1);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(Label1);
    nameRow->addSpacing(10);
    nameRow->addWidget(lblName, 1);
    textLayout->addLayout(nameRow);
    textLayout->addWidget(txtDetail, 1);

    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);

    auto *frames = new QHBoxLayout;
    // The stretch factors 3 and 2 give the text frame about 60% of the spare width and the tree
    // 40%.
    frames->addWidget(Frame1, 3);
    frames->addWidget(Frame2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(buttons);

    setCancelButton(cmdExit);
    connect(cmdExit, &QPushButton::clicked, this, &frmHelp::cmdExit_Click);
    connect(tvwDisplay, &QTreeWidget::itemDoubleClicked, this, [this] { tvwDisplay_DblClick(); });
    // The filter lets eventFilter take the focus off txtDetail.
    txtDetail->installEventFilter(this);

    m_loaded = Form_Load();
}

frmHelp::~frmHelp()
{
    // Closing here as well means a screen deleted without unloading does not leave its connection
    // behind, as when the frmHelp factory deletes a screen that failed to load.
    closeConnection();
}

bool frmHelp::Form_Load()
{
    txtDetail->clear();
    QString error;
    // On failure the error text from openDatabaseFile is shown and the screen reports itself not
    // loaded.
    if (!common::openDatabaseFile(QString::fromLatin1(kHelpConnection),
            common::ProgramPath(QString::fromLatin1(common::kHelpDatabaseFile)), &error)) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return false;
    }
    screenkit::CenterForm(this);

    // This must come before the tree is filled, because the loop below selects the item whose name
    // equals the text shown in lblName. A number with no row leaves lblName empty, so no item is
    // selected.
    if (!showTopic(QStringLiteral("SELECT ScreenName, Details FROM ScorelensDetails "
                                  "WHERE Scrno = :key"),
            qlonglong(common::glngHelpTopic)))
        return false;

    // The rows of one heading follow each other in topic order: a new
    // heading starts wherever the group name changes.
    QSqlQuery topics(helpConnection());
    topics.exec(QStringLiteral("SELECT ScreenName, GroupName FROM ScorelensDetails "
                               "ORDER BY Scrno"));
    QString lastHeading;
    QTreeWidgetItem *heading = nullptr;
    const bool read = screenkit::readRowsOrTell(topics, [&] {
        const QString screenName = topics.value(0).toString();
        const QString group = topics.value(1).toString();
        // Suppose the rows (A, Marks), (B, Marks), (C, Setup) arrive in that order. They give two
        // headings: Marks holding A and B, and Setup holding C. A group that comes back after
        // another group has started gets a second heading with the same name.
        if (!heading || group != lastHeading) {
            heading = new QTreeWidgetItem(tvwDisplay, QStringList { group });
            QFont bold = heading->font(0);
            bold.setBold(true);
            heading->setFont(0, bold);
            lastHeading = group;
        }
        auto *topic = new QTreeWidgetItem(heading, QStringList { screenName });
        // The match is exact and case-sensitive. With several equal names the last one read stays
        // selected.
        if (screenName == lblName->text())
            tvwDisplay->setCurrentItem(topic);
    });
    // A read that failed leaves a partial tree. The connection is closed and the screen is
    // reported not loaded.
    if (!read) {
        closeConnection();
        return false;
    }
    tvwDisplay->expandAll();

    // The request is cleared only after a full load. A load that returned early leaves
    // glngHelpTopic set for the next attempt.
    common::glngHelpTopic = 0;
    return true;
}

// Both callers bind their value to :key. A query that fails shows the engine's message and returns
// false. A query with no row returns true and leaves the shown topic unchanged.
bool frmHelp::showTopic(const QString &sql, const QVariant &key)
{
    QSqlQuery query(helpConnection());
    query.prepare(sql);
    query.bindValue(QStringLiteral(":key"), key);
    if (!query.exec()) {
        platform::MsgBox(common::engineMessage(query.lastError()), platform::MsgButtons::OK,
            platform::MsgIcon::Critical);
        return false;
    }
    // Only the first row is used, so with duplicate names the first row the database returns wins.
    if (query.next()) {
        lblName->setText(query.value(0).toString());
        txtDetail->setPlainText(query.value(1).toString());
    }
    return true;
}

void frmHelp::cmdExit_Click()
{
    // No exit question on the help screen.
    Unload();
    screenkit::RefreshBackground();
}

void frmHelp::tvwDisplay_DblClick()
{
    // Only a topic shows a text; a heading, or a node without a heading
    // above it, does nothing.
    const QTreeWidgetItem *node = tvwDisplay->currentItem();
    // A node with children is a heading, and a top-level node has no parent. A child under a
    // heading with an empty name is treated as having no heading either.
    if (!node || node->childCount() > 0 || !node->parent() || node->parent()->text(0).isEmpty())
        return;
    // The key is trimmed and upper-cased and compared with upper(ScreenName), so " marks entry"
    // becomes "MARKS ENTRY" and finds "Marks Entry". The result is ignored because any error has
    // already been shown.
    showTopic(QStringLiteral("SELECT ScreenName, Details FROM ScorelensDetails "
                             "WHERE upper(ScreenName) = :key"),
        node->text(0).trimmed().toUpper());
}

// Returning true swallows the key and false passes it on.
bool frmHelp::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    const bool escape = event->key() == Qt::Key_Escape;
    if (control == tvwDisplay || control == tvwDisplay->viewport()) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            tvwDisplay_DblClick();
            return true;
        }
        // A typed character would jump to a matching entry: every one is
        // swallowed, while the arrow keys still move.
        const QString text = event->text();
        // Printable text includes the space. Keys with no text (arrows, Page Up) and control
        // characters fall through.
        return !text.isEmpty() && text.at(0).isPrint();
    }
    // On the text, every key except Escape and F1 is swallowed; those two go on to the form.
    if (control == txtDetail || control == txtDetail->viewport())
        return !escape && event->key() != Qt::Key_F1;
    return false;
}

bool frmHelp::eventFilter(QObject *watched, QEvent *event)
{
    // Any focus that still reaches the text goes straight to cmdExit, and the focus event is
    // consumed.
    if (watched == txtDetail && event->type() == QEvent::FocusIn) {
        cmdExit->setFocus();
        return true;
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

void frmHelp::Form_Unload()
{
    closeConnection();
}

void frmHelp::closeConnection()
{
    common::closeDatabase(QString::fromLatin1(kHelpConnection));
}

} // namespace shell
