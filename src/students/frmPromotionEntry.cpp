/*
 * Runs the screen that moves the students of one class-division in the current academic year into
 * a class-division of the next academic year, either promoting them to the class above or
 * retaining them in the same class. New checks the privilege and that both academic years are set
 * up, then enables the frame. Choosing Promote or Retain and a From class proposes the To class,
 * and choosing each division fills that side's list. Ticked From students are copied into the To
 * list, and ticked To students that are also in the From list are taken out into the hidden
 * lstToToFrom list. Save compares the To list with m_rosterAsRead, the roster read when the To
 * division was chosen, and sends the students moved in and moved back to SavePromotionRoster. The
 * m_settingTicks flag must be raised around every tick set by code, or the item-check handlers
 * would treat it as the user's.
 */
#include "students/frmPromotionEntry.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Database.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ChoiceWords.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "setup/SetupScreens.h"
#include "students/AdmissionHelpers.h"
#include "students/PlacementStore.h"
#include "students/StudentStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace students {

using students::ClassChoice;
using students::PromotionMode;
namespace {

// Key under which setup::RegisterScreen and UnregisterScreen hold this screen, so another
// workstation opening it while it is registered gets TakenByOther.
const char kScreenKey[] = "PromotionEntry";
// Caption passed to the exit confirmation in cmdExit_Click.
const char kExitCaption[] = "Promoted / Not Promoted Details Entry";

// The first character of an item's trimmed text tells its marker.
QChar markerOf(const QListWidgetItem *item)
{
    // Leading spaces are trimmed first, so '  # Name' still yields '#'. An empty text yields a
    // null QChar, which matches neither '#' nor '$'.
    const QString text = item->text().trimmed();
    return text.isEmpty() ? QChar() : text.at(0);
}

} // namespace

// Builds the frame and buttons, chains the tab order and wires the handlers, then runs the load
// steps. The frame stays disabled, and Save and both move buttons stay off, until New succeeds.
frmPromotionEntry::frmPromotionEntry(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmPromotionEntry"), parent)
{
    setWindowTitle(QStringLiteral("Promotion Entry"));
    setHelpTopic(20);
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    layout->addWidget(buildMainFrame(), 1);
    layout->addWidget(buildButtons());

    setCancelButton(cmdExit);
    QWidget *order[] = { cmdNew, optpromote, optnotpromote, cbofromClass, cbofromDivision,
        chkSelectAllFrom, lstfromlist, cmdMoveFromToTo, cmdMoveToToFrom, cbotoclass, Cbotodivision,
        chkSelectAllTo, lsttolist, cmdSave, cmdCancel, cmdExit };
    // Starts at 1 so each widget is chained to the one before it: the 16 widgets give 15
    // setTabOrder calls, from cmdNew through cmdExit.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    // The whole choice area waits for cmdNew_Click, which enables it only after the privilege and
    // both academic years are confirmed.
    fraMain->setEnabled(false);
    LoadClasses();
    blankList(cbofromDivision);
    blankList(Cbotodivision);
    // The From year is the global current academic year, taken once here. cmdCancel_Click does not
    // reset it, while mintToYearCode is looked up again by LoadYearPair.
    mintFromYearCode = common::gintAcademicYearCode;
    mblnNextAcYearNotSet = false;
    cmdMoveFromToTo->setEnabled(false);
    cmdMoveToToFrom->setEnabled(false);
    cmdSave->setEnabled(false);
}

// The Promote/Retain choice over the From and To sides and their legend.
QGroupBox *frmPromotionEntry::buildMainFrame()
{
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *main = new QVBoxLayout(fraMain);
    optpromote = new QRadioButton(
        QStringLiteral("Promote The Students To New Class For The New Academic Year"), fraMain);
    optpromote->setObjectName(QStringLiteral("optpromote"));
    optnotpromote = new QRadioButton(
        QStringLiteral("Retain The Students In The Same Class For The New Academic Year"), fraMain);
    optnotpromote->setObjectName(QStringLiteral("optnotpromote"));
    // The radios are grouped so only one can be on. cmdCancel_Click lifts exclusivity briefly,
    // because an exclusive group will not let the checked button be cleared.
    m_options = new QButtonGroup(this);
    m_options->addButton(optpromote);
    m_options->addButton(optnotpromote);
    main->addWidget(optpromote);
    main->addWidget(optnotpromote);

    main->addLayout(buildSides(), 1);
    main->addLayout(buildLegend());
    return fraMain;
}

// The From side, the move buttons and the To side.
QGridLayout *frmPromotionEntry::buildSides()
{
    auto *sides = new QGridLayout;
    // Builds one side and writes the created widgets back through the pointer references, so the
    // same code fills the From members in column 0 and the To members in column 2.
    auto side
        = [&](int column, const QString &heading, const QString &headingName, QLabel *&year,
              const QString &yearName, students::LockableComboBox *&classBox,
              const QString &className, students::LockableComboBox *&divisionBox,
              const QString &divisionName, QCheckBox *&selectAll, const QString &selectAllName,
              QListWidget *&list, const QString &listName, QLabel *&counter,
              const QString &counterName, const QString &counterCaptionName) {
              auto *box = new QGroupBox(fraMain);
              auto *grid = new QGridLayout(box);
              auto *title = new QLabel(heading, box);
              title->setObjectName(headingName);
              QFont bold = title->font();
              bold.setBold(true);
              title->setFont(bold);
              grid->addWidget(title, 0, 0, 1, 2);
              const QString captions[] = { QStringLiteral("Academic Year :"),
                  QStringLiteral("Class  :"), QStringLiteral("Division :") };
              for (int i = 0; i < 3; ++i) {
                  auto *caption = new QLabel(captions[i], box);
                  caption->setObjectName(QStringLiteral("Label1"));
                  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                  grid->addWidget(caption, i + 1, 0);
              }
              year = students::makeValueLabel(yearName, box);
              classBox = students::makeList(className, box);
              divisionBox = students::makeList(divisionName, box);
              divisionBox->clear();
              grid->addWidget(year, 1, 1);
              grid->addWidget(classBox, 2, 1);
              grid->addWidget(divisionBox, 3, 1);
              selectAll = new QCheckBox(QStringLiteral("Select All"), box);
              selectAll->setObjectName(selectAllName);
              grid->addWidget(selectAll, 4, 0, 1, 2);
              list = new QListWidget(box);
              list->setObjectName(listName);
              list->setMinimumSize(260, 220);
              grid->addWidget(list, 5, 0, 1, 2);
              auto *counterCaption = new QLabel(QStringLiteral("No.Of. Students Selected :"), box);
              counterCaption->setObjectName(counterCaptionName);
              counter = new QLabel(box);
              counter->setObjectName(counterName);
              grid->addWidget(counterCaption, 6, 0);
              grid->addWidget(counter, 6, 1);
              grid->setColumnStretch(1, 1);
              sides->addWidget(box, 0, column);
          };
    side(0, QStringLiteral("From"), QStringLiteral("lblfrom"), lblfromacademicyear,
        QStringLiteral("lblfromacademicyear"), cbofromClass, QStringLiteral("cbofromClass"),
        cbofromDivision, QStringLiteral("cbofromDivision"), chkSelectAllFrom,
        QStringLiteral("chkSelectAllFrom"), lstfromlist, QStringLiteral("lstfromlist"),
        lbltotalselected, QStringLiteral("lbltotalselected"), QStringLiteral("Label2"));
    side(2, QStringLiteral("To"), QStringLiteral("lblto"), lbltoacademicyear,
        QStringLiteral("lbltoacademicyear"), cbotoclass, QStringLiteral("cbotoclass"),
        Cbotodivision, QStringLiteral("Cbotodivision"), chkSelectAllTo,
        QStringLiteral("chkSelectAllTo"), lsttolist, QStringLiteral("lsttolist"),
        lbltotalselectedTo, QStringLiteral("lbltotalselectedTo"), QStringLiteral("Label3"));
    auto *moves = new QVBoxLayout;
    cmdMoveFromToTo
        = screenkit::makeButton(QStringLiteral("cmdMoveFromToTo"), QStringLiteral(">"), fraMain);
    cmdMoveToToFrom
        = screenkit::makeButton(QStringLiteral("cmdMoveToToFrom"), QStringLiteral("<"), fraMain);
    for (QPushButton *b : { cmdMoveFromToTo, cmdMoveToToFrom }) {
        b->setMinimumWidth(40);
        b->setMaximumWidth(48);
    }
    moves->addStretch();
    moves->addWidget(cmdMoveFromToTo);
    moves->addWidget(cmdMoveToToFrom);
    moves->addStretch();
    sides->addLayout(moves, 0, 1);
    // Never shown: it collects the students taken out of the To list by cmdMoveToToFrom_Click, and
    // cmdSave_Click reads it to find who goes back.
    lstToToFrom = new QListWidget(fraMain);
    lstToToFrom->setObjectName(QStringLiteral("lstToToFrom"));
    lstToToFrom->hide();

    return sides;
}

QGridLayout *frmPromotionEntry::buildLegend()
{
    auto *legend = new QGridLayout;
    const std::pair<const char *, const char *> legends[]
        = { { "Label4", "# :" }, { "Label6", " Denotes Already Promoted/DePromoted Students" },
              { "Label5", "$ :" }, { "Label7", "Denotes Already Mark Entered To Students" } };
    // Even entries are the marker symbols, drawn bold and coloured. Each pair sits on one row, so
    // i = 2 lands at row 1, column 0 and i = 3 at row 1, column 1.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(legends[i].second), fraMain);
        label->setObjectName(QString::fromLatin1(legends[i].first));
        if (i % 2 == 0)
            label->setStyleSheet(QStringLiteral("color: #8b0000; font-weight: bold;"));
        legend->addWidget(label, i / 2, i % 2);
    }
    legend->setColumnStretch(1, 1);
    return legend;
}

QGroupBox *frmPromotionEntry::buildButtons()
{
    auto *buttonFrame = new QGroupBox(this);
    buttonFrame->setObjectName(QStringLiteral("framButtons"));
    auto *buttons = new QHBoxLayout(buttonFrame);
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), buttonFrame);
    cmdSave
        = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), buttonFrame);
    cmdCancel = screenkit::makeButton(
        QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), buttonFrame);
    cmdExit
        = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), buttonFrame);
    buttons->addStretch();
    for (QPushButton *b : { cmdNew, cmdSave, cmdCancel, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch();
    return buttonFrame;
}

void frmPromotionEntry::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmPromotionEntry::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmPromotionEntry::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPromotionEntry::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPromotionEntry::cmdExit_Click);
    connect(optpromote, &QRadioButton::clicked, this, &frmPromotionEntry::option_Click);
    connect(optnotpromote, &QRadioButton::clicked, this, &frmPromotionEntry::option_Click);
    connect(cbofromClass, &QComboBox::currentIndexChanged, this,
        &frmPromotionEntry::cbofromClass_Click);
    // The To class runs LoadToDivisions straight on any index change. The class rules are checked
    // only on Enter in cbotoclass_KeyDown and again in cmdSave_Click.
    connect(cbotoclass, &QComboBox::currentIndexChanged, this, &frmPromotionEntry::LoadToDivisions);
    connect(cbofromDivision, &QComboBox::currentIndexChanged, this,
        &frmPromotionEntry::cbofromDivision_Click);
    connect(Cbotodivision, &QComboBox::currentIndexChanged, this,
        &frmPromotionEntry::Cbotodivision_Click);
    connect(
        lstfromlist, &QListWidget::itemChanged, this, &frmPromotionEntry::lstfromlist_ItemCheck);
    connect(lsttolist, &QListWidget::itemChanged, this, &frmPromotionEntry::lsttolist_ItemCheck);
    connect(
        chkSelectAllFrom, &QCheckBox::clicked, this, &frmPromotionEntry::chkSelectAllFrom_Click);
    connect(chkSelectAllTo, &QCheckBox::clicked, this, &frmPromotionEntry::chkSelectAllTo_Click);
    connect(
        cmdMoveFromToTo, &QPushButton::clicked, this, &frmPromotionEntry::cmdMoveFromToTo_Click);
    connect(
        cmdMoveToToFrom, &QPushButton::clicked, this, &frmPromotionEntry::cmdMoveToToFrom_Click);
    // The filter lets eventFilter note the division text and reset the unticked-item flags when
    // these widgets take focus, before the user changes them.
    for (QWidget *w :
        { static_cast<QWidget *>(cbofromDivision), static_cast<QWidget *>(Cbotodivision),
            static_cast<QWidget *>(chkSelectAllFrom), static_cast<QWidget *>(chkSelectAllTo) })
        w->installEventFilter(this);
}

// ---- Registration ------------------------------------------------------------------------

void frmPromotionEntry::Form_Activate()
{
    // A screen refused by another workstation may be activated once more
    // while it closes: it is told once.
    if (mblnScreenLocked || isUnloading())
        return;
    // Registered marks the screen as held so Form_Unload releases it. TakenByOther tells the user
    // and closes the screen.
    switch (setup::RegisterScreen(QString::fromLatin1(kScreenKey))) {
    case setup::Registration::Registered:
        mblnScreenLocked = true;
        break;
    case setup::Registration::TakenByOther:
        platform::MsgBox(QString::fromLatin1(setup::kScreenTakenMessage));
        Unload();
        screenkit::RefreshBackground();
        break;
    case setup::Registration::Failed:
        break; // the engine's message has been shown; the next activation tries again
    }
}

// Releases the registration. The flag is cleared only when the release succeeds, so it stays set
// when the release fails.
void frmPromotionEntry::ScreenStatus()
{
    if (setup::UnregisterScreen(QString::fromLatin1(kScreenKey)))
        mblnScreenLocked = false;
}

// Releases the registration only when this screen holds it.
void frmPromotionEntry::Form_Unload()
{
    if (mblnScreenLocked)
        ScreenStatus();
}

bool frmPromotionEntry::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Returning true swallows the apostrophe key in every field of this screen.
    if (event->text() == QLatin1String("'"))
        return true;
    if (control == cbotoclass && screenkit::IsEnterKey(event)) {
        // A refused class keeps the focus in the list for another choice.
        if (cbotoclass_KeyDown())
            return true;
    }
    // Any other key, and an Enter whose To class was accepted, goes to the shared Enter-moves-on
    // handling.
    return EnterMovesToNextField(control, event);
}

bool frmPromotionEntry::eventFilter(QObject *watched, QEvent *event)
{
    // The division text noted here lets the division handlers skip a reload when the new choice
    // reads the same. The Select All flags are reset so a click on the box acts on every item.
    if (event->type() == QEvent::FocusIn) {
        if (watched == cbofromDivision)
            mstrFromDivision = screenkit::listText(cbofromDivision).trimmed();
        else if (watched == Cbotodivision)
            mstrToDivision = screenkit::listText(Cbotodivision).trimmed();
        else if (watched == chkSelectAllFrom)
            mblnFromItemUnchecked = false;
        else if (watched == chkSelectAllTo)
            mblnToItemUnchecked = false;
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- Years and classes --------------------------------------------------------------------

void frmPromotionEntry::LoadClasses()
{
    // Both class lists come from the same query. PromoteValue relies on this when it maps a From
    // row to a To row by index.
    screenkit::fillList(cbofromClass, classes::ClassList(), true);
    screenkit::fillList(cbotoclass, classes::ClassList(), true);
}

void frmPromotionEntry::blankList(QComboBox *box)
{
    // Blocks signals so that clearing the list and adding the blank entry with code 0 do not run
    // the division handlers.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(QStringLiteral(" "), 0);
}

std::optional<bool> frmPromotionEntry::CheckAcademicYearSetUp(int yearFrom, int yearTo)
{
    // The optional from countOf is empty when the read failed. That becomes nullopt here, so
    // callers can tell a failed read from a year that is not set up.
    const auto count = screenkit::countOf(
        QStringLiteral(
            "SELECT count(*) FROM AcademicYearSetup WHERE YearFrom = :f AND YearTo = :t"),
        { { QStringLiteral("f"), yearFrom }, { QStringLiteral("t"), yearTo } });
    if (!count)
        return std::nullopt;
    return *count > 0;
}

void frmPromotionEntry::CheckPromotion()
{
    // A failed read leaves mblnNextYearExists and both labels as they were.
    const std::optional<bool> exists = CheckAcademicYearSetUp(mintNextYearFrom, mintNextYearTo);
    if (!exists)
        return;
    mblnNextYearExists = *exists;
    if (mblnNextYearExists) {
        lblfromacademicyear->setText(mstrFromYear);
        lbltoacademicyear->setText(mstrToYear);
    }
}

bool frmPromotionEntry::LoadYearPair()
{
    // A read that failed is told; a year that cannot be read is not a year
    // missing.
    const auto readFailed = [](const QSqlQuery &query) {
        if (!query.lastError().isValid())
            return false;
        screenkit::showReadFailure(common::failed(query));
        return true;
    };
    QSqlQuery current = common::prepared(
        QStringLiteral(
            "SELECT YearFrom, YearTo FROM AcademicYearSetup WHERE AcademicYearCode = :y"),
        { { QStringLiteral("y"), common::gintAcademicYearCode } });
    // No row for the current year: with no error this returns true and keeps the year fields and
    // labels from before; with an error it returns false.
    if (!current.next())
        return !readFailed(current);
    const int yearFrom = current.value(0).toInt();
    const int yearTo = current.value(1).toInt();
    mstrFromYear = QStringLiteral("%1 - %2").arg(yearFrom).arg(yearTo);
    // The next year is the current one shifted by one: YearFrom 2023 and YearTo 2024 give
    // mstrToYear '2024 - 2025' and next bounds 2024 and 2025.
    mstrToYear = QStringLiteral("%1 - %2").arg(yearFrom + 1).arg(yearTo + 1);
    mintNextYearFrom = yearFrom + 1;
    mintNextYearTo = yearTo + 1;
    QSqlQuery next = common::prepared(
        QStringLiteral("SELECT YearFrom, YearTo, AcademicYearCode FROM AcademicYearSetup "
                       "WHERE YearFrom = :f AND YearTo = :t"),
        { { QStringLiteral("f"), mintNextYearFrom }, { QStringLiteral("t"), mintNextYearTo } });
    // Found: its code becomes the To year that LoadFromStudents, LoadToStudents and the save use.
    if (next.next()) {
        mintToYearCode = next.value(2).toInt();
        mblnNextAcYearNotSet = false;
        lblfromacademicyear->setText(mstrFromYear);
        lbltoacademicyear->setText(mstrToYear);
        return true;
    }
    if (readFailed(next))
        return false;
    // Missing next year: the user is told and, when the setup screen is registered, it is opened.
    // True is still returned, so cmdNew_Click stops on its own check of the next year.
    platform::MsgBox(QStringLiteral("Enter Academic Year %1 - %2 In Academic Year Setup")
                         .arg(mintNextYearFrom)
                         .arg(mintNextYearTo));
    mblnNextAcYearNotSet = true;
    if (screenkit::IsFormRegistered(QStringLiteral("frmMasAcademicYearSetup")))
        screenkit::ShowChildForm(QStringLiteral("frmMasAcademicYearSetup"));
    return true;
}

// None when neither radio is checked, as after cmdCancel_Click clears both.
PromotionMode frmPromotionEntry::mode() const
{
    if (optpromote->isChecked())
        return PromotionMode::Promote;
    if (optnotpromote->isChecked())
        return PromotionMode::Retain;
    return PromotionMode::None;
}

// Both radios share this handler. After the years load, the To class is proposed and cbotoclass is
// set locked; cmdCancel_Click unlocks it.
void frmPromotionEntry::option_Click()
{
    // The years that cannot be read (told) leave the choice there.
    if (!LoadYearPair())
        return;
    PromoteValue();
    cbotoclass->setLocked(true);
}

void frmPromotionEntry::PromoteValue()
{
    // The code is read before the emptiness check but is only used once a From class is chosen.
    const int fromClass = screenkit::boundCode(cbofromClass);
    if (screenkit::listText(cbofromClass).trimmed().isEmpty())
        return;
    switch (mode()) {
    case PromotionMode::Retain:
        // Retain picks the To row bound to the same class code. findData gives -1 when none
        // exists, which leaves no row selected.
        cbotoclass->setCurrentIndex(cbotoclass->findData(fromClass));
        break;
    case PromotionMode::Promote: {
        // countOf reads the ClassOrder value here. Order 1 means there is no class above, so both
        // classes are cleared, and clearing the From class runs cbofromClass_Click through its
        // signal.
        const auto order = screenkit::countOf(
            QStringLiteral("SELECT ClassOrder FROM ClassDivisionMaster WHERE ClassCode = :c"),
            { { QStringLiteral("c"), fromClass } });
        if (order && *order == 1) {
            platform::MsgBox(QStringLiteral("Higher Class Does Not Exist For Promotion"));
            cbofromClass->setCurrentIndex(0);
            cbotoclass->setCurrentIndex(0);
            return;
        }
        // Promote takes the row above the From class: From at row 4 proposes row 3. From at row 1
        // gives 0, the blank, so the To class is left as it was.
        const int up = cbofromClass->currentIndex() - 1;
        if (up > 0)
            cbotoclass->setCurrentIndex(up);
        break;
    }
    case PromotionMode::None:
        break;
    }
}

// The From divisions are ordered by code and the To divisions by name. Changing the From class
// empties the From list and its count before proposing the To class.
void frmPromotionEntry::cbofromClass_Click()
{
    if (!screenkit::listText(cbofromClass).trimmed().isEmpty()) {
        QSqlQuery query = classes::DivisionList(
            screenkit::boundCode(cbofromClass), classes::DivisionOrder::Code);
        screenkit::fillList(cbofromDivision, std::move(query), true);
    } else {
        blankList(cbofromDivision);
    }
    lstfromlist->clear();
    mstrFromDivision.clear();
    CountTickedFrom();
    PromoteValue();
    cbotoclass->setLocked(true);
}

// Any change of To class drops the To list and its remembered division, and refreshes the To count
// and the < button.
void frmPromotionEntry::LoadToDivisions()
{
    if (!screenkit::listText(cbotoclass).trimmed().isEmpty())
        screenkit::fillList(Cbotodivision,
            classes::DivisionList(screenkit::boundCode(cbotoclass), classes::DivisionOrder::Name),
            true);
    else
        blankList(Cbotodivision);
    mstrToDivision.clear();
    lsttolist->clear();
    LoadTotalNoOfStudents();
}

// Returns true when Enter must not move on. A To class that does not fit is told, and it is
// cleared except for SameOrLower. Only for NotNextHigher are the To divisions reloaded before the
// focus is kept.
bool frmPromotionEntry::cbotoclass_KeyDown()
{
    const bool bothChosen = !screenkit::listText(cbofromClass).trimmed().isEmpty()
        && !screenkit::listText(cbotoclass).trimmed().isEmpty();
    if (bothChosen && mode() != PromotionMode::None) {
        const ClassChoice choice = students::CheckClassChoice(mode(), cbofromClass->currentIndex(),
            cbotoclass->currentIndex(), screenkit::listText(cbofromClass),
            screenkit::listText(cbotoclass));
        if (choice != ClassChoice::Fits) {
            platform::MsgBox(students::ClassChoiceMessage(choice));
            if (choice != ClassChoice::SameOrLower)
                cbotoclass->setCurrentIndex(0);
            cbotoclass->setFocus();
            if (choice != ClassChoice::NotNextHigher)
                return true;
            LoadToDivisions();
            return true;
        }
    }
    // A fitting choice, or one that cannot be checked yet because a class or the option is
    // missing, loads the To divisions and lets Enter move on.
    LoadToDivisions();
    return false;
}

// ---- The student lists ----------------------------------------------------------------------

void frmPromotionEntry::fillList(
    QListWidget *list, const QList<students::PromotionStudent> &students)
{
    // Raised so that adding items and setting their ticks does not run the item-check handlers for
    // each row.
    m_settingTicks = true;
    list->clear();
    for (const auto &student : students) {
        auto *item = new QListWidgetItem(student.text, list);
        // The student code rides in UserRole; codesOf, holds and the save all read it from there.
        item->setData(Qt::UserRole, qlonglong(student.studentCode));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_settingTicks = false;
}

void frmPromotionEntry::cbofromDivision_Click()
{
    const QString division = screenkit::listText(cbofromDivision).trimmed();
    if (division.isEmpty())
        mstrFromDivision.clear();
    if (screenkit::listText(cbofromClass).trimmed().isEmpty() || division.isEmpty()) {
        lstfromlist->clear();
        CountTickedFrom();
        return;
    }
    // The same trimmed text as noted when the list took focus, so the list is not read again.
    if (division == mstrFromDivision)
        return;
    common::DbResult error;
    // A failed read is told and leaves both lists as they were.
    const auto students = students::LoadFromStudents(mintFromYearCode, mintToYearCode,
        screenkit::boundCode(cbofromClass), screenkit::boundCode(cbofromDivision), &error);
    if (!students) {
        screenkit::showReadFailure(error);
        return;
    }
    fillList(lstfromlist, *students);
    // The To list must hold the next-year roster of the To division read
    // after this load, and students taken out of it belong to the former
    // From division: the To division is chosen again.
    Cbotodivision->setCurrentIndex(0);
    // Resetting the To division already runs Cbotodivision_Click, which clears the To list and
    // m_rosterAsRead when the index changes. These clears also cover a To division that was
    // already blank.
    lsttolist->clear();
    lstToToFrom->clear();
    m_rosterAsRead.clear();
    // Cleared so that choosing this same division again later rereads it.
    mstrFromDivision.clear();
    // setChecked does not emit clicked, so chkSelectAllFrom_Click does not run and the fresh list
    // stays unticked.
    chkSelectAllFrom->setChecked(false);
    CountTickedFrom();
    LoadTotalNoOfStudents();
}

// Reads the next-year roster of the chosen To class-division into the To list.
void frmPromotionEntry::Cbotodivision_Click()
{
    const QString division = screenkit::listText(Cbotodivision).trimmed();
    if (division.isEmpty())
        mstrToDivision.clear();
    if (screenkit::listText(cbotoclass).trimmed().isEmpty() || division.isEmpty()) {
        lsttolist->clear();
        m_rosterAsRead.clear();
        LoadTotalNoOfStudents();
        return;
    }
    if (division == mstrToDivision)
        return;
    common::DbResult error;
    const auto students = students::LoadToStudents(mintToYearCode, screenkit::boundCode(cbotoclass),
        screenkit::boundCode(Cbotodivision), &error);
    if (!students) {
        screenkit::showReadFailure(error);
        return;
    }
    fillList(lsttolist, *students);
    // This snapshot is the base for the save: anything in the To list but not here is moved in,
    // and anything taken out that was here is moved back.
    m_rosterAsRead = codesOf(lsttolist);
    // Students taken out of another To division are not this roster's.
    lstToToFrom->clear();
    mstrToDivision.clear();
    chkSelectAllTo->setChecked(false);
    LoadTotalNoOfStudents();
}

// Ticking a student marked '#' looks up that student's class-division in the To year. When one is
// found, the tick is undone and both move buttons are turned off; otherwise the tick stands.
void frmPromotionEntry::lstfromlist_ItemCheck(QListWidgetItem *item)
{
    if (m_settingTicks)
        return;
    if (item->checkState() == Qt::Checked && markerOf(item) == QLatin1Char('#')) {
        QSqlQuery placed = common::prepared(
            QStringLiteral("SELECT b.ClassName, c.DivisionName FROM StudentClassDivision a, "
                           "ClassDivisionMaster b, ClassDivisionDetails c "
                           "WHERE b.ClassCode = a.ClassCode AND c.DivisionCode = a.DivisionCode "
                           "AND b.ClassCode = c.ClassCode AND a.StudentCode = :s "
                           "AND a.AcademicYearCode = :y"),
            { { QStringLiteral("s"), item->data(Qt::UserRole).toLongLong() },
                { QStringLiteral("y"), mintToYearCode } });
        if (placed.next()) {
            // mid(2) drops the marker and the character after it, so '# Name' shows as 'Name'.
            platform::MsgBox(QStringLiteral("Student '") + item->text().trimmed().mid(2)
                + QStringLiteral("' Already Promoted/Detained To ") + placed.value(0).toString()
                + QStringLiteral("-") + placed.value(1).toString());
            // Guarded so that undoing the tick does not reenter this handler.
            m_settingTicks = true;
            item->setCheckState(Qt::Unchecked);
            m_settingTicks = false;
            cmdMoveFromToTo->setEnabled(false);
            cmdMoveToToFrom->setEnabled(false);
            return;
        }
    }
    // Unticking one item clears Select All without running its click handler. The flag then makes
    // a later unticking of the box leave the other ticks alone.
    if (item->checkState() == Qt::Unchecked) {
        mblnFromItemUnchecked = true;
        chkSelectAllFrom->setChecked(false);
    }
    CountTickedFrom();
}

// '$' students have marks entered and '#' students already have a promotion or detention made. A
// tick on either is undone, so they can never be taken out of the To list.
void frmPromotionEntry::lsttolist_ItemCheck(QListWidgetItem *item)
{
    if (m_settingTicks)
        return;
    if (item->checkState() == Qt::Checked) {
        QString refusal;
        if (markerOf(item) == QLatin1Char('$'))
            refusal = QStringLiteral("Marks Are Already Entered For This Student, So Removing Of "
                                     "Student Is Not Possible");
        else if (markerOf(item) == QLatin1Char('#'))
            refusal = QStringLiteral("Already Promotion/Detaining Made For This Student, So "
                                     "Removing Of Student Is Not Possible");
        if (!refusal.isEmpty()) {
            platform::MsgBox(refusal);
            m_settingTicks = true;
            item->setCheckState(Qt::Unchecked);
            m_settingTicks = false;
        }
    }
    // The < button and the count follow the ticks left after any undo.
    EnableButton();
    LoadTotalNoOfStudents();
    if (item->checkState() == Qt::Unchecked) {
        mblnToItemUnchecked = true;
        chkSelectAllTo->setChecked(false);
    }
}

// While a single item was unticked, an unticking of the box is ignored. Otherwise every item is
// unticked, or every item except the '#' ones is ticked.
void frmPromotionEntry::chkSelectAllFrom_Click()
{
    if (!chkSelectAllFrom->isChecked() && mblnFromItemUnchecked)
        return;
    mblnFromItemUnchecked = false;
    m_settingTicks = true;
    for (int i = 0; i < lstfromlist->count(); ++i) {
        QListWidgetItem *item = lstfromlist->item(i);
        if (!chkSelectAllFrom->isChecked())
            item->setCheckState(Qt::Unchecked);
        else if (markerOf(item) != QLatin1Char('#'))
            item->setCheckState(Qt::Checked);
    }
    m_settingTicks = false;
    CountTickedFrom();
}

// Same as the From side, except that ticking all also skips '$' items.
void frmPromotionEntry::chkSelectAllTo_Click()
{
    if (!chkSelectAllTo->isChecked() && mblnToItemUnchecked)
        return;
    mblnToItemUnchecked = false;
    m_settingTicks = true;
    for (int i = 0; i < lsttolist->count(); ++i) {
        QListWidgetItem *item = lsttolist->item(i);
        const QChar marker = markerOf(item);
        if (!chkSelectAllTo->isChecked())
            item->setCheckState(Qt::Unchecked);
        else if (marker != QLatin1Char('$') && marker != QLatin1Char('#'))
            item->setCheckState(Qt::Checked);
    }
    m_settingTicks = false;
    LoadTotalNoOfStudents();
}

// Counts checked items. An empty list gives 0, which turns the matching move button off.
int frmPromotionEntry::tickedCount(const QListWidget *list)
{
    int ticked = 0;
    for (int i = 0; i < list->count(); ++i)
        ticked += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return ticked;
}

// Shows the From tick count and enables > only when at least one item is ticked.
void frmPromotionEntry::CountTickedFrom()
{
    const int ticked = tickedCount(lstfromlist);
    lbltotalselected->setText(QString::number(ticked));
    cmdMoveFromToTo->setEnabled(ticked > 0);
}

// Shows the number of ticked To items, not the roster size, and enables < only when at least one
// is ticked.
void frmPromotionEntry::LoadTotalNoOfStudents()
{
    const int ticked = tickedCount(lsttolist);
    lbltotalselectedTo->setText(QString::number(ticked));
    cmdMoveToToFrom->setEnabled(ticked > 0);
}

void frmPromotionEntry::EnableButton()
{
    cmdMoveToToFrom->setEnabled(tickedCount(lsttolist) > 0);
}

// Codes come in row order, so index i matches lsttolist->item(i); cmdSave_Click relies on this.
QList<long> frmPromotionEntry::codesOf(const QListWidget *list)
{
    QList<long> codes;
    for (int i = 0; i < list->count(); ++i)
        codes.append(long(list->item(i)->data(Qt::UserRole).toLongLong()));
    return codes;
}

// Builds the whole code list on every call, so each lookup walks the list.
bool frmPromotionEntry::holds(const QListWidget *list, long studentCode)
{
    return codesOf(list).contains(studentCode);
}

// Copies rather than moves: ticked From students stay ticked in the From list and are added
// unticked to the To list unless their code is already there, so pressing twice adds nothing more.
void frmPromotionEntry::cmdMoveFromToTo_Click()
{
    bool anyTicked = false;
    m_settingTicks = true;
    for (int i = 0; i < lstfromlist->count(); ++i) {
        QListWidgetItem *from = lstfromlist->item(i);
        if (from->checkState() != Qt::Checked)
            continue;
        anyTicked = true;
        const long code = long(from->data(Qt::UserRole).toLongLong());
        if (holds(lsttolist, code))
            continue;
        auto *to = new QListWidgetItem(from->text(), lsttolist);
        to->setData(Qt::UserRole, qlonglong(code));
        to->setFlags(to->flags() | Qt::ItemIsUserCheckable);
        to->setCheckState(Qt::Unchecked);
    }
    m_settingTicks = false;
    // The prompt appears only when the From list has rows but none of them is ticked.
    if (lstfromlist->count() > 0 && !anyTicked) {
        platform::MsgBox(QStringLiteral("Select Student"));
        lstfromlist->setFocus();
    }
}

// Only ticked To students that also appear in the From list are taken out. For To rows A (ticked,
// in From), B (ticked, not in From) and C, A goes to lstToToFrom, B stays ticked and produces the
// class-division message, and C stays.
void frmPromotionEntry::cmdMoveToToFrom_Click()
{
    const bool anyTicked = tickedCount(lsttolist) > 0;
    for (int i = 0; i < lsttolist->count();) {
        QListWidgetItem *item = lsttolist->item(i);
        const long code = long(item->data(Qt::UserRole).toLongLong());
        if (item->checkState() == Qt::Checked && holds(lstfromlist, code)) {
            auto *out = new QListWidgetItem(item->text(), lstToToFrom);
            out->setData(Qt::UserRole, qlonglong(code));
            // takeItem hands the item back without firing itemChanged, and it is deleted here
            // because the list no longer owns it. The scan then restarts from row 0.
            delete lsttolist->takeItem(i);
            i = 0;
            continue;
        }
        ++i;
    }
    // anyTicked was counted before the removals, so the prompt shows only when nothing was ticked
    // at all.
    if (lsttolist->count() > 0 && !anyTicked) {
        platform::MsgBox(QStringLiteral("Select Student"));
        lsttolist->setFocus();
        return;
    }
    if (tickedCount(lsttolist) == 0) {
        chkSelectAllTo->setChecked(false);
    } else {
        // What is still ticked came from another class-division than the
        // one chosen on the From side.
        platform::MsgBox(
            QStringLiteral("Selected Class-Division On The 'From' Side  Is Not The "
                           "Class-Division From Which The Student Was Promoted/Detained\r\n"
                           "So Promote/Detain Entry Removal Is Not Allowed"));
    }
    EnableButton();
    LoadTotalNoOfStudents();
}

// ---- Buttons
// --------------------------------------------------------------------------------------

void frmPromotionEntry::cmdNew_Click()
{
    // Asks for the 'N' privilege and keeps the answer in the shared global flag.
    common::gblnPrivilegeOK = screenkit::AskPrivilege(formName(), QStringLiteral("N"));
    if (!common::gblnPrivilegeOK)
        return;
    // The years that cannot be read (told) leave the screen as it was.
    if (!LoadYearPair())
        return;
    // LoadYearPair tells the user about a missing next year but still returns true, so this check
    // is what keeps the screen from opening without that year.
    const std::optional<bool> exists = CheckAcademicYearSetUp(mintNextYearFrom, mintNextYearTo);
    if (!exists)
        return;
    mblnNextYearExists = *exists;
    if (!mblnNextYearExists)
        return;
    lblfromacademicyear->setText(mstrFromYear);
    lbltoacademicyear->setText(mstrToYear);
    // Only now can the user choose the option, the classes and the students.
    fraMain->setEnabled(true);
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    optpromote->setFocus();
}

// Checks run in a fixed order and stop at the first refusal: the four lists, the option, the class
// rule, a change to save, relieved To students, admission of students from the From list, and
// relieved From students. The roster changes are then saved.
void frmPromotionEntry::cmdSave_Click()
{
    // Shows a refusal and moves the focus to the field to fix, when one is given. The callers
    // return its void result.
    auto refuse = [](const QString &message, QWidget *focus) {
        platform::MsgBox(message);
        if (focus)
            focus->setFocus();
    };
    if (screenkit::listText(cbofromClass).trimmed().isEmpty())
        return refuse(QString::fromLatin1(screenkit::kSelectFromClass), cbofromClass);
    if (screenkit::listText(cbofromDivision).trimmed().isEmpty())
        return refuse(QString::fromLatin1(screenkit::kSelectFromDivision), cbofromDivision);
    if (screenkit::listText(cbotoclass).trimmed().isEmpty())
        return refuse(QString::fromLatin1(screenkit::kSelectToClass), cbotoclass);
    if (screenkit::listText(Cbotodivision).trimmed().isEmpty())
        return refuse(QString::fromLatin1(screenkit::kSelectToDivision), Cbotodivision);
    // Without an option the To class would go unchecked: a student of the
    // highest class could be placed in a lower one.
    if (mode() == PromotionMode::None)
        return refuse(QStringLiteral("Select Promote Or Retain Option"), optpromote);
    const ClassChoice choice = students::CheckClassChoice(mode(), cbofromClass->currentIndex(),
        cbotoclass->currentIndex(), screenkit::listText(cbofromClass),
        screenkit::listText(cbotoclass));
    // Any class rule failure clears both classes, and their handlers then empty both division
    // lists and both student lists.
    if (choice != ClassChoice::Fits) {
        platform::MsgBox(students::ClassChoiceMessage(choice));
        cbotoclass->setCurrentIndex(0);
        cbofromClass->setCurrentIndex(0);
        cbofromClass->setFocus();
        return;
    }
    // An empty To list with nothing taken out is refused. A To list holding only the roster as
    // read still goes on to save.
    if (lsttolist->count() == 0 && lstToToFrom->count() == 0)
        return refuse(QStringLiteral("Select Student To Promote/Detain"), lstfromlist);

    const QList<long> toStudents = codesOf(lsttolist);
    const QList<long> fromStudents = codesOf(lstfromlist);
    const QString relieved = QStringLiteral("Promotion Cannot Be Done To The Relieved Student(s)");
    common::DbResult relievedToError;
    const auto relievedInTo = students::CountRelieved(toStudents, &relievedToError);
    if (!relievedInTo) {
        screenkit::showReadFailure(relievedToError);
        return;
    }
    if (*relievedInTo > 0)
        return refuse(relieved, nullptr);
    // Only To students that are also in the From list must have a placement in the current
    // academic year. The first one without it is named by its row text.
    for (int i = 0; i < lsttolist->count(); ++i) {
        const long code = toStudents.at(i);
        if (!fromStudents.contains(code))
            continue;
        common::DbResult failure;
        const auto placed = students::CountPlacements(code, common::gintAcademicYearCode, &failure);
        if (!placed) {
            screenkit::showReadFailure(failure);
            return;
        }
        if (*placed == 0)
            return refuse(QStringLiteral("'Student Admission Entry' Not Exists For The Student ")
                    + lsttolist->item(i)->text().trimmed(),
                nullptr);
    }
    common::DbResult relievedFromError;
    const auto relievedInFrom = students::CountRelieved(fromStudents, &relievedFromError);
    if (!relievedInFrom) {
        screenkit::showReadFailure(relievedFromError);
        return;
    }
    if (*relievedInFrom > 0)
        return refuse(relieved, nullptr);

    students::PromotionRoster roster;
    roster.fromYear = mintFromYearCode;
    roster.toYear = mintToYearCode;
    roster.fromClass = screenkit::boundCode(cbofromClass);
    roster.fromDivision = screenkit::boundCode(cbofromDivision);
    roster.toClass = screenkit::boundCode(cbotoclass);
    roster.toDivision = screenkit::boundCode(Cbotodivision);
    roster.userCode = common::gintUserCode;
    // movedIn and movedBack are differences from the roster as read: with m_rosterAsRead {5, 7}, a
    // To list {5, 9} and lstToToFrom {7}, movedIn is {9} and movedBack is {7}.
    for (long code : toStudents) {
        if (!m_rosterAsRead.contains(code))
            roster.movedIn.append(code);
    }
    // lstToToFrom can hold a code twice, and can hold students who were never in the roster. Only
    // roster students no longer in the To list go back, each of them once.
    for (long code : codesOf(lstToToFrom)) {
        if (m_rosterAsRead.contains(code) && !toStudents.contains(code)
            && !roster.movedBack.contains(code))
            roster.movedBack.append(code);
    }
    const students::RosterSave save = students::SavePromotionRoster(roster);
    // A failed save shows the returned error as critical and leaves the lists as they are.
    if (!save.result) {
        platform::MsgBox(
            save.result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    // A refusal from the save names the student by finding the row of its code in the To list.
    switch (save.refusal) {
    case students::RosterRefusal::None:
        break;
    case students::RosterRefusal::Relieved:
        return refuse(relieved, nullptr);
    case students::RosterRefusal::NotAdmitted:
        return refuse(QStringLiteral("'Student Admission Entry' Not Exists For The Student ")
                + lsttolist->item(toStudents.indexOf(save.studentCode))->text().trimmed(),
            nullptr);
    case students::RosterRefusal::MarksEntered:
        return refuse(QStringLiteral("Marks Are Already Entered For This Student, So Removing Of "
                                     "Student Is Not Possible"),
            nullptr);
    case students::RosterRefusal::PlacedYearAfter:
        return refuse(QStringLiteral("Already Promotion/Detaining Made For This Student, So "
                                     "Removing Of Student Is Not Possible"),
            nullptr);
    // Another workstation placed the student in the To year after the To roster was read, so
    // nothing was saved.
    case students::RosterRefusal::PlacedMeanwhile:
        return refuse(QStringLiteral("The student ")
                + lsttolist->item(toStudents.indexOf(save.studentCode))->text().trimmed()
                + QStringLiteral(" was placed in a class-division of ") + mstrToYear
                + QStringLiteral(" on another workstation since the lists were shown. Nothing is "
                                 "saved; view them again."),
            nullptr);
    }
    // The screen is reset before the confirmation is shown, so the user starts again from New.
    cmdCancel_Click();
    platform::MsgBox(QStringLiteral("Record Saved"));
}

// Returns the screen to its state after construction: the lists, remembered divisions, roster
// snapshot and To year are emptied, both radios are cleared, the frame is disabled and only New is
// active.
void frmPromotionEntry::cmdCancel_Click()
{
    screenkit::ClearControls(this);
    lblfromacademicyear->clear();
    lbltoacademicyear->clear();
    lstfromlist->clear();
    lsttolist->clear();
    lstToToFrom->clear();
    m_rosterAsRead.clear();
    // The To year code stays 0 until LoadYearPair finds it again.
    mintToYearCode = 0;
    mstrFromDivision.clear();
    mstrToDivision.clear();
    // An exclusive group refuses to leave no button checked, so exclusivity is lifted while both
    // radios are cleared.
    m_options->setExclusive(false);
    optpromote->setChecked(false);
    optnotpromote->setChecked(false);
    m_options->setExclusive(true);
    cbotoclass->setLocked(false);
    lbltotalselected->clear();
    lbltotalselectedTo->clear();
    cmdMoveFromToTo->setEnabled(false);
    cmdMoveToToFrom->setEnabled(false);
    fraMain->setEnabled(false);
    cmdNew->setEnabled(true);
    LoadClasses();
    blankList(cbofromDivision);
    blankList(Cbotodivision);
    cmdSave->setEnabled(false);
    // Reset so that the next Select All click acts on every item.
    mblnFromItemUnchecked = false;
    mblnToItemUnchecked = false;
    cmdNew->setFocus();
}

// Leaves only after the user confirms, then unloads the screen and refreshes the background.
void frmPromotionEntry::cmdExit_Click()
{
    if (!screenkit::ConfirmExit(QString::fromLatin1(kExitCaption)))
        return;
    Unload();
    screenkit::RefreshBackground();
}

} // namespace students
