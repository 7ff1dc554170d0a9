/*
 * A search screen for teachers. The user types part of a teacher's name, part of a city name, or
 * both, and Search builds a SELECT over TeacherMaster joined to its city and state. Each filled
 * box adds one case-insensitive contains filter, and the rows go into a read-only grid through a
 * query model. When the user moves the grid's current row by mouse or key, that row's hidden
 * TeacherCode is handed to the Teacher Master screen, which is shown and loaded, and this form
 * unloads. A short-lived flag set in the event filter tells these user moves apart from the
 * current-row changes the model makes when it is filled or cleared.
 */
#include "masters/frmTeacherSearch.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/frmTeacherMaster.h"
#include "platform/MessageService.h"
#include "screenkit/MasterScreen.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace masters {

namespace {

// A city's state shows empty for the code-0 state; a teacher without a city
// (code 0) shows an empty city.
const char kSearch[]
    = "SELECT a.TeacherName AS \"Teacher Name\", a.TeacherShortName AS \"Short Name\", "
      "CASE WHEN d.StateCode = 0 THEN '' ELSE d.StateName END AS \"State Name\", "
      "CASE WHEN b.CityCode = 0 THEN '' ELSE b.CityName END AS \"City Name\", "
      "a.Telephone AS \"Telephone\", a.TeacherCode AS \"TeacherCode\" "
      "FROM TeacherMaster a "
      "LEFT JOIN CityMaster b ON a.CityCode = b.CityCode "
      "LEFT JOIN StateMaster d ON b.StateCode = d.StateCode "
      "WHERE a.TeacherCode > 0 ";
// Names compared whatever the letter case, in every alphabet.
QString likeFilter(const QString &column, const QString &placeholder)
{
    // Each filter starts with AND so it can follow the base query's WHERE a.TeacherCode > 0. The
    // placeholder is bound later in cmdSearch_Click, and only when its filter was added.
    return QStringLiteral("AND %1 ").arg(common::nameContains(column, placeholder));
}

// The sort expression comes from common::dialect::nameOrder, so it can differ from one database to
// another.
const char kOrder[] = "ORDER BY ";

// There is one width per column, in kSearch's column order. The final 0 hides TeacherCode, which
// dgdDetails_RowColChange still reads by name.
const QList<int> kWidths = { 3750, 1000, 1250, 1250, 2500, 0 }; // twips

} // namespace

frmTeacherSearch::frmTeacherSearch(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmTeacherSearch"), parent)
{
    setWindowTitle(QStringLiteral("Teacher Search"));
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    buildFilterFrame(layout);
    buildButtons(layout);
    buildGrid(layout);
    setCancelButton(cmdExit);
    // The tab order runs through the two filter boxes, then the three buttons, then the grid.
    setTabOrder(txtTeacherName, txtCity);
    setTabOrder(txtCity, cmdSearch);
    setTabOrder(cmdSearch, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
    setTabOrder(cmdExit, dgdDetails);

    connectHandlers();
    screenkit::CenterForm(this);
    txtTeacherName->setFocus();
}

// ---- Building the screen ------------------------------------------------------------

void frmTeacherSearch::buildFilterFrame(QVBoxLayout *layout)
{
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *filters = new QGridLayout(frame1);
    txtTeacherName = screenkit::makeNameField(
        QStringLiteral("txtTeacherName"), 100, frame1, common::KeyFilter::AlphaNumeric);
    txtCity = screenkit::MasterScreen::makeTextEdit(
        QStringLiteral("txtCity"), 30, common::KeyFilter::AlphaNumeric, frame1);
    auto *nameLabel = new QLabel(QStringLiteral("Teacher Name :"), frame1);
    auto *cityLabel = new QLabel(QStringLiteral("City Name :"), frame1);
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filters->addWidget(nameLabel, 0, 0);
    filters->addWidget(txtTeacherName, 0, 1);
    filters->addWidget(cityLabel, 1, 0);
    filters->addWidget(txtCity, 1, 1);
    filters->setColumnStretch(1, 1);
    layout->addWidget(frame1);
}

void frmTeacherSearch::buildButtons(QVBoxLayout *layout)
{
    auto *frame4 = new QGroupBox(this);
    frame4->setObjectName(QStringLiteral("Frame4"));
    auto *buttons = new QHBoxLayout(frame4);
    cmdSearch = new QPushButton(QStringLiteral("Sea&rch"), frame4);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), frame4);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), frame4);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch();
    for (QPushButton *b : { cmdSearch, cmdCancel, cmdExit }) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    layout->addWidget(frame4);
}

void frmTeacherSearch::buildGrid(QVBoxLayout *layout)
{
    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(frame2);
    dgdDetails = new QTableView(frame2);
    dgdDetails->setObjectName(QStringLiteral("dgdDetails"));
    dgdDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgdDetails->setSelectionMode(QAbstractItemView::SingleSelection);
    dgdDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgdDetails->setTabKeyNavigation(false);
    dgdDetails->verticalHeader()->setVisible(false);
    dgdDetails->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of 250 twips, at the 15 twips per pixel used here: 250 / 15 is 16
    // in integer division, plus 2 gives 18 pixels.
    dgdDetails->verticalHeader()->setDefaultSectionSize(250 / 15 + 2);
    dgdDetails->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dgdDetails->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    dgdDetails->horizontalHeader()->setFixedHeight(dgdDetails->fontMetrics().height() * 3 / 2 + 6);
    // The minimum width holds the five visible columns: 9750 twips / 15 is 650 pixels, plus 24.
    dgdDetails->setMinimumSize((3750 + 1000 + 1250 + 1250 + 2500) / 15 + 24, 260);
    // The model belongs to this form; clearList empties it and cmdSearch_Click refills it.
    m_listModel = new QSqlQueryModel(this);
    dgdDetails->setModel(m_listModel);
    gridLayout->addWidget(dgdDetails);
    layout->addWidget(frame2);
}

void frmTeacherSearch::connectHandlers()
{
    connect(cmdSearch, &QPushButton::clicked, this, &frmTeacherSearch::cmdSearch_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTeacherSearch::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmTeacherSearch::cmdExit_Click);
    // currentChanged also fires when the model is refilled or cleared. Only a change while
    // m_gridUserMove is set leads to the edit question, and that question runs from the event loop
    // after this signal returns, not inside it.
    connect(dgdDetails->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_gridUserMove)
            QTimer::singleShot(0, this, [this] { dgdDetails_RowColChange(); });
    });
    // Mouse presses land on the viewport, not on the view itself, so the filter watches the
    // viewport.
    dgdDetails->viewport()->installEventFilter(this);
}

bool frmTeacherSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dgdDetails->viewport() || watched == dgdDetails) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            m_gridUserMove = true;
            // The flag is set by the press and cleared on the next event-loop turn. A
            // currentChanged raised while this press is handled sees it as true; a later refill
            // sees it as false.
            QTimer::singleShot(0, this, [this] { m_gridUserMove = false; });
        }
    }
    // The event is always passed on and never consumed here.
    return screenkit::ChildForm::eventFilter(watched, event);
}

bool frmTeacherSearch::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    return EnterMovesToNextField(control, event);
}

void frmTeacherSearch::cmdSearch_Click()
{
    // Trimmed first, so a box holding only spaces counts as empty and adds no filter.
    const QString name = txtTeacherName->text().trimmed();
    const QString city = txtCity->text().trimmed();
    QString sql = QString::fromLatin1(kSearch);
    if (!name.isEmpty())
        sql += likeFilter(QStringLiteral("a.TeacherName"), QStringLiteral(":name"));
    if (!city.isEmpty())
        sql += likeFilter(QStringLiteral("b.CityName"), QStringLiteral(":city"));
    sql += QString::fromLatin1(kOrder)
        + common::dialect::nameOrder(QStringLiteral("a.TeacherName"));

    // With both boxes empty the query has no filter and lists every teacher with a positive code,
    // so the user is asked first. Any answer but Yes returns and leaves the grid as it was.
    if (name.isEmpty() && city.isEmpty()
        && platform::MsgBox(QStringLiteral("Do You Want To View All Teacher Details ?"),
               platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes)
        return;

    // Each placeholder is bound only under the same condition that added it to the SQL. This keeps
    // the bound names matched to the text.
    QSqlQuery query(common::gobjConnection());
    query.prepare(sql);
    if (!name.isEmpty())
        query.bindValue(QStringLiteral(":name"), common::containsPattern(name));
    if (!city.isEmpty())
        query.bindValue(QStringLiteral(":city"), common::containsPattern(city));
    query.exec();
    // NoRows shows a message and Rows sets the column widths; any other outcome does neither.
    const screenkit::GridFill filled = screenkit::fillModel(m_listModel, std::move(query));
    if (filled == screenkit::GridFill::NoRows)
        platform::MsgBox(QStringLiteral("No Record Exists"));
    if (filled == screenkit::GridFill::Rows)
        FormatGrid();
}

void frmTeacherSearch::FormatGrid()
{
    screenkit::setColumnTwips(dgdDetails, kWidths);
}

void frmTeacherSearch::clearList()
{
    m_listModel->clear();
}

void frmTeacherSearch::dgdDetails_RowColChange()
{
    const QModelIndex current = dgdDetails->currentIndex();
    // This guard covers a grid that has been cleared or refilled with no rows.
    if (!current.isValid() || m_listModel->rowCount() == 0)
        return;
    // The column is found by its alias, so this works while the column is hidden at width 0.
    const int column = m_listModel->record().indexOf(QStringLiteral("TeacherCode"));
    const int code = m_listModel->data(m_listModel->index(current.row(), column)).toInt();
    // The base query returns only positive codes, so a code of 0 or less means no usable value.
    if (code <= 0)
        return;
    if (platform::MsgBox(QStringLiteral("Do You Want To Edit/Delete ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // The Teacher Master is opened again when it was closed meanwhile.
    auto *teacher = screenkit::Form<frmTeacherMaster>(QStringLiteral("frmTeacherMaster"));
    // When no form comes back, nothing is loaded, but the search still unloads below.
    if (teacher) {
        screenkit::ShowChildForm(teacher);
        // The code must be set before LoadData, which shows the teacher that intOldTeacherCode
        // names.
        teacher->intOldTeacherCode = code;
        teacher->LoadData();
    }
    Unload();
    screenkit::RefreshBackground();
}

void frmTeacherSearch::cmdCancel_Click()
{
    // ClearControls empties the boxes, but the grid's model needs clearList on its own.
    screenkit::ClearControls(this);
    clearList();
    txtTeacherName->setFocus();
}

void frmTeacherSearch::cmdExit_Click()
{
    ExitForm();
}

} // namespace masters
