/*
 * Keeps the calendar of opened days for the current academic year: Add opens the day after the
 * last one and Delete withdraws the last one, each written through setup::AddWorkingDay or
 * DeleteWorkingDay. DisplayDate reads the last stored day into mdtLastDate and the disabled
 * picker, and both buttons work from that pair, so a refusal or failure puts the picker back on
 * mdtLastDate or reloads it. After a change, the working date in common::gdtApplicationDate
 * follows the new last day and the status bar shows it. Form_Activate first takes the exclusive
 * opening and then registers the screen under kRegistrationKey; Form_Unload releases the
 * registration before the exclusive opening.
 */
#include "setup/frmUtilApplicationDateSetup.h"

#include "common/Dates.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ScreenProcedures.h"
#include "setup/CalendarStore.h"
#include "setup/SetupScreens.h"
#include "setup/WorkingDateRules.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace setup {

namespace {

// Passed to ChildForm as the form's name and to AskPrivilege as the key both buttons are checked
// against.
const char kFormName[] = "frmUtilApplicationDateSetup";
// The same key registers the screen in Form_Activate and releases it in ScreenStatus.
const char kRegistrationKey[] = "ApplicationDateSetup";

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Wider than the option screens' buttons, to fit the longer captions.
    button->setMinimumWidth(110);
    return button;
}

} // namespace

frmUtilApplicationDateSetup::frmUtilApplicationDateSetup(QWidget *parent)
    : screenkit::ChildForm(QString::fromLatin1(kFormName), parent)
{
    setWindowTitle(QStringLiteral("Application Date Setup"));
    setHelpTopic(31);
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *inner = new QVBoxLayout(Frame1);
    inner->setSpacing(12);
    layout->addWidget(Frame1);

    // The picker only shows the day the buttons work from: its frame is
    // disabled so that the user cannot move it.
    Frame2 = new QGroupBox(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setEnabled(false);
    auto *pickerRow = new QHBoxLayout(Frame2);
    dtpNextWorkingDay = new QDateEdit(Frame2);
    dtpNextWorkingDay->setObjectName(QStringLiteral("dtpNextWorkingDay"));
    screenkit::SetupDatePicker(dtpNextWorkingDay);
    dtpNextWorkingDay->setMinimumDate(setup::ZeroDate());
    dtpNextWorkingDay->setMinimumWidth(140);
    // Disabled, yet it is the screen's one piece of information: keep it legible.
    QPalette palette = dtpNextWorkingDay->palette();
    // Copies the active colours into the disabled group for the three text roles, so the disabled
    // picker reads like an enabled one.
    for (QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    dtpNextWorkingDay->setPalette(palette);
    QFont font = dtpNextWorkingDay->font();
    font.setBold(true);
    dtpNextWorkingDay->setFont(font);
    pickerRow->addStretch();
    pickerRow->addWidget(dtpNextWorkingDay);
    pickerRow->addStretch();
    inner->addWidget(Frame2);

    cmdAddOneDay
        = makeButton(QStringLiteral("cmdAddOneDay"), QStringLiteral("Add One Day"), Frame1);
    cmdDeleteLastDay
        = makeButton(QStringLiteral("cmdDeleteLastDay"), QStringLiteral("Delete Last Day"), Frame1);
    cmdExit = makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddOneDay);
    buttons->addWidget(cmdDeleteLastDay);
    buttons->addWidget(cmdExit);
    inner->addLayout(buttons);
    setTabOrder(cmdAddOneDay, cmdDeleteLastDay);
    setTabOrder(cmdDeleteLastDay, cmdExit);
    setCancelButton(cmdExit);

    connect(cmdAddOneDay, &QPushButton::clicked, this,
        &frmUtilApplicationDateSetup::cmdAddOneDay_Click);
    connect(cmdDeleteLastDay, &QPushButton::clicked, this,
        &frmUtilApplicationDateSetup::cmdDeleteLastDay_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUtilApplicationDateSetup::cmdExit_Click);

    // Form_Load. The picker starts at the last stored day even when the
    // working date was moved back, so that Add offers the day after it.
    DisplayDate();
    cmdAddOneDay->setFocus();
}

// On a read error nothing changes: mdtLastDate and the picker keep what they had. When the year
// has no stored day, LastWorkingDay's result is invalid and the working date stands in, or the
// zero date when that is invalid too.
void frmUtilApplicationDateSetup::DisplayDate()
{
    QString error;
    const std::optional<QDate> last
        = setup::LastWorkingDay(common::gdtFromDate, common::gdtToDate, &error);
    if (!last) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    mdtLastDate = last->isValid() ? *last : setup::OrZeroDate(common::gdtApplicationDate);
    dtpNextWorkingDay->setDate(mdtLastDate);
}

// The flag is cleared only when UnregisterScreen reports success; otherwise it stays set.
void frmUtilApplicationDateSetup::ScreenStatus()
{
    if (setup::UnregisterScreen(QString::fromLatin1(kRegistrationKey)))
        mblnScreenRegistered = false;
}

// Registration is tried only after the exclusive opening has succeeded, and only once per form: a
// later activation with the flag set returns early.
void frmUtilApplicationDateSetup::Form_Activate()
{
    if (mblnActivated || isUnloading())
        return;
    if (!setup::OpenExclusively(this,
            QStringLiteral("You Cannot Open 'Application Date Setup' Form When Other Forms Are "
                           "Opened. First Close Other Forms")))
        return;
    mblnActivated = true;

    if (mblnScreenRegistered)
        return;
    switch (setup::RegisterScreen(QString::fromLatin1(kRegistrationKey))) {
    case setup::Registration::Registered:
        mblnScreenRegistered = true;
        break;
    case setup::Registration::TakenByOther:
        // The other workstation's row stays: this instance never held it.
        platform::MsgBox(QString::fromLatin1(setup::kScreenTakenMessage), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        Unload();
        screenkit::RefreshBackground();
        break;
    case setup::Registration::Failed:
        // The engine's message has been shown; the screen stays open, locked
        // but unregistered.
        break;
    }
}

// Releases the registration only when this form holds it, and does so before the exclusive
// opening.
void frmUtilApplicationDateSetup::Form_Unload()
{
    if (mblnScreenRegistered)
        ScreenStatus();
    setup::CloseExclusively(mblnActivated);
}

bool frmUtilApplicationDateSetup::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Only buttons take the focus here: Enter presses the one that has it.
    return EnterMovesToNextField(control, event);
}

void frmUtilApplicationDateSetup::showWorkingDateInStatusBar()
{
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setStatusPanelText(3,
            QStringLiteral("Application Date : ")
                + common::DisplayDate(common::gdtApplicationDate));
}

// Each refusal before the write puts the picker back on mdtLastDate. Example of the 31-day rule:
// with the picker on the working date plus 30 days, next lies 31 days on and passes; with it on
// plus 31 days, next lies 32 days on and is refused.
void frmUtilApplicationDateSetup::cmdAddOneDay_Click()
{
    if (!screenkit::AskPrivilege(QString::fromLatin1(kFormName), QStringLiteral("A")))
        return;
    // Delete is enabled as soon as the privilege is granted, even when a later check refuses the
    // addition.
    cmdDeleteLastDay->setEnabled(true);

    // The picker shows mdtLastDate between clicks, so next is the day after the last stored day as
    // shown.
    const QDate next = dtpNextWorkingDay->date().addDays(1);
    if (setup::OrZeroDate(common::gdtApplicationDate).daysTo(next) > 31) {
        platform::MsgBox(
            QStringLiteral("Entry Date Exceeds More Than 31 Days Of Application Date"));
        dtpNextWorkingDay->setDate(mdtLastDate);
        return;
    }
    // next is shown before the year checks, so their messages appear with the refused day in view.
    dtpNextWorkingDay->setDate(next);
    // An unset year end refuses every addition, as does an unset year start below.
    if (!common::gdtToDate.isValid() || next > common::gdtToDate) {
        platform::MsgBox(
            QStringLiteral("Application Date Should Not Exceed Academic Year Last Date"));
        dtpNextWorkingDay->setDate(mdtLastDate);
        return;
    }
    // A day before the year's first day would belong to no academic year and
    // break the year's unbroken run of days.
    if (!common::gdtFromDate.isValid() || next < common::gdtFromDate) {
        platform::MsgBox(
            QStringLiteral("Application Date Should Not Be Lesser Than Application Start Date"));
        dtpNextWorkingDay->setDate(mdtLastDate);
        return;
    }
    if (platform::MsgBox(QStringLiteral("Do You Want To Add Application Date : ")
                + common::DisplayDate(next) + QStringLiteral(" ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes) {
        dtpNextWorkingDay->setDate(mdtLastDate);
        return;
    }

    // gintUserCode is passed along with the day being opened.
    const common::DbResult result = setup::AddWorkingDay(next, common::gintUserCode);
    if (!result) {
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        // Back to the last stored day, so that the next addition leaves no gap.
        DisplayDate();
        return;
    }
    // mdtLastDate advances only after the write succeeds, so the next Add starts from the new day
    // and a Delete names it.
    mdtLastDate = next;

    QString error;
    // The working date is reloaded for the year rather than set to next; a failure is shown, and
    // the status bar then shows whatever the global holds.
    if (!common::LoadApplicationDate(common::gintAcademicYearCode, &error))
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    showWorkingDateInStatusBar();
    platform::MsgBox(QStringLiteral("Application Date Added"));
    // Add stays off at the year's last day until Delete enables it again.
    if (common::gdtApplicationDate == common::gdtToDate) {
        platform::MsgBox(QStringLiteral("Reached Last Date Of This Academic Year"));
        cmdAddOneDay->setEnabled(false);
    }
}

void frmUtilApplicationDateSetup::cmdDeleteLastDay_Click()
{
    // Deletion asks for privilege M; addition asks for A.
    if (!screenkit::AskPrivilege(QString::fromLatin1(kFormName), QStringLiteral("M")))
        return;
    // Add is enabled as soon as the privilege is granted, even when a later check refuses the
    // deletion.
    cmdAddOneDay->setEnabled(true);

    const QDate shown = dtpNextWorkingDay->date();
    // Example: with the picker on the year's first day, the day before lies before the start and
    // the deletion is refused; on the second day, this check passes.
    if (!common::gdtFromDate.isValid() || shown.addDays(-1) < common::gdtFromDate) {
        platform::MsgBox(
            QStringLiteral("Application Date Should Not Be Lesser Than Application Start Date"));
        return;
    }
    // The question names mdtLastDate, the day DeleteWorkingDay is given.
    if (platform::MsgBox(QStringLiteral("Do You Want To Delete Application Date : ")
                + common::DisplayDate(mdtLastDate) + QStringLiteral(" ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::None)
        != platform::MsgAnswer::Yes)
        return;

    QString error;
    // Counts the stored days across the whole year; a read error stops before anything is deleted.
    const std::optional<int> days
        = setup::CountWorkingDays(common::gdtFromDate, common::gdtToDate, &error);
    if (!days) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    // Deletion needs at least two stored days, so the year keeps at least one.
    if (*days <= 1) {
        platform::MsgBox(common::DisplayDate(shown)
            + QStringLiteral(" Is The First Date Of This Academic Year.\r\nSo You Cannot Delete "
                             "Application Date"));
        return;
    }

    const common::DbResult result = setup::DeleteWorkingDay(mdtLastDate);
    if (!result) {
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }

    // The working date is taken from the picker, which DisplayDate has just set to the new last
    // day.
    DisplayDate();
    common::gdtApplicationDate = dtpNextWorkingDay->date();
    showWorkingDateInStatusBar();
    platform::MsgBox(QStringLiteral("Application Date Deleted"));
    // Delete stays off at the year's first day until Add enables it again.
    if (common::gdtApplicationDate == common::gdtFromDate) {
        platform::MsgBox(QStringLiteral("Reached Academic Year Start Date"));
        cmdDeleteLastDay->setEnabled(false);
    }
}

void frmUtilApplicationDateSetup::cmdExit_Click()
{
    ExitForm();
}

} // namespace setup
