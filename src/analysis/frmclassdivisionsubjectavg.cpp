#include "analysis/frmclassdivisionsubjectavg.h"

#include "classes/DivisionReadinessRules.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ChoiceWords.h"
#include "screenkit/Choices.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace analysis {

namespace {

// The marker of a division that lacks what the averages need, by what it
// lacks; two blanks for a division that has it all.
QString markerOf(classes::Lacking lacking)
{
    switch (lacking) {
    case classes::Lacking::Students:
        return QStringLiteral(". ");
    case classes::Lacking::Subjects:
        return QStringLiteral("$ ");
    case classes::Lacking::Marks:
        return QStringLiteral("# ");
    case classes::Lacking::GradeBands:
    case classes::Lacking::Nothing:
        break;
    }
    return QStringLiteral("  ");
}

} // namespace

frmclassdivisionsubjectavg::frmclassdivisionsubjectavg(QWidget *parent)
    : AnalysisScreen(QStringLiteral("frmclassdivisionsubjectavg"),
        QStringLiteral("Subject Average Based On Class - Division"), 23, true, true, parent)
{
    setExitCaption(QStringLiteral("Class - Division-Wise Subject Average"));
    Cboexamname = makeChoice(QStringLiteral("Cboexamname"));
    cboClass = makeChoice(QStringLiteral("cboClass"));
    Lstdivision = makeCheckList(QStringLiteral("Lstdivision"), Frame1);
    Lstdivision->setMinimumWidth(150);
    ChkSelectDivision = makeSelectAll(QStringLiteral("ChkSelectDivision"));
    classes::TickedDivisionList::Settings divisions;
    divisions.needs = classes::SubjectAverageNeeds;
    divisions.marker = markerOf;
    divisions.words = classes::TickedDivisionList::Words::NamingDivisions;
    divisions.selectAllWithoutMarkers = true;
    // A tick the list takes away runs the rules of a tick taken away by
    // hand, the division list's click rules aside.
    divisions.setTick = [this](QListWidgetItem *item, bool ticked) {
        {
            const QSignalBlocker blocker(Lstdivision);
            setTicked(item, ticked);
        }
        m_divisions->tickTakenAway(item);
    };
    m_divisions = std::make_unique<classes::TickedDivisionList>(
        Lstdivision, ChkSelectDivision, std::move(divisions));

    QWidget *choiceBox = choiceColumn({ { QStringLiteral("Exam Name :"), Cboexamname },
        { QStringLiteral("Class  :"), cboClass } });

    layoutSelection(choiceBox,
        labelled(QStringLiteral("Division :"), Lstdivision, ChkSelectDivision),
        buildNote({ { QStringLiteral("."),
                        QStringLiteral("Prefix With Subject Name Denotes Mark Not Entered For That "
                                       "Subject.") },
            { QStringLiteral("."),
                QStringLiteral("Prefix With Division Name Denotes Students Are Not Admitted "
                               "For That Division.") },
            { QStringLiteral("$"),
                QStringLiteral("Prefix With Division Name Denotes Maximim Marks Not Alloted "
                               "For That Division.") },
            { QStringLiteral("#"),
                QStringLiteral("Prefix With Division Name Denotes Marks Are Not Entered To "
                               "All Students.") } }));

    connect(Cboexamname, &QComboBox::currentIndexChanged, this, [this] { Cboexamname_Click(); });
    screenkit::followChoice(cboClass, this, [this] { cboClass_Click(); });
    connect(Lstdivision, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_divisions->tickTakenAway(item);
        Lstdivision_Click(item);
    });
    connect(ChkSelectDivision, &QCheckBox::toggled, this, [this] { ChkSelectDivision_Click(); });
    // The markers say what each division lacks under the subjects listed,
    // made again as soon as the options list others (either option, or
    // neither, may be chosen).
    for (QRadioButton *option : { Optsubjectdisplayno, Optsubjectdisplayyes })
        connect(
            option, &QRadioButton::toggled, this, [this] { m_divisions->remark(subjectOption()); });

    // Form_Load
    screenkit::CenterForm(this);
    fraMain->setEnabled(true);
    cmdPrint->setEnabled(false);
    LoadExams();
    LoadClasses();
    cboClass->setEnabled(false);
}

int frmclassdivisionsubjectavg::examCode() const
{
    return screenkit::boundCode(Cboexamname);
}

int frmclassdivisionsubjectavg::classCode() const
{
    return screenkit::boundCode(cboClass);
}

void frmclassdivisionsubjectavg::LoadExams()
{
    fillChoices(Cboexamname, ExamChoices(), false);
}

void frmclassdivisionsubjectavg::LoadClasses()
{
    fillChoices(cboClass, ClassChoices(), false);
}

void frmclassdivisionsubjectavg::gridToOneColumn()
{
    screenkit::ResetGrid(msgDetails);
}

void frmclassdivisionsubjectavg::Cboexamname_Click()
{
    resetResult();
    {
        const QSignalBlocker blocker(cboClass);
        cboClass->setCurrentIndex(0);
    }
    cboClass_Click();
    cboClass->setEnabled(examCode() != 0);
}

void frmclassdivisionsubjectavg::cboClass_Click()
{
    resetResult();
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    untickBox(chkSelectSubjects);
    ChkSelectDivision->setEnabled(true);
    // A new class starts without a reference division. What each division
    // has of what the averages need is read at once; a division whose state
    // could not be read is never offered.
    m_divisions->load(common::gintAcademicYearCode, examCode(), classCode(),
        DivisionChoices(classCode(), true), subjectOption());
    untickBox(ChkSelectDivision);
}

void frmclassdivisionsubjectavg::reloadSubjectsUnderOption()
{
    if (Optsubjectdisplayyes->isChecked())
        Optsubjectdisplayyes_Click();
    else
        Optsubjectdisplayno_Click();
}

void frmclassdivisionsubjectavg::Lstdivision_Click(QListWidgetItem *item)
{
    if (m_divisions->listWaits())
        return;
    // A tick taken away: the next tick is compared with one still ticked.
    m_divisions->keepReference();
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    screenkit::ResetGrid(msgDetails);
    cmdExport->setEnabled(false);
    if (!isTicked(item)) {
        untickBox(chkSelectSubjects);
        reloadSubjectsUnderOption();
        return;
    }
    if (m_divisions->refuseTick(item)) {
        // Refused, saying what the division lacks: the tick goes, and the
        // subjects of the divisions still ticked come back.
        untickBox(chkSelectSubjects);
        if (tickedCount(Lstdivision) == 0)
            m_divisions->resetReference();
        else
            reloadSubjectsUnderOption();
        return;
    }
    reloadSubjectsUnderOption();
    if (anySubjectOption())
        CheckSubjectsTakenForRank();
}

void frmclassdivisionsubjectavg::ChkSelectDivision_Click()
{
    if (m_divisions->boxFollowsATick())
        return;
    if (m_divisions->selectAllRunning())
        return; // the pass itself unticked the box
    m_divisions->forgetTickTakenAway();
    if (Lstdivision->count() == 0) {
        const QSignalBlocker blocker(ChkSelectDivision);
        ChkSelectDivision->setChecked(false);
        return;
    }
    {
        // The division list's own rules wait until the pass is over.
        const auto run = m_divisions->startSelectAll();
        if (!ChkSelectDivision->isChecked()) {
            for (int i = 0; i < Lstdivision->count(); ++i)
                setTicked(Lstdivision->item(i), false);
        } else {
            // The box is offered only while no division is marked: every
            // division is ticked; those that differ from the first go, and
            // the box with them.
            m_divisions->tickAllThatLackNothing();
            m_divisions->leaveOutDiffering(CheckMaximumMarks(
                m_divisions->reference().value_or(itemCode(Lstdivision->item(0)))));
        }
    }
    m_divisions->keepReference();
    Optsubjectdisplayno_Click();
}

QList<int> frmclassdivisionsubjectavg::CheckSubjectsTakenForRank()
{
    const QList<int> ticked = tickedCodes(Lstdivision);
    const std::optional<int> reference = m_divisions->takeReference();
    if (!reference)
        return {};
    // Every ticked division is compared, by the whole of the allotment the
    // grid lists: the same subjects with the same maxima and rank flags.
    common::DbResult failure;
    const std::optional<classes::TickCheck> check = classes::CheckTickedDivisions(
        common::gintAcademicYearCode, classCode(), *reference, ticked, subjectOption(), &failure);
    if (!check) {
        screenkit::showReadFailure(failure);
        return {};
    }
    const QList<int> untick = check->toUntick(ticked);
    for (QListWidgetItem *item : tickedItems(Lstdivision))
        if (untick.contains(itemCode(item)))
            setTicked(item, false);
    return untick;
}

QList<int> frmclassdivisionsubjectavg::CheckMaximumMarks(int reference)
{
    // Every other division of the class, ticked or not, by its name.
    QList<int> divisions;
    QHash<int, QString> names;
    for (const auto &choice : DivisionChoices(classCode(), true)) {
        divisions << choice.first;
        names.insert(choice.first, choice.second);
    }
    common::DbResult failure;
    const std::optional<classes::TickCheck> check = classes::CheckTickedDivisions(
        common::gintAcademicYearCode, classCode(), reference, divisions, subjectOption(), &failure);
    if (!check) {
        screenkit::showReadFailure(failure);
        return {};
    }
    QStringList differing;
    for (int division : check->differing)
        differing << names.value(division);
    tellDiffering(differing);
    return check->differing;
}

void frmclassdivisionsubjectavg::tellDiffering(const QStringList &names)
{
    if (!names.isEmpty())
        platform::MsgBox(classes::MaximumMarksDifferText(names));
}

bool frmclassdivisionsubjectavg::refuseTickedDivisions(const classes::TickedDivisions &read)
{
    // A division that lacks what the averages need is marked as a new
    // choice of the class would mark it now, and its tick goes; each lack
    // is said once, naming the divisions.
    const bool lacking = m_divisions->refuseLacking(read.states);

    // Those still ticked are compared again, with the reference still
    // ticked; those that differ go, named in Select All's words.
    const QList<int> still = tickedCodes(Lstdivision);
    const std::optional<int> reference = m_divisions->settleReference();
    QStringList differing;
    if (reference) {
        const QList<int> others
            = classes::CompareSubjects(*reference, still, read.allotments).toUntick(still);
        for (QListWidgetItem *item : tickedItems(Lstdivision))
            if (others.contains(itemCode(item))) {
                differing << m_divisions->nameOf(itemCode(item));
                m_divisions->untick({ itemCode(item) });
            }
    }
    tellDiffering(differing);
    return lacking || !differing.isEmpty();
}

void frmclassdivisionsubjectavg::LoadSubjects()
{
    const QList<int> divisions = tickedCodes(Lstdivision);
    if (examCode() == 0)
        return;
    if (divisions.isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Division(s)"));
        return;
    }
    QString error;
    const QList<SubjectItem> subjects = CompleteSubjects(
        common::gintAcademicYearCode, examCode(), classCode(), divisions, subjectOption(), &error);
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
        for (const SubjectItem &subject : subjects)
            addCheckItem(Lstsubjects, QStringLiteral("  ") + subject.name, subject.code);
    }
    if (!error.isEmpty())
        screenkit::showReadFailure(common::DbResult::failure(error));
    Frame3->setEnabled(false);
    cmdExport->setEnabled(false);
    const bool several = divisions.size() >= 2;
    optLineGrph->setEnabled(several);
    if (!several)
        optBarGrph->setChecked(true);
}

void frmclassdivisionsubjectavg::chkSelectSubjects_Click()
{
    AnalysisScreen::chkSelectSubjects_Click();
    cmdPrint->setEnabled(false);
    gridToOneColumn();
}

void frmclassdivisionsubjectavg::Optsubjectdisplayno_Click()
{
    LoadSubjects();
}

void frmclassdivisionsubjectavg::Optsubjectdisplayyes_Click()
{
    resetResult();
    if (tickedCount(Lstdivision) > 0) {
        // The subjects not taken for rank are now listed, and compared.
        CheckSubjectsTakenForRank();
    }
    if (tickedCount(Lstdivision) > 0) {
        LoadSubjects();
        untickBox(chkSelectSubjects);
        gridToOneColumn();
        return;
    }
    if (examCode() == 0) {
        platform::MsgBox(QStringLiteral("Select Exam Name"));
        focusTo(Cboexamname);
    } else if (classCode() == 0) {
        platform::MsgBox(QStringLiteral("Select Class"));
        focusTo(cboClass);
    } else {
        platform::MsgBox(QStringLiteral("Select Division(s)"));
        focusTo(Lstdivision);
    }
    // Back to the first option; with no division ticked there is no
    // subject list to load, so the user hears of it once.
    Optsubjectdisplayno->setChecked(true);
    Optsubjectdisplayyes->setChecked(false);
}

void frmclassdivisionsubjectavg::cmdView_Click()
{
    msgDetails->verticalHeader()->setMinimumSectionSize(315 / 12);
    if (!requireAll({ { examCode() == 0, "Select Exam Name", Cboexamname },
            { classCode() == 0, "Select Class", cboClass },
            { tickedCount(Lstdivision) == 0, "Select Division(s)", Lstdivision },
            { !anySubjectOption(), screenkit::kSelectSubjectOption, Optsubjectdisplayno },
            { tickedCount(Lstsubjects) == 0, "Select Subject(s)", Lstsubjects } }))
        return;
    // Another workstation may have placed or removed students, removed a
    // mark or changed an allotment since the ticks: each ticked division is
    // checked again as its tick was, and compared again, in the read that
    // makes the grid, and no grid is made of a division that lacks what the
    // averages need or differs. Those go, as their ticks would have gone.
    DivisionAverages averages;
    const common::DbResult read = ReadDivisionAverages(common::gintAcademicYearCode, examCode(),
        classCode(), tickedCodes(Lstdivision), tickedCodes(Lstsubjects), subjectOption(), &averages,
        statements());
    if (read && refuseTickedDivisions(averages.divisions)) {
        screenkit::ResetGrid(msgDetails);
        cmdExport->setEnabled(false);
        Frame3->setEnabled(false);
        cmdPrint->setEnabled(false);
        untickBox(chkSelectSubjects);
        if (tickedCount(Lstdivision) > 0) {
            reloadSubjectsUnderOption();
        } else {
            m_divisions->resetReference();
            const QSignalBlocker blocker(Lstsubjects);
            Lstsubjects->clear();
        }
        return;
    }
    // A read that failed is told and makes no grid; the choices stay.
    if (showResult([&] { return read ? BuildGrid(averages.columns, averages.values) : read; }))
        cmdPrint->setEnabled(true);
    else
        cmdPrint->setEnabled(false);
}

common::DbResult frmclassdivisionsubjectavg::BuildGrid(
    const QList<SubjectItem> &columns, const QList<SubjectValue> &values)
{
    const QList<QListWidgetItem *> divisions = tickedItems(Lstdivision);
    // The subject columns come from the first ticked division; the heading
    // row, a row per division and an empty row after them.
    layoutColumns({ QStringLiteral("Sl.No."), QStringLiteral("Student Name"),
                      QStringLiteral("Ad.No"), QStringLiteral("Class"), QStringLiteral("Div") },
        { 525, 0, 0, 500, 500 },
        { Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignCenter,
            Qt::AlignCenter },
        columns, Qt::AlignRight | Qt::AlignVCenter, int(divisions.size()) + 2);
    int row = 1;
    for (QListWidgetItem *division : divisions) {
        setGridText(row, 0, QString::number(row));
        setGridText(row, 3, cboClass->currentText());
        setGridText(row, 4, division->text());
        ++row;
    }
    // Every division's averages come from one read, each to its own row.
    QHash<int, int> rowOf;
    row = 1;
    for (QListWidgetItem *division : divisions)
        rowOf.insert(itemCode(division), row++);
    for (const SubjectValue &value : values) {
        const QString text = PercentageText(value);
        const auto at = rowOf.constFind(value.key);
        if (!text.isEmpty() && at != rowOf.constEnd())
            placeValue(*at, value.subjectCode, QString::number(value.subjectCode), text);
    }
    return common::DbResult::ok();
}

void frmclassdivisionsubjectavg::cmdChart_Click()
{
    ChartTable table;
    table.labelColumn = gridText(0, 3).trimmed();
    table.seriesColumns = visibleSubjectHeaders();
    for (int row = 1; row < gridRows(); ++row) {
        if (gridText(row, 6).trimmed().isEmpty())
            continue;
        ChartRow chartRow;
        chartRow.label = gridText(row, 3).trimmed() + QLatin1Char(' ') + gridText(row, 4).trimmed();
        for (int col = 5; col < gridCols(); ++col)
            if (isGridColumnVisible(col))
                chartRow.values << chartValue(gridText(row, col));
        table.rows << chartRow;
    }
    writeChartTable(table, false);
    showChart(
        QStringLiteral("Class-Division wise Subject Average For ") + Cboexamname->currentText(),
        QStringLiteral("CLASS"), QStringLiteral("AVERAGE"));
}

void frmclassdivisionsubjectavg::cmdExport_Click()
{
    exportGrid(QStringLiteral("Subject Average Based On Class/Division"),
        QStringLiteral("Exam Name :") + Cboexamname->currentText().trimmed());
}

void frmclassdivisionsubjectavg::cmdCancel_Click()
{
    {
        const QSignalBlocker blocker(Cboexamname);
        Cboexamname->setCurrentIndex(0);
    }
    screenkit::ClearControls(this);
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    fraMain->setEnabled(true);
    Frame1->setEnabled(true);
    Frame4->setEnabled(true);
    Frame3->setEnabled(false);
    cmdExport->setEnabled(false);
    untickBox(ChkSelectDivision);
    untickBox(chkSelectSubjects);
    Optsubjectdisplayno->setChecked(true);
    Optsubjectdisplayyes->setChecked(false);
    m_divisions->resetReference();
    m_divisions->forgetTickTakenAway();
    mblnSkipSubjectSelectAll = false;
    cboClass->setEnabled(false);
    gridToOneColumn();
    cmdPrint->setEnabled(false);
    focusTo(Cboexamname);
    optBarGrph->setChecked(true);
}

bool frmclassdivisionsubjectavg::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (control == Optsubjectdisplayno || control == Optsubjectdisplayyes)) {
        LoadSubjects();
        untickBox(chkSelectSubjects);
        focusNextChild();
        return true;
    }
    return AnalysisScreen::Form_KeyPress(control, event);
}

bool frmclassdivisionsubjectavg::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the division list (or its "Select All" box) for another
    // control of this screen loads the subjects of the ticked divisions.
    if (event->type() == QEvent::FocusOut
        && (watched == Lstdivision || watched == ChkSelectDivision)) {
        QWidget *next = QApplication::focusWidget();
        // Leaving for Cancel or Exit asks for nothing.
        const bool leaving = next == cmdCancel || next == cmdExit;
        if (next && !leaving && next != Lstdivision && next->window() == window()
            && isAncestorOf(next) && !Lstdivision->isAncestorOf(next)) {
            if (watched == ChkSelectDivision)
                m_divisions->boxLeft();
            if (examCode() != 0 && classCode() != 0)
                LoadSubjects();
        }
    }
    return AnalysisScreen::eventFilter(watched, event);
}

} // namespace analysis
