/*
 * Edits the single school record and guards the academic-year start month. The constructor builds
 * the form, loads the state and month lists, then reads the saved school; if one exists, Edit
 * replaces New. Save checks the fields in screen order. Once academic years exist, Save accepts
 * only the month the first year begins in. It then stores the school with the twelve month numbers
 * in year order. Changing the state always reloads the city list, and leaving a "+" button reloads
 * the list it feeds. Exit decides whether the run ends, returns, or moves on to the academic-year
 * setup.
 */
#include "setup/frmMasSchoolSetup.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "platform/MessageService.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "setup/AcademicYearStore.h"
#include "setup/SchoolRules.h"
#include "setup/SetupScreens.h"

#include <QComboBox>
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

const char kMonths[] = "SELECT MonthSlNo, MonthShortName FROM MonthMaster ORDER BY MonthSlNo";
// The school is shown only with its city and that city's state.
const char kSchool[] = "SELECT a.SchoolName, a.SAddress1, a.SAddress2, a.CPinCode, b.CityName, "
                       "a.MonthShortName, c.StateName "
                       "FROM SchoolMaster a, CityMaster b, StateMaster c "
                       "WHERE a.CCityCode = b.CityCode AND b.StateCode = c.StateCode";
// The first year by code is the one whose FromDate gives the start month that every later year
// follows.
const char kFirstYearFrom[] = "SELECT FromDate FROM AcademicYearSetup ORDER BY AcademicYearCode";
const char kCountSchools[] = "SELECT COUNT(*) FROM SchoolMaster";

// A red bold asterisk placed beside a mandatory field and in the legend.
QLabel *star(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("*"), parent);
    label->setObjectName(QStringLiteral("Label3"));
    label->setStyleSheet(QStringLiteral("color: #b22222; font-weight: bold;"));
    return label;
}

QPushButton *plusButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("+"), parent);
    button->setObjectName(name);
    button->setFixedWidth(28);
    button->setToolTip(tip);
    return button;
}

} // namespace

// The screen begins read-only with only New enabled; LoadData switches to Edit when a school row
// is found.
frmMasSchoolSetup::frmMasSchoolSetup(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasSchoolSetup"), parent)
{
    setWindowTitle(QStringLiteral("School Setup"));
    setHelpTopic(3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    buildSchoolFrame(layout);
    buildButtons(layout);
    connectHandlers();

    // Form_Load
    cmdNew->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    fraMain->setEnabled(false);
    // States must be listed before LoadData, which picks the saved state and city by their text.
    LoadState();
    LoadAcademicYearStartMonth();
    LoadData();
    // When this screen is opened from the academic-year setup, that screen already holds the menu
    // lock.
    if (!mblnOpenFromAcademicYear)
        screenkit::DisableMainMenus();
    common::gblnExclusiveScreenOpen = true;
    // Form_Unload gives the menus back only once this flag is set, so a load that never finished
    // releases nothing.
    mblnLoaded = true;
}

void frmMasSchoolSetup::buildSchoolFrame(QVBoxLayout *layout)
{
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *grid = new QGridLayout(fraMain);
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(1, 1);

    txtSchoolName = screenkit::makeTextField(QStringLiteral("txtSchoolName"), 100, fraMain);
    txtAddress1 = screenkit::makeTextField(QStringLiteral("txtAddress1"), 100, fraMain);
    txtAddress2 = screenkit::makeTextField(QStringLiteral("txtAddress2"), 100, fraMain);
    dbcStateName = new QComboBox(fraMain);
    dbcStateName->setObjectName(QStringLiteral("dbcStateName"));
    cmdAddStateName
        = plusButton(QStringLiteral("cmdAddStateName"), QStringLiteral("State Master"), fraMain);
    dbcCity = new QComboBox(fraMain);
    dbcCity->setObjectName(QStringLiteral("dbcCity"));
    cmdAddCity = plusButton(QStringLiteral("cmdAddCity"), QStringLiteral("City Master"), fraMain);
    txtPincode = screenkit::makeCodeField(QStringLiteral("txtPincode"), 10, fraMain);
    cboAcademicYearCodeStartMonth = new QComboBox(fraMain);
    cboAcademicYearCodeStartMonth->setObjectName(QStringLiteral("cboAcademicYearCodeStartMonth"));
    txtSchoolName->setMinimumWidth(340);

    struct Row
    {
        const char *label;
        QWidget *field;
        QWidget *extra;
        bool mandatory;
    };
    // Each row gives a label, its field, an optional "+" button in column 2, and a star in column
    // 3 when the field is mandatory.
    const Row rows[] = {
        { "School Name :", txtSchoolName, nullptr, true },
        { "Address1 :", txtAddress1, nullptr, true },
        { "Address2 :", txtAddress2, nullptr, false },
        { "State Name :", dbcStateName, cmdAddStateName, true },
        { "City Name :", dbcCity, cmdAddCity, true },
        { "PinCode :", txtPincode, nullptr, true },
        { "Academic Year Start Month :", cboAcademicYearCodeStartMonth, nullptr, true },
    };
    int row = 0;
    for (const Row &r : rows) {
        auto *label = new QLabel(QString::fromLatin1(r.label), fraMain);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(r.field);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.field, row, 1);
        if (r.extra)
            grid->addWidget(r.extra, row, 2);
        if (r.mandatory)
            grid->addWidget(star(fraMain), row, 3);
        ++row;
    }
    auto *legend = new QHBoxLayout;
    legend->addStretch();
    legend->addWidget(star(fraMain));
    legend->addWidget(new QLabel(QStringLiteral("- Mandatory"), fraMain));
    // The legend spans all four columns under the last row.
    grid->addLayout(legend, row, 0, 1, 4);
    layout->addWidget(fraMain);
}

void frmMasSchoolSetup::buildButtons(QVBoxLayout *layout)
{
    fraButtons = new QGroupBox(this);
    fraButtons->setObjectName(QStringLiteral("fraButtons"));
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), fraButtons);
    cmdEdit = screenkit::makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), fraButtons);
    cmdSave = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), fraButtons);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), fraButtons);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), fraButtons);
    auto *buttons = new QHBoxLayout(fraButtons);
    for (QPushButton *b : { cmdNew, cmdEdit, cmdSave, cmdCancel, cmdExit })
        buttons->addWidget(b);
    layout->addWidget(fraButtons);
    setCancelButton(cmdExit);

    // The "+" buttons come after the buttons, as on the other entry screens:
    // Tab and Enter go from the state straight on to the city and the PIN
    // code, and leaving a "+" (which reloads its list) is never on the way.
    const QList<QWidget *> tabOrder = { cmdNew, txtSchoolName, txtAddress1, txtAddress2,
        dbcStateName, dbcCity, txtPincode, cboAcademicYearCodeStartMonth, cmdEdit, cmdSave,
        cmdCancel, cmdExit, cmdAddStateName, cmdAddCity };
    // Each widget is chained to the one before it, so Tab follows the list from New to the city's
    // "+" button.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
}

void frmMasSchoolSetup::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmMasSchoolSetup::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmMasSchoolSetup::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMasSchoolSetup::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasSchoolSetup::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasSchoolSetup::cmdExit_Click);
    connect(
        cmdAddStateName, &QPushButton::clicked, this, &frmMasSchoolSetup::cmdAddStateName_Click);
    connect(cmdAddCity, &QPushButton::clicked, this, &frmMasSchoolSetup::cmdAddCity_Click);
    // Any state change, including one made by LoadData, empties and refills the city list for the
    // new state.
    connect(dbcStateName, &QComboBox::currentIndexChanged, this, [this] { LoadCity(); });
    // The filter lets eventFilter notice focus leaving the "+" buttons.
    cmdAddStateName->installEventFilter(this);
    cmdAddCity->installEventFilter(this);
}

// ---- The lists --------------------------------------------------------------

void frmMasSchoolSetup::LoadState()
{
    // The blocker stops each added item from reloading the cities; one LoadCity at the end does it
    // instead.
    const QSignalBlocker blocker(dbcStateName);
    dbcStateName->clear();
    QSqlQuery query = masters::StateList();
    // A blank entry with code 0 sits at position 0, so "no state" can be chosen and shown.
    dbcStateName->addItem(QStringLiteral(" "), 0);
    // On a read failure the whole list is emptied rather than left half filled. Index -1 then
    // shows nothing.
    if (!screenkit::readRowsOrTell(query,
            [&] { dbcStateName->addItem(query.value(1).toString(), query.value(0).toInt()); }))
        dbcStateName->clear();
    dbcStateName->setCurrentIndex(dbcStateName->count() > 0 ? 0 : -1);
    LoadCity();
}

void frmMasSchoolSetup::LoadCity()
{
    dbcCity->clear();
    // The city list holds only the selected state's cities and has no blank entry. Index -1 leaves
    // no city picked.
    QSqlQuery query = masters::CityList(screenkit::boundCode(dbcStateName));
    if (!screenkit::readRowsOrTell(
            query, [&] { dbcCity->addItem(query.value(1).toString(), query.value(0).toInt()); })) {
        dbcCity->clear();
        return;
    }
    dbcCity->setCurrentIndex(-1);
}

void frmMasSchoolSetup::LoadAcademicYearStartMonth()
{
    cboAcademicYearCodeStartMonth->clear();
    QSqlQuery query = common::prepared(QString::fromLatin1(kMonths));
    // Position k of the list holds the month whose MonthSlNo is k.
    cboAcademicYearCodeStartMonth->addItem(QStringLiteral(" "), 0);
    if (!screenkit::readRowsOrTell(query, [&] {
            cboAcademicYearCodeStartMonth->addItem(
                query.value(1).toString(), query.value(0).toInt());
        }))
        cboAcademicYearCodeStartMonth->clear();
}

void frmMasSchoolSetup::LoadData()
{
    // The columns are read by position: 0 name, 1 and 2 address, 3 PIN code, 4 city, 5 month, 6
    // state.
    QSqlQuery query = common::prepared(QString::fromLatin1(kSchool));
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return;
    }
    // With no school row the fields stay empty and New stays enabled.
    if (!query.next())
        return;
    txtSchoolName->setText(query.value(0).toString());
    txtAddress1->setText(query.value(1).toString());
    txtAddress2->setText(query.value(2).toString());
    screenkit::setListText(dbcStateName, query.value(6).toString()); // lists the state's cities
    // The city is set after the state, because setting the state refills the city list.
    screenkit::setListText(dbcCity, query.value(4).toString());
    txtPincode->setText(query.value(3).toString());
    screenkit::setListText(cboAcademicYearCodeStartMonth, query.value(5).toString());
    // Kept for Save to compare against when academic years already exist.
    mstrStartMonth = screenkit::listText(cboAcademicYearCodeStartMonth);
    cmdEdit->setEnabled(true);
    cmdNew->setEnabled(false);
}

bool frmMasSchoolSetup::CheckAcademicYear()
{
    common::DbResult failure;
    // Gives no value when the count cannot be read; the failure is shown and false is returned.
    const auto years = CountAcademicYears(&failure);
    if (!years)
        screenkit::showReadFailure(failure);
    // An unreadable table is treated as holding years: the start month stays locked.
    return years && *years == 0;
}

QList<int> frmMasSchoolSetup::monthsInYearOrder() const
{
    // Position k of the list holds the month whose MonthSlNo is k: from the
    // start month's position on, wrapping after December.
    QList<int> months;
    // A month must already be picked, because position 0 is the blank entry. Save checks this
    // before calling here.
    int position = cboAcademicYearCodeStartMonth->currentData().toInt();
    for (int i = 1; i <= 12; ++i) {
        // Example: start month April gives positions 4 through 12, then wraps to 1, 2 and 3,
        // yielding 4..12,1,2,3.
        if (position == 13)
            position = 1;
        months.append(cboAcademicYearCodeStartMonth->itemData(position).toInt());
        ++position;
    }
    return months;
}

void frmMasSchoolSetup::setStartMonthLocked(bool locked)
{
    cboAcademicYearCodeStartMonth->setEnabled(!locked);
}

// ---- The buttons --------------------------------------------------------------

void frmMasSchoolSetup::cmdNew_Click()
{
    // The "N" privilege is checked first, and a refusal leaves the screen as it was.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    fraMain->setEnabled(true);
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    setStartMonthLocked(false);
    txtSchoolName->setFocus();
}

void frmMasSchoolSetup::cmdEdit_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    cmdEdit->setEnabled(false);
    // The start month can be picked only while no academic year exists. An unreadable count also
    // locks it.
    setStartMonthLocked(!CheckAcademicYear());
    mblnEdit = true;
    cmdSave->setEnabled(true);
    fraMain->setEnabled(true);
    cmdSave->setFocus();
}

void frmMasSchoolSetup::cmdSave_Click()
{
    // Save is enabled only after New or Edit, so a call at any other time does nothing.
    if (!cmdSave->isEnabled())
        return;
    auto refuse = [](const char *message, QWidget *focus) {
        platform::MsgBox(QString::fromLatin1(message));
        focus->setFocus();
    };
    // Fields are checked in screen order, and the first one that fails gets the focus.
    if (common::IsBlank(txtSchoolName->text()))
        return refuse(kSchoolNameRequired.refusal, txtSchoolName);
    if (common::IsBlank(txtAddress1->text()))
        return refuse(kSchoolAddressRequired.refusal, txtAddress1);
    if (screenkit::listText(dbcStateName).trimmed().isEmpty())
        return refuse("Select State", dbcStateName);
    if (screenkit::listText(dbcCity).trimmed().isEmpty())
        return refuse("Select City", dbcCity);
    if (common::IsBlank(txtPincode->text()))
        return refuse(kSchoolPincodeRequired.refusal, txtPincode);
    const QString startMonth = screenkit::listText(cboAcademicYearCodeStartMonth).trimmed();
    if (startMonth.isEmpty())
        return refuse("Select Academic Year Start Month", cboAcademicYearCodeStartMonth);

    // Once academic years exist their dates follow the start month: it can no
    // longer change.
    if (!CheckAcademicYear()) {
        // The saved start month is taken from the first year's FromDate, not from the school row.
        QSqlQuery first = common::prepared(QString::fromLatin1(kFirstYearFrom));
        if (first.lastError().isValid()) {
            screenkit::showEngineError(first);
            return;
        }
        // The month's three letters as MonthMaster spells them (the list's
        // position k holds month k), whatever the machine's language.
        if (first.next()) {
            const QDate from = common::DayOf(first.value(0));
            // An unreadable date leaves the reference empty, so any picked month differs from it
            // and is refused.
            mstrStartMonth = from.isValid() ? cboAcademicYearCodeStartMonth->itemText(from.month())
                                            : QString();
        }
        if (startMonth != mstrStartMonth) {
            setStartMonthLocked(true);
            platform::MsgBox(
                QStringLiteral("Academic Year Setup Already Created. So You Cannot Change "
                               "Academic Year Start Month"));
            // Cancel throws away every edit and reloads the saved school, not just the month.
            cmdCancel_Click();
            return;
        }
    } else {
        setStartMonthLocked(false);
    }

    // The message after the save depends on whether Edit or New started it.
    const bool editing = mblnEdit;
    // Only the first three letters of the month name are stored, with the month numbers in year
    // order.
    const common::DbResult result = SaveSchool({ txtSchoolName->text().trimmed(),
        txtAddress1->text().trimmed(), txtAddress2->text().trimmed(), screenkit::boundCode(dbcCity),
        txtPincode->text().trimmed(), startMonth.left(3).trimmed(), common::gintUserCode,
        monthsInYearOrder() });
    if (!result) {
        screenkit::showSaveFailure(result, QString()); // the school has no key to collide on
        return;
    }
    platform::MsgBox(editing ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    cmdCancel_Click();
}

void frmMasSchoolSetup::cmdCancel_Click()
{
    // The screen goes back to read-only, and the saved record is read again from the database.
    screenkit::ClearControls(this);
    cmdNew->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(false);
    fraMain->setEnabled(false);
    mblnEdit = false;
    cmdNew->setFocus();
    QString error;
    // The school master is reloaded before the lists and fields, and a failure is only reported.
    if (!common::LoadSchoolMaster(&error))
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    LoadState();
    // LoadData enables Edit and disables New again when a school exists.
    LoadData();
}

void frmMasSchoolSetup::cmdExit_Click()
{
    // Reading the count can fail, and then the screen stays open.
    const auto schools = screenkit::countOf(QString::fromLatin1(kCountSchools));
    if (!schools)
        return;
    // With no school saved, the user can only quit the whole program or stay on this screen.
    if (*schools <= 0) {
        platform::MsgBox(QString::fromLatin1(kSchoolSetupFirst));
        if (platform::MsgBox(QStringLiteral("Do You Want To Quit Scorelens ?"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes)
            return;
        Unload();
        screenkit::RefreshBackground();
        if (screenkit::MainWindowHost *host = screenkit::MainWindow())
            host->endProgram(0);
        return;
    }
    // With a school and an active year, the screen simply closes.
    if (common::gblnYearExists) {
        ExitForm();
        return;
    }
    // A school but no active academic year: the first run goes on there.
    Unload();
    screenkit::RefreshBackground();
    screenkit::ShowChildForm(QStringLiteral("frmMasAcademicYearSetup"));
}

void frmMasSchoolSetup::cmdAddStateName_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster"));
}

// Runs when focus leaves the state "+" button for another control of this screen.
void frmMasSchoolSetup::cmdAddStateName_LostFocus()
{
    // A state added meanwhile can now be chosen; the choice made before is cleared.
    LoadState();
    // The blank entry is selected, and the city list is left with no city chosen.
    screenkit::setListText(dbcStateName, QStringLiteral(" "));
    dbcCity->setCurrentIndex(-1);
}

void frmMasSchoolSetup::cmdAddCity_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster"));
}

void frmMasSchoolSetup::cmdAddCity_LostFocus()
{
    // Picks up cities added while the city master was open, for the selected state.
    LoadCity();
}

// ---- Keys, focus and closing ------------------------------------------------------

bool frmMasSchoolSetup::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Enter moves the focus to the next field in the tab order.
    return EnterMovesToNextField(control, event);
}

bool frmMasSchoolSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut
        && (watched == cmdAddStateName || watched == cmdAddCity)) {
        // Only a move to another control of this screen counts: going over to
        // the master screen that the button opened does not.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Window switches and popups are ignored, so the reload waits until the user actually
        // moves within this screen.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == cmdAddStateName)
                cmdAddStateName_LostFocus();
            else
                cmdAddCity_LostFocus();
        }
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

void frmMasSchoolSetup::Form_Unload()
{
    // The exclusive flag is always cleared. The menus come back only if this screen disabled them
    // and finished loading.
    common::gblnExclusiveScreenOpen = false;
    if (!mblnOpenFromAcademicYear && mblnLoaded)
        screenkit::EnableMainMenus();
}

} // namespace setup
