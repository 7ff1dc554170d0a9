/*
 * Lets the clerk switch the academic year the run works in. The clerk types the first year; the
 * second year is derived from the school's start month, and the pair is looked up in
 * AcademicYearSetup. On Save, the found row is copied into the program-wide common:: year values,
 * and the application date is reloaded for that year. The look-up runs when the focus leaves the
 * year box for another control, and again inside Save. Form_Activate works only once it holds the
 * screen exclusively, and Form_Unload gives that back.
 */
#include "setup/frmMasAcademicYearChange.h"

#include "common/Dates.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/Lists.h"
#include "screenkit/MasterScreen.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "setup/AcademicYearRules.h"
#include "setup/SetupScreens.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>

namespace setup {

namespace {

// Both years must match one row. SetDates reads the selected columns by position 0 to 5, so their
// order here is the order it expects.
const char kYear[] = "SELECT AcademicYearCode, YearFrom, YearTo, FromDate, ToDate, Processed "
                     "FROM AcademicYearSetup WHERE YearFrom = :from AND YearTo = :to";

} // namespace

frmMasAcademicYearChange::frmMasAcademicYearChange(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasAcademicYearChange"), parent)
{
    setWindowTitle(QStringLiteral("Academic Year Change "));
    setHelpTopic(14);
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto *fraYear = new QGroupBox(QStringLiteral("Academic Year"), this);
    fraYear->setObjectName(QStringLiteral("Frame1"));
    auto *years = new QGridLayout(fraYear);
    years->setHorizontalSpacing(8);
    txtAcademicYearFrom = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtAcademicYearFrom"), 4, common::KeyFilter::Numeric, fraYear);
    txtAcademicYearFrom->setFixedWidth(80);
    // A label, not an edit: the To year is never typed, only derived from the From year by
    // SetYearTo.
    lblAcadamicYearTo = new QLabel(fraYear);
    lblAcadamicYearTo->setObjectName(QStringLiteral("lblAcadamicYearTo"));
    lblAcadamicYearTo->setFrameShape(QFrame::Box);
    lblAcadamicYearTo->setAutoFillBackground(true);
    lblAcadamicYearTo->setStyleSheet(QStringLiteral("background: white; padding: 2px 4px;"));
    lblAcadamicYearTo->setFixedWidth(80);
    auto *fromLabel = new QLabel(QStringLiteral("From :"), fraYear);
    fromLabel->setBuddy(txtAcademicYearFrom);
    years->addWidget(fromLabel, 0, 0, Qt::AlignRight);
    years->addWidget(txtAcademicYearFrom, 0, 1);
    years->addWidget(new QLabel(QStringLiteral("To :"), fraYear), 0, 2, Qt::AlignRight);
    years->addWidget(lblAcadamicYearTo, 0, 3);
    years->setColumnStretch(4, 1);
    layout->addWidget(fraYear);

    auto *fraButtons = new QGroupBox(this);
    fraButtons->setObjectName(QStringLiteral("Frame2"));
    cmdSave = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), fraButtons);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), fraButtons);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), fraButtons);
    auto *buttons = new QHBoxLayout(fraButtons);
    for (QPushButton *b : { cmdSave, cmdCancel, cmdExit })
        buttons->addWidget(b);
    layout->addWidget(fraButtons);
    setCancelButton(cmdExit);
    setTabOrder(txtAcademicYearFrom, cmdSave);
    setTabOrder(cmdSave, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);

    connect(cmdSave, &QPushButton::clicked, this, &frmMasAcademicYearChange::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasAcademicYearChange::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasAcademicYearChange::cmdExit_Click);
    // Any change to the year text enables Save, including the text set by LoadData, which is why
    // Save is disabled again after each load.
    connect(
        txtAcademicYearFrom, &QLineEdit::textChanged, this, [this] { cmdSave->setEnabled(true); });
    txtAcademicYearFrom->installEventFilter(this);

    // Form_Load
    LoadData();
    // LoadData's setText has just fired textChanged and enabled Save, so Save is switched off here
    // until the clerk edits the year.
    cmdSave->setEnabled(false);
}

void frmMasAcademicYearChange::Form_Activate()
{
    // The exclusive check runs until it succeeds once; a refusal leaves mblnActivated false, so
    // the next activation asks again.
    if (mblnActivated)
        return;
    if (!setup::OpenExclusively(this,
            QStringLiteral("You Cannot Open 'Academic Year Change' Form When Other Forms Are "
                           "Opened. First Close Other Forms")))
        return;
    mblnActivated = true;
}

void frmMasAcademicYearChange::Form_Unload()
{
    // Passes on whether activation took the screen exclusively, so that only a screen that took it
    // gives it back.
    setup::CloseExclusively(mblnActivated);
}

void frmMasAcademicYearChange::LoadData()
{
    // No current year yet: the box stays empty rather than showing 0.
    txtAcademicYearFrom->setText(
        common::gintYearFrom > 0 ? QString::number(common::gintYearFrom) : QString());
    // The To year is shown only when a From year is set; with gintYearFrom at 0, both fields stay
    // empty whatever gintYearTo holds.
    lblAcadamicYearTo->setText(
        common::gintYearFrom > 0 ? QString::number(common::gintYearTo) : QString());
}

void frmMasAcademicYearChange::clearYear()
{
    txtAcademicYearFrom->clear();
    lblAcadamicYearTo->clear();
    txtAcademicYearFrom->setFocus();
}

// Reads the school's start month and shows any read error. A failed read or no month counts as not
// a January start, so the consecutive-years rule in SetDates then applies.
bool frmMasAcademicYearChange::IsJanuaryStart()
{
    QString error;
    const auto month = ReadSchoolStartMonth(&error);
    if (!error.isEmpty())
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return month && month->januaryStart();
}

void frmMasAcademicYearChange::SetYearTo()
{
    const int from = txtAcademicYearFrom->text().toInt();
    // Text that is not a number reads as 0 through toInt, and the To year is computed from that.
    lblAcadamicYearTo->setText(QString::number(AcademicYearTo(from, IsJanuaryStart())));
}

bool frmMasAcademicYearChange::SetDates()
{
    const int from = txtAcademicYearFrom->text().toInt();
    const int to = lblAcadamicYearTo->text().toInt();
    // An empty box, or an empty To label, gives 0 and ends the look-up quietly, with no message.
    if (from == 0 || to == 0)
        return false;
    // For example, 2023 with 2024 passes. Any other pair is refused unless the school year starts
    // in January. IsJanuaryStart is asked only when the difference is not 1.
    if (to - from != 1 && !IsJanuaryStart()) {
        platform::MsgBox(QStringLiteral("Enter Correct Academic Year"));
        clearYear();
        return false;
    }
    QSqlQuery query = common::prepared(QString::fromLatin1(kYear),
        { { QStringLiteral("from"), from }, { QStringLiteral("to"), to } });
    // A failed query shows the engine's message and leaves the previously found year in the
    // members.
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return false;
    }
    // No row for the pair: the box and label are cleared and the focus goes back to the box.
    if (!query.next()) {
        platform::MsgBox(QStringLiteral("No Academic Year Exists For The Value Entered"));
        clearYear();
        return false;
    }
    // Only the members change here; the run's year globals change only when Save succeeds.
    m_academicYearCode = query.value(0).toInt();
    m_yearFrom = query.value(1).toInt();
    m_yearTo = query.value(2).toInt();
    m_fromDate = common::DayOf(query.value(3));
    m_toDate = common::DayOf(query.value(4));
    m_processed = query.value(5).toString();
    return true;
}

void frmMasAcademicYearChange::txtAcademicYearFrom_Validate()
{
    // Keeps a focus-out raised while a check is running from starting a second, nested check.
    if (m_validating)
        return;
    m_validating = true;
    // A zero or empty year clears the To label; SetDates then returns at its zero check without a
    // message.
    if (txtAcademicYearFrom->text().toInt() == 0)
        lblAcadamicYearTo->clear();
    else
        SetYearTo();
    SetDates();
    m_validating = false;
}

void frmMasAcademicYearChange::cmdSave_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("S")))
        return;
    if (txtAcademicYearFrom->text().toInt() == 0) {
        platform::MsgBox(QStringLiteral("Enter Academic Year 'From'"));
        txtAcademicYearFrom->setFocus();
        return;
    }
    // The To year follows the box even when Save is pressed without leaving it.
    m_validating = true;
    // m_validating is set around this look-up, so a focus-out it causes does not run a second
    // look-up through the event filter.
    SetYearTo();
    const bool found = SetDates();
    m_validating = false;
    if (!found)
        return;
    // A year marked processed ("Y") cannot be chosen; nothing in the run changes.
    if (m_processed == QLatin1String("Y")) {
        platform::MsgBox(
            QStringLiteral("Already Processed For The Entered Academic Year.\n"
                           "You Cannot Work In This Academic Year\nContact Administrator"));
        txtAcademicYearFrom->setFocus();
        return;
    }
    // With no main window host, the status panels are left alone, but the year globals below still
    // change.
    screenkit::MainWindowHost *host = screenkit::MainWindow();
    if (host)
        host->setStatusPanelText(
            1, QStringLiteral("Academic Year : %1-%2").arg(m_yearFrom).arg(m_yearTo));
    // The globals are set before LoadApplicationDate, which loads for the code just stored. The
    // application-date panel below then reads the freshly loaded date.
    common::gintAcademicYearCode = m_academicYearCode;
    common::gintYearFrom = m_yearFrom;
    common::gintYearTo = m_yearTo;
    common::gdtFromDate = m_fromDate;
    common::gdtToDate = m_toDate;
    QString error;
    // A load failure is reported, but the year switch stands and is still confirmed below.
    if (!common::LoadApplicationDate(common::gintAcademicYearCode, &error))
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    // A zero application date shows as an empty panel text rather than as a date.
    if (host)
        host->setStatusPanelText(3,
            QStringLiteral("Application Date : ")
                + (IsZeroDate(common::gdtApplicationDate)
                        ? QString()
                        : common::DisplayDate(common::gdtApplicationDate)));
    platform::MsgBox(QStringLiteral("Academic Year Changed"));
    cmdSave->setEnabled(false);
}

void frmMasAcademicYearChange::cmdCancel_Click()
{
    // Shows the run's current year again, which is the new one after a successful Save.
    LoadData();
    cmdSave->setEnabled(false);
}

void frmMasAcademicYearChange::cmdExit_Click()
{
    ExitForm();
}

bool frmMasAcademicYearChange::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Returning true swallows the apostrophe, so it never reaches any control of the screen.
    if (event->text() == QLatin1String("'"))
        return true;
    return EnterMovesToNextField(control, event);
}

bool frmMasAcademicYearChange::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtAcademicYearFrom && event->type() == QEvent::FocusOut) {
        // Leaving the box for another control of this screen checks the year;
        // a message box or another window taking the focus does not.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Closing the screen does not run the check either, because isUnloading is tested as well.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && !isUnloading())
            txtAcademicYearFrom_Validate();
    }
    // The event always goes on to the base filter, so the focus change itself proceeds normally.
    return screenkit::ChildForm::eventFilter(watched, event);
}

} // namespace setup
