/*
 * Builds a search over the placements of the current academic year and hands the chosen row on to
 * another screen. The grid is filled from the admission number, class, division or student name
 * filters. Moving to a row asks the user what to do. While the shared flag
 * common::gblnAdmissionSearchForRelieving is set, the row's admission number goes to the relieving
 * master. Otherwise the promotion, marks and relieving locks are checked in turn, and the student
 * code, class and division go to the admission entry, possibly as view only. After either
 * hand-over the search unloads itself.
 */
#include "students/frmMasStudentAdmissionSearch.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Dialect.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "students/AdmissionHelpers.h"
#include "students/StudentStore.h"
#include "students/frmMasStudentAdmissionEntry.h"
#include "students/frmMasStudentRelievingMaster.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace students {

namespace {

// Every search starts from this text and is always limited to the :year placements. Each filter
// added later starts with "AND" and ends with a space, so the pieces join cleanly. The quoted
// aliases ("Student Name", "Admission No", "Class Name", "Division Name") are the names that
// dgdDetails->value reads back below, so renaming one here breaks those reads.
const char kSearch[]
    = "SELECT a.StudentName AS \"Student Name\", a.StudentCode, "
      "a.OptionalAdmissionNo AS \"Admission No\", b.ClassName AS \"Class Name\", "
      "c.DivisionName AS \"Division Name\", b.ClassCode AS \"Class Code\", b.ClassOrder, "
      "d.AcademicYearCode "
      "FROM StudentMaster a, ClassDivisionMaster b, ClassDivisionDetails c, "
      "StudentClassDivision d "
      "WHERE b.ClassCode = c.ClassCode AND b.ClassCode = d.ClassCode "
      "AND d.StudentCode = a.StudentCode AND c.DivisionCode = d.DivisionCode "
      "AND d.AcademicYearCode = :year ";

// One width per selected column, in SELECT order. The zeros hide StudentCode, Class Code,
// ClassOrder and AcademicYearCode, which can still be read by name from the current row.
const QList<int> kWidths { 1700, 0, 1700, 1200, 1100, 0, 0, 0 }; // twips

// Appended straight after the admission number in the lock messages, so it begins with a line
// break.
const char kCannotEdit[]
    = "\r\nYou Cannot Edit/Delete This Record.\r\nDo You Want To View The Details ?";

} // namespace

frmMasStudentAdmissionSearch::frmMasStudentAdmissionSearch(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasStudentAdmissionSearch"), parent)
{
    setWindowTitle(QStringLiteral("Student Admission Search"));
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    auto *filters = new QGroupBox(this);
    filters->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(filters);
    txtAdmissionNo = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtAdmissionNo"), 15, common::KeyFilter::AlphaNumeric, filters);
    dbcClass = students::makeList(QStringLiteral("dbcClass"), filters);
    dbcDivision = students::makeList(QStringLiteral("dbcDivision"), filters);
    auto addRow = [&](int row, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, filters);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("Admission No :"), txtAdmissionNo);
    addRow(1, QStringLiteral("Class :"), dbcClass);
    addRow(2, QStringLiteral("Division :"), dbcDivision);
    grid->setColumnStretch(2, 1);
    auto *byName = new QGroupBox(QStringLiteral("Search By Student Name"), filters);
    byName->setObjectName(QStringLiteral("Frame2"));
    auto *nameRow = new QHBoxLayout(byName);
    txtSearchStudentName = screenkit::makeNameField(
        QStringLiteral("txtSearchStudentName"), 100, byName, common::KeyFilter::NoQuotes);
    nameRow->addWidget(new QLabel(QStringLiteral("Student Name :"), byName));
    txtSearchStudentName->setMinimumWidth(200);
    nameRow->addWidget(txtSearchStudentName, 1);
    grid->addWidget(byName, 0, 3, 3, 1);
    grid->setColumnStretch(3, 2);
    layout->addWidget(filters);

    auto *buttonFrame = new QGroupBox(this);
    buttonFrame->setObjectName(QStringLiteral("Frame3"));
    auto *buttons = new QHBoxLayout(buttonFrame);
    cmdSearch = screenkit::makeButton(
        QStringLiteral("cmdSearch"), QStringLiteral("Sea&rch"), buttonFrame);
    cmdCancel = screenkit::makeButton(
        QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), buttonFrame);
    cmdExit
        = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), buttonFrame);
    buttons->addStretch();
    for (QPushButton *b : { cmdSearch, cmdCancel, cmdExit })
        buttons->addWidget(b);
    layout->addWidget(buttonFrame);

    dgdDetails = new students::SearchGrid(QStringLiteral("dgdDetails"), 250, this);
    // The width is the four visible column widths of kWidths scaled down plus a margin: (1700 +
    // 1700 + 1200 + 1100) / 12 + 30 = 5700 / 12 + 30 = 475 + 30 = 505.
    dgdDetails->setMinimumSize((1700 + 1700 + 1200 + 1100) / 12 + 30, 240);
    layout->addWidget(dgdDetails, 1);

    setCancelButton(cmdExit);
    // Tab runs through the filters, then the buttons, then the grid. Each widget is chained after
    // the one before it, so index 0 needs no predecessor.
    QWidget *order[] = { txtAdmissionNo, dbcClass, dbcDivision, txtSearchStudentName, cmdSearch,
        cmdCancel, cmdExit, dgdDetails };
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(cmdSearch, &QPushButton::clicked, this, &frmMasStudentAdmissionSearch::cmdSearch_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasStudentAdmissionSearch::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasStudentAdmissionSearch::cmdExit_Click);
    // A new class first blanks the division text and then rebuilds the division list, so a
    // division of the previous class is not left as a filter.
    connect(dbcClass, &QComboBox::currentIndexChanged, this, [this] {
        screenkit::setListText(dbcDivision, QStringLiteral(" "));
        LoadDivision();
    });
    connect(dgdDetails, &students::SearchGrid::userMovedRow, this,
        &frmMasStudentAdmissionSearch::dgdDetails_RowColChange);

    screenkit::CenterForm(this);
    // The class list is filled only after dbcClass is connected, so filling it can already trigger
    // the division reload.
    LoadClassName();
    txtAdmissionNo->setFocus();
}

bool frmMasStudentAdmissionSearch::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    return EnterMovesToNextField(control, event);
}

void frmMasStudentAdmissionSearch::LoadClassName()
{
    screenkit::fillList(dbcClass, classes::ClassList(), true);
}

void frmMasStudentAdmissionSearch::LoadDivision()
{
    // A code of zero or less means no class is chosen. The division list is then reduced to the
    // single blank entry.
    const int classCode = screenkit::boundCode(dbcClass);
    if (classCode > 0)
        screenkit::fillList(
            dbcDivision, classes::DivisionList(classCode, classes::DivisionOrder::Name), true);
    else
        ClearDivision();
}

void frmMasStudentAdmissionSearch::ClearDivision()
{
    dbcDivision->clear();
    // The blank entry carries code 0 and its text trims to empty, which cmdSearch_Click reads as
    // "no division chosen".
    dbcDivision->addItem(QStringLiteral(" "), 0);
}

std::optional<bool> frmMasStudentAdmissionSearch::CheckRelievingEntry()
{
    // Reads the StudentCode column of the grid's current row. An empty result means the read
    // failed and the failure has already been shown.
    return students::PlacementLockHolds(students::PlacementLock::Relieved,
        long(dgdDetails->value(QStringLiteral("StudentCode")).toLongLong()));
}

void frmMasStudentAdmissionSearch::cmdSearch_Click()
{
    const QString admissionNo = txtAdmissionNo->text().trimmed();
    const QString name = txtSearchStudentName->text().trimmed();
    const bool classChosen = !screenkit::listText(dbcClass).trimmed().isEmpty();
    const bool divisionChosen = !screenkit::listText(dbcDivision).trimmed().isEmpty();

    // The confirmation is asked only when all four filters are empty, because of the
    // short-circuit. Answering No runs no query and puts the cursor back in the admission number
    // field.
    if (admissionNo.isEmpty() && name.isEmpty() && !classChosen && !divisionChosen
        && platform::MsgBox(QStringLiteral("Do You Want To View All The Admissions ? "),
               platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes) {
        txtAdmissionNo->setFocus();
        return;
    }

    QString sql = QString::fromLatin1(kSearch);
    // The academic year is bound on every search; the other values are added only for the filters
    // that apply.
    QVariantMap values { { QStringLiteral("year"), common::gintAcademicYearCode } };
    if (!name.isEmpty()) {
        // A name search stands alone: the number, class and division do not
        // apply (the relieving conditions below still do).
        sql += students::nameFilter(QStringLiteral("a.StudentName"));
        values.insert(QStringLiteral("name"), common::containsPattern(name));
    } else {
        if (!admissionNo.isEmpty()) {
            // The column and the typed number are both upper-cased, so the admission number match
            // does not depend on case.
            sql += QStringLiteral("AND %1 ").arg(common::likeMatch(
                QStringLiteral("upper(a.OptionalAdmissionNo)"), QStringLiteral(":adm")));
            values.insert(QStringLiteral("adm"), common::containsPattern(admissionNo.toUpper()));
        }
        if (classChosen) {
            sql += QStringLiteral("AND d.ClassCode = :c ");
            values.insert(QStringLiteral("c"), screenkit::boundCode(dbcClass));
        }
        if (divisionChosen) {
            sql += QStringLiteral("AND d.DivisionCode = :d ");
            values.insert(QStringLiteral("d"), screenkit::boundCode(dbcDivision));
        }
    }
    // The relieving screen is offered only students it may relieve: not
    // relieved, and still in their placement of this year.
    if (common::gblnAdmissionSearchForRelieving)
        sql += QStringLiteral("AND a.TCNo = '' AND d.Status = 'Y' ");
    // Rows are ordered by class order, then division code, then the student order the dialect
    // supplies for name and code.
    sql += QStringLiteral("ORDER BY b.ClassOrder, d.DivisionCode, ")
        + common::dialect::studentOrder(
            QStringLiteral("a.StudentName"), QStringLiteral("a.StudentCode"));

    // Column widths are applied only when the search ran; after a failure the grid is left as it
    // is.
    if (students::runSearch(dgdDetails->results(), sql, values))
        AlignGrid();
}

void frmMasStudentAdmissionSearch::AlignGrid()
{
    dgdDetails->setColumnTwips(kWidths);
}

void frmMasStudentAdmissionSearch::dgdDetails_RowColChange()
{
    // Fires on every user move in the grid. It does nothing when there is no current row or the
    // results are empty.
    if (!dgdDetails->currentIndex().isValid() || dgdDetails->results()->rowCount() == 0)
        return;
    // A row without a positive student code has nothing to hand over.
    const long studentCode = long(dgdDetails->value(QStringLiteral("StudentCode")).toLongLong());
    if (studentCode <= 0)
        return;
    const QString admissionNo = dgdDetails->value(QStringLiteral("Admission No")).toString();

    // In relieving mode none of the edit locks apply: a single Yes hands the admission number to
    // the relieving master.
    if (common::gblnAdmissionSearchForRelieving) {
        if (platform::MsgBox(QStringLiteral("Do You Want To Load The Relieving Student Details ?"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes)
            return;
        handOverToRelieving(admissionNo);
        return;
    }

    if (platform::MsgBox(QStringLiteral("Do You Want To Edit/Delete ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // Each lock check can only turn the hand-over into view only. A No answer at any question ends
    // the hand-over, and so does a failed read (an empty optional, whose error has been shown).
    // For example, if a later placement exists and the user answers Yes, viewOnly becomes true,
    // the marks check is skipped, and the relieved check still runs, so a relieved student gets
    // one more question.
    bool viewOnly = false;
    const std::optional<bool> later
        = students::PlacementLockHolds(students::PlacementLock::PlacedLater, studentCode);
    if (!later)
        return;
    if (*later) {
        if (platform::MsgBox(QStringLiteral("Already Promotion Made For Admission No. : ")
                    + admissionNo + QString::fromLatin1(kCannotEdit),
                platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes)
            return;
        viewOnly = true;
    }
    if (!viewOnly) {
        const std::optional<bool> marks
            = students::PlacementLockHolds(students::PlacementLock::MarksEntered, studentCode);
        if (!marks)
            return;
        if (*marks) {
            if (platform::MsgBox(QStringLiteral("Already Mark Entered For Admission No. : ")
                        + admissionNo + QString::fromLatin1(kCannotEdit),
                    platform::MsgButtons::YesNo, platform::MsgIcon::Information)
                != platform::MsgAnswer::Yes)
                return;
            viewOnly = true;
        }
    }
    // Runs whether or not an earlier lock already made the hand-over view only.
    const std::optional<bool> relieved = CheckRelievingEntry();
    if (!relieved)
        return;
    if (*relieved) {
        if (platform::MsgBox(QStringLiteral("Do You Want To View Relieved Student Details ?"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes)
            return;
        viewOnly = true;
    }
    handOverToEntry(studentCode, admissionNo, viewOnly);
}

void frmMasStudentAdmissionSearch::handOverToEntry(
    long studentCode, const QString &admissionNo, bool viewOnly)
{
    // The class and division are read from the current row before Unload closes the grid that
    // holds them.
    const QString className = dgdDetails->value(QStringLiteral("Class Name")).toString();
    const QString divisionName = dgdDetails->value(QStringLiteral("Division Name")).toString();
    // The entry is opened again when it was closed meanwhile.
    if (auto *entry = screenkit::Form<frmMasStudentAdmissionEntry>(
            QStringLiteral("frmMasStudentAdmissionEntry"))) {
        screenkit::ShowChildForm(entry);
        entry->ShowPlacement(studentCode, admissionNo, className, divisionName, viewOnly);
    }
    // The search closes even when no entry form was obtained.
    Unload();
    screenkit::RefreshBackground();
}

void frmMasStudentAdmissionSearch::handOverToRelieving(const QString &admissionNo)
{
    if (auto *relieving = screenkit::Form<frmMasStudentRelievingMaster>(
            QStringLiteral("frmMasStudentRelievingMaster"))) {
        screenkit::ShowChildForm(relieving);
        relieving->TakeAdmissionNo(admissionNo);
    }
    Unload();
    screenkit::RefreshBackground();
}

void frmMasStudentAdmissionSearch::cmdCancel_Click()
{
    // Clearing the controls empties the lists, so the classes are loaded again and the division is
    // put back to its blank entry.
    screenkit::ClearControls(this);
    LoadClassName();
    ClearDivision();
    txtAdmissionNo->setFocus();
    // The previous results are removed, so no stale row can be moved to after a cancel.
    dgdDetails->results()->clear();
}

void frmMasStudentAdmissionSearch::cmdExit_Click()
{
    ExitForm();
}

} // namespace students
