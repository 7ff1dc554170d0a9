/*
 * Gives a user a login (ID, hashed password, blocked flag, days) and a set of rights ticked in a
 * tree, and copies rights from one user to another. A State value (Idle, Adding, Viewing, Editing)
 * decides which frames and buttons are enabled, and setState is the only place that changes them.
 * Field rules run when focus leaves a field, through eventFilter. m_handling keeps those handlers
 * from running while a message box, a save or a reset is already moving the focus. The shown login
 * and rights are stored in m_shown when a user is chosen, and the save passes it to SaveLogin so
 * that changes made elsewhere meanwhile are refused. Lock-out checks are left to UserRightsStore.
 */
#include "security/frmUtilUserPrivileges.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Passwords.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "security/RightsTree.h"
#include "security/UserRightsStore.h"
#include "security/UserRules.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace security {

namespace {

// Names this screen both to ChildForm and to the privilege checks made through formName().
const char kFormName[] = "frmUtilUserPrivileges";

QLineEdit *makeEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

void showEngineError(const QString &message)
{
    platform::MsgBox(message, platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

// A focus loss that the user caused by moving on, not a message box or a
// drop-down list taking the focus for a moment.
bool isLeaving(QEvent *event)
{
    // Only real focus losses count. A popup list or another window taking the focus must not run a
    // field's rule halfway through a choice.
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

// Widgets are built before the layout, tab order and connections that refer to them. The lists and
// tree are loaded before fitTreeToCaptions measures the nodes, and setState(Idle) comes last to
// disable the entry frames.
frmUtilUserPrivileges::frmUtilUserPrivileges(QWidget *parent)
    : screenkit::ChildForm(QString::fromLatin1(kFormName), parent)
{
    setWindowTitle(QStringLiteral("User Privileges"));
    setHelpTopic(34);

    buildLoginFrame();
    buildCopyFrame();
    buildRightsTree();
    buildButtons();
    layOut();
    setCancelButton(cmdExit);
    setTabOrders();
    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    LoadUserName();
    // The From list is loaded before the To list has items, and each later excludes the code
    // chosen in the other.
    LoadFromUSerName();
    LoadToUserName();
    DisplayTreeView();
    fitTreeToCaptions();
    setState(State::Idle);
}

void frmUtilUserPrivileges::buildLoginFrame()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    dbcUserName = new QComboBox(Frame1);
    dbcUserName->setObjectName(QStringLiteral("dbcUserName"));
    dbcUserName->setMinimumWidth(220);
    cmdAddUserName
        = screenkit::makeButton(QStringLiteral("cmdAddUserName"), QStringLiteral("+"), Frame1);
    cmdAddUserName->setMinimumWidth(0);
    cmdAddUserName->setFixedWidth(28);
    cmdAddUserName->setToolTip(QStringLiteral("User Master"));
    txtLoginID = makeEdit(QStringLiteral("txtLoginID"), 15, Frame1);
    txtPassword = makeEdit(QStringLiteral("txtPassword"), 15, Frame1);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtRePassword = makeEdit(QStringLiteral("txtRePassword"), 15, Frame1);
    txtRePassword->setEchoMode(QLineEdit::Password);
    // The login screen takes only these characters; a login ID or password
    // with any other could be saved but never typed there.
    for (QLineEdit *edit : { txtLoginID, txtPassword, txtRePassword })
        screenkit::InstallKeyFilter(edit, common::KeyFilter::AlphaNumeric);
    cboBlocked = new QComboBox(Frame1);
    cboBlocked->setObjectName(QStringLiteral("cboBlocked"));
    // The blank first item means "not chosen", which the save refuses.
    cboBlocked->addItems({ QStringLiteral(" "), QStringLiteral("NO"), QStringLiteral("YES") });
    // Three digits with a numeric filter; txtDays_Change caps the value at 365.
    txtDays = makeEdit(QStringLiteral("txtDays"), 3, Frame1);
    txtDays->setFixedWidth(48);
    screenkit::InstallKeyFilter(txtDays, common::KeyFilter::Numeric);

    auto *login = new QGridLayout(Frame1);
    login->setHorizontalSpacing(8);
    const QStringList captions { QStringLiteral("User Name :"), QStringLiteral("Login ID :"),
        QStringLiteral("Password :"), QStringLiteral("Re-Type Password :"),
        QStringLiteral("Blocked :") };
    QWidget *fields[] = { dbcUserName, txtLoginID, txtPassword, txtRePassword, cboBlocked };
    for (int row = 0; row < captions.size(); ++row) {
        QLabel *label = screenkit::makeLabel(QStringLiteral("Label1"), captions.at(row), Frame1);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(fields[row]);
        login->addWidget(label, row, 0);
        login->addWidget(fields[row], row, 1);
    }
    login->addWidget(cmdAddUserName, 0, 2);
    auto *days = new QHBoxLayout;
    days->addWidget(
        screenkit::makeLabel(QStringLiteral("Label1"), QStringLiteral("You Can Edit "), Frame1));
    days->addWidget(txtDays);
    days->addWidget(screenkit::makeLabel(
        QStringLiteral("Label2"), QStringLiteral("Days Records Before Application Date"), Frame1));
    days->addStretch();
    // The days line sits under the five caption rows (row index 5) and spans all three columns.
    login->addLayout(days, captions.size(), 0, 1, 3);
    login->setColumnStretch(1, 1);
}

void frmUtilUserPrivileges::buildCopyFrame()
{
    Frame4 = new QGroupBox(QStringLiteral("Copying Privileges"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    dbcFromUser = new QComboBox(Frame4);
    dbcFromUser->setObjectName(QStringLiteral("dbcFromUser"));
    dbcToUser = new QComboBox(Frame4);
    dbcToUser->setObjectName(QStringLiteral("dbcToUser"));
    cmdTransfer
        = screenkit::makeButton(QStringLiteral("cmdTransfer"), QStringLiteral("Copy"), Frame4);
    auto *copy = new QGridLayout(Frame4);
    copy->setHorizontalSpacing(8);
    QLabel *fromLabel
        = screenkit::makeLabel(QStringLiteral("Label4"), QStringLiteral("From User :"), Frame4);
    QLabel *toLabel
        = screenkit::makeLabel(QStringLiteral("Label3"), QStringLiteral("To User :"), Frame4);
    for (QLabel *label : { fromLabel, toLabel })
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    copy->addWidget(fromLabel, 0, 0);
    copy->addWidget(dbcFromUser, 0, 1);
    copy->addWidget(toLabel, 1, 0);
    copy->addWidget(dbcToUser, 1, 1);
    copy->addWidget(cmdTransfer, 1, 2);
    copy->setColumnStretch(1, 1);
}

void frmUtilUserPrivileges::buildRightsTree()
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    tvwDisplay = new QTreeWidget(Frame2);
    tvwDisplay->setObjectName(QStringLiteral("tvwDisplay"));
    tvwDisplay->setHeaderHidden(true);
    tvwDisplay->setColumnCount(1);
    tvwDisplay->setMinimumSize(330, 380);
    screenkit::keepReadableWhenDisabled(tvwDisplay);
    auto *treeLayout = new QVBoxLayout(Frame2);
    treeLayout->addWidget(tvwDisplay);
}

void frmUtilUserPrivileges::buildButtons()
{
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), Frame3);
    cmdSave = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), Frame3);
    cmdEdit = screenkit::makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), Frame3);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame3);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame3);
    auto *buttons = new QHBoxLayout(Frame3);
    buttons->addStretch();
    for (QPushButton *b : { cmdNew, cmdSave, cmdEdit, cmdCancel, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch();
}

void frmUtilUserPrivileges::layOut()
{
    auto *left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame4);
    left->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(Frame2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top, 1);
    layout->addWidget(Frame3);
}

void frmUtilUserPrivileges::setTabOrders()
{
    setTabOrder(cmdNew, dbcUserName);
    setTabOrder(dbcUserName, txtLoginID);
    setTabOrder(txtLoginID, txtPassword);
    setTabOrder(txtPassword, txtRePassword);
    setTabOrder(txtRePassword, cboBlocked);
    setTabOrder(cboBlocked, txtDays);
    setTabOrder(txtDays, tvwDisplay);
    setTabOrder(tvwDisplay, cmdSave);
    setTabOrder(cmdSave, cmdEdit);
    setTabOrder(cmdEdit, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
    setTabOrder(cmdExit, dbcFromUser);
    setTabOrder(dbcFromUser, dbcToUser);
    setTabOrder(dbcToUser, cmdTransfer);
    setTabOrder(cmdTransfer, cmdAddUserName);
}

void frmUtilUserPrivileges::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmUtilUserPrivileges::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmUtilUserPrivileges::cmdSave_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmUtilUserPrivileges::cmdEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUtilUserPrivileges::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUtilUserPrivileges::cmdExit_Click);
    connect(cmdTransfer, &QPushButton::clicked, this, &frmUtilUserPrivileges::cmdTransfer_Click);
    connect(
        cmdAddUserName, &QPushButton::clicked, this, &frmUtilUserPrivileges::cmdAddUserName_Click);
    connect(txtDays, &QLineEdit::textChanged, this, &frmUtilUserPrivileges::txtDays_Change);
    // Ticks set by code also fire itemChanged. m_settingChecks stops those from propagating again,
    // so only a click by the user runs PropagateCheck.
    connect(tvwDisplay, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column == 0 && !m_settingChecks)
            tvwDisplay_NodeCheck(item);
    });
}

// The tree is as wide as its longest caption at its depth, so that no
// screen name is cut short.
void frmUtilUserPrivileges::fitTreeToCaptions()
{
    // Width is the depth times the indentation, plus the check box, the text and a 16-pixel
    // margin. Example: a node at depth 2 with indentation 20, a 13-pixel box and 150-pixel text
    // needs 40+13+150+16 = 219.
    const QFontMetrics metrics(tvwDisplay->font());
    const int checkBox = tvwDisplay->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    int widest = 0;
    for (QTreeWidgetItem *node : security::TreeNodes(tvwDisplay)) {
        int depth = 1;
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            ++depth;
        widest = qMax(widest,
            depth * tvwDisplay->indentation() + checkBox + metrics.horizontalAdvance(node->text(0))
                + 16);
    }
    // The frame on both sides and a vertical scroll bar are added, so the widest caption still
    // fits when the tree scrolls.
    tvwDisplay->setMinimumWidth(widest + 2 * tvwDisplay->frameWidth()
        + tvwDisplay->verticalScrollBar()->sizeHint().width());
}

void frmUtilUserPrivileges::setState(State state)
{
    m_state = state;
    // Login fields and the tree can be changed only while adding or editing. Viewing shows them
    // disabled until Edit is pressed.
    const bool entering = state == State::Adding || state == State::Editing;
    Frame1->setEnabled(entering);
    Frame2->setEnabled(entering);
    // Copying rights gives them: it needs the Edit right of this screen.
    Frame4->setEnabled(
        state == State::Idle && common::CheckPrivilege(formName(), QStringLiteral("E")));
    cmdNew->setEnabled(state == State::Idle);
    cmdSave->setEnabled(entering);
    cmdEdit->setEnabled(state == State::Viewing);
}

// ---- The tree ---------------------------------------------------------------------

void frmUtilUserPrivileges::DisplayTreeView()
{
    // Rebuilding the tree sets check states, which must not trigger propagation.
    m_settingChecks = true;
    security::DisplayTreeView(tvwDisplay);
    for (int i = 0; i < tvwDisplay->topLevelItemCount(); ++i)
        tvwDisplay->topLevelItem(i)->setExpanded(true);
    m_settingChecks = false;
}

void frmUtilUserPrivileges::tvwDisplay_NodeCheck(QTreeWidgetItem *node)
{
    m_settingChecks = true;
    security::PropagateCheck(node);
    m_settingChecks = false;
}

// ---- The lists ------------------------------------------------------------------------

void frmUtilUserPrivileges::loadUserList(QComboBox *box, int excludedCode, bool withLoginOnly)
{
    // Clearing and refilling a list must not fire its change signals.
    const QSignalBlocker blocker(box);
    box->clear();
    // Every list starts with a blank item bound to code 0, so index 0 means nothing chosen.
    // CheckUserName relies on its blank text.
    box->addItem(QStringLiteral(" "), 0);
    QSqlQuery query(common::gobjConnection());
    common::dialect::readOnce(query);
    // With withLoginOnly, the join keeps only users who have a login row, as copying needs. The
    // bound code leaves out the other list's choice, and 0 leaves out nobody.
    query.prepare(withLoginOnly
            ? QStringLiteral("SELECT a.UserCode, a.UserName FROM UserMaster a "
                             "JOIN UserPrivilegeMaster b ON a.UserCode = b.UserCode "
                             "WHERE a.UserCode > 0 AND a.UserCode <> :excluded "
                             "ORDER BY ")
                + common::dialect::nameOrder(QStringLiteral("a.UserName"))
            : QStringLiteral("SELECT UserCode, UserName FROM UserMaster "
                             "WHERE UserCode > 0 AND UserCode <> :excluded "
                             "ORDER BY ")
                + common::dialect::nameOrder(QStringLiteral("UserName")));
    query.bindValue(QStringLiteral(":excluded"), excludedCode);
    if (!query.exec()) {
        showEngineError(common::engineMessage(query.lastError()));
        return;
    }
    const common::DbResult read = common::readRows(
        query, [&] { box->addItem(query.value(1).toString(), query.value(0).toInt()); });
    // A failed read leaves just the blank item, so no half-filled list can be chosen from.
    if (!read) {
        box->clear();
        box->addItem(QStringLiteral(" "), 0);
        showEngineError(read.error());
    }
    box->setCurrentIndex(0);
}

void frmUtilUserPrivileges::LoadUserName()
{
    loadUserList(dbcUserName, 0, false);
}

void frmUtilUserPrivileges::LoadFromUSerName()
{
    loadUserList(dbcFromUser, screenkit::boundCode(dbcToUser), true);
}

void frmUtilUserPrivileges::LoadToUserName()
{
    loadUserList(dbcToUser, screenkit::boundCode(dbcFromUser), true);
}

bool frmUtilUserPrivileges::CheckUserName() const
{
    return screenkit::listText(dbcUserName).trimmed().isEmpty();
}

// ---- Keys and focus ----------------------------------------------------------------------

bool frmUtilUserPrivileges::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Quote keys are swallowed by returning true, so they never reach a field.
    if (event->text() == QLatin1String("'") || event->text() == QLatin1String("\""))
        return true;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter in the login ID with no user chosen sends the focus back to the user list.
    if (enter && control == txtLoginID && CheckUserName()) {
        platform::MsgBox(QStringLiteral("Select User Name"));
        dbcUserName->setFocus();
        return true;
    }
    return EnterMovesToNextField(control, event);
}

bool frmUtilUserPrivileges::eventFilter(QObject *watched, QEvent *event)
{
    // A handler may show a message box or move the focus, which raises further focus events.
    // m_handling stops those from running a second handler inside the first.
    if (!m_handling && isLeaving(event)) {
        m_handling = true;
        if (watched == dbcUserName)
            dbcUserName_LostFocus();
        else if (watched == txtLoginID)
            txtLoginID_LostFocus();
        else if (watched == txtRePassword)
            txtRePassword_LostFocus();
        else if (watched == cmdAddUserName)
            cmdAddUserName_LostFocus();
        else if (watched == dbcFromUser)
            dbcFromUser_Validate();
        else if (watched == dbcToUser)
            dbcToUser_Validate();
        m_handling = false;
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- Field rules ----------------------------------------------------------------------------

bool frmUtilUserPrivileges::loginIdTaken(const QString &loginId, int userCode, bool *failed)
{
    *failed = false;
    QSqlQuery query(common::gobjConnection());
    common::dialect::readOnce(query);
    // The login compares login IDs without regard to case, so this does too.
    query.prepare(QStringLiteral("SELECT count(*) FROM UserPrivilegeMaster "
                                 "WHERE upper(LoginId) = upper(:login) AND UserCode <> :code"));
    query.bindValue(QStringLiteral(":login"), loginId);
    query.bindValue(QStringLiteral(":code"), userCode);
    if (!query.exec() || !query.next()) {
        *failed = true;
        showEngineError(common::engineMessage(query.lastError()));
        return false;
    }
    return query.value(0).toInt() > 0;
}

void frmUtilUserPrivileges::txtLoginID_LostFocus()
{
    const QString loginId = txtLoginID->text().trimmed();
    // Checked only once a user is chosen and an ID typed. The error case is ignored here because
    // loginIdTaken has already shown it.
    if (CheckUserName() || loginId.isEmpty())
        return;
    bool failed = false;
    if (loginIdTaken(loginId, screenkit::boundCode(dbcUserName), &failed)) {
        platform::MsgBox(QString::fromLatin1(security::kLoginIdTaken));
        txtLoginID->setFocus();
    }
}

void frmUtilUserPrivileges::txtRePassword_LostFocus()
{
    // Compares the untrimmed text. Two empty boxes match, and the save decides whether empty is
    // allowed.
    if (txtPassword->text() == txtRePassword->text())
        return;
    platform::MsgBox(QStringLiteral("Password Does Not Match"));
    txtPassword->clear();
    txtRePassword->clear();
    txtPassword->setFocus();
}

void frmUtilUserPrivileges::txtDays_Change()
{
    // An empty box gives 0 and passes. Example: "400" shows the message and clears the box.
    if (txtDays->text().toInt() <= 365)
        return;
    platform::MsgBox(QStringLiteral("Days Should Not Be Greater Than 365"));
    txtDays->clear();
    txtDays->setFocus();
}

// ---- Showing a user's login ------------------------------------------------------------------

void frmUtilUserPrivileges::dbcUserName_LostFocus()
{
    // dbcUserName is inside Frame1, which is enabled only while adding or editing, so this runs
    // only in those states.
    const QString text = screenkit::listText(dbcUserName);
    if (text.trimmed().isEmpty())
        return;
    const int code = screenkit::boundCode(dbcUserName);

    // A user with a login is asked about first; what is shown is read after
    // the answer, so that a right given while the question is open is shown
    // and kept.
    QString error;
    const bool hasLogin
        = !security::StoredPasswordHash(common::gobjConnection(), code, &error).isEmpty();
    if (!error.isEmpty()) {
        showEngineError(error);
        return;
    }
    // Answering No resets the whole screen through cmdCancel_Click.
    if (hasLogin
        && platform::MsgBox(
               QStringLiteral(
                   "Privilege Already Exists To This User. Do You Want To View The Details ?"),
               platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes) {
        cmdCancel_Click();
        return;
    }

    // Read before the login and rights below, so that a change made
    // between the reads is refused at the save rather than written over.
    m_shown = common::ShownSet();
    common::DbResult readError;
    const std::optional<common::ShownSet> shown
        = security::ReadShownLogin(common::gobjConnection(), code, &readError);
    if (!shown) {
        showEngineError(readError.error());
        return;
    }
    QSqlQuery query(common::gobjConnection());
    common::dialect::readOnce(query);
    query.prepare(QStringLiteral("SELECT UserCode, LoginId, Block, Days FROM UserPrivilegeMaster "
                                 "WHERE UserCode = :code"));
    query.bindValue(QStringLiteral(":code"), code);
    if (!query.exec()) {
        showEngineError(common::engineMessage(query.lastError()));
        return;
    }
    // No login row means a new login for this user. ClearControls blanks the user list too, so the
    // chosen name is found again by its text. The state is left as it was.
    if (!query.next()) {
        // No login yet: the screen takes a new one for this user.
        screenkit::ClearControls(this);
        dbcUserName->setCurrentIndex(dbcUserName->findText(text));
        mlngUserCode = 0;
        // The snapshot holds no login, so a login stored elsewhere meanwhile makes the save's
        // comparison fail.
        m_shown = *shown; // no login shown: one stored meanwhile is not replaced
        DisplayTreeView();
        return;
    }
    const int storedCode = query.value(0).toInt();
    const QString loginId = query.value(1).toString();
    const bool blocked = query.value(2).toString() == QLatin1String("Y");
    const int days = query.value(3).toInt();
    // Releases the query before StoredRights runs its own read on the same connection.
    query.finish();

    const QList<security::RightRow> rights
        = security::StoredRights(common::gobjConnection(), storedCode, &error);
    if (!error.isEmpty()) {
        showEngineError(error);
        return;
    }
    txtLoginID->setText(loginId);
    // The stored password is a hash: the boxes stay empty, and an edit that
    // leaves them empty keeps it.
    txtPassword->clear();
    txtRePassword->clear();
    cboBlocked->setCurrentIndex(
        cboBlocked->findText(blocked ? QStringLiteral("YES") : QStringLiteral("NO")));
    txtDays->setText(QString::number(days));
    // From here the save uses this stored code rather than the list's.
    mlngUserCode = storedCode;
    m_shown = *shown;
    DisplayTreeView();
    m_settingChecks = true;
    // Rights are ticked with propagation off, so each node shows exactly the stored rows.
    security::TickRows(tvwDisplay, rights);
    m_settingChecks = false;
    // Viewing disables the frames until Edit is pressed.
    setState(State::Viewing);
}

// ---- The buttons
// ----------------------------------------------------------------------------------

void frmUtilUserPrivileges::cmdNew_Click()
{
    // Adding needs the New right of this screen, and editing needs its Edit right.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    setState(State::Adding);
}

void frmUtilUserPrivileges::cmdEdit_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    // Stays true until cmdCancel_Click, and turns the save into an edit.
    mblnEdit = true;
    setState(State::Editing);
    cmdSave->setFocus();
}

void frmUtilUserPrivileges::cmdSave_Click()
{
    // The save runs only while adding or editing, even when the button is triggered some other
    // way.
    if (m_state != State::Adding && m_state != State::Editing)
        return;
    // Message boxes and setFocus calls below must not start the lost-focus rules. The rollback
    // restores the flag on every return.
    const QScopedValueRollback<bool> busy(m_handling, true);

    if (CheckUserName()) {
        platform::MsgBox(QStringLiteral("Select User Name"));
        dbcUserName->setFocus();
        return;
    }
    if (common::IsBlank(txtLoginID->text())) {
        platform::MsgBox(QString::fromLatin1(security::kLoginIdRequired.refusal));
        txtLoginID->setFocus();
        return;
    }
    // A login shown from the database keeps its stored code. Otherwise the user chosen in the list
    // is used.
    const int code = mlngUserCode != 0 ? mlngUserCode : screenkit::boundCode(dbcUserName);
    // An edit whose password boxes are both empty keeps the stored password.
    bool keepPassword = false;
    // The stored password is kept only on an edit with both boxes empty and a hash on file.
    // Example: an edit with empty boxes and a stored hash keeps it, while a new login with empty
    // boxes gets "Enter Password".
    if (mblnEdit && txtPassword->text().trimmed().isEmpty()
        && txtRePassword->text().trimmed().isEmpty()) {
        QString error;
        keepPassword
            = !security::StoredPasswordHash(common::gobjConnection(), code, &error).isEmpty();
        if (!error.isEmpty()) {
            showEngineError(error);
            return;
        }
    }
    if (!keepPassword) {
        if (txtPassword->text().trimmed().isEmpty()) {
            platform::MsgBox(QStringLiteral("Enter Password"));
            txtPassword->setFocus();
            return;
        }
        if (txtRePassword->text().trimmed().isEmpty()) {
            platform::MsgBox(QStringLiteral("Enter Re-Type Password"));
            txtRePassword->setFocus();
            return;
        }
    }
    if (screenkit::listText(cboBlocked).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Whether User Is Blocked Or Not"));
        cboBlocked->setFocus();
        return;
    }
    // When the password is kept, both boxes are empty and so equal.
    if (txtPassword->text() != txtRePassword->text()) {
        platform::MsgBox(QStringLiteral("Password Does Not Match"));
        txtPassword->clear();
        txtRePassword->clear();
        txtPassword->setFocus();
        return;
    }
    const QString block = screenkit::listText(cboBlocked) == QLatin1String("YES")
        ? QStringLiteral("Y")
        : QStringLiteral("N");
    mlngUserCode = code;

    bool failed = false;
    // Checked before the write for a clear message. An ID taken meanwhile is still caught by the
    // duplicate test after SaveLogin.
    if (loginIdTaken(txtLoginID->text().trimmed(), screenkit::boundCode(dbcUserName), &failed)) {
        platform::MsgBox(QString::fromLatin1(security::kLoginIdTaken));
        txtLoginID->setFocus();
        return;
    }
    // An engine error has already been shown inside loginIdTaken.
    if (failed)
        return;

    security::LoginRecord record;
    record.userCode = mlngUserCode;
    record.loginId = txtLoginID->text().trimmed();
    if (!keepPassword) {
        // The trimmed password is hashed. An empty hash means hashing failed, and nothing is
        // written.
        record.passwordHash = common::HashLoginPassword(txtPassword->text().trimmed());
        if (record.passwordHash.isEmpty()) {
            showEngineError(QStringLiteral("The password could not be stored."));
            return;
        }
    }
    record.block = block;
    record.entryUserCode = common::gintUserCode;
    record.days = txtDays->text().toInt();

    const bool editing = mblnEdit;
    // The lock-out guard runs inside the save, on the logins as the save
    // leaves them.
    QString lockOut;
    // The rights are the ticked tree rows as they stand. m_shown is the snapshot taken when the
    // user was shown.
    const common::DbResult result = security::SaveLogin(common::gobjConnection(), record,
        security::TickedRows(tvwDisplay), editing, m_shown, &lockOut);
    // A lock-out also makes the result a failure, so it is tested first to show only its own text.
    // The screen keeps its entries so they can be changed.
    if (!lockOut.isEmpty()) {
        platform::MsgBox(lockOut);
        return;
    }
    if (!result) {
        // The login ID taken meanwhile, or a login given to this user meanwhile.
        screenkit::showSaveFailure(result,
            result.isDuplicateOf(QStringLiteral("UserPrivilegeMaster_LoginId"))
                ? QString::fromLatin1(security::kLoginIdTaken)
                : QStringLiteral("Privilege Already Exists To This User"));
        return;
    }
    platform::MsgBox(editing ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    // After a good save the screen goes back to Idle with empty fields.
    cmdCancel_Click();
}

void frmUtilUserPrivileges::cmdCancel_Click()
{
    // Clearing the fields moves the focus, so the lost-focus rules are held off until the reset
    // ends.
    const QScopedValueRollback<bool> busy(m_handling, true);
    screenkit::ClearControls(this);
    DisplayTreeView();
    mlngUserCode = 0;
    // Dropped so that a later add is not compared with the user shown before.
    m_shown = common::ShownSet();
    LoadUserName();
    // The lists were blanked above, so both offer every login again.
    LoadFromUSerName();
    LoadToUserName();
    mblnEdit = false;
    setState(State::Idle);
    cmdNew->setFocus();
}

void frmUtilUserPrivileges::cmdExit_Click()
{
    ExitForm();
}

void frmUtilUserPrivileges::cmdAddUserName_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmUtilUserMaster"));
}

void frmUtilUserPrivileges::cmdAddUserName_LostFocus()
{
    // Leaving the + button reloads the names, so a user added on the user master screen can be
    // chosen. The reload also resets the choice to blank.
    LoadUserName();
}

// ---- Copying rights
// ------------------------------------------------------------------------------

void frmUtilUserPrivileges::dbcFromUser_Validate()
{
    // When either list is blank, or both show the same name, the other list is reloaded without
    // this choice. dbcToUser_Validate is the mirror of this.
    if (screenkit::listText(dbcFromUser).trimmed().isEmpty()
        || screenkit::listText(dbcToUser).trimmed().isEmpty()
        || screenkit::listText(dbcFromUser).trimmed() == screenkit::listText(dbcToUser).trimmed())
        LoadToUserName();
}

void frmUtilUserPrivileges::dbcToUser_Validate()
{
    if (screenkit::listText(dbcFromUser).trimmed().isEmpty()
        || screenkit::listText(dbcToUser).trimmed().isEmpty()
        || screenkit::listText(dbcFromUser).trimmed() == screenkit::listText(dbcToUser).trimmed())
        LoadFromUSerName();
}

void frmUtilUserPrivileges::cmdTransfer_Click()
{
    const QScopedValueRollback<bool> busy(m_handling, true);
    // Copying gives rights, so it asks for the Edit right of this screen.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    const QString fromName = screenkit::listText(dbcFromUser).trimmed();
    const QString toName = screenkit::listText(dbcToUser).trimmed();
    if (fromName.isEmpty()) {
        platform::MsgBox(QStringLiteral("Select 'From User'"));
        dbcFromUser->setFocus();
        return;
    }
    if (toName.isEmpty()) {
        platform::MsgBox(QStringLiteral("Select 'To User'"));
        dbcToUser->setFocus();
        return;
    }
    const int fromCode = screenkit::boundCode(dbcFromUser);
    const int toCode = screenkit::boundCode(dbcToUser);
    // The lists exclude each other only after a reload, so both may still name the same user.
    if (fromCode == toCode) {
        platform::MsgBox(QStringLiteral("Both 'From User' And 'To User' Should Not Be Same"));
        dbcToUser->setFocus();
        return;
    }
    // Runs before any read of the users, outside the copy's transaction. A database error comes
    // back as a refusal with the critical icon.
    const security::GuardAnswer guard
        = security::CheckTransferPrivilege(common::gobjConnection(), toCode);
    if (guard.refused()) {
        platform::MsgBox(guard.refusal, platform::MsgButtons::OK,
            guard.engineError ? platform::MsgIcon::Critical : platform::MsgIcon::Information);
        return;
    }

    QString error;
    // Both lambdas share `error`. report() shows a pending engine error and tells the caller to
    // stop.
    const auto hasLogin = [&error](int code) {
        return !security::StoredPasswordHash(common::gobjConnection(), code, &error).isEmpty();
    };
    const auto report = [&error] {
        if (error.isEmpty())
            return false;
        showEngineError(error);
        return true;
    };
    // The checks go in order: source login, source rights, target login. The first one that fails
    // is the only message shown.
    const bool fromHasLogin = hasLogin(fromCode);
    if (report())
        return;
    if (!fromHasLogin) {
        platform::MsgBox(QStringLiteral("Login Not Created For ") + fromName);
        return;
    }
    const bool fromHasRights
        = !security::StoredRights(common::gobjConnection(), fromCode, &error).isEmpty();
    if (report())
        return;
    if (!fromHasRights) {
        platform::MsgBox(QStringLiteral("No Privilege Exists For ") + fromName);
        return;
    }
    const bool toHasLogin = hasLogin(toCode);
    if (report())
        return;
    if (!toHasLogin) {
        platform::MsgBox(QStringLiteral("Login Not Created For ") + toName);
        return;
    }
    // The rights the question offers to replace, read before it is asked:
    // the copy replaces only these.
    common::DbResult readError;
    const std::optional<common::ShownSet> toRights
        = security::ReadShownRights(common::gobjConnection(), toCode, &readError);
    if (!toRights) {
        showEngineError(readError.error());
        return;
    }
    // The user is asked only when the target already has rights. With none, the copy goes ahead
    // without a question.
    if (toRights->rowCount() > 0
        && platform::MsgBox(QStringLiteral("Privilege Already Exists For ") + toName
                   + QStringLiteral(".Do You Want To Replace The Existing Privilege ?"),
               platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes)
        return;

    QString lockOut;
    const common::DbResult result
        = security::CopyRights(common::gobjConnection(), fromCode, toCode, *toRights, &lockOut);
    // A lock-out is shown on its own, and the choices stay for another try.
    if (!lockOut.isEmpty()) {
        platform::MsgBox(lockOut);
        return;
    }
    if (result.isChangedMeanwhile()) {
        // The choices stay, for the copy to be asked again.
        screenkit::showSaveFailure(result, QString());
        return;
    }
    if (!result) {
        showEngineError(result.error());
        return;
    }
    platform::MsgBox(QStringLiteral("Privilege Copied"));
    // After a good copy the whole screen is reset, which reloads both copy lists.
    cmdCancel_Click();
}

} // namespace security
