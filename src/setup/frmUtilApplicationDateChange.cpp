/*
 * Lets the user move the program's working date, held in common::gdtApplicationDate, to a day the
 * login allows, without writing to the database. The constructor builds the picker, the From/To
 * labels and three buttons, then loads the allowed window once through LoadDateLimits, which keeps
 * the window's last day in m_to. Each date the user picks goes through dtpApplicationDate_Change
 * and CheckDateLimits: an accepted date enables Save, and a refused one puts the stored working
 * date back. setPickerDate raises m_settingDate so that dates set by the code itself are never
 * checked. Form_Activate takes the screen's exclusive opening once, and Form_Unload hands the
 * outcome to CloseExclusively.
 */
#include "setup/frmUtilApplicationDateChange.h"

#include "common/Dates.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ScreenProcedures.h"
#include "setup/SetupScreens.h"
#include "setup/WorkingDateRules.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace setup {

namespace {

// Passed to ChildForm as the form's name and used as the screen's key in the privilege check of
// cmdSave_Click.
const char kFormName[] = "frmUtilApplicationDateChange";

// Buttons are created with their parent, so Qt deletes them with the form; the shared minimum
// width keeps the row even.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumWidth(90);
    return button;
}

// Every caption gets the object name Label1, so captions cannot be told apart by name.
QLabel *makeCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Value boxes are sunken panels that show a date but take no input; they stay empty when
// LoadDateLimits cannot fill them.
QLabel *makeValue(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(100);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

frmUtilApplicationDateChange::frmUtilApplicationDateChange(QWidget *parent)
    : screenkit::ChildForm(QString::fromLatin1(kFormName), parent)
{
    setWindowTitle(QStringLiteral("Application Date Change"));
    setHelpTopic(32);
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(Frame1);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    dtpApplicationDate = new QDateEdit(Frame1);
    dtpApplicationDate->setObjectName(QStringLiteral("dtpApplicationDate"));
    screenkit::SetupDatePicker(dtpApplicationDate);
    // Set to ZeroDate so that the fallback of OrZeroDate, used for an invalid working date, lies
    // within the picker's range.
    dtpApplicationDate->setMinimumDate(setup::ZeroDate());
    dtpApplicationDate->setMinimumWidth(130);
    lblFrom = makeValue(QStringLiteral("lblFrom"), Frame1);
    lblTo = makeValue(QStringLiteral("lblTo"), Frame1);
    grid->addWidget(makeCaption(QStringLiteral("Application Date :"), Frame1), 0, 0);
    grid->addWidget(dtpApplicationDate, 0, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(makeCaption(QStringLiteral("Can Work From :"), Frame1), 1, 0);
    grid->addWidget(lblFrom, 1, 1);
    grid->addWidget(makeCaption(QStringLiteral("To :"), Frame1), 1, 2);
    grid->addWidget(lblTo, 1, 3);
    layout->addWidget(Frame1);

    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    cmdSave = makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), Frame4);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame4);
    cmdExit = makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame4);
    auto *buttons = new QHBoxLayout(Frame4);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdExit);
    layout->addWidget(Frame4);
    setTabOrder(dtpApplicationDate, cmdSave);
    setTabOrder(cmdSave, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
    // Exit, not Cancel, is the form's cancel button; Cancel only puts the stored date back.
    setCancelButton(cmdExit);

    // Dates set by setPickerDate are skipped, so only the user's changes can enable Save or draw
    // the refusal.
    connect(dtpApplicationDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_settingDate)
            dtpApplicationDate_Change();
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmUtilApplicationDateChange::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUtilApplicationDateChange::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUtilApplicationDateChange::cmdExit_Click);

    // Form_Load
    LoadDateLimits();
    // Starts on the stored working date; an invalid one shows as the zero date.
    setPickerDate(common::gdtApplicationDate);
    // Save stays off until a changed date passes CheckDateLimits.
    cmdSave->setEnabled(false);
    dtpApplicationDate->setFocus();
}

// dateChanged is delivered directly inside setDate on this thread, so the flag covers exactly that
// emission and is lowered before any user input can arrive.
void frmUtilApplicationDateChange::setPickerDate(const QDate &date)
{
    m_settingDate = true;
    dtpApplicationDate->setDate(setup::OrZeroDate(date));
    m_settingDate = false;
}

// Any read error returns before m_to is set, so m_to stays invalid and CheckDateLimits refuses
// every date while the labels stay empty.
void frmUtilApplicationDateChange::LoadDateLimits()
{
    QString error;
    const std::optional<QDate> last
        = setup::LastWorkingDay(common::gdtFromDate, common::gdtToDate, &error);
    if (!last) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    bool found = false;
    const std::optional<int> days
        = setup::UserWorkingDays(common::gintPrivilegeUserCode, &found, &error);
    if (!days) {
        // Without the user's login the labels stay empty and no date passes.
        if (!found && !error.isEmpty())
            platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    // Only window.to is kept for the checks; window.from is shown but not compared again, since
    // WithinAllowance works from m_to and the day allowance.
    const setup::WorkingWindow window = setup::ShownWindow(*last, *days, common::gdtFromDate);
    m_to = window.to;
    lblFrom->setText(common::DisplayDate(window.from));
    lblTo->setText(common::DisplayDate(window.to));
}

// Returns true only when the window is loaded, the allowance can be read, the day falls within it,
// and IsWorkingDay reports the day as opened. Only read errors show a message here; every plain
// refusal is left to the caller's general message.
bool frmUtilApplicationDateChange::CheckDateLimits()
{
    if (!m_to.isValid())
        return false;
    QString error;
    bool found = false;
    // The allowance is read again at each check, so a change made since the screen opened is taken
    // into account.
    const std::optional<int> days = setup::UserWorkingDays(common::gintUserCode, &found, &error);
    if (!days) {
        if (!error.isEmpty())
            platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return false;
    }
    const QDate day = dtpApplicationDate->date();
    if (!setup::WithinAllowance(day, m_to, *days))
        return false;
    const std::optional<bool> opened = setup::IsWorkingDay(day, &error);
    if (!opened) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return false;
    }
    // A day that is not opened is refused without a message of its own.
    return *opened;
}

// May run on every activation; mblnActivated makes the exclusive opening happen once. When
// OpenExclusively refuses, the flag stays false, so the next activation tries again.
void frmUtilApplicationDateChange::Form_Activate()
{
    if (mblnActivated || isUnloading())
        return;
    if (!setup::OpenExclusively(this,
            QStringLiteral("You Cannot Open 'Application Date Change' Form When Other Forms Are "
                           "Opened. First Close Other Forms")))
        return;
    mblnActivated = true;
}

// Passes whether the exclusive opening succeeded, so a form that never took it hands back false.
void frmUtilApplicationDateChange::Form_Unload()
{
    setup::CloseExclusively(mblnActivated);
}

bool frmUtilApplicationDateChange::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // A date may be typed, as in every date field: the field reads it whole
    // when it is left, so the allowance checks the date typed, not its parts.
    return EnterMovesToNextField(control, event);
}

// On refusal the picker returns to the stored working date, not to the date picked before, and the
// focus goes back to it.
void frmUtilApplicationDateChange::dtpApplicationDate_Change()
{
    if (CheckDateLimits()) {
        cmdSave->setEnabled(true);
        return;
    }
    platform::MsgBox(QStringLiteral("You Have No Privilege To Work In This Date"));
    setPickerDate(common::gdtApplicationDate);
    dtpApplicationDate->setFocus();
}

// The change lives only in the global and the status bar; nothing is stored.
void frmUtilApplicationDateChange::cmdSave_Click()
{
    // The rights tree grants this save as "S"; the refusal speaks of the
    // working date all the same.
    common::gblnPrivilegeOK
        = common::CheckPrivilege(QString::fromLatin1(kFormName), QStringLiteral("S"));
    if (!common::gblnPrivilegeOK) {
        // Example: a refusal worded for S is reworded as the refusal for A; any other message is
        // shown unchanged.
        if (common::gstrPrivilegeMessage == common::PrivilegeRefusal(QStringLiteral("S")))
            common::gstrPrivilegeMessage = common::PrivilegeRefusal(QStringLiteral("A"));
        platform::MsgBox(common::gstrPrivilegeMessage);
        return;
    }
    // From here the new date is the program's working date; when MainWindow returns null, only the
    // global changes.
    common::gdtApplicationDate = dtpApplicationDate->date();
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setStatusPanelText(3,
            QStringLiteral("Application Date : ")
                + common::DisplayDate(common::gdtApplicationDate));
    platform::MsgBox(QStringLiteral("Application Date Changed"));
    // Save stays off until another change is accepted.
    cmdSave->setEnabled(false);
}

// setPickerDate keeps this reset from being checked or drawing the refusal.
void frmUtilApplicationDateChange::cmdCancel_Click()
{
    setPickerDate(common::gdtApplicationDate);
    dtpApplicationDate->setFocus();
}

void frmUtilApplicationDateChange::cmdExit_Click()
{
    ExitForm();
}

} // namespace setup
