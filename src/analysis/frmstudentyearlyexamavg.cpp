/*
 * Shows one student's marks in one exam, side by side for the academic years in which the student
 * was placed. The choices cascade: a class fills the divisions, a division fills the students, a
 * student fills the years of placement, and an exam with ticked years fills the subjects, each one
 * marked when a ticked year lacks its mark. A change higher up clears what lies below it and
 * resets the shown result. View reads all the marks before it lays out the grid, and the chart is
 * built from the grid's text and refused when nothing can be drawn.
 */
#include "analysis/frmstudentyearlyexamavg.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/Choices.h"
#include "screenkit/Lists.h"
#include "screenkit/SqlMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace analysis {

namespace {

const char kCaption[] = "Subject Marks Based On AcademicYear(s)";
const char kNoChart[] = "Required Data Is Not Available For Displaying The Chart";
// The item role that keeps each subject's short name beside its code, so BuildGrid can pass it on
// to the grid's columns.
constexpr int kShortNameRole = Qt::UserRole + 1;

} // namespace

frmstudentyearlyexamavg::frmstudentyearlyexamavg(QWidget *parent)
    : AnalysisScreen(QStringLiteral("frmstudentyearlyexamavg"), QString::fromLatin1(kCaption), 26,
        false, true, parent)
{
    cboClass = makeChoice(QStringLiteral("cboClass"));
    cboDivision = makeChoice(QStringLiteral("cboDivision"));
    cbostudent = makeChoice(QStringLiteral("cbostudent"));
    cbostudent->setMinimumWidth(240);
    Cboexamname = makeChoice(QStringLiteral("Cboexamname"));
    chkSelectYear = makeSelectAll(QStringLiteral("chkSelectYear"));
    Lstacademicyear = makeCheckList(QStringLiteral("Lstacademicyear"), Frame1);
    Lstacademicyear->setMinimumWidth(210);
    cmdPrint->hide();

    QWidget *choiceBox = choiceColumn({ { QStringLiteral("Current Class  :"), cboClass },
        { QStringLiteral("Division :"), cboDivision },
        { QStringLiteral("Student Name :"), cbostudent },
        { QStringLiteral("Exam Name :"), Cboexamname } });

    layoutSelection(choiceBox,
        labelled(QStringLiteral("Academic Year :"), Lstacademicyear, chkSelectYear),
        buildNote({ { QStringLiteral("."),
            QStringLiteral("Prefix With Subject Name Denotes Mark Not Entered For That  "
                           "Subject.") } }));

    setTabOrder(cboClass, cboDivision);
    setTabOrder(cboDivision, cbostudent);
    setTabOrder(cbostudent, chkSelectYear);
    setTabOrder(chkSelectYear, Lstacademicyear);
    setTabOrder(Lstacademicyear, Cboexamname);
    setTabOrder(Cboexamname, chkSelectSubjects);
    setTabOrder(chkSelectSubjects, Lstsubjects);
    setTabOrder(Lstsubjects, cmdView);
    setTabOrder(cmdView, cmdExport);
    setTabOrder(cmdExport, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);

    screenkit::followChoice(cboClass, this, [this] { cboClass_Click(); });
    connect(cboDivision, &QComboBox::currentIndexChanged, this, [this] { cboDivision_Click(); });
    connect(cbostudent, &QComboBox::currentIndexChanged, this, [this] { cbostudent_Click(); });
    connect(Cboexamname, &QComboBox::currentIndexChanged, this, [this] { Cboexamname_Click(); });
    connect(chkSelectYear, &QCheckBox::toggled, this, [this] { chkSelectYear_Click(); });
    // A tick change first goes to itemUntickedByHand with the select-all box and the shared skip
    // flag, then to Lstacademicyear_Click, which resets the result and the exam.
    connect(Lstacademicyear, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        itemUntickedByHand(chkSelectYear, Lstacademicyear, item, mblnSkipYearSelectAll);
        Lstacademicyear_Click();
    });

    // Form_Load
    screenkit::CenterForm(this);
    fraMain->setEnabled(true);
    cmdPrint->setEnabled(false);
    cmdExport->setEnabled(false);
    // The line graph stays off until more than one year is ticked (see Lstacademicyear_Click).
    optLineGrph->setEnabled(false);
    // The exam list is filled only here and by nothing else; later changes only move its index
    // back to the first entry.
    LoadExams();
    LoadClasses();
}

int frmstudentyearlyexamavg::code(const QComboBox *box) const
{
    return screenkit::boundCode(box);
}

void frmstudentyearlyexamavg::ClearSelection()
{
    untickBox(chkSelectYear);
    untickBox(chkSelectSubjects);
    {
        const QSignalBlocker years(Lstacademicyear);
        Lstacademicyear->clear();
        const QSignalBlocker subjects(Lstsubjects);
        Lstsubjects->clear();
    }
    fillChoices(cbostudent, {}, false);
    // Index 0 is set without the signal, so Cboexamname_Click does not run; the subject list it
    // would clear is already empty.
    const QSignalBlocker exam(Cboexamname);
    Cboexamname->setCurrentIndex(0);
}

void frmstudentyearlyexamavg::LoadExams()
{
    fillChoices(Cboexamname, ExamChoices(), false);
}

void frmstudentyearlyexamavg::LoadClasses()
{
    fillChoices(cboClass, ClassChoices(), false);
    fillChoices(cboDivision, {}, false);
    fillChoices(cbostudent, {}, false);
}

void frmstudentyearlyexamavg::cboClass_Click()
{
    resetResult();
    ClearSelection();
    // The new class's divisions are listed by name; the student list is emptied because no
    // division has been chosen yet.
    screenkit::fillList(
        cboDivision, classes::DivisionList(code(cboClass), classes::DivisionOrder::Name), true);
    fillChoices(cbostudent, {}, false);
}

void frmstudentyearlyexamavg::cboDivision_Click()
{
    ClearSelection();
    resetResult();
    // Code 0 means nothing is chosen, as View's checks show; students are loaded only when both a
    // class and a division are chosen.
    if (code(cboClass) != 0 && code(cboDivision) != 0)
        LoadStudent();
    else
        fillChoices(cbostudent, {}, false);
}

void frmstudentyearlyexamavg::LoadStudent()
{
    loadStudentChoices(cbostudent, code(cboClass), code(cboDivision));
}

// Moves the exam box to its first entry without its signal, then calls the exam handler by hand.
// The subjects and their select-all box are therefore reset exactly once, even when the index was
// already 0 and no signal would have fired.
void frmstudentyearlyexamavg::setExamBlank()
{
    {
        const QSignalBlocker blocker(Cboexamname);
        Cboexamname->setCurrentIndex(0);
    }
    Cboexamname_Click();
}

void frmstudentyearlyexamavg::cbostudent_Click()
{
    resetResult();
    setExamBlank();
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    // With a student, the years of placement are read again; with none, the year list is emptied.
    // The subject list is emptied in both cases.
    if (code(cbostudent) != 0)
        loadYears();
    else {
        const QSignalBlocker blocker(Lstacademicyear);
        Lstacademicyear->clear();
    }
    untickBox(chkSelectYear);
}

void frmstudentyearlyexamavg::loadYears()
{
    const QSignalBlocker blocker(Lstacademicyear);
    Lstacademicyear->clear();
    // Every placement of the student, in the order of the academic years.
    QSqlQuery query = common::prepared(
        QStringLiteral("SELECT a.AcademicYearCode, y.YearFrom, y.YearTo, c.ClassName, "
                       "d.DivisionName FROM StudentClassDivision a "
                       "LEFT JOIN AcademicYearSetup y ON y.AcademicYearCode = a.AcademicYearCode "
                       "LEFT JOIN ClassDivisionMaster c ON c.ClassCode = a.ClassCode "
                       "LEFT JOIN ClassDivisionDetails d ON d.ClassCode = a.ClassCode AND "
                       "d.DivisionCode = a.DivisionCode WHERE a.StudentCode = :student "
                       "ORDER BY y.YearFrom, a.AcademicYearCode"),
        { { "student", code(cbostudent) } });
    // When readRowsOrTell returns false, the years already added are removed, so a part of the
    // list never stays on offer.
    if (!screenkit::readRowsOrTell(query, [&] {
            // The text reads "from - to class/division" and the item carries the academic year
            // code. Because of the left joins, a placement with no matching year, class or
            // division row still appears, with those parts empty.
            addCheckItem(Lstacademicyear,
                query.value(1).toString() + QStringLiteral(" - ") + query.value(2).toString()
                    + QLatin1Char(' ') + query.value(3).toString() + QLatin1Char('/')
                    + query.value(4).toString(),
                query.value(0).toInt());
        }))
        Lstacademicyear->clear();
}

void frmstudentyearlyexamavg::chkSelectYear_Click()
{
    selectAllClicked(chkSelectYear, Lstacademicyear, mblnSkipYearSelectAll, false);
}

void frmstudentyearlyexamavg::Lstacademicyear_Click()
{
    resetResult();
    // The subject markers depend on the ticked years, so the exam is reset and the subjects come
    // back only when an exam is picked again.
    setExamBlank();
    // Two or more ticked years allow the line graph; with one or none, the bar graph is forced
    // back on.
    const bool several = tickedCount(Lstacademicyear) > 1;
    optLineGrph->setEnabled(several);
    if (!several)
        optBarGrph->setChecked(true);
}

void frmstudentyearlyexamavg::Cboexamname_Click()
{
    resetResult();
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    untickBox(chkSelectSubjects);
    // Subjects are loaded only once an exam is chosen, because their markers are worked out per
    // exam.
    if (code(Cboexamname) != 0)
        LoadSubjects();
}

void frmstudentyearlyexamavg::LoadSubjects()
{
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    const QList<int> years = tickedCodes(Lstacademicyear);
    // With no year ticked, the subject list stays empty.
    if (years.isEmpty())
        return;
    // Every subject with its marker, or none: one whose marks could not be
    // read is neither "entered" nor "not entered".
    const int student = code(cbostudent);
    QString error;
    const QList<SubjectItem> subjects = StudentSubjects(student, years, &error);
    // StudentSubjects reports failure through error; a non-empty error stops the load and leaves
    // the list empty.
    if (!error.isEmpty()) {
        screenkit::showReadFailure(common::DbResult::failure(error));
        return;
    }
    QList<bool> missing;
    // A subject is marked as missing when any ticked year lacks its mark in the chosen exam, and
    // the search stops at the first such year. For example, with two years ticked and a mark in
    // only the first, the subject is listed as ". Name".
    for (const SubjectItem &subject : subjects) {
        missing << false;
        for (int year : years) {
            common::DbResult failure;
            const std::optional<bool> has
                = StudentHasYearMark(student, year, code(Cboexamname), subject.code, &failure);
            // A failed check shows the failure and returns before any item is added, so the list
            // stays empty rather than holding unsure markers.
            if (!has) {
                screenkit::showReadFailure(failure);
                return;
            }
            if (!*has) {
                missing.last() = true;
                break;
            }
        }
    }
    const QSignalBlocker blocker(Lstsubjects);
    for (int i = 0; i < subjects.size(); ++i) {
        const SubjectItem &subject = subjects.at(i);
        // The prefix is ". " for a missing mark and two spaces otherwise, so the names stay lined
        // up; the note under the selection explains the dot.
        addCheckItem(Lstsubjects,
            (missing.at(i) ? QStringLiteral(". ") : QStringLiteral("  ")) + subject.name,
            subject.code);
        // The item just added is the last one, so its short name is set there.
        Lstsubjects->item(Lstsubjects->count() - 1)->setData(kShortNameRole, subject.shortName);
    }
}

void frmstudentyearlyexamavg::cmdView_Click()
{
    // Turned back on at every View, because a refused chart leaves it disabled.
    cmdChart->setEnabled(true);
    // View goes ahead only when requireAll accepts all six checks: class, division, student, at
    // least one year, exam and at least one subject.
    if (!requireAll({ { code(cboClass) == 0, "Select Class", cboClass },
            { code(cboDivision) == 0, "Select Division", cboDivision },
            { code(cbostudent) == 0, "Select Student", cbostudent },
            { tickedCount(Lstacademicyear) == 0, "Select Academic Year(s)", Lstacademicyear },
            { code(Cboexamname) == 0, "Select Exam Name", Cboexamname },
            { tickedCount(Lstsubjects) == 0, "Select Subject(s)", Lstsubjects } }))
        return;
    showResult([this] { return BuildGrid(); });
}

common::DbResult frmstudentyearlyexamavg::BuildGrid()
{
    const QList<QListWidgetItem *> years = tickedItems(Lstacademicyear);
    QList<SubjectItem> subjects;
    QList<int> codes;
    for (QListWidgetItem *item : tickedItems(Lstsubjects)) {
        // The subject's text keeps its ". " or two-space prefix, so the column heading shows the
        // marker as well.
        subjects.append({ itemCode(item), item->text(), item->data(kShortNameRole).toString() });
        codes << subjects.last().code;
    }
    // The marks first: a grid is laid out only over what was read whole.
    QString error;
    const QList<SubjectValue> marks = StudentYearMarks(tickedCodes(Lstacademicyear),
        code(Cboexamname), code(cbostudent), codes, &error, statements());
    if (!error.isEmpty())
        return common::DbResult::failure(error);
    // The heading row, a row per year and an empty row after them.
    layoutColumns({ QStringLiteral("Sl.No."), QStringLiteral("Academic Year/Class/Division"),
                      QStringLiteral("Ad.No"), QStringLiteral("Class"), QStringLiteral("Div") },
        { 525, 3000, 0, 0, 0 },
        { Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
            Qt::AlignCenter, Qt::AlignCenter },
        subjects, Qt::AlignRight | Qt::AlignVCenter, int(years.size()) + 2);
    // Row 0 is the heading, so year rows start at 1, and the row number is also the serial number
    // shown in column 0.
    int row = 1;
    for (QListWidgetItem *year : years) {
        setGridText(row, 0, QString::number(row));
        setGridText(row, 1, year->text());
        ++row;
    }

    // Maps each ticked year code to its row in ticked order, so marks read in any order land on
    // their year's row; a mark whose key is not a ticked year is passed over.
    QHash<int, int> rowOf;
    row = 1;
    for (QListWidgetItem *year : years)
        rowOf.insert(itemCode(year), row++);
    for (const SubjectValue &value : marks) {
        const auto at = rowOf.constFind(value.key);
        if (at != rowOf.constEnd())
            placeValue(*at, value.subjectCode, QStringLiteral("0"),
                MeanAsMark(value, common::gblnFractionMarks, common::gblnRoundedMarks));
    }
    return common::DbResult::ok();
}

void frmstudentyearlyexamavg::BuildChartTable()
{
    ChartTable table;
    table.labelColumn = QStringLiteral("AcdYear");
    table.seriesColumns = visibleSubjectHeaders();
    for (int row = 1; row < gridRows(); ++row) {
        // Only rows with text in column 6 are charted; the empty row after the years has none.
        if (gridText(row, 6).trimmed().isEmpty())
            continue;
        ChartRow chartRow;
        chartRow.label = gridText(row, 1).trimmed();
        // Every visible column from 5 onward gives one value, next to the series names that
        // visibleSubjectHeaders gives.
        for (int col = 5; col < gridCols(); ++col)
            if (isGridColumnVisible(col))
                chartRow.values << gridText(row, col).trimmed();
        table.rows << chartRow;
    }
    // Counts the rows writeChartTable wrote; zero means there is nothing to draw.
    int inserted = 0;
    // A year with a value for the first subject but not for another cannot
    // be drawn: the chart is refused rather than drawn with a gap.
    if (!writeChartTable(table, true, &inserted) || inserted == 0) {
        // The refusal is kept in mblnNoChartData so that cmdChart_Click stops before showChart,
        // and the chart button stays disabled until the next View.
        platform::MsgBox(QString::fromLatin1(kNoChart));
        cmdChart->setEnabled(false);
        mblnNoChartData = true;
    }
}

void frmstudentyearlyexamavg::cmdChart_Click()
{
    // Cleared first, so a refusal left by an earlier chart does not block this one.
    mblnNoChartData = false;
    const QString title = QStringLiteral("Examwise Comparison for ") + cbostudent->currentText()
        + QStringLiteral(" For ") + Cboexamname->currentText();
    BuildChartTable();
    if (mblnNoChartData)
        return;
    showChart(title, QStringLiteral("ACADEMIC YEAR"), QStringLiteral("MARKS"));
}

void frmstudentyearlyexamavg::cmdExport_Click()
{
    exportGrid(QString::fromLatin1(kCaption),
        QStringLiteral("Class :") + cboClass->currentText().trimmed()
            + QStringLiteral(" Division :") + cboDivision->currentText().trimmed()
            + QStringLiteral(" Student Name :") + cbostudent->currentText().trimmed()
            + QStringLiteral(" Exam Name : ") + Cboexamname->currentText().trimmed());
}

void frmstudentyearlyexamavg::cmdCancel_Click()
{
    // After the controls are cleared, the frames and buttons go back to their states after
    // loading, with Frame3 disabled and the line graph off.
    screenkit::ClearControls(this);
    fraMain->setEnabled(true);
    Frame1->setEnabled(true);
    Frame4->setEnabled(true);
    Frame3->setEnabled(false);
    untickBox(chkSelectYear);
    untickBox(chkSelectSubjects);
    optBarGrph->setChecked(true);
    cmdPrint->setEnabled(false);
    cmdExport->setEnabled(false);
    cmdChart->setEnabled(true);
    optLineGrph->setEnabled(false);
    focusTo(cboClass);
    // Reloading the classes also empties the division and student choices; resetResult then clears
    // the shown result.
    LoadClasses();
    resetResult();
}

} // namespace analysis
