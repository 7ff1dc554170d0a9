/*
 * Runs classwise mark entry for one exam, class and division of the current academic year, either
 * for one subject across the division's students or for one student across his allotted subjects.
 * Choosing the division builds the grid through showMarkSet, which reads the rows, any stored
 * marks, the limits and a snapshot (m_shown) in one read; Save and Delete hand that snapshot back,
 * so a change made on another workstation since then refuses the write. Marks are typed in a
 * floating line edit and presence in a floating list, both placed over the grid's cells, and each
 * Enter moves to the next row, ending on Save. setState passes Idle, Adding, Viewing or Editing to
 * the base screen's entry mode and closes the selection frame while editing. m_quiet, set through
 * quietly(), keeps the change handlers from running while the program itself fills controls.
 */
#include "marks/frmexammarkentry.h"

#include "classes/AllotmentStore.h"
#include "classes/ClassDivisionQueries.h"
#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "marks/MarkLists.h"
#include "marks/MarkStore.h"
#include "platform/MessageService.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "students/StudentStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace marks {

using namespace classes;

namespace {

const char kCaption[] = "Classwise Mark Entry";
const char kExitCaption[] = "Marks Entry";
// Shown both when the division's student list comes back empty and when Save or subject mode find
// no student placed in the class-division.
const char kNoAdmission[] = "Student Admission Entry Is Not Made For The Selected Class-Division";
const char kNoAllotment[]
    = "'Classwise Subject-Teacher-Mark Entry' Is Not Made For The Selected Class-Division";

// Keeps only students whose TC number is empty or null, and shows each as its trimmed name with
// the optional admission number in brackets; %1 receives the order that
// common::dialect::studentOrder builds from the name and code columns.
const char kStudentList[]
    = "SELECT a.StudentCode, trim(b.StudentName) || '(' || b.OptionalAdmissionNo || ')' "
      "AS StudentName FROM StudentClassDivision a JOIN StudentMaster b "
      "ON a.StudentCode = b.StudentCode WHERE a.ClassCode = :class "
      "AND a.DivisionCode = :division AND coalesce(b.TCNo, '') = '' "
      "AND a.AcademicYearCode = :year ORDER BY %1";
// The subjects allotted to the division for the year in ClassSubjectTeacher; %1 receives the name
// order from the dialect.
const char kSubjectList[]
    = "SELECT a.SubjectCode, b.SubjectName FROM ClassSubjectTeacher a JOIN SubjectMaster b "
      "ON a.SubjectCode = b.SubjectCode WHERE a.ClassCode = :class "
      "AND a.DivisionCode = :division AND a.AcademicYearCode = :year ORDER BY %1";
// Passed with two decimals to CheckMarkLimit; written out it is six characters, the length
// txtmarkobtained allows.
const double kHighestMark = 999.99;

// One text for the grid cell and the presence list's entry, so findText in PlaceEditor finds a
// cell's value among the list's entries.
QString present()
{
    return QStringLiteral("Present");
}

QComboBox *makeList(const QString &name, QWidget *parent, int width)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(width);
    return box;
}

QLabel *makeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    return label;
}

} // namespace

// Builds the widgets top to bottom, then runs the load steps: the grid frame starts disabled,
// subject mode is checked and its handler run, which with nothing selected only sets the subject
// layout, and the exam and class lists are filled quietly.
frmexammarkentry::frmexammarkentry(QWidget *parent)
    : screenkit::GridEntryScreen(QStringLiteral("frmexammarkentry"), parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(19);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    buildSelectionFrame(layout);
    buildGrid(layout);
    buildButtons(layout);
    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    fraMain->setEnabled(false);
    Optsubject->setChecked(true);
    Optsubject_Click();
    screenkit::blankList(cboDivision);
    LoadExams();
    LoadClasses();
    HideEditors();
    setState(State::Idle);
    resize(900, 600);
}

// The exam, class and division, the mode and the subject or student.
void frmexammarkentry::buildSelectionFrame(QVBoxLayout *layout)
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *choice = new QGridLayout(Frame1);
    choice->setHorizontalSpacing(8);
    dbcExam = makeList(QStringLiteral("dbcExam"), Frame1, 180);
    cmdAddExam = screenkit::makeAddButton(
        QStringLiteral("cmdAddExam"), QStringLiteral("Exam Name Master"), Frame1);
    cboClass = makeList(QStringLiteral("cboClass"), Frame1, 100);
    cboDivision = makeList(QStringLiteral("cboDivision"), Frame1, 90);
    choice->addWidget(makeLabel(QStringLiteral("Exam Name :"), Frame1), 0, 0);
    auto *exam = new QHBoxLayout;
    exam->addWidget(dbcExam, 1);
    exam->addWidget(cmdAddExam);
    choice->addLayout(exam, 0, 1);
    choice->addWidget(makeLabel(QStringLiteral("Class  :"), Frame1), 0, 2);
    choice->addWidget(cboClass, 0, 3);
    choice->addWidget(makeLabel(QStringLiteral("Division :"), Frame1), 0, 4);
    choice->addWidget(cboDivision, 0, 5);

    Frame3 = new QGroupBox(Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *modes = new QHBoxLayout(Frame3);
    modes->setContentsMargins(8, 2, 8, 2);
    Optsubject = new QRadioButton(QStringLiteral("Subjectwise"), Frame3);
    Optsubject->setObjectName(QStringLiteral("Optsubject"));
    Optstudent = new QRadioButton(QStringLiteral("Studentwise"), Frame3);
    Optstudent->setObjectName(QStringLiteral("Optstudent"));
    modes->addWidget(Optsubject);
    modes->addWidget(Optstudent);
    choice->addWidget(Frame3, 0, 6);

    Label4 = new QLabel(QStringLiteral("Subject Name :"), Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    dbcSubject = makeList(QStringLiteral("dbcSubject"), Frame1, 260);
    dbcStudent = makeList(QStringLiteral("dbcStudent"), Frame1, 260);
    choice->addWidget(Label4, 1, 0);
    auto *chosen = new QHBoxLayout;
    chosen->addWidget(dbcSubject, 1);
    chosen->addWidget(dbcStudent, 1);
    // The subject and student lists share one cell; setSubjectLayout and setStudentLayout show one
    // and hide the other, so the mode decides which is seen.
    choice->addLayout(chosen, 1, 1, 1, 5);
    choice->setColumnStretch(7, 1);
    layout->addWidget(Frame1);
}

// The grid with its floating editors, and the average below it.
void frmexammarkentry::buildGrid(QVBoxLayout *layout)
{
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *mainLayout = new QVBoxLayout(fraMain);
    Frame2 = new QGroupBox(fraMain);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(Frame2);
    // The four zero-width columns are never seen; they carry each row's code and the per-row
    // limits and teacher code that showMarkSet writes in student mode and that gridRows, Save and
    // the mark rule read back.
    msgDetails = screenkit::makeGrid(QStringLiteral("msgDetails"),
        { QStringLiteral("S.No."), QStringLiteral("Student Name"),
            QStringLiteral("Mark Obtained  "), QStringLiteral("Present/Absent  "),
            QStringLiteral("Studentcode"), QString(), QString(), QString() },
        { 55, 420, 130, 140, 0, 0, 0, 0 }, Frame2);
    setEntryGrid(msgDetails);
    msgDetails->horizontalHeaderItem(colName)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The name column takes the spare width, and its header text changes with the mode.
    msgDetails->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    msgDetails->verticalHeader()->setMinimumSectionSize(24);
    msgDetails->setMinimumHeight(300);
    screenkit::setCentredColumns(msgDetails, { colMark, colPresence });
    gridLayout->addWidget(msgDetails);
    mainLayout->addWidget(Frame2, 1);

    // Parented to the grid's viewport so placeOver can set it over a cell; six characters fit the
    // highest mark, 999.99.
    txtmarkobtained = new QLineEdit(msgDetails->viewport());
    txtmarkobtained->setObjectName(QStringLiteral("txtmarkobtained"));
    txtmarkobtained->setMaxLength(6);
    txtmarkobtained->setAlignment(Qt::AlignCenter);
    screenkit::InstallKeyFilter(txtmarkobtained, common::KeyFilter::Decimal);
    cboPresentAbsent = new QComboBox(msgDetails->viewport());
    cboPresentAbsent->setObjectName(QStringLiteral("cboPresentAbsent"));
    // The blank first entry is what PlaceEditor picks for an empty cell, and Enter refuses it
    // because it starts with neither P nor A.
    cboPresentAbsent->addItems({ QStringLiteral(" "), present(), QStringLiteral("Absent") });
    setEditors({ txtmarkobtained, cboPresentAbsent });
    // A hidden single-letter box; the handler in connectHandlers turns what is typed into upper
    // case.
    txtpresentorabsent = new QLineEdit(fraMain);
    txtpresentorabsent->setObjectName(QStringLiteral("txtpresentorabsent"));
    txtpresentorabsent->setMaxLength(1);
    txtpresentorabsent->setAlignment(Qt::AlignCenter);
    txtpresentorabsent->hide();
    // Hidden; in subject mode it holds the chosen subject's allowed maximum, which the mark rule
    // and ComputeAverage read, set by showMarkSet and replaced after a save refused for a stale
    // limit.
    txtmaximumallowed = new QLineEdit(fraMain);
    txtmaximumallowed->setObjectName(QStringLiteral("txtmaximumallowed"));
    txtmaximumallowed->hide();

    buildAverage(mainLayout);
    layout->addWidget(fraMain, 1);
    setEntryAreas({ fraMain });
}

// The average of the marks shown, below the grid.
void frmexammarkentry::buildAverage(QVBoxLayout *mainLayout)
{
    auto *average = new QHBoxLayout;
    average->addStretch();
    Label2 = new QLabel(QStringLiteral("Class Average For The Selected Subject :"), fraMain);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtaverageMark = new QLabel(fraMain);
    txtaverageMark->setObjectName(QStringLiteral("txtaverageMark"));
    QFont bold = txtaverageMark->font();
    bold.setBold(true);
    txtaverageMark->setFont(bold);
    txtaverageMark->setMinimumWidth(80);
    txtaverageMark->setFrameShape(QFrame::StyledPanel);
    txtaverageMark->setAlignment(Qt::AlignCenter);
    average->addWidget(Label2);
    average->addWidget(txtaverageMark);
    mainLayout->addLayout(average);
}

// The buttons and the tab order.
void frmexammarkentry::buildButtons(QVBoxLayout *layout)
{
    Frame4 = makeButtonFrame(QStringLiteral("Frame4"), ButtonOrder::SaveThenDelete);
    layout->addWidget(Frame4);

    // Tab runs through the selection left to right, then the mode buttons, the visible list, the
    // grid and the buttons in their shown order.
    setTabOrder(dbcExam, cboClass);
    setTabOrder(cboClass, cboDivision);
    setTabOrder(cboDivision, Optsubject);
    setTabOrder(Optsubject, Optstudent);
    setTabOrder(Optstudent, dbcSubject);
    setTabOrder(dbcSubject, dbcStudent);
    setTabOrder(dbcStudent, msgDetails);
    setTabOrder(msgDetails, cmdNew);
    setTabOrder(cmdNew, cmdEdit);
    setTabOrder(cmdEdit, cmdSave);
    setTabOrder(cmdSave, cmdDelete);
    setTabOrder(cmdDelete, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
}

void frmexammarkentry::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmexammarkentry::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmexammarkentry::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmexammarkentry::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmexammarkentry::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmexammarkentry::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmexammarkentry::cmdExit_Click);
    connect(cmdAddExam, &QPushButton::clicked, this, &frmexammarkentry::cmdAddExam_Click);
    connect(Optsubject, &QRadioButton::clicked, this, &frmexammarkentry::Optsubject_Click);
    connect(Optstudent, &QRadioButton::clicked, this, &frmexammarkentry::Optstudent_Click);
    connect(msgDetails, &QTableWidget::cellClicked, this, &frmexammarkentry::msgDetails_Click);
    hideEditorsOnScroll(msgDetails);
    // Each list's index change reaches its handler through connectUserChange along with m_quiet,
    // so refills made inside quietly() do not run the selection rules.
    const auto onChange = [this](QComboBox *box, void (frmexammarkentry::*handler)()) {
        screenkit::connectUserChange(box, &QComboBox::currentIndexChanged, this, m_quiet, handler);
    };
    onChange(dbcExam, &frmexammarkentry::dbcExam_Change);
    onChange(cboClass, &frmexammarkentry::cboClass_Click);
    onChange(cboDivision, &frmexammarkentry::cboDivision_Click);
    onChange(dbcStudent, &frmexammarkentry::dbcStudent_Change);
    onChange(dbcSubject, &frmexammarkentry::dbcSubject_Change);
    // The filter on each list's popup view lets eventFilter see the popup open; activated then
    // tells chosenList_Activated whether the choice was made there.
    for (QComboBox *list : { dbcSubject, dbcStudent }) {
        list->view()->installEventFilter(this);
        connect(list, &QComboBox::activated, this, &frmexammarkentry::chosenList_Activated);
    }
    connect(
        cboPresentAbsent, &QComboBox::activated, this, &frmexammarkentry::cboPresentAbsent_Click);
    // Typing runs the mark rule at once; text set inside quietly, as PlaceEditor and clearEditors
    // do, does not.
    connect(txtmarkobtained, &QLineEdit::textChanged, this, [this] {
        if (!m_quiet)
            txtmarkobtained_Change();
    });
    // setText runs this again with text that is already upper case, so the second pass changes
    // nothing and stops.
    connect(txtpresentorabsent, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != text.toUpper())
            txtpresentorabsent->setText(text.toUpper());
    });
}

void frmexammarkentry::Form_Activate()
{
    // Puts the program's main caption back on the main window each time this screen becomes
    // active.
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setMainCaption(common::gstrMainCaption);
}

// ---- Helpers ----------------------------------------------------------------------

void frmexammarkentry::setState(State state)
{
    m_state = state;
    // Only editing closes the selection, so a set being edited cannot be switched under it.
    Frame1->setEnabled(state != State::Editing);
    // The screen's states are the entry modes under its own names, in order.
    setEntryMode(EntryMode(int(state)));
}

bool frmexammarkentry::bySubject() const
{
    return Optsubject->isChecked();
}

// The mode's subject or student list is not part of this test; chosenSet and selectionRefused look
// at it separately.
bool frmexammarkentry::selectionChosen() const
{
    return IsChosen(dbcExam) && IsChosen(cboClass) && IsChosen(cboDivision);
}

int frmexammarkentry::dataRows() const
{
    // showMarkSet leaves the grid's last row empty, so it is not counted; with three students
    // rowCount is 4 and this gives 3.
    return msgDetails->rowCount() - 1;
}

// Every row, the trailing empty one included; CheckMarkSet and Save get all of them,
// ComputeAverage only the first dataRows.
QList<MarkRow> frmexammarkentry::gridRows() const
{
    QList<MarkRow> rows;
    for (int r = 0; r < msgDetails->rowCount(); ++r)
        rows.append({ cell(r, colName), cell(r, colMark), cell(r, colPresence),
            common::LeadingNumber(cell(r, colMaximumMark)) });
    return rows;
}

void frmexammarkentry::resetDetails()
{
    // Clearing m_builtFor makes the next division check in eventFilter see no current build and
    // build again.
    screenkit::resetGrid(msgDetails);
    m_shown = {};
    m_builtFor.clear();
}

// The grid's rows for the division and mode chosen and, with a subject or
// student chosen, the marks they show and the set compared at saving, all
// read at one moment: a student placed, a subject allotted or a mark stored
// on another workstation since the division was chosen shows here, and a
// change made after this refuses the save instead of slipping through.
std::optional<ShownMarkSet> frmexammarkentry::showMarkSet()
{
    // Editors are hidden and emptied and the grid reset before the read, so a failed read leaves
    // an empty grid rather than the previous set beside an error.
    HideEditors();
    clearEditors();
    resetDetails();
    common::DbResult error;
    const auto set = ReadMarkSetAsShown(common::gobjConnection(), chosenSet(), &error);
    if (!set) {
        screenkit::showReadFailure(error);
        return std::nullopt;
    }
    // A chosen code of zero means the mode's list has nothing picked.
    const bool chosen = chosenSet().chosenCode != 0;
    const bool subjectSet = bySubject();
    // Written as the teacher code when the chosen subject has no allotment read.
    QString teacher = QStringLiteral("0");
    if (subjectSet && set->chosenAllotment) {
        teacher = QString::number(set->chosenAllotment->teacherCode);
        txtmaximumallowed->setText(common::PlainNumber(set->chosenAllotment->maximumAllowed));
        mdblMaximumMark = set->chosenAllotment->maximumMark;
    }
    // Each filled row is followed by appendRow, whose result is the next row to fill: with three
    // students rows 0 to 2 are filled and row 3 stays empty.
    int row = 0;
    for (const ShownMarkRow &shown : set->rows) {
        setCell(row, colSlNo, QString::number(row + 1));
        setCell(row, colName, shown.name);
        setCell(row, colCode, QString::number(shown.code));
        // In student mode each row is a subject carrying its own limits and teacher, kept in the
        // hidden columns.
        if (!subjectSet) {
            setCell(row, colMaximumAllowed, common::PlainNumber(shown.allotment.maximumAllowed));
            setCell(row, colMaximumMark, common::PlainNumber(shown.allotment.maximumMark));
            setCell(row, colTeacherCode, QString::number(shown.allotment.teacherCode));
        } else if (chosen) {
            setCell(row, colTeacherCode, teacher);
        }
        // Column 3 of the subjects stays empty until a student is chosen.
        if (subjectSet || chosen)
            setCell(row, colPresence, present());
        // A stored mark replaces the default presence: a stored "P" shows as Present, any other
        // letter as Absent.
        if (shown.marked) {
            setCell(row, colMark, common::PlainNumber(shown.mark));
            setCell(row, colPresence,
                shown.presence == QLatin1String("P") ? present() : QStringLiteral("Absent"));
        }
        row = screenkit::appendRow(msgDetails);
    }
    // The key and snapshot recorded here are what eventFilter compares and what Save and Delete
    // send back; mblnMarksExist drives the question in chosenList_Validate.
    m_builtFor = builtKey();
    m_shown = set->shown;
    mblnMarksExist = set->marksExist;
    ComputeAverage();
    return set;
}

QList<int> frmexammarkentry::shownCodes() const
{
    // The codes of the data rows only, handed to DeleteMarkSet with the snapshot.
    QList<int> codes;
    for (int r = 0; r < dataRows(); ++r)
        codes.append(int(common::LeadingNumber(cell(r, colCode))));
    return codes;
}

QComboBox *frmexammarkentry::chosenList() const
{
    return bySubject() ? dbcSubject : dbcStudent;
}

QVariantMap frmexammarkentry::setKeys() const
{
    // The current academic year is part of every key, so sets are read and written only for that
    // year.
    return { { QStringLiteral("class"), ChosenCode(cboClass) },
        { QStringLiteral("division"), ChosenCode(cboDivision) },
        { QStringLiteral("exam"), ChosenCode(dbcExam) },
        { QStringLiteral("year"), common::gintAcademicYearCode } };
}

QVariantMap frmexammarkentry::builtKey() const
{
    // The mode is added so that switching mode on the same division counts as a different build.
    QVariantMap key = setKeys();
    key.insert(QStringLiteral("bySubject"), bySubject());
    return key;
}

MarkSetKey frmexammarkentry::chosenSet() const
{
    MarkSetKey key;
    key.academicYear = common::gintAcademicYearCode;
    key.examCode = ChosenCode(dbcExam);
    key.classCode = ChosenCode(cboClass);
    key.divisionCode = ChosenCode(cboDivision);
    key.bySubject = bySubject();
    // The code comes from the list the mode shows; zero when nothing is chosen there.
    key.chosenCode = ChosenCode(bySubject() ? dbcSubject : dbcStudent);
    return key;
}

// ---- Lists ----------------------------------------------------------------------------

void frmexammarkentry::LoadExams()
{
    // Quietly, so refilling does not run dbcExam_Change and blank the class and division.
    quietly([this] { LoadExamList(dbcExam); });
}

void frmexammarkentry::LoadClasses()
{
    quietly([this] { screenkit::fillList(cboClass, classes::ClassList(), true); });
}

void frmexammarkentry::LoadStudents(int classCode, int divisionCode)
{
    // Blocked so dbcStudent_Change does not run for each entry the refill sets.
    const QSignalBlocker blocker(dbcStudent);
    dbcStudent->clear();
    screenkit::fillList(dbcStudent,
        common::prepared(QString::fromLatin1(kStudentList)
                             .arg(common::dialect::studentOrder(
                                 QStringLiteral("b.StudentName"), QStringLiteral("a.StudentCode"))),
            { { QStringLiteral("class"), classCode }, { QStringLiteral("division"), divisionCode },
                { QStringLiteral("year"), common::gintAcademicYearCode } }),
        true);
    // A list left with a single entry is taken as holding no student: it is emptied and the clerk
    // is told admission is missing.
    if (dbcStudent->count() == 1) {
        dbcStudent->clear();
        platform::MsgBox(QString::fromLatin1(kNoAdmission));
    }
}

void frmexammarkentry::LoadSubjectsCombo(int classCode, int divisionCode)
{
    const QSignalBlocker blocker(dbcSubject);
    dbcSubject->clear();
    screenkit::fillList(dbcSubject,
        common::prepared(QString::fromLatin1(kSubjectList)
                             .arg(common::dialect::nameOrder(QStringLiteral("b.SubjectName"))),
            { { QStringLiteral("class"), classCode }, { QStringLiteral("division"), divisionCode },
                { QStringLiteral("year"), common::gintAcademicYearCode } }),
        true);
    // As with students, a single entry means no subject is allotted to the division.
    if (dbcSubject->count() == 1) {
        dbcSubject->clear();
        platform::MsgBox(QString::fromLatin1(kNoAllotment));
    }
}

// ---- The two modes ---------------------------------------------------------------------

void frmexammarkentry::setStudentLayout()
{
    {
        // The other mode's choice is blanked without running its change handler, which would
        // rebuild the grid for the mode being left.
        const QSignalBlocker blocker(dbcSubject);
        ChooseBlank(dbcSubject);
    }
    dbcSubject->hide();
    dbcStudent->show();
    Label2->setText(QStringLiteral("Average :"));
    Label4->setText(QStringLiteral("Student Name :"));
    msgDetails->horizontalHeaderItem(colName)->setText(QStringLiteral("Subject Name"));
}

void frmexammarkentry::setSubjectLayout()
{
    {
        const QSignalBlocker blocker(dbcStudent);
        ChooseBlank(dbcStudent);
    }
    dbcStudent->hide();
    dbcSubject->show();
    Label2->setText(QStringLiteral("Class Average For The Selected Subject :"));
    Label4->setText(QStringLiteral("Subject Name :"));
    msgDetails->horizontalHeaderItem(colName)->setText(QStringLiteral("Student Name"));
}

// Empties the floating editors and the average without their change rules
// running on the old grid.
void frmexammarkentry::clearEditors()
{
    // Only the mark editor has a change rule that would write into the old grid, so only it is
    // cleared quietly.
    quietly([this] { txtmarkobtained->clear(); });
    txtpresentorabsent->clear();
    txtaverageMark->clear();
}

void frmexammarkentry::Optstudent_Click()
{
    HideEditors();
    // The layout switches even without a full selection, so the mode buttons always show the right
    // list.
    setStudentLayout();
    if (!selectionChosen())
        return;
    clearEditors();
    LoadStudents(ChosenCode(cboClass), ChosenCode(cboDivision));
    const auto set = showMarkSet();
    // A read with no rows in student mode means no subject is allotted to the division.
    if (set && set->rows.isEmpty())
        platform::MsgBox(QString::fromLatin1(kNoAllotment));
}

void frmexammarkentry::Optsubject_Click()
{
    HideEditors();
    setSubjectLayout();
    if (!selectionChosen())
        return;
    clearEditors();
    LoadSubjectsCombo(ChosenCode(cboClass), ChosenCode(cboDivision));
    const auto set = showMarkSet();
    // In subject mode the read itself reports whether any student is placed in the division.
    if (set && !set->admitted)
        platform::MsgBox(QString::fromLatin1(kNoAdmission));
}

void frmexammarkentry::selectSubjectMode()
{
    // setChecked does not emit clicked, so the handler is called directly.
    Optsubject->setChecked(true);
    Optsubject_Click();
}

// ---- Selection ------------------------------------------------------------------------

void frmexammarkentry::dbcExam_Change()
{
    // A new exam blanks class and division, so no grid built for the old exam stays on screen.
    resetDetails();
    ChooseBlank(cboClass);
    ChooseBlank(cboDivision);
}

void frmexammarkentry::cboClass_Click()
{
    HideEditors();
    resetDetails();
    txtaverageMark->clear();
    {
        const QSignalBlocker students(dbcStudent);
        // Both lists are emptied with signals blocked, so their change handlers do not run against
        // a grid that has just been reset.
        const QSignalBlocker subjects(dbcSubject);
        dbcStudent->clear();
        dbcSubject->clear();
    }
    // Divisions are refilled quietly so cboDivision_Click does not run during the fill; with no
    // class the division list is blanked.
    quietly([this] {
        if (IsChosen(cboClass))
            screenkit::fillList(cboDivision,
                classes::DivisionList(ChosenCode(cboClass), classes::DivisionOrder::Name), true);
        else
            screenkit::blankList(cboDivision);
    });
}

void frmexammarkentry::cboDivision_Click()
{
    HideEditors();
    resetDetails();
    txtaverageMark->clear();
    // Every division change goes back to subject mode and builds its grid and subject list.
    selectSubjectMode();
}

void frmexammarkentry::dbcStudent_Change()
{
    HideEditors();
    m_shown = {};
    // With no student chosen the rows keep their subjects and limits; only marks are emptied and
    // presence set to Present before the average is recomputed.
    if (!selectionChosen() || !IsChosen(dbcStudent)) {
        for (int r = 0; r < dataRows(); ++r) {
            setCell(r, colMark, QString());
            setCell(r, colPresence, present());
        }
        ComputeAverage();
        return;
    }
    showMarkSet();
}

void frmexammarkentry::dbcSubject_Change()
{
    HideEditors();
    m_shown = {};
    if (!selectionChosen() || !IsChosen(dbcSubject)) {
        // With no subject chosen, mark and presence are emptied on every row, the trailing empty
        // one included.
        for (int r = 0; r < msgDetails->rowCount(); ++r) {
            setCell(r, colMark, QString());
            setCell(r, colPresence, QString());
        }
        txtaverageMark->clear();
        ComputeAverage();
        return;
    }
    showMarkSet();
}

// Returns true only when the question about stored marks was asked, so callers know the user was
// sent elsewhere; otherwise, while Save is enabled, the mark editor opens on row 0.
bool frmexammarkentry::chosenList_Validate()
{
    QComboBox *list = chosenList();
    if (!fraMain->isEnabled() || !selectionChosen() || !IsChosen(list))
        return false;
    // Yes moves to Viewing with focus on Edit; No blanks the choice, drops the flag and sends
    // focus back to the list.
    if (mblnMarksExist) {
        const QString question = bySubject()
            ? QStringLiteral("Marks Are Already Entered For This Subject. Do You Want To "
                             "View/Edit/Delete The Details ?")
            : QStringLiteral("Marks Are Already Entered For This Student. Do You Want To "
                             "View/Edit/Delete The Details ?");
        if (platform::MsgBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            == platform::MsgAnswer::Yes) {
            setState(State::Viewing);
            // The focus is set once the current event is handled, so the focus change that ran
            // this check does not override it.
            QTimer::singleShot(0, cmdEdit, [this] { cmdEdit->setFocus(); });
        } else {
            ChooseBlank(list);
            mblnMarksExist = false;
            QTimer::singleShot(0, list, [list] { list->setFocus(); });
        }
        return true;
    }
    if (cmdSave->isEnabled())
        PlaceEditor(txtmarkobtained, 0, colMark);
    return false;
}

// An entry clicked in the open list, or taken there with Enter, closes the
// list with the focus still in it: the marks typed next would go into the
// list and then, from its Enter on, each into the row above its own. A
// choice made in the open list therefore moves on at once, as leaving the
// list does; one typed into the closed list (a letter, an arrow) waits for
// Enter or Tab, so that the clerk can go on typing to reach the entry.
void frmexammarkentry::chosenList_Activated()
{
    // m_listOpened is set when the popup is shown and cleared by typing or the wheel over the
    // closed list, so only a choice made in the open popup moves on from here.
    if (!m_listOpened)
        return;
    m_listOpened = false;
    chosenList_Validate();
}

// ---- The floating editors ----------------------------------------------------------------

void frmexammarkentry::PlaceEditor(QWidget *editor, int row, int column)
{
    // Rows outside the grid get no editor, nor does a row without a name, such as the trailing
    // empty row, except in the name column.
    if (row < 0 || row >= msgDetails->rowCount())
        return;
    if (cell(row, colName).trimmed().isEmpty() && column != colName)
        return;
    HideEditors();
    placeOver(msgDetails, editor, row, column);
    const QString text = cell(row, column).trimmed();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        const QSignalBlocker blocker(box);
        // Set with signals blocked; a text the list lacks falls back to index 0, the blank entry.
        const int i = box->findText(text.isEmpty() ? QStringLiteral(" ") : text);
        box->setCurrentIndex(i >= 0 ? i : 0);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // Set quietly so the mark rule does not run and rewrite the cell, then selected so that
        // the first key typed replaces it.
        quietly([&] { edit->setText(text); });
        screenkit::SelectText(edit);
    }
    showEditor(editor);
}

void frmexammarkentry::ComputeAverage()
{
    // Only data rows are averaged; MarkAverage also gets the mode and, for subject mode, the
    // subject's limit and maximum mark.
    const QList<MarkRow> rows = gridRows().mid(0, qMax(0, dataRows()));
    txtaverageMark->setText(MarkAverage(
        rows, bySubject(), common::LeadingNumber(txtmaximumallowed->text()), mdblMaximumMark));
}

void frmexammarkentry::msgDetails_Click(int row, int column)
{
    HideEditors();
    // Cells open editors only while Save is enabled, that is, while adding or editing.
    if (!cmdSave->isEnabled())
        return;
    QComboBox *list = chosenList();
    // A mark needs a subject or student to belong to: without one the clerk is told which to
    // choose and, where it can take focus, sent to that list.
    if (!IsChosen(list)) {
        platform::MsgBox(bySubject() ? QStringLiteral("Select Subject Name")
                                     : QStringLiteral("Select Student Name"));
        if (list->isEnabled() && list->isVisible())
            list->setFocus();
        return;
    }
    if (column == colMark)
        PlaceEditor(txtmarkobtained, row, colMark);
    else if (column == colPresence)
        PlaceEditor(cboPresentAbsent, row, colPresence);
}

void frmexammarkentry::txtmarkobtained_Change()
{
    const int row = msgDetails->currentRow();
    if (row < 0)
        return;
    const double mark = common::LeadingNumber(txtmarkobtained->text());
    // The limit is the chosen subject's in subject mode and the row's own hidden value in student
    // mode; maximumText is the form of it the refusal message shows.
    const double maximum = bySubject() ? common::LeadingNumber(txtmaximumallowed->text())
                                       : common::LeadingNumber(cell(row, colMaximumAllowed));
    const QString maximumText
        = bySubject() ? txtmaximumallowed->text().trimmed() : common::PlainNumber(maximum);
    // The refusal is checked before the cell is written, so a refused mark never reaches the grid.
    if (const auto refusal = TypedMarkRefusal(mark, cell(row, colPresence), maximum, maximumText)) {
        platform::MsgBox(*refusal);
        // Emptying the editor runs this rule again, which writes 0 into the cell.
        txtmarkobtained->clear();
        return;
    }
    setCell(row, colMark, common::PlainNumber(mark));
    // The digit and size check comes after the cell is written; when it refuses, clearing the
    // editor runs this rule again and rewrites the cell.
    if (screenkit::CheckMarkLimit(
            txtmarkobtained, 2, kHighestMark, QStringLiteral("Mark Obtained"))) {
        txtmarkobtained->clear();
        return;
    }
    ComputeAverage();
}

void frmexammarkentry::moveOnFrom(int row)
{
    // The last data row hands focus to Save: with 30 data rows, leaving row 29 reaches Save, while
    // leaving row 5 opens the editor on row 6.
    if (row >= dataRows() - 1) {
        cmdSave->setFocus();
        return;
    }
    // NoUpdate moves the current row without touching the selection, so currentRow(), which the
    // editors write to, follows the move.
    msgDetails->setCurrentCell(row + 1, colMark, QItemSelectionModel::NoUpdate);
    PlaceEditor(txtmarkobtained, row + 1, colMark);
}

void frmexammarkentry::txtmarkobtained_Enter()
{
    // The row is read before the editors are hidden.
    const int row = msgDetails->currentRow();
    HideEditors();
    if (row < 0)
        return;
    const double mark = common::LeadingNumber(txtmarkobtained->text());
    setCell(row, colMark, common::PlainNumber(mark));
    // Any mark other than zero marks the row Present and moves on without asking.
    if (mark != 0) {
        ComputeAverage();
        setCell(row, colPresence, present());
        moveOnFrom(row);
        return;
    }
    // A zero mark is followed by the choice of present or absent.
    PlaceEditor(cboPresentAbsent, row, colPresence);
}

void frmexammarkentry::cboPresentAbsent_Click()
{
    // A click on the blank entry is refused; otherwise the cell is set and the average recomputed
    // without moving to the next row.
    const QString text = cboPresentAbsent->currentText();
    if (text.trimmed().isEmpty()) {
        platform::MsgBox(QString::fromLatin1(kSelectPresence));
        return;
    }
    setCell(msgDetails->currentRow(), colPresence, text);
    ComputeAverage();
}

void frmexammarkentry::cboPresentAbsent_Enter()
{
    const int row = msgDetails->currentRow();
    const QString text = cboPresentAbsent->currentText();
    // Only entries beginning with P or A pass, so the blank entry is refused.
    if (!text.startsWith(QLatin1Char('P')) && !text.startsWith(QLatin1Char('A'))) {
        platform::MsgBox(QStringLiteral("Select Present/Absent "));
        return;
    }
    // Absent with a mark above zero is refused and the mark editor reopens on the same row: a row
    // holding 12 cannot be made Absent until the mark is cleared.
    if (text == QLatin1String("Absent") && common::LeadingNumber(cell(row, colMark)) > 0) {
        platform::MsgBox(QString::fromLatin1(kAbsentMark));
        PlaceEditor(txtmarkobtained, row, colMark);
        return;
    }
    HideEditors();
    setCell(row, colPresence, text);
    ComputeAverage();
    moveOnFrom(row);
}

// ---- Keys and leaving a control ------------------------------------------------------------

bool frmexammarkentry::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Returns true when the key is handled here, so it goes no further.
    const bool enter = screenkit::IsEnterKey(event);
    const bool tab = event->key() == Qt::Key_Tab;

    if (control == dbcStudent || control == dbcSubject) {
        // Without stored marks, Enter or Tab leaves the list straight for the first mark; with
        // stored marks Enter only moves focus on, and leaving the list asks the question in
        // chosenList_Validate.
        if (!mblnMarksExist && (enter || tab)) {
            PlaceEditor(txtmarkobtained, 0, colMark);
            return true;
        }
        if (mblnMarksExist && enter) {
            focusNextChild();
            return true;
        }
        // A key typed into the closed list chooses there; Enter moves on.
        m_listOpened = false;
        return false;
    }
    // Tab in a grid editor moves on to the next cell, as Enter does.
    if (tabMovesOn(control, event))
        return true;
    if (control == txtmarkobtained) {
        if (!enter)
            return false;
        txtmarkobtained_Enter();
        return true;
    }
    if (control == cboPresentAbsent) {
        if (enter) {
            // Enter with the blank entry is swallowed and the editor stays open.
            if (!cboPresentAbsent->currentText().trimmed().isEmpty())
                cboPresentAbsent_Enter();
            return true;
        }
        const int key = event->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape
            || key == Qt::Key_F1)
            return false;
        // Letters choose an entry by its first letter; the arrows are dropped.
        const QString text = event->text();
        return text.size() != 1 || common::AlphaKeyPress(text.at(0).unicode()) == 0;
    }
    if (!enter)
        return false;
    // Enter on exam or class only moves on; the selection handlers have already run on the change.
    if (control == dbcExam || control == cboClass) {
        focusNextChild();
        return true;
    }
    if (control == cboDivision) {
        if (IsChosen(cboDivision)) {
            bySubject() ? Optsubject_Click() : Optstudent_Click();
            // Straight on to the subject (or student) list, where the first
            // letter typed chooses: the mode buttons keep the mode built.
            QComboBox *list = chosenList();
            if (list->isVisible() && list->isEnabled())
                list->setFocus(Qt::TabFocusReason);
            else
                focusNextChild();
        }
        // Enter on an empty division is swallowed and the focus stays there.
        return true;
    }
    // Enter on a mode button not chosen yet (Shift+Tab from the subject
    // list reaches Studentwise) chooses it as a click does: its list is
    // built before the focus goes there.
    if (control == Optstudent) {
        if (!Optstudent->isChecked())
            Optstudent->click();
        dbcStudent->show();
        dbcSubject->hide();
        dbcStudent->setFocus();
        return true;
    }
    if (control == Optsubject) {
        if (!Optsubject->isChecked())
            Optsubject->click();
        dbcSubject->setFocus();
        return true;
    }
    // Enter on any other control goes to pressButton.
    return pressButton(control);
}

bool frmexammarkentry::eventFilter(QObject *watched, QEvent *event)
{
    // A button pressed by its access key leaves the focus where it is, so
    // the student or subject list would never be left and its question about
    // existing marks never asked: Save would then write the set a second
    // time. Leave the list first, as a click does; a refused move presses
    // nothing.
    if (event->type() == QEvent::Shortcut && qobject_cast<QAbstractButton *>(watched)
        && QApplication::focusWidget() == chosenList() && chosenList_Validate())
        return true;
    // Going into either list hides the floating editors so none stays over the grid while a set is
    // chosen.
    if (event->type() == QEvent::FocusIn && (watched == dbcStudent || watched == dbcSubject))
        HideEditors();
    if (event->type() == QEvent::Show && watched == chosenList()->view())
        m_listOpened = true;
    // The wheel over the closed list chooses there, as a key typed into it.
    if (event->type() == QEvent::Wheel && watched == chosenList())
        m_listOpened = false;
    // Leaving a control is ignored while m_quiet is set, so the program's own focus moves during
    // refills run none of these rules.
    if (!m_quiet && leftWithinScreen(event)) {
        if (watched == chosenList()) {
            chosenList_Validate();
        } else if (watched == cboDivision) {
            QTimer::singleShot(0, this, [this] {
                // Division emptied: both lists are cleared with their handlers blocked.
                if (!IsChosen(cboDivision)) {
                    const QSignalBlocker students(dbcStudent);
                    const QSignalBlocker subjects(dbcSubject);
                    dbcStudent->clear();
                    dbcSubject->clear();
                } else if (Frame1->isEnabled() && m_builtFor != builtKey()) {
                    // The grid is built again for the mode that is shown,
                    // when it was not built for this division yet. A build
                    // that is current is left alone: keys typed quickly
                    // after Enter reach the subject or student list before
                    // this runs, and a second build would empty the choice
                    // they made.
                    bySubject() ? Optsubject_Click() : Optstudent_Click();
                }
            });
        } else if (watched == cmdAddExam) {
            // Leaving Add Exam reloads the exam list, so an exam added in the master form it
            // opened is listed; the choice is blanked first.
            ChooseBlank(dbcExam);
            LoadExams();
        }
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- The buttons ---------------------------------------------------------------------------

void frmexammarkentry::cmdNew_Click()
{
    // Each of New, Edit and Delete first asks the privilege for its own letter: N, E and X.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    setState(State::Adding);
    dbcSubject->show();
    dbcStudent->hide();
    // The empty grid's first row is numbered so the new set starts at serial 1.
    setCell(0, colSlNo, QStringLiteral("1"));
    // New, disabled now, would hand the focus on to Cancel.
    dbcExam->setFocus();
}

void frmexammarkentry::cmdEdit_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    // Viewing keeps the selection open: a list emptied since leaves no set to
    // edit, and Editing closes the lists that Save would send the user to.
    if (selectionRefused())
        return;
    // The flag decides whether Save updates a set and whether it ends by clearing the screen.
    mblnEditMode = true;
    setState(State::Editing);
    cmdSave->setFocus();
}

void frmexammarkentry::cmdCancel_Click()
{
    // Quietly, so none of the selection handlers runs while the lists are refilled and the
    // controls cleared.
    quietly([this] {
        screenkit::blankList(cboDivision);
        LoadExamList(dbcExam);
        screenkit::fillList(cboClass, classes::ClassList(), true);
        screenkit::ClearControls(this);
        const QSignalBlocker students(dbcStudent);
        const QSignalBlocker subjects(dbcSubject);
        dbcStudent->clear();
        dbcSubject->clear();
    });
    // setChecked alone does not run the mode handler, so the subject layout is set directly.
    Optsubject->setChecked(true);
    setSubjectLayout();
    mblnMarksExist = false;
    mdblMaximumMark = 0;
    m_shown = {};
    // With the build key gone, the next division chosen always builds again.
    m_builtFor.clear();
    txtaverageMark->setText(QStringLiteral(" "));
    mblnEditMode = false;
    setState(State::Idle);
    HideEditors();
    cmdNew->setFocus();
}

void frmexammarkentry::cmdExit_Click()
{
    if (!screenkit::ConfirmExit(QString::fromLatin1(kExitCaption)))
        return;
    Unload();
    screenkit::RefreshBackground();
}

void frmexammarkentry::cmdAddExam_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmexamnamemaster"));
}

// The exam, class, division and the subject or student of the set: the
// first one missing is named and its list gets the focus.
bool frmexammarkentry::selectionRefused()
{
    // The choices are tested in order and the first missing one is named: with exam and class
    // chosen but no division, the message is Select Division, focus goes there and true is
    // returned.
    const struct
    {
        QComboBox *list;
        const char *message;
    } choices[] = { { dbcExam, "Select Exam Name" }, { cboClass, "Select Class" },
        { cboDivision, "Select Division" },
        { chosenList(), bySubject() ? "Select Subject Name" : "Select Student Name" } };
    for (const auto &choice : choices) {
        if (!IsChosen(choice.list)) {
            platform::MsgBox(QString::fromLatin1(choice.message));
            choice.list->setFocus();
            return true;
        }
    }
    return false;
}

void frmexammarkentry::cmdSave_Click()
{
    HideEditors();
    if (selectionRefused())
        return;

    // The counts are read from the database at Save, not taken from the grid, so a division
    // emptied since it was chosen is caught.
    const classes::AllotmentSet division { ChosenCode(cboClass), ChosenCode(cboDivision),
        common::gintAcademicYearCode };
    common::DbResult readError;
    const auto placed = students::CountDivisionStudents(
        division.academicYear, division.classCode, division.divisionCode, &readError);
    // Subjects are counted only once the student count was read; either failure shows readError's
    // text as critical.
    const auto subjects
        = placed ? classes::CountAllottedSubjects(division, &readError) : std::nullopt;
    if (!placed || !subjects) {
        platform::MsgBox(readError.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    if (*placed == 0) {
        // With no student placed, the student choice is blanked without running its handler.
        const QSignalBlocker blocker(dbcStudent);
        ChooseBlank(dbcStudent);
        platform::MsgBox(QString::fromLatin1(kNoAdmission));
        return;
    }
    if (*subjects == 0) {
        platform::MsgBox(QString::fromLatin1(kNoAllotment));
        return;
    }

    const QList<MarkRow> rows = gridRows();
    // All rows are checked; a refusal about an absent mark only shows its message, any other opens
    // the editor at the row and column it names.
    if (const auto refusal = CheckMarkSet(rows)) {
        platform::MsgBox(refusal->message);
        if (refusal->message == QLatin1String(kAbsentMark))
            return;
        PlaceEditor(refusal->column == colPresence ? static_cast<QWidget *>(cboPresentAbsent)
                                                   : static_cast<QWidget *>(txtmarkobtained),
            refusal->row, refusal->column);
        return;
    }

    // Mode and edit flag are taken before any message or reload can change them.
    const bool editing = mblnEditMode;
    const bool subjectSet = bySubject();
    const MarkSetKey key = chosenSet();
    QList<MarkSetRow> named;
    // Rows with no name, the trailing one included, are left out; each kept row keeps its grid
    // index so a refusal can point back at it, with its code, mark and the first letter of its
    // presence.
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).name.trimmed().isEmpty())
            continue;
        named.append({ r, int(common::LeadingNumber(cell(r, colCode))),
            common::LeadingNumber(rows.at(r).mark), rows.at(r).presence.left(1) });
    }
    const MarkSetSave save
        = SaveMarkSet(common::gobjConnection(), key, named, editing, common::gintUserCode, m_shown);
    const common::DbResult &result = save.result;
    // A successful call can still come back refused: the subject is no longer allotted, or the
    // stored limit is put on screen and the mark on the refused row is weighed against it.
    if (result && save.refusal) {
        const marks::AllotmentRefusal &stale = *save.refusal;
        if (stale.kind == marks::AllotmentRefusal::Kind::NotAllotted) {
            platform::MsgBox(QString::fromLatin1(kNoAllotment));
            return;
        }
        // The limit shown follows the stored one, so the next mark typed is
        // weighed against it.
        const QString maximum = common::PlainNumber(stale.maximumAllowed);
        if (subjectSet)
            txtmaximumallowed->setText(maximum);
        else
            setCell(stale.gridRow, colMaximumAllowed, maximum);
        const MarkRow &row = rows.at(stale.gridRow);
        platform::MsgBox(TypedMarkRefusal(
            common::LeadingNumber(row.mark), row.presence, stale.maximumAllowed, maximum)
                             .value_or(QString()));
        PlaceEditor(txtmarkobtained, stale.gridRow, colMark);
        return;
    }
    // A successful call can also report students gone from the division; their rows are taken out
    // and nothing is stored.
    if (result && !save.studentsGone.isEmpty()) {
        takeOutStudentsGone(save.studentsGone);
        return;
    }
    if (!result) {
        // A failed save shows the result together with the text naming marks already entered for
        // the mode.
        screenkit::showSaveFailure(result,
            subjectSet ? QStringLiteral("Marks Are Already Entered For This Subject")
                       : QStringLiteral("Marks Are Already Entered For This Student"));
        return;
    }
    platform::MsgBox(editing ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    // After an update the screen is cleared; after a new set the clerk may go on with the same
    // exam, class and division.
    if (editing) {
        cmdCancel_Click();
        return;
    }
    if (platform::MsgBox(
            QStringLiteral("Do You Want To Enter Marks For The Same 'Exam-Class-Division' ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        == platform::MsgAnswer::Yes) {
        // The lists and the grid's rows as the division holds them now, for
        // the next set: students placed and subjects allotted meanwhile.
        bySubject() ? Optsubject_Click() : Optstudent_Click();
        chosenList()->setFocus();
        return;
    }
    cmdCancel_Click();
}

// Nothing was written: the set as typed names students another workstation
// has since moved out of the class-division. By subject their rows go and
// the marks typed for the others stay for a second Save; by student the
// whole set was his.
void frmexammarkentry::takeOutStudentsGone(const QList<int> &codes)
{
    // Student mode ends the whole set, since the student himself is gone; editing clears the
    // screen, adding rebuilds the lists.
    HideEditors();
    if (!bySubject()) {
        platform::MsgBox(
            QStringLiteral("The Selected Student Is No Longer In The Selected Class-Division. "
                           "Nothing Is Saved"));
        if (mblnEditMode) {
            cmdCancel_Click();
            return;
        }
        // The lists and the grid as the class-division holds them now.
        Optstudent_Click();
        dbcStudent->setFocus();
        return;
    }
    QStringList names;
    // Rows are removed from the bottom up so no removal shifts a row yet to be checked, and names
    // are prepended so they read in grid order: codes on rows 2 and 5 remove row 5, then row 2.
    for (int r = dataRows() - 1; r >= 0; --r) {
        if (!codes.contains(int(common::LeadingNumber(cell(r, colCode)))))
            continue;
        names.prepend(cell(r, colName).trimmed());
        removeRow(r);
    }
    // The serial numbers are rewritten so they stay 1 to dataRows after rows are taken out.
    for (int r = 0; r < dataRows(); ++r)
        setCell(r, colSlNo, QString::number(r + 1));
    ComputeAverage();
    platform::MsgBox(QStringLiteral("These Students Are No Longer In The Selected Class-Division: ")
        + names.join(QStringLiteral(", "))
        + QStringLiteral(". Their Rows Are Taken Out. Nothing Is Saved; Save Again"));
    cmdSave->setFocus();
}

void frmexammarkentry::cmdDelete_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("X")))
        return;
    if (selectionRefused())
        return;
    if (platform::MsgBox(QStringLiteral("Do You Want To Delete This 'Classwise Mark Entry' ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // The mode is read before cmdCancel_Click, which switches back to subject mode, so the message
    // names the mode deleted.
    const bool subjectSet = bySubject();
    int deleted = 0;
    // The shown codes and snapshot let the delete be refused when the set has changed since it was
    // shown.
    const common::DbResult result
        = DeleteMarkSet(common::gobjConnection(), chosenSet(), shownCodes(), m_shown, &deleted);
    if (!result) {
        // A set changed on another workstation since it was shown stays
        // on the screen as shown, for the user to view it again.
        screenkit::showDeleteFailure(result);
        return;
    }
    // The screen is cleared before either message, so what follows it is only the result.
    cmdCancel_Click();
    // The set viewed may hold no stored mark: another subject or student
    // picked while viewing.
    if (deleted == 0) {
        platform::MsgBox(subjectSet ? QStringLiteral("Marks Are Not Entered For This Subject")
                                    : QStringLiteral("Marks Are Not Entered For This Student"));
        return;
    }
    platform::MsgBox(QStringLiteral("Record Deleted"));
}

} // namespace marks
