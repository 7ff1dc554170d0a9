/*
 * Maintains the rows of AcademicYearSetup. A grid lists the years, and a click or key on a row
 * offers that year for Edit or Delete. New and Edit unlock the entry frames, and Save checks
 * range, duplicates, order and the single active year before SaveAcademicYear writes the row.
 * While the screen is open it hides the main menus, sets gblnExclusiveScreenOpen and registers
 * itself under a screen key so that only one workstation works in it; Form_Unload undoes all
 * three. When a save or delete changes the current or active year, the run's common:: year values
 * and the status panels are reloaded from the stored rows.
 */
#include "setup/frmMasAcademicYearSetup.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/DateField.h"
#include "screenkit/Lists.h"
#include "screenkit/MasterScreen.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "setup/AcademicYearRules.h"
#include "setup/AcademicYearStore.h"
#include "setup/SchoolRules.h"
#include "setup/SetupScreens.h"
#include "setup/frmMasSchoolSetup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace setup {

namespace {

// The name this screen is registered under, so that another workstation holding it makes this one
// close.
const char kScreenKey[] = "AcademicYearSetup";
// The screen offered on exit when the run still has no application date.
const char kCalendarForm[] = "frmUtilApplicationDateSetup";

// Rows with a code of 0 or below are left out. Any status other than 'Y' shows as NO. The column
// aliases are the names dgdDetails_RowColChange reads back from the record.
const char kGrid[] = "SELECT AcademicYearCode, YearFrom AS \"Academic Year From\", "
                     "YearTo AS \"Academic Year To\", FromDate AS \"From Date\", "
                     "ToDate AS \"To Date\", "
                     "CASE WHEN Status = 'Y' THEN 'YES' ELSE 'NO' END AS Status "
                     "FROM AcademicYearSetup WHERE AcademicYearCode > 0 "
                     "ORDER BY AcademicYearCode";
// upper() makes 'y' and 'Y' both count as active.
const char kActive[] = "SELECT COUNT(*) FROM AcademicYearSetup WHERE upper(Status) = 'Y'";
// The row being edited is left out by its own code; on New the code is 0.
const char kDuplicate[] = "SELECT COUNT(*) FROM AcademicYearSetup "
                          "WHERE YearFrom = :year AND AcademicYearCode <> :code";
// On an empty table both values come back null, which Save takes as "no years yet".
const char kRange[] = "SELECT MAX(YearFrom), MIN(YearFrom) FROM AcademicYearSetup";
const char kOtherActive[] = "SELECT COUNT(*) FROM AcademicYearSetup "
                            "WHERE upper(Status) = 'Y' AND AcademicYearCode <> :code";
// Any row with a higher code counts as a later year, so only the year with the highest code can be
// deleted.
const char kLaterYears[] = "SELECT COUNT(*) FROM AcademicYearSetup WHERE AcademicYearCode > :code";
// The run follows the active year at once; screens already open hold what
// they read for the year they opened in, and would save it into the new one.
const char kCurrentYearKept[] = "You Cannot Change The Current Academic Year When Other Forms "
                                "Are Opened. First Close Other Forms";

// Column widths are given in twips; at 15 twips per pixel, 1700 twips is 113 pixels.
constexpr int kTwipsPerPixel = 15;
// Grid columns: the code (hidden), the two years, the two dates, the status.
const int kColumnTwips[] = { 0, 1700, 1500, 1200, 1200, 900 };
// Positions in kGrid's select list: From Date is the fourth column and To Date the fifth.
constexpr int kFromDateColumn = 3;
constexpr int kToDateColumn = 4;

// The years as the grid shows them: dates as "dd/MMM/yyyy".
class YearGridModel final : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;

    // Only the display text of the two date columns is reformatted; other roles and columns pass
    // through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = QSqlQueryModel::data(index, role);
        if (role == Qt::DisplayRole
            && (index.column() == kFromDateColumn || index.column() == kToDateColumn))
            return common::DisplayDate(common::DayOf(value));
        return value;
    }
};

// A field with its label on the left, in one row of a frame's grid.
void addLabelled(QGridLayout *grid, const char *text, QWidget *buddy, int row, int column)
{
    // The label gets the buddy's parent so it sits in the same frame. The buddy goes one column to
    // its right, e.g. row 0, columns 2 and 3.
    auto *label = new QLabel(QString::fromLatin1(text), buddy->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    grid->addWidget(label, row, column);
    grid->addWidget(buddy, row, column + 1);
}

// When the host, its MDI area or the menu cannot be found, the menus count as visible, so
// RestoreMenus will show them on close.
bool mastersMenuVisible()
{
    screenkit::MainWindowHost *host = screenkit::MainWindow();
    if (!host || !host->mdiArea())
        return true;
    if (auto *menu = host->mdiArea()->window()->findChild<QMenu *>(QStringLiteral("mnuMasters")))
        return menu->menuAction()->isVisible();
    return true;
}

void setStatusPanels(const QString &year, const QString &date)
{
    // With no main window host, neither panel is written.
    if (screenkit::MainWindowHost *host = screenkit::MainWindow()) {
        host->setStatusPanelText(1, QStringLiteral("Academic Year : ") + year);
        host->setStatusPanelText(3, QStringLiteral("Application Date : ") + date);
    }
}

// The current academic year as a start-up loads it from the stored rows: the
// active year and its last working day. With no year active there is no
// current year, so that no screen goes on working in a year that is gone or
// no longer chosen.
void reloadCurrentYear()
{
    QString error;
    // When LoadAcademicYear itself fails, the globals are left as they were and only the error is
    // shown.
    bool loaded = common::LoadAcademicYear(&error);
    if (loaded && common::gblnYearExists) {
        loaded = common::LoadApplicationDate(common::gintAcademicYearCode, &error);
    } else if (loaded) {
        // Every year value is emptied, so the year panel below shows nothing, and no screen keeps
        // a year that is gone.
        common::gintAcademicYearCode = 0;
        common::gintYearFrom = 0;
        common::gintYearTo = 0;
        common::gdtFromDate = QDate();
        common::gdtToDate = QDate();
        common::gdtApplicationDate = QDate();
        common::gblnApplicationDateExists = false;
    }
    if (!loaded)
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    // A year is shown as "From-To", e.g. "2024-2025"; with gintYearFrom at 0 the panel text stays
    // empty.
    setStatusPanels(common::gintYearFrom == 0
            ? QString()
            : QStringLiteral("%1-%2").arg(common::gintYearFrom).arg(common::gintYearTo),
        IsZeroDate(common::gdtApplicationDate) ? QString()
                                               : common::DisplayDate(common::gdtApplicationDate));
}

} // namespace

frmMasAcademicYearSetup::frmMasAcademicYearSetup(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasAcademicYearSetup"), parent)
{
    setWindowTitle(QStringLiteral("Academic Year Setup"));
    setHelpTopic(13);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    // Built in this order because the tab order set in buildButtons names widgets from every
    // earlier frame. connectHandlers also needs the grid's selection model, which setModel has
    // created by then.
    buildSchoolSetupFrame(layout);
    buildYearFrame(layout);
    buildStatusFrame(layout);
    buildGrid(layout);
    buildButtons(layout);
    connectHandlers();

    // Form_Load
    mblnMenusVisible = mastersMenuVisible();
    LockMenus();
    // Cleared again in Form_Unload.
    common::gblnExclusiveScreenOpen = true;
    Frame1->setEnabled(false);
    Frame3->setEnabled(false);
    cmdNew->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(false);
    // This load is not a user move, so it raises no Edit/Delete prompt.
    LoadGrid();
    dtpFromDate->setDate(common::WorkingDateOrToday());
    dtpToDate->setDate(common::WorkingDateOrToday());
    showSchoolSetupButton();
    // Form_Unload restores the menus only when the constructor got this far.
    mblnLoaded = true;
}

// ---- Building the screen ------------------------------------------------------------

void frmMasAcademicYearSetup::buildSchoolSetupFrame(QVBoxLayout *layout)
{
    fraSchoolSetupOpen = new QGroupBox(this);
    fraSchoolSetupOpen->setObjectName(QStringLiteral("fraSchoolSetupOpen"));
    cmdOpenSchoolSetup = screenkit::makeButton(QStringLiteral("cmdOpenSchoolSetup"),
        QStringLiteral("Change &Academic Year Start Month"), fraSchoolSetupOpen);
    auto *openLayout = new QHBoxLayout(fraSchoolSetupOpen);
    openLayout->addStretch();
    openLayout->addWidget(cmdOpenSchoolSetup);
    layout->addWidget(fraSchoolSetupOpen);
}

void frmMasAcademicYearSetup::buildYearFrame(QVBoxLayout *layout)
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *years = new QGridLayout(Frame1);
    years->setHorizontalSpacing(8);
    txtAcademicYearFrom = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtAcademicYearFrom"), 4, common::KeyFilter::Numeric, Frame1);
    txtAcademicYearFrom->setFixedWidth(90);
    lblAcademicYearTo = new QLabel(Frame1);
    lblAcademicYearTo->setObjectName(QStringLiteral("lblAcademicYearTo"));
    lblAcademicYearTo->setFrameShape(QFrame::StyledPanel);
    lblAcademicYearTo->setFixedWidth(90);
    dtpFromDate = new QDateEdit(Frame1);
    dtpFromDate->setObjectName(QStringLiteral("dtpFromDate"));
    screenkit::SetupDatePicker(dtpFromDate);
    dtpToDate = new QDateEdit(Frame1);
    dtpToDate->setObjectName(QStringLiteral("dtpToDate"));
    screenkit::SetupDatePicker(dtpToDate);
    addLabelled(years, "Academic Year From :", txtAcademicYearFrom, 0, 0);
    addLabelled(years, "Academic Year To :", lblAcademicYearTo, 0, 2);
    addLabelled(years, "From Date :", dtpFromDate, 1, 0);
    addLabelled(years, "To Date :", dtpToDate, 1, 2);
    years->setColumnStretch(4, 1);
    layout->addWidget(Frame1);
}

void frmMasAcademicYearSetup::buildStatusFrame(QVBoxLayout *layout)
{
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *statusLayout = new QGridLayout(Frame3);
    cbostatus = new QComboBox(Frame3);
    cbostatus->setObjectName(QStringLiteral("cbostatus"));
    cbostatus->addItems({ QStringLiteral(" "), QStringLiteral("YES"), QStringLiteral("NO") });
    cbostatus->setFixedWidth(90);
    addLabelled(statusLayout, "Active Academic Year :", cbostatus, 0, 0);
    statusLayout->setColumnStretch(2, 1);
    layout->addWidget(Frame3);
}

void frmMasAcademicYearSetup::buildGrid(QVBoxLayout *layout)
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(Frame2);
    dgdDetails = new QTableView(Frame2);
    dgdDetails->setObjectName(QStringLiteral("dgdDetails"));
    screenkit::setupListGrid(dgdDetails);
    // Wide enough for the five columns with their headings in full.
    const QFontMetrics metrics = dgdDetails->fontMetrics();
    int gridWidth = 0;
    // Each heading, or a sample date as the grid shows it, is measured and given 24 pixels of
    // room.
    for (const char *heading :
        { "Academic Year From", "Academic Year To", "00/May/0000", "00/May/0000", "Status" })
        gridWidth += metrics.horizontalAdvance(QString::fromLatin1(heading)) + 24;
    dgdDetails->setMinimumSize(gridWidth + 24, 180);
    // The model is owned by the form and is refilled by LoadGrid on every reset.
    m_gridModel = new YearGridModel(this);
    dgdDetails->setModel(m_gridModel);
    gridLayout->addWidget(dgdDetails);
    layout->addWidget(Frame2);
}

void frmMasAcademicYearSetup::buildButtons(QVBoxLayout *layout)
{
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), Frame4);
    cmdEdit = screenkit::makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), Frame4);
    cmdDelete
        = screenkit::makeButton(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), Frame4);
    cmdSave = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), Frame4);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame4);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame4);
    auto *buttons = new QHBoxLayout(Frame4);
    for (QPushButton *b : { cmdNew, cmdEdit, cmdDelete, cmdSave, cmdCancel, cmdExit })
        buttons->addWidget(b);
    layout->addWidget(Frame4);
    setCancelButton(cmdExit);

    const QList<QWidget *> tabOrder = { cmdOpenSchoolSetup, txtAcademicYearFrom, dtpFromDate,
        dtpToDate, cbostatus, dgdDetails, cmdNew, cmdEdit, cmdDelete, cmdSave, cmdCancel, cmdExit };
    // Links each widget to the next one in the list, from the school-setup button through to Exit.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
}

void frmMasAcademicYearSetup::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmMasAcademicYearSetup::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmMasAcademicYearSetup::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmMasAcademicYearSetup::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMasAcademicYearSetup::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasAcademicYearSetup::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasAcademicYearSetup::cmdExit_Click);
    connect(cmdOpenSchoolSetup, &QPushButton::clicked, this,
        &frmMasAcademicYearSetup::cmdOpenSchoolSetup_Click);
    // currentChanged also fires when the grid is reloaded, so the prompt runs only while
    // eventFilter has marked a mouse press or key on the grid. It is queued so the move completes
    // before the question box opens.
    connect(dgdDetails->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Only the user's own move asks: reloading the grid does not.
        if (m_gridUserMove)
            QTimer::singleShot(0, this, [this] { dgdDetails_RowColChange(); });
    });
    // The viewport receives the mouse presses and the view itself receives the keys, so both are
    // watched.
    dgdDetails->viewport()->installEventFilter(this);
    dgdDetails->installEventFilter(this);
    txtAcademicYearFrom->installEventFilter(this);
}

// ---- Registration, menus, activation ---------------------------------------------

void frmMasAcademicYearSetup::Form_Activate()
{
    // The count of years is read again on each activation, so the start-month button appears or
    // disappears as years are added or removed.
    showSchoolSetupButton();
    // Registration is tried on each activation until it succeeds; a failed attempt leaves the flag
    // false, so the next activation tries again.
    if (mblnScreenRegistered)
        return;
    switch (RegisterScreen(QString::fromLatin1(kScreenKey))) {
    case Registration::Registered:
        mblnScreenRegistered = true;
        break;
    case Registration::TakenByOther:
        // Another workstation has the screen: this one closes whatever its
        // state, so that it is never worked in unregistered.
        platform::MsgBox(QString::fromLatin1(kScreenTakenMessage));
        Unload();
        screenkit::RefreshBackground();
        break;
    case Registration::Failed:
        break; // the engine's message has been shown; the screen stays open unregistered
    }
}

// The flag is cleared only when unregistering succeeds, so a failed attempt is retried at the next
// unload.
void frmMasAcademicYearSetup::ScreenStatus()
{
    if (UnregisterScreen(QString::fromLatin1(kScreenKey)))
        mblnScreenRegistered = false;
}

void frmMasAcademicYearSetup::LockMenus()
{
    screenkit::DisableMainMenus();
}

void frmMasAcademicYearSetup::RestoreMenus()
{
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setGroupMenusVisible(mblnMenusVisible);
}

// A failed count counts as no active year, so Exit is refused then as well.
bool frmMasAcademicYearSetup::CheckActiveStatus()
{
    const auto active = screenkit::countOf(QString::fromLatin1(kActive));
    return active && *active > 0;
}

// The button shows only while no academic year exists; a failed count reports the error and hides
// it.
void frmMasAcademicYearSetup::showSchoolSetupButton()
{
    common::DbResult failure;
    const auto years = CountAcademicYears(&failure);
    if (!years)
        screenkit::showReadFailure(failure);
    fraSchoolSetupOpen->setVisible(years && *years == 0);
}

// ---- The grid ---------------------------------------------------------------------

void frmMasAcademicYearSetup::LoadGrid()
{
    // Column widths and hidden columns are set only when rows came back; an empty or failed fill
    // leaves them as they were.
    if (screenkit::fillModel(m_gridModel, common::prepared(QString::fromLatin1(kGrid)))
        == screenkit::GridFill::Rows)
        FormatGrid();
}

void frmMasAcademicYearSetup::FormatGrid()
{
    for (int i = 0; i < m_gridModel->columnCount(); ++i) {
        // Columns past the table, and the code column with width 0, are hidden.
        const int twips = i < int(std::size(kColumnTwips)) ? kColumnTwips[i] : 0;
        dgdDetails->setColumnHidden(i, twips == 0);
        // The widths as laid out, but never narrower than the heading or a date.
        if (twips > 0) {
            dgdDetails->resizeColumnToContents(i);
            // For example, the From year column keeps 1700 / 15 = 113 pixels unless its contents
            // plus 8 pixels are wider.
            dgdDetails->setColumnWidth(
                i, qMax(twips / kTwipsPerPixel, dgdDetails->columnWidth(i) + 8));
        }
    }
}

void frmMasAcademicYearSetup::dgdDetails_RowColChange()
{
    const QModelIndex current = dgdDetails->currentIndex();
    // A reload that leaves no current row, or an empty grid, raises no prompt.
    if (!current.isValid() || m_gridModel->rowCount() == 0)
        return;
    const QSqlRecord row = m_gridModel->record(current.row());
    const int code = row.value(QStringLiteral("AcademicYearCode")).toInt();
    if (code <= 0)
        return;
    if (platform::MsgBox(QStringLiteral("Do You Want To Edit/Delete ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    txtAcademicYearFrom->setText(row.value(QStringLiteral("Academic Year From")).toString());
    lblAcademicYearTo->setText(row.value(QStringLiteral("Academic Year To")).toString());
    // A stored day the calendar has not shows as no date, never as the date
    // of the year shown before; a save then gives the year its dates by the
    // school's start month, as for a new year.
    const QDate fromDate = common::DayOf(row.value(QStringLiteral("From Date")));
    const QDate toDate = common::DayOf(row.value(QStringLiteral("To Date")));
    screenkit::ShowStoredDate(dtpFromDate, fromDate);
    screenkit::ShowStoredDate(dtpToDate, toDate);
    // The year is recorded only when both stored dates are real. With 0, the next SetYearDates
    // recomputes both dates from the start month.
    m_datesOfYear
        = fromDate.isValid() && toDate.isValid() ? txtAcademicYearFrom->text().toInt() : 0;
    screenkit::setListText(cbostatus, row.value(QStringLiteral("Status")).toString());
    // The selected year's code, used by Edit, Save's duplicate and active-year checks, and Delete.
    // The frames stay locked until Edit or New.
    mintAcademicYearCode = code;
    Frame1->setEnabled(false);
    Frame3->setEnabled(false);
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
    cmdEdit->setFocus();
}

// ---- The year and its dates ------------------------------------------------------

bool frmMasAcademicYearSetup::SetYearDates(bool keepTypedDates)
{
    // A year outside 1980 to 2099, or empty text read as 0, leaves the fields as they are and
    // returns true, so Save reaches its own checks.
    const int year = txtAcademicYearFrom->text().toInt();
    if (year < 1980 || year > 2099)
        return true;
    QString error;
    const auto month = ReadSchoolStartMonth(&error);
    // Without a start month this returns false, and an error message shows only when the read
    // reported one.
    if (!month) {
        if (!error.isEmpty())
            platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return false;
    }
    // The To year is set before the month is checked, so it follows the typed year even for an
    // unusable month.
    lblAcademicYearTo->setText(QString::number(AcademicYearTo(year, month->januaryStart())));
    // A month outside 1 to 12 sets both pickers to the calendar's zero date and fails, so Save
    // refuses with the school-setup message.
    if (month->monthSlNo < 1 || month->monthSlNo > 12) {
        dtpFromDate->setDate(QDate(1899, 12, 30));
        dtpToDate->setDate(QDate(1899, 12, 30));
        return false;
    }
    // The dates follow the year when it is typed; a date the clerk then
    // typed over them is the one saved, not put back by the save.
    if (keepTypedDates && year == m_datesOfYear)
        return true;
    // The span of the year as the school's start month places it.
    const YearSpan span = AcademicYearSpan(month->monthSlNo, year);
    dtpFromDate->setDate(span.fromDate);
    dtpToDate->setDate(span.toDate);
    // Records which year the pickers now hold dates for.
    m_datesOfYear = year;
    return true;
}

// ---- The buttons ------------------------------------------------------------------

void frmMasAcademicYearSetup::cmdNew_Click()
{
    // Needs the "N" privilege. mblnEdit stays false and the code stays 0 from the last reset, so
    // Save treats the row as new.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    cmdNew->setEnabled(false);
    cmdDelete->setEnabled(false);
    Frame1->setEnabled(true);
    Frame3->setEnabled(true);
    cmdSave->setEnabled(true);
    txtAcademicYearFrom->setFocus();
}

void frmMasAcademicYearSetup::cmdEdit_Click()
{
    // Only the status frame opens: when editing, the year and its dates stay locked and only the
    // status can change.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    Frame3->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(true);
    mblnEdit = true;
    cbostatus->setFocus();
}

void frmMasAcademicYearSetup::cmdSave_Click()
{
    // Returns at once unless Save is enabled, which only New and Edit do.
    if (!cmdSave->isEnabled())
        return;
    // Shows the message and puts the focus on the field to correct; it returns void, so each check
    // can return it directly.
    auto refuse = [](const QString &message, QWidget *focus) {
        platform::MsgBox(message);
        focus->setFocus();
    };
    // Brings the To year and the dates up to date for the typed year, even when Save is pressed
    // without leaving the box. Dates typed for that same year are kept.
    if (!SetYearDates(true)) {
        // Without the school's start month the year's dates are unknown.
        refuse(QString::fromLatin1(kSchoolSetupFirst), txtAcademicYearFrom);
        return;
    }
    if (txtAcademicYearFrom->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Enter 'Academic Year From' "), txtAcademicYearFrom);
    const QString statusText = screenkit::listText(cbostatus).trimmed();
    if (statusText.isEmpty())
        return refuse(QStringLiteral("Select Status"), cbostatus);
    // Only "YES" saves an active year ('Y'); "NO" saves 'N'.
    const bool active = statusText == QLatin1String("YES");
    const QString status = active ? QStringLiteral("Y") : QStringLiteral("N");

    const int year = txtAcademicYearFrom->text().toInt();
    const int yearTo = lblAcademicYearTo->text().toInt();
    // For example, 2099 with a To year of 2100 is refused, and both year fields are cleared.
    if (year < 1980 || year > 2099 || yearTo > 2099) {
        txtAcademicYearFrom->clear();
        lblAcademicYearTo->clear();
        return refuse(
            QStringLiteral("Academic Year Should Be Within 1980 To 2099"), txtAcademicYearFrom);
    }
    const auto duplicates = screenkit::countOf(QString::fromLatin1(kDuplicate),
        { { QStringLiteral("year"), year }, { QStringLiteral("code"), mintAcademicYearCode } });
    // No count means the read failed, and nothing is saved.
    if (!duplicates)
        return;
    if (*duplicates > 0)
        return refuse(QStringLiteral("'Academic Year From' Already Exists"), txtAcademicYearFrom);

    // The order rule applies only to new years; an edit keeps the row's year.
    if (!mblnEdit) {
        // Years are added only at the end of the run of years.
        QSqlQuery range = common::prepared(QString::fromLatin1(kRange));
        if (range.lastError().isValid() || !range.next()) {
            screenkit::showEngineError(range);
            return;
        }
        // A null maximum means no years yet, so any year within the range is accepted.
        if (!range.value(0).isNull()) {
            const int last = range.value(0).toInt();
            const int first = range.value(1).toInt();
            if (year < first)
                return refuse(QStringLiteral("You Cannot Enter Academic Year Lesser Than Existing "
                                             "Academic Year"),
                    txtAcademicYearFrom);
            // With 2023 as the last year, 2024 passes and 2025 is refused with "2024 - 2025", or
            // "2024 - 2024" for a January start, where To equals From. An unused year between the
            // first and the last also passes.
            if (year - 1 > last) {
                const int nextTo = yearTo == year ? last + 1 : last + 2;
                return refuse(QStringLiteral("You Can Enter Only Next Academic Year %1 - %2")
                                  .arg(last + 1)
                                  .arg(nextTo),
                    txtAcademicYearFrom);
            }
        }
    }
    // At most one year may be active; the row's own code is left out of the count.
    if (active) {
        const auto others = screenkit::countOf(QString::fromLatin1(kOtherActive),
            { { QStringLiteral("code"), mintAcademicYearCode } });
        if (!others)
            return;
        if (*others > 0)
            return refuse(
                QStringLiteral("Already One Academic Year Has An Active Status"), cbostatus);
    }

    // Kept aside for the message and the first-year values after the save.
    const bool editing = mblnEdit;
    const QDate toDate = dtpToDate->date();
    const YearSaveOutcome saved
        = SaveAcademicYear({ editing, mintAcademicYearCode, year, yearTo, dtpFromDate->date(),
            toDate, active, common::gintUserCode, screenkit::CheckOtherFormsOpen(this) });
    if (saved.refusedActiveMove) {
        platform::MsgBox(QString::fromLatin1(kCurrentYearKept));
        return;
    }
    const common::DbResult &result = saved.result;
    if (!result) {
        // A refusal by the engine is reported as an existing year, and the screen is reset to
        // idle.
        if (result.isEngineRefusal()) {
            platform::MsgBox(QStringLiteral("Academic Year Already Exists"),
                platform::MsgButtons::OK, platform::MsgIcon::Critical);
            cmdCancel_Click();
        } else {
            platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        }
        return;
    }
    // The run-time state follows only what was committed.
    mintAcademicYearCode = saved.code;
    // The application date changes only when the save returned a first working day.
    if (saved.firstWorkingDay.isValid())
        common::gdtApplicationDate = saved.firstWorkingDay;
    platform::MsgBox(
        editing ? QStringLiteral("Academic Year Updated") : QStringLiteral("Academic Year Saved"));

    // The first year of the school becomes the current academic year at once,
    // which completes a first run.
    common::DbResult failure;
    const auto years = CountAcademicYears(&failure);
    if (!years)
        screenkit::showReadFailure(failure);
    // Exactly one stored year means this save created the school's first one. The refreshed values
    // are then overwritten with the saved year, and an application date is marked as existing even
    // when its load failed.
    if (years && *years == 1) {
        QString error;
        if (!common::RefreshAcademicYear(&error)
            || !common::LoadApplicationDate(common::gintAcademicYearCode, &error))
            platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        common::gintYearFrom = year;
        common::gintYearTo = yearTo;
        common::gintAcademicYearCode = mintAcademicYearCode;
        common::gdtToDate = toDate;
        setStatusPanels(common::gintYearFrom == 0
                ? QString()
                : QStringLiteral("%1-%2").arg(common::gintYearFrom).arg(common::gintYearTo),
            IsZeroDate(common::gdtApplicationDate)
                ? QString()
                : common::DisplayDate(common::gdtApplicationDate));
        common::gblnApplicationDateExists = true;
    } else if (years && saved.activeMoved) {
        // Another year is active now: the run follows it at once.
        reloadCurrentYear();
    }
    // Returns the screen to idle and reloads the grid, including the row just saved.
    cmdCancel_Click();
}

void frmMasAcademicYearSetup::cmdDelete_Click()
{
    if (!cmdDelete->isEnabled())
        return;
    // Needs the "X" privilege, and the clerk must confirm before any check runs.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("X")))
        return;
    if (platform::MsgBox(QStringLiteral("Do You Want To Delete This Entry ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    const auto later = screenkit::countOf(
        QString::fromLatin1(kLaterYears), { { QStringLiteral("code"), mintAcademicYearCode } });
    // A failed count deletes nothing.
    if (!later)
        return;
    if (*later > 0) {
        platform::MsgBox(QStringLiteral("You Cannot Delete This Academic Year. You Can Delete Last "
                                        "Academic Year"));
        return;
    }
    // The current year goes with the delete: other screens would go on in
    // the year the run falls back to.
    const bool othersOpen = screenkit::CheckOtherFormsOpen(this);
    if (othersOpen && mintAcademicYearCode == common::gintAcademicYearCode) {
        platform::MsgBox(QString::fromLatin1(kCurrentYearKept));
        return;
    }
    // A date shown empty deletes no working day: never those of a span
    // this year does not hold.
    const YearDeleteOutcome deleted = DeleteAcademicYear(mintAcademicYearCode,
        screenkit::FieldDate(dtpFromDate), screenkit::FieldDate(dtpToDate), othersOpen);
    if (deleted.refusedActiveMove) {
        platform::MsgBox(QString::fromLatin1(kCurrentYearKept));
        return;
    }
    if (!deleted.result) {
        screenkit::showDeleteFailure(deleted.result);
        return;
    }
    // The current year gone, or the active year gone with it: the run follows
    // what is stored at once.
    if (mintAcademicYearCode == common::gintAcademicYearCode || deleted.activeMoved)
        reloadCurrentYear();
    platform::MsgBox(QStringLiteral("Record Deleted"));
    // Reset after the message, so the grid no longer lists the deleted year.
    cmdCancel_Click();
}

void frmMasAcademicYearSetup::cmdCancel_Click()
{
    // After the controls are cleared, the buttons, edit mode, selected code and date marker all go
    // back to their idle state.
    screenkit::ClearControls(this);
    setIdle();
    mblnEdit = false;
    mintAcademicYearCode = 0;
    m_datesOfYear = 0;
    lblAcademicYearTo->clear();
    // The pickers show the working date, or today when there is none, until a year gives them
    // dates.
    dtpFromDate->setDate(common::WorkingDateOrToday());
    dtpToDate->setDate(common::WorkingDateOrToday());
    LoadGrid();
    cmdNew->setFocus();
    showSchoolSetupButton();
}

void frmMasAcademicYearSetup::setIdle()
{
    cmdNew->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(false);
    Frame1->setEnabled(false);
    Frame3->setEnabled(false);
}

void frmMasAcademicYearSetup::cmdOpenSchoolSetup_Click()
{
    // When School Setup is found open, it is told it came from here; it is shown either way.
    if (auto *school = screenkit::Form<frmMasSchoolSetup>(QStringLiteral("frmMasSchoolSetup")))
        school->mblnOpenFromAcademicYear = true;
    screenkit::ShowChildForm(QStringLiteral("frmMasSchoolSetup"));
}

void frmMasAcademicYearSetup::cmdExit_Click()
{
    // The screen cannot be left until some year is active.
    if (!CheckActiveStatus()) {
        platform::MsgBox(QStringLiteral("Atleast One Academic Year Should Have Active Status"));
        return;
    }
    // When ExitForm does not close the screen, nothing more happens.
    if (!ExitForm())
        return;
    // With no application date yet, the calendar screen is opened next, but only when it is
    // registered.
    if (!common::gblnApplicationDateExists
        && screenkit::IsFormRegistered(QString::fromLatin1(kCalendarForm)))
        screenkit::ShowChildForm(QString::fromLatin1(kCalendarForm));
}

void frmMasAcademicYearSetup::Form_Unload()
{
    // Registration is given back only when this screen took it.
    if (mblnScreenRegistered)
        ScreenStatus();
    common::gblnExclusiveScreenOpen = false;
    // The menus are restored only when the constructor finished; otherwise the saved visibility
    // was never set.
    if (mblnLoaded)
        RestoreMenus();
}

// ---- Keys and focus -------------------------------------------------------------

bool frmMasAcademicYearSetup::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // The apostrophe is swallowed here and never reaches a control.
    if (event->text() == QLatin1String("'"))
        return true;
    return EnterMovesToNextField(control, event);
}

bool frmMasAcademicYearSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dgdDetails->viewport() || watched == dgdDetails) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            // The flag is true only during the current event. The queued reset runs after it, so a
            // later reload finds it false and raises no prompt.
            m_gridUserMove = true;
            QTimer::singleShot(0, this, [this] { m_gridUserMove = false; });
        }
    } else if (watched == txtAcademicYearFrom && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A move to another control updates the To year and dates; focus taken by a message box or
        // popup does not.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            SetYearDates();
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

} // namespace setup
