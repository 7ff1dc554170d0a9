/*
 * Runs the screens that compare ticked exams of one class-division, building the selection
 * controls and chaining their handlers so that each choice clears and refills the ones after it.
 * Ticking an exam enables the class; the class fills the division list; the division then either
 * loads the subjects or, with a student, fills the student list, whose pick loads the subjects.
 * LoadSubjects marks each subject through the subclass's markMissing, and cmdView_Click checks
 * every choice before BuildGrid reads subjects and values and places them in one row per exam.
 * mblnDivisionMessageShown is shared by the handlers so that "Select Division" is not shown twice
 * in a row.
 */
#include "analysis/ExamAnalysisScreen.h"

#include "classes/ClassDivisionQueries.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ChoiceWords.h"
#include "screenkit/Choices.h"
#include "screenkit/Lists.h"
#include "screenkit/SqlMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace analysis {

ExamAnalysisScreen::ExamAnalysisScreen(const QString &formName, const QString &caption,
    long helpTopic, bool withStudent, QWidget *parent)
    : AnalysisScreen(formName, caption, helpTopic, true, false, parent)
    , m_withStudent(withStudent)
{
    // The student box is made only for the student variant; every later use tests cbostudent for
    // null.
    Lstexamnames = makeCheckList(QStringLiteral("Lstexamnames"), Frame1);
    Lstexamnames->setMinimumWidth(200);
    chkSelectExamName = makeSelectAll(QStringLiteral("chkSelectExamName"));
    cboClass = makeChoice(QStringLiteral("cboClass"));
    cboDivision = makeChoice(QStringLiteral("cboDivision"));

    QList<QPair<QString, QWidget *>> rows { { QStringLiteral("Class  :"), cboClass },
        { QStringLiteral("Division :"), cboDivision } };
    if (m_withStudent) {
        cbostudent = makeChoice(QStringLiteral("cbostudent"));
        cbostudent->setMinimumWidth(230);
        rows.append({ QStringLiteral("Student :"), cbostudent });
    }
    QWidget *choiceBox = choiceColumn(rows);

    layoutSelection(labelled(QStringLiteral("Exam Name :"), Lstexamnames, chkSelectExamName),
        choiceBox,
        buildNote({ { QStringLiteral("."),
            QStringLiteral("Prefix With Subject Name Denotes Mark Not Entered For That "
                           "Subject.") } }));

    // Each tick change runs Lstexamnames_Click, which blanks the class and clears everything
    // chosen after it.
    connect(Lstexamnames, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        itemUntickedByHand(chkSelectExamName, Lstexamnames, item, mblnSkipExamSelectAll);
        Lstexamnames_Click();
    });
    connect(chkSelectExamName, &QCheckBox::toggled, this, [this] { chkSelectExamName_Click(); });
    screenkit::followChoice(cboClass, this, [this] { cboClass_Click(); });
    connect(cboDivision, &QComboBox::currentIndexChanged, this, [this] { cboDivision_Click(); });
    if (cbostudent)
        connect(cbostudent, &QComboBox::currentIndexChanged, this, [this] { cbostudent_Click(); });

    // Form_Load
    screenkit::CenterForm(this);
    fraMain->setEnabled(true);
    // Line graphs need at least two exams and the class needs a ticked exam, so both start
    // disabled.
    optLineGrph->setEnabled(false);
    LoadExams();
    LoadClasses();
    cboClass->setEnabled(false);
}

int ExamAnalysisScreen::classCode() const
{
    return screenkit::boundCode(cboClass);
}

int ExamAnalysisScreen::divisionCode() const
{
    return screenkit::boundCode(cboDivision);
}

int ExamAnalysisScreen::studentCode() const
{
    // Without a student box the code is 0, so every "Select Student" check is also gated on
    // m_withStudent.
    return cbostudent ? screenkit::boundCode(cbostudent) : 0;
}

SubjectOption ExamAnalysisScreen::allotmentOption() const
{
    // Only the first option restricts these screens' subjects.
    return subjectOption() == SubjectOption::TakenForRank ? SubjectOption::TakenForRank
                                                          : SubjectOption::Every;
}

// Signals are blocked so that blanking the box does not run its handler; a blank item with code 0
// is added only to an empty box.
void ExamAnalysisScreen::setBlank(QComboBox *box)
{
    const QSignalBlocker blocker(box);
    if (box->count() == 0)
        box->addItem(QStringLiteral(" "), 0);
    box->setCurrentIndex(0);
}

void ExamAnalysisScreen::LoadExams()
{
    const QSignalBlocker blocker(Lstexamnames);
    Lstexamnames->clear();
    for (const auto &exam : ExamChoices())
        addCheckItem(Lstexamnames, exam.second, exam.first);
}

void ExamAnalysisScreen::LoadClasses()
{
    fillChoices(cboClass, ClassChoices(), false);
    fillChoices(cboDivision, {}, false);
    if (cbostudent)
        fillChoices(cbostudent, {}, false);
}

void ExamAnalysisScreen::Lstexamnames_Click()
{
    resetResult();
    setBlank(cboClass);
    // Called by hand because setBlank blocked the signal, so the division, student and subject
    // lists are still emptied.
    cboClass_Click();
    const int exams = tickedCount(Lstexamnames);
    if (exams == 0) {
        cboClass->setEnabled(false);
    } else {
        mblnDivisionMessageShown = false;
        cboClass->setEnabled(true);
    }
    // Two ticked exams enable the line graph; one or none disables it and forces the bar graph.
    optLineGrph->setEnabled(exams > 1);
    if (exams <= 1)
        optBarGrph->setChecked(true);
}

void ExamAnalysisScreen::chkSelectExamName_Click()
{
    if (m_withStudent)
        optBarGrph->setChecked(true);
    selectAllClicked(chkSelectExamName, Lstexamnames, mblnSkipExamSelectAll, false);
    // Unticking every exam through the select-all box disables the class again.
    if (tickedCount(Lstexamnames) == 0)
        cboClass->setEnabled(false);
}

void ExamAnalysisScreen::cboClass_Click()
{
    resetResult();
    untickBox(chkSelectSubjects);
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    fillChoices(cboDivision, {}, false);
    if (cbostudent)
        fillChoices(cbostudent, {}, false);
    // A blank class leaves division and student lists empty.
    if (classCode() == 0)
        return;
    mblnDivisionMessageShown = false;
    // The student screen lists divisions by name, the other by code.
    if (m_withStudent)
        screenkit::fillList(
            cboDivision, classes::DivisionList(classCode(), classes::DivisionOrder::Name), true);
    else
        fillChoices(cboDivision, DivisionChoices(classCode(), false), false);
}

void ExamAnalysisScreen::cboDivision_Click()
{
    resetResult();
    // Without a student, a chosen division loads the subjects at once; with one, the division only
    // fills the student list, and the subjects wait for a student.
    if (!m_withStudent) {
        if (divisionCode() != 0)
            Optsubjectdisplayno_Click();
        return;
    }
    untickBox(chkSelectSubjects);
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    fillChoices(cbostudent, {}, false);
    if (classCode() != 0 && divisionCode() != 0) {
        mblnDivisionMessageShown = false;
        LoadStudents();
    }
}

void ExamAnalysisScreen::cbostudent_Click()
{
    resetResult();
    if (studentCode() != 0)
        Optsubjectdisplayno_Click();
}

void ExamAnalysisScreen::LoadStudents()
{
    loadStudentChoices(cbostudent, classCode(), divisionCode());
}

void ExamAnalysisScreen::Optsubjectdisplayno_Click()
{
    resetResult();
    // A division list holding at most the blank item has nothing to choose, so nothing happens.
    if (cboDivision->count() <= 1)
        return;
    if (divisionCode() == 0) {
        if (!mblnDivisionMessageShown)
            platform::MsgBox(QStringLiteral("Select Division"));
        clearOption(Optsubjectdisplayno);
        // Reset here, unlike Optsubjectdisplayyes_Click, so the next attempt shows the message
        // again.
        mblnDivisionMessageShown = false;
        return;
    }
    LoadSubjects();
    untickBox(chkSelectSubjects);
}

void ExamAnalysisScreen::Optsubjectdisplayyes_Click()
{
    resetResult();
    // The checks run in this order; the first one unmet shows its message and sets the option back
    // to "no".
    if (tickedCount(Lstexamnames) == 0) {
        platform::MsgBox(QStringLiteral("Select Exam Name(s)"));
        focusTo(Lstexamnames);
        selectOption(Optsubjectdisplayno);
    } else if (classCode() == 0 && cboClass->isEnabled()) {
        platform::MsgBox(QStringLiteral("Select Class"));
        focusTo(cboClass);
        selectOption(Optsubjectdisplayno);
    } else if (divisionCode() == 0) {
        if (!mblnDivisionMessageShown) {
            platform::MsgBox(QStringLiteral("Select Division"));
            mblnDivisionMessageShown = true;
        }
        selectOption(Optsubjectdisplayno);
    } else {
        LoadSubjects();
        untickBox(chkSelectSubjects);
    }
}

void ExamAnalysisScreen::LoadSubjects()
{
    if (m_withStudent
        && !requireAll({ { classCode() == 0, "Select Class", cboClass },
            { divisionCode() == 0, "Select Division", cboDivision },
            { studentCode() == 0, "Select Student", cbostudent } }))
        return;
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    // Guards the non-student path, where the requireAll above is skipped.
    if (classCode() == 0 || divisionCode() == 0)
        return;
    // The list shows every allotted subject with its marker, or none: a
    // subject whose marks could not be read is neither "entered" nor "not
    // entered", and a list cut short is not the division's subjects.
    const QList<int> exams = tickedCodes(Lstexamnames);
    QString error;
    const QList<SubjectItem> subjects = AllottedSubjects(
        common::gintAcademicYearCode, classCode(), divisionCode(), allotmentOption(), {}, &error);
    if (!error.isEmpty()) {
        screenkit::showReadFailure(common::DbResult::failure(error));
        return;
    }
    QList<QPair<QString, int>> items;
    for (const SubjectItem &subject : subjects) {
        bool missing = false;
        // With exams 3 and 5 ticked, a subject lacking marks in exam 5 shows as ". Maths"; the
        // loop stops at the first exam that lacks marks. Otherwise two spaces keep its name
        // aligned with the marked ones.
        for (int exam : exams) {
            common::DbResult failure;
            const std::optional<bool> lacks = markMissing(exam, subject.code, &failure);
            if (!lacks) {
                screenkit::showReadFailure(failure);
                return;
            }
            missing = *lacks;
            if (missing)
                break;
        }
        items.append({ (missing ? QStringLiteral(". ") : QStringLiteral("  ")) + subject.name,
            subject.code });
    }
    // Blocked so that adding the items fires no itemChanged for each one.
    const QSignalBlocker blocker(Lstsubjects);
    for (const auto &item : items)
        addCheckItem(Lstsubjects, item.first, item.second);
}

void ExamAnalysisScreen::cmdView_Click()
{
    // Checks run in list order, and the first one unmet stops the View.
    if (!requireAll({ { tickedCount(Lstexamnames) == 0, "Select Exam Name(s)", Lstexamnames },
            { classCode() == 0, "Select Class", cboClass },
            { divisionCode() == 0, "Select Division", cboDivision },
            { m_withStudent && studentCode() == 0, "Select Student", cbostudent },
            { !anySubjectOption(), screenkit::kSelectSubjectOption, Optsubjectdisplayno },
            { tickedCount(Lstsubjects) == 0, "Select Subject(s)", Lstsubjects } }))
        return;
    showResult([this] { return BuildGrid(); });
}

common::DbResult ExamAnalysisScreen::BuildGrid()
{
    // The exam rows follow the order of the ticked items in the list.
    const QList<QListWidgetItem *> exams = tickedItems(Lstexamnames);
    const QList<int> subjects = tickedCodes(Lstsubjects);
    QList<int> examCodes;
    for (QListWidgetItem *exam : exams)
        examCodes << itemCode(exam);
    // Both reads first: a grid is laid out only over what was read whole.
    QString error;
    const QList<SubjectItem> columns = AllottedSubjects(common::gintAcademicYearCode, classCode(),
        divisionCode(), allotmentOption(), subjects, &error, statements());
    if (!error.isEmpty())
        return common::DbResult::failure(error);
    const QList<SubjectValue> values = examValues(examCodes, subjects, &error);
    if (!error.isEmpty())
        return common::DbResult::failure(error);
    // The heading row, a row per exam and the rows after them.
    layoutColumns(fixedHeaders(), { 525, 0, 3000, 0, 0 },
        { Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
            Qt::AlignCenter, Qt::AlignCenter },
        columns, valueAlignment(), 1 + int(exams.size()) + rowsAfterExams());
    // Row 0 holds the headings, so exam rows are numbered from 1; column 0 gets the serial number
    // and column 2 the exam name.
    m_examRows = 0;
    QHash<int, int> rowOf;
    for (QListWidgetItem *exam : exams) {
        const int row = ++m_examRows;
        rowOf.insert(itemCode(exam), row);
        setGridText(row, 0, QString::number(row));
        setGridText(row, 2, exam->text());
    }
    QList<SubjectValue> shown;
    for (const SubjectValue &value : values) {
        const auto row = rowOf.constFind(value.key);
        // A value is skipped when its key is not a ticked exam or when placeValue does not place
        // it; only placed values reach afterBuild.
        if (row != rowOf.constEnd()
            && placeValue(
                *row, value.subjectCode, codeCellText(value.subjectCode), valueText(value)))
            shown << value;
    }
    afterBuild(shown);
    return common::DbResult::ok();
}

ChartTable ExamAnalysisScreen::examChartTable(int lastRow) const
{
    ChartTable table;
    table.labelColumn = QStringLiteral("ExamName");
    table.seriesColumns = visibleSubjectHeaders();
    // lastRow is capped by the grid's row count, so a larger value cannot read past the grid.
    for (int row = 1; row <= lastRow && row < gridRows(); ++row) {
        // Rows whose column 6 is blank are left out of the chart.
        if (gridText(row, 6).trimmed().isEmpty())
            continue;
        ChartRow chartRow;
        chartRow.label = gridText(row, 2).trimmed();
        // Values come from column 5 onward, hidden columns skipped, each passed through chartValue
        // in column order.
        for (int col = 5; col < gridCols(); ++col)
            if (isGridColumnVisible(col))
                chartRow.values << chartValue(gridText(row, col));
        table.rows << chartRow;
    }
    return table;
}

void ExamAnalysisScreen::cmdCancel_Click()
{
    // The lists are reloaded after clearing, and the enabled and checked states go back to those
    // of a newly opened screen.
    screenkit::ClearControls(this);
    LoadExams();
    LoadClasses();
    fraMain->setEnabled(true);
    Frame4->setEnabled(true);
    Frame3->setEnabled(false);
    cmdExport->setEnabled(false);
    untickBox(chkSelectExamName);
    untickBox(chkSelectSubjects);
    Optsubjectdisplayno->setChecked(true);
    Optsubjectdisplayyes->setChecked(false);
    mblnSkipExamSelectAll = false;
    mblnSkipSubjectSelectAll = false;
    cboClass->setEnabled(false);
    optBarGrph->setChecked(true);
    optLineGrph->setEnabled(false);
    resetResult();
    focusTo(Lstexamnames);
}

bool ExamAnalysisScreen::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on either subject option is consumed here, and every other key goes to the base class.
    if (enter && (control == Optsubjectdisplayno || control == Optsubjectdisplayyes)) {
        if (m_withStudent && classCode() == 0) {
            platform::MsgBox(QStringLiteral("Select Class"));
        } else if (!m_withStudent || divisionCode() != 0) {
            // Without a student, LoadSubjects itself returns when the class or division is blank.
            LoadSubjects();
            untickBox(chkSelectSubjects);
            focusNextChild();
        } else if (!mblnDivisionMessageShown) {
            platform::MsgBox(QStringLiteral("Select Division"));
            mblnDivisionMessageShown = true;
        }
        return true;
    }
    return AnalysisScreen::Form_KeyPress(control, event);
}

} // namespace analysis
