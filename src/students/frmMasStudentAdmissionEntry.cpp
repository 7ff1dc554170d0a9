/*
 * Places a student of the current academic year in a class and division, and changes or deletes
 * that placement. New lists this year's students who were never placed in any year, while
 * ShowPlacement shows a placement handed in from outside this screen, such as from the search,
 * after which Edit and Delete act on mlngStudentCode. Before writing, Save checks whether the
 * student was relieved, placed in a later year or has marks entered. The store functions report
 * the same locks when the write itself finds them, and lockText turns each lock into a message and
 * decides whether the screen returns to idle. Cancel is the common way back to idle and reloads
 * both lists.
 */
#include "students/frmMasStudentAdmissionEntry.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "students/AdmissionHelpers.h"
#include "students/StudentStore.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace students {

namespace {

const char kFormName[] = "frmMasStudentAdmissionEntry";
// These messages serve both the checks before a write and lockText for locks found during the
// write, so the user sees the same text either way.
const char kRelieved[] = "Student Has Been Already Relieved, So You Cannot Modify This Entry";
const char kPromoted[] = "Already Promotion-Retain Entry Made For The Selected Student, So You "
                         "Cannot Modify This Entry";
const char kMarked[] = "'Classwise Mark Entry' Is Already Made For The Selected Student. So You "
                       "Cannot Edit/Delete";

// What the user is told of a lock the write found on the placement, and
// whether the shown placement is dropped.
struct LockText
{
    const char *message;
    // True sends the screen back to idle through cancel. False keeps the entry on screen so it can
    // be changed.
    bool backToIdle;
};

// A relieved student or a placement in a later year drops the shown placement. Marks entered keeps
// it. None also falls to the marks text, but both callers call this only when the lock is not
// None.
LockText lockText(students::PlacementLock lock)
{
    switch (lock) {
    case students::PlacementLock::Relieved:
        return { kRelieved, true };
    case students::PlacementLock::PlacedLater:
        return { kPromoted, true };
    case students::PlacementLock::MarksEntered:
    case students::PlacementLock::None:
        break;
    }
    return { kMarked, false };
}

} // namespace

frmMasStudentAdmissionEntry::frmMasStudentAdmissionEntry(QWidget *parent)
    : screenkit::ChildForm(QString::fromLatin1(kFormName), parent)
{
    setWindowTitle(QStringLiteral("Student Admission Entry"));
    setHelpTopic(11);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    layout->addWidget(buildPlacementFrame());
    layout->addWidget(buildButtons());
    setCancelButton(cmdExit);
    // Tab order follows the array: each widget chains to the next, ending at the add-class button.
    QWidget *order[] = { cmdNew, dbcAdmissionNo, dbcClass, dbcDivision, cmdSave, cmdEdit, cmdDelete,
        cmdCancel, cmdSearch, cmdExit, cmdAddClass };
    // Starting at 1 pairs each widget with the one before it.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    // Starts idle, with Frame1 disabled and only New enabled.
    Frame1->setEnabled(false);
    setButtons(true, false, false, false);
    LoadAdmissionNumbers();
    LoadClassName();
}

// The student, his class and division, and his details for viewing.
QGroupBox *frmMasStudentAdmissionEntry::buildPlacementFrame()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(Frame1);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto addRow = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, Frame1);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };

    auto *admissionHolder = new QWidget(Frame1);
    auto *admissionRow = new QHBoxLayout(admissionHolder);
    admissionRow->setContentsMargins(0, 0, 0, 0);
    // The list and the label share one spot. The list picks a student for a new placement, and the
    // label shows the admission number given to ShowPlacement. Each switch hides one and shows the
    // other.
    dbcAdmissionNo = students::makeList(QStringLiteral("dbcAdmissionNo"), admissionHolder);
    lblAdmissionNo = students::makeValueLabel(QStringLiteral("lblAdmissionNo"), admissionHolder);
    // The label gets the list's minimum width so the row does not jump when they swap.
    lblAdmissionNo->setMinimumWidth(dbcAdmissionNo->minimumWidth());
    lblAdmissionNo->hide();
    admissionRow->addWidget(dbcAdmissionNo);
    admissionRow->addWidget(lblAdmissionNo);
    admissionRow->addStretch();
    addRow(QStringLiteral("Admission No. :"), admissionHolder);

    auto *classHolder = new QWidget(Frame1);
    auto *classRow = new QHBoxLayout(classHolder);
    classRow->setContentsMargins(0, 0, 0, 0);
    dbcClass = students::makeList(QStringLiteral("dbcClass"), classHolder);
    cmdAddClass = new QPushButton(QStringLiteral("+"), classHolder);
    cmdAddClass->setObjectName(QStringLiteral("cmdAddClass"));
    cmdAddClass->setFixedWidth(28);
    cmdAddClass->setToolTip(QStringLiteral("Class and division entry"));
    classRow->addWidget(dbcClass);
    classRow->addWidget(cmdAddClass);
    classRow->addStretch();
    addRow(QStringLiteral("Class :"), classHolder);

    auto *divisionHolder = new QWidget(Frame1);
    auto *divisionRow = new QHBoxLayout(divisionHolder);
    divisionRow->setContentsMargins(0, 0, 0, 0);
    dbcDivision = students::makeList(QStringLiteral("dbcDivision"), divisionHolder);
    // The division list starts empty until a class is chosen.
    dbcDivision->clear();
    divisionRow->addWidget(dbcDivision);
    divisionRow->addStretch();
    addRow(QStringLiteral("Division :"), divisionHolder);

    auto value = [&](QLabel *&label, const QString &name, const QString &caption) {
        label = students::makeValueLabel(name, Frame1);
        label->setMinimumWidth(300);
        addRow(caption, label);
    };
    value(lblStudentName, QStringLiteral("lblStudentName"), QStringLiteral("Student Name :"));
    value(lblFGName, QStringLiteral("lblFGName"), QStringLiteral("Father/Guardian :"));
    value(lblDob, QStringLiteral("lblDob"), QStringLiteral("Date Of Birth :"));
    value(lblSex, QStringLiteral("lblSex"), QStringLiteral("Gender :"));
    value(lblAddress1, QStringLiteral("lblAddress1"), QStringLiteral("Address :"));
    // Makes room for two lines, because LoadControls writes both address lines joined by a line
    // break.
    lblAddress1->setMinimumHeight(2 * lblAddress1->fontMetrics().height() + 8);
    value(lblCity, QStringLiteral("lblCity"), QStringLiteral("City Name : "));
    value(lblStateName, QStringLiteral("lblStateName"), QStringLiteral("State Name :"));
    value(lblPincode, QStringLiteral("lblPincode"), QStringLiteral("Pincode :"));
    return Frame1;
}

QGroupBox *frmMasStudentAdmissionEntry::buildButtons()
{
    framButtons = new QGroupBox(this);
    framButtons->setObjectName(QStringLiteral("framButtons"));
    auto *buttons = new QHBoxLayout(framButtons);
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), framButtons);
    cmdSave
        = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), framButtons);
    cmdEdit
        = screenkit::makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), framButtons);
    cmdDelete = screenkit::makeButton(
        QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), framButtons);
    cmdCancel = screenkit::makeButton(
        QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), framButtons);
    cmdSearch = screenkit::makeButton(
        QStringLiteral("cmdSearch"), QStringLiteral("Sea&rch"), framButtons);
    cmdExit
        = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), framButtons);
    for (QPushButton *b : { cmdNew, cmdSave, cmdEdit, cmdDelete, cmdCancel, cmdSearch, cmdExit })
        buttons->addWidget(b);
    return framButtons;
}

void frmMasStudentAdmissionEntry::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmMasStudentAdmissionEntry::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMasStudentAdmissionEntry::cmdSave_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmMasStudentAdmissionEntry::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmMasStudentAdmissionEntry::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasStudentAdmissionEntry::cmdCancel_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmMasStudentAdmissionEntry::cmdSearch_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasStudentAdmissionEntry::cmdExit_Click);
    // Opens the class and division screen only when it is registered; otherwise the click does
    // nothing.
    connect(cmdAddClass, &QPushButton::clicked, this, [] {
        if (screenkit::IsFormRegistered(QStringLiteral("frmMasClassSectionEntry")))
            screenkit::ShowChildForm(QStringLiteral("frmMasClassSectionEntry"));
    });
    // The button's focus-out is caught in eventFilter to refresh the class list.
    cmdAddClass->installEventFilter(this);
    // Picking a student loads his details into the labels at once.
    connect(dbcAdmissionNo, &QComboBox::currentIndexChanged, this,
        &frmMasStudentAdmissionEntry::LoadControls);
    // Picking a class reloads the division list.
    connect(dbcClass, &QComboBox::currentIndexChanged, this,
        &frmMasStudentAdmissionEntry::dbcClass_Change);
}

bool frmMasStudentAdmissionEntry::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    if (event->text() == QLatin1String("'"))
        return true;
    // A single quote is dropped; every other key is left to EnterMovesToNextField.
    return EnterMovesToNextField(control, event);
}

// A class added on the class screen shows in the list once the "+" button
// loses the focus.
bool frmMasStudentAdmissionEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdAddClass && event->type() == QEvent::FocusOut) {
        // The class choice is blanked before the list is refilled.
        screenkit::setListText(dbcClass, QStringLiteral(" "));
        LoadClassName();
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// Sets the four state buttons together; Cancel, Search and Exit are left as they are.
void frmMasStudentAdmissionEntry::setButtons(bool newOn, bool saveOn, bool editOn, bool deleteOn)
{
    cmdNew->setEnabled(newOn);
    cmdSave->setEnabled(saveOn);
    cmdEdit->setEnabled(editOn);
    cmdDelete->setEnabled(deleteOn);
}

// ---- Lists and details -------------------------------------------------------------

void frmMasStudentAdmissionEntry::LoadAdmissionNumbers()
{
    // With no student registered at all the list has no entries, not even
    // the blank one. A count that cannot be read (told) leaves the list
    // empty rather than guessing.
    const std::optional<int> students
        = screenkit::countOf(QStringLiteral("SELECT count(*) FROM StudentMaster"), {});
    if (!students) {
        // Signals are blocked so that clearing the list does not run LoadControls.
        const QSignalBlocker blocker(dbcAdmissionNo);
        dbcAdmissionNo->clear();
        return;
    }
    // Students of this year who were never placed in any year.
    QSqlQuery query = common::prepared(
        QStringLiteral("SELECT a.StudentCode, a.OptionalAdmissionNo FROM StudentMaster a "
                       "WHERE a.AcademicYearCode = :y AND NOT EXISTS (SELECT 1 FROM "
                       "StudentClassDivision b WHERE b.StudentCode = a.StudentCode) "
                       "ORDER BY ")
            + common::dialect::nameOrder(QStringLiteral("a.OptionalAdmissionNo")),
        { { QStringLiteral("y"), common::gintAcademicYearCode } });
    // Passing *students > 0 asks for the blank entry only when at least one student exists.
    screenkit::fillList(dbcAdmissionNo, std::move(query), *students > 0);
}

void frmMasStudentAdmissionEntry::LoadClassName()
{
    screenkit::fillList(dbcClass, classes::ClassList(), true);
}

void frmMasStudentAdmissionEntry::LoadDivision()
{
    screenkit::fillList(dbcDivision,
        classes::DivisionList(screenkit::boundCode(dbcClass), classes::DivisionOrder::Name), false);
}

void frmMasStudentAdmissionEntry::ClearDivision()
{
    dbcDivision->clear();
}

void frmMasStudentAdmissionEntry::dbcClass_Change()
{
    // A blank class clears the division choice. A class code above zero then reloads the
    // divisions, and any other code empties the list.
    if (screenkit::listText(dbcClass).trimmed().isEmpty())
        dbcDivision->setCurrentIndex(-1);
    if (screenkit::boundCode(dbcClass) > 0) {
        dbcDivision->setCurrentIndex(-1);
        LoadDivision();
    } else {
        ClearDivision();
    }
}

void frmMasStudentAdmissionEntry::ClearLabels()
{
    // lblAdmissionNo is cleared too, so LoadControls stops reading by mlngStudentCode once the
    // screen is cleared.
    for (QLabel *label : { lblCity, lblPincode, lblStudentName, lblSex, lblDob, lblAddress1,
             lblAdmissionNo, lblFGName, lblStateName })
        label->clear();
}

// The label must be set before LoadControls runs, because its text decides whether details are
// read by mlngStudentCode. ShowPlacement therefore sets that code first.
void frmMasStudentAdmissionEntry::setAdmissionLabel(const QString &text)
{
    lblAdmissionNo->setText(text);
    LoadControls();
}

void frmMasStudentAdmissionEntry::LoadControls()
{
    // The student comes from one of two sources: the list when an entry is picked, or the label
    // with mlngStudentCode after ShowPlacement. With neither, the labels are cleared.
    const bool fromBox = !screenkit::listText(dbcAdmissionNo).trimmed().isEmpty();
    const bool fromLabel = !lblAdmissionNo->text().trimmed().isEmpty();
    if (!fromBox && !fromLabel) {
        ClearLabels();
        return;
    }
    QString sql = QStringLiteral(
        "SELECT a.StudentName, a.Sex, a.Address1, a.Address2, a.FgName, a.Pincode, a.DOB, "
        "b.CityName, c.StateName FROM StudentMaster a, CityMaster b, StateMaster c WHERE ");
    QVariantMap values;
    // When both sources hold a value, both conditions are joined with AND, so a row is found only
    // if the list and mlngStudentCode name the same student.
    if (fromBox) {
        sql += QStringLiteral("a.StudentCode = :box AND ");
        values.insert(QStringLiteral("box"), screenkit::boundCode(dbcAdmissionNo));
    }
    if (fromLabel) {
        sql += QStringLiteral("a.StudentCode = :picked AND ");
        values.insert(QStringLiteral("picked"), qlonglong(mlngStudentCode));
    }
    // These are inner joins to city and state, so a student whose city or state row is missing
    // gets no details.
    sql += QStringLiteral("a.CityCode = b.CityCode AND b.StateCode = c.StateCode");
    QSqlQuery query = common::prepared(sql, values);
    // When no row is found, the labels keep what they showed.
    if (!query.next())
        return;
    lblStudentName->setText(query.value(0).toString());
    lblFGName->setText(query.value(4).toString());
    lblDob->setText(common::DisplayDate(common::DayOf(query.value(6))));
    // Both address lines go into one label, separated by CR LF.
    lblAddress1->setText(
        query.value(2).toString() + QStringLiteral("\r\n") + query.value(3).toString());
    lblSex->setText(students::GenderText(query.value(1)));
    lblStateName->setText(query.value(8).toString());
    lblCity->setText(query.value(7).toString());
    lblPincode->setText(query.value(5).toString());
}

// Counts the student's placements. With more than one placement, the class list is locked against
// change. A failed read is reported and returns false, which ShowPlacement turns into view-only.
bool frmMasStudentAdmissionEntry::CheckAdmissions()
{
    common::DbResult failure;
    const auto placements = students::CountPlacements(mlngStudentCode, &failure);
    if (!placements) {
        screenkit::showReadFailure(failure);
        return false;
    }
    dbcClass->setLocked(*placements > 1);
    return true;
}

std::optional<bool> frmMasStudentAdmissionEntry::CheckRelievingEntry()
{
    // An empty result means the check could not be read, and callers then stop without writing.
    return students::PlacementLockHolds(students::PlacementLock::Relieved, mlngStudentCode);
}

std::optional<bool> frmMasStudentAdmissionEntry::PlacementInLaterYear()
{
    return students::PlacementLockHolds(students::PlacementLock::PlacedLater, mlngStudentCode);
}

void frmMasStudentAdmissionEntry::ShowPlacement(long studentCode, const QString &admissionNo,
    const QString &className, const QString &divisionName, bool viewOnly)
{
    // Resets the list to its first entry, or to none when it is empty, before hiding it in favour
    // of the label.
    dbcAdmissionNo->setCurrentIndex(dbcAdmissionNo->count() > 0 ? 0 : -1);
    dbcAdmissionNo->hide();
    lblAdmissionNo->show();
    Frame1->setEnabled(false);
    // Not in edit mode until Edit is pressed.
    mblnEditMode = false;
    mlngStudentCode = studentCode;
    setAdmissionLabel(admissionNo);
    screenkit::setListText(dbcClass, className);
    screenkit::setListText(dbcDivision, divisionName);
    // Whether the class may change is not known when the student's
    // placements cannot be counted: the placement is then only shown.
    if (!CheckAdmissions())
        viewOnly = true;
    // View-only enables none of the four state buttons. Otherwise Edit and Delete are offered.
    if (viewOnly) {
        setButtons(false, false, false, false);
        cmdCancel->setFocus();
    } else {
        setButtons(false, false, true, true);
        cmdEdit->setFocus();
    }
}

// ---- Buttons --------------------------------------------------------------------------

void frmMasStudentAdmissionEntry::cmdNew_Click()
{
    // Stops without any change when AskPrivilege refuses.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    Frame1->setEnabled(true);
    setButtons(false, true, false, false);
    ClearLabels();
    dbcAdmissionNo->show();
    // A new placement may take any class, so a lock left by a shown placement is lifted.
    dbcClass->setLocked(false);
    dbcAdmissionNo->setFocus();
}

void frmMasStudentAdmissionEntry::cmdEdit_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    // Edit mode makes Save rewrite the placement of mlngStudentCode instead of placing the student
    // picked in the list.
    mblnEditMode = true;
    setButtons(false, true, false, false);
    Frame1->setEnabled(true);
    cmdSave->setFocus();
}

void frmMasStudentAdmissionEntry::cmdSave_Click()
{
    // In edit mode the student comes from mlngStudentCode, so the list is not checked.
    if (!mblnEditMode && screenkit::listText(dbcAdmissionNo).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Admission No."));
        dbcAdmissionNo->setFocus();
        return;
    }
    if (screenkit::listText(dbcClass).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Class"));
        dbcClass->setFocus();
        return;
    }
    if (screenkit::listText(dbcDivision).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Division"));
        dbcDivision->setFocus();
        return;
    }
    // A check that cannot be read (told) stops the save; the entry stays
    // as it is, to be saved again.
    const std::optional<bool> relieved = CheckRelievingEntry();
    if (!relieved)
        return;
    // A relieved student, or one placed in a later year, is reported and the screen returns to
    // idle.
    if (*relieved) {
        platform::MsgBox(QString::fromLatin1(kRelieved));
        cmdCancel_Click();
        return;
    }
    const std::optional<bool> later = PlacementInLaterYear();
    if (!later)
        return;
    if (*later) {
        platform::MsgBox(QString::fromLatin1(kPromoted));
        cmdCancel_Click();
        return;
    }
    const int chosenStudent = screenkit::boundCode(dbcAdmissionNo);
    // A new placement refuses a student who already has a placement in any year.
    if (!mblnEditMode) {
        common::DbResult failure;
        const auto placed = students::CountPlacements(chosenStudent, &failure);
        if (!placed) {
            screenkit::showReadFailure(failure);
            return;
        }
        if (*placed > 0) {
            platform::MsgBox(QStringLiteral("Admission Already Made"));
            dbcAdmissionNo->setFocus();
            return;
        }
    }
    const std::optional<bool> marks
        = students::PlacementLockHolds(students::PlacementLock::MarksEntered, mlngStudentCode);
    if (!marks)
        return;
    // When marks are entered, the user is told and the entry stays on screen.
    if (*marks) {
        platform::MsgBox(QString::fromLatin1(kMarked));
        return;
    }

    students::Placement placement;
    // New placements use the student picked in the list; edits keep the student that was shown.
    placement.studentCode = mblnEditMode ? mlngStudentCode : long(chosenStudent);
    placement.academicYear = common::gintAcademicYearCode;
    placement.classCode = screenkit::boundCode(dbcClass);
    placement.divisionCode = screenkit::boundCode(dbcDivision);
    placement.userCode = common::gintUserCode;
    // The checks above read before the write began: another workstation may
    // have relieved, promoted or marked the student in between.
    const students::PlacementWrite write = students::SavePlacement(placement, mblnEditMode);
    // When begun is false the write never started, and the engine's error text is shown as it is.
    if (!write.begun) {
        // Told in the engine's own words, even after a lost connection.
        platform::MsgBox(
            write.result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    // A lock found inside the write is checked before the result, and lockText decides whether to
    // return to idle.
    if (write.lock != students::PlacementLock::None) {
        const LockText text = lockText(write.lock);
        platform::MsgBox(QString::fromLatin1(text.message));
        if (text.backToIdle)
            cmdCancel_Click();
        return;
    }
    // Other failures are shown, with the already-made text given to showSaveFailure, and the entry
    // stays for another try.
    if (!write.result) {
        screenkit::showSaveFailure(write.result, QStringLiteral("Admission Already Made"));
        return;
    }
    platform::MsgBox(
        mblnEditMode ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    cmdCancel_Click();
}

void frmMasStudentAdmissionEntry::cmdDelete_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("X")))
        return;
    // Only a Yes answer goes on to delete.
    if (platform::MsgBox(QStringLiteral("Do You Want To Delete This Admission ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // The search found the placement free when it handed it over; another
    // workstation may have relieved, promoted or marked the student since.
    const students::PlacementWrite write
        = students::DeletePlacement(mlngStudentCode, common::gintAcademicYearCode);
    if (write.lock != students::PlacementLock::None) {
        const LockText text = lockText(write.lock);
        platform::MsgBox(QString::fromLatin1(text.message));
        if (text.backToIdle)
            cmdCancel_Click();
        return;
    }
    if (!write.result) {
        screenkit::showDeleteFailure(write.result);
        return;
    }
    platform::MsgBox(QStringLiteral("Record Deleted"));
    cmdCancel_Click();
}

void frmMasStudentAdmissionEntry::cmdCancel_Click()
{
    // Reloading the admission list drops a student who was just placed. A student whose placement
    // was deleted shows in it again if he has no other placement.
    screenkit::ClearControls(this);
    dbcAdmissionNo->show();
    lblAdmissionNo->hide();
    ClearLabels();
    LoadAdmissionNumbers();
    LoadClassName();
    ClearDivision();
    mblnEditMode = false;
    // Zero means no student is shown; LoadControls reads by this code only while the label holds
    // text.
    mlngStudentCode = 0;
    Frame1->setEnabled(false);
    setButtons(true, false, false, false);
    // Lifts any class lock set by CheckAdmissions for the last shown student.
    dbcClass->setLocked(false);
    cmdNew->setFocus();
}

void frmMasStudentAdmissionEntry::cmdSearch_Click()
{
    // Reset on each open of the search, so a true value left by another screen is not used here.
    common::gblnAdmissionSearchForRelieving = false;
    screenkit::ShowChildForm(QStringLiteral("frmMasStudentAdmissionSearch"));
}

void frmMasStudentAdmissionEntry::cmdExit_Click()
{
    ExitForm();
}

} // namespace students
