/*
 * Rank card screen. The user ticks exams, picks a class and division, ticks students and chooses
 * whether subjects not taken for rank are shown. Click Here To Proceed fills a RankCardRequest,
 * runs RankCardBuilder and lays the rows into the grid msgDetails. Export turns that grid into a
 * sheet of one card per student through RankCardSheet. Changing the exams, class or students
 * clears the grid and disables Export. m_quiet is raised whenever the code itself changes a list
 * or combo, so the item and index handlers ignore those changes. A student whose mark count
 * differs from the class's subject count in a ticked exam carries a leading marker and cannot be
 * ticked.
 */
#include "reports/frmRankCardPrinting.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "platform/MessageService.h"
#include "reports/RankCardQueries.h"
#include "reports/ReportWidgets.h"
#include "screenkit/ExcelExport.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/Lists.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

using reports::addCheckItem;
using reports::makeCheckList;
using reports::tickedCodes;

namespace {

const char kFormName[] = "frmRankCardPrinting";

// The five fixed columns of the card grid; their padded captions are the
// heading texts of row 0.
const QStringList kFixedCaptions = { QStringLiteral("Exam Name") + QString(28, QLatin1Char(' ')),
    QStringLiteral("Student Name") + QString(66, QLatin1Char(' ')),
    QStringLiteral("Admission No") + QString(4, QLatin1Char(' ')),
    QStringLiteral("Class") + QString(3, QLatin1Char(' ')), QStringLiteral("Division") };
// Exam, student, admission number, class and division. Subject columns start at index 5, and
// ClearMSGrid cuts the grid back to these five.
constexpr int kFixedColumns = 5;
constexpr int kSubjectColumnWidth = 64;

// The student's code rides with his name in the grid, so that his card
// takes his rows and only his.
constexpr int kStudentCodeRole = Qt::UserRole;

// Prefix of a student whose mark entry is incomplete. setTicks and LstStudents_ItemCheck recognise
// him by the leading '.', and unmarked names get two spaces so all names line up.
const char kMarkedStudent[] = ". ";

// Sheet layout of a card.
constexpr int kCardColumns = 11;
// Measured from a card's running row T: the subject table heading is at T + 12, the signature at T
// + 22 after the last exam row, and the next card starts 25 rows on. The title and label lines are
// merged across kCardColumns columns.
constexpr int kTableOffset = 12;
constexpr int kSignatureOffset = 22;
constexpr int kNextCard = 25;
const char kSignatureLine[] = " Principal:                   Class Teacher:                  "
                              "Parents/Guardian:";

void putCell(QTableWidget *grid, int row, int column, const QString &text, Qt::Alignment align)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    // Column 0 takes the button colour, so the exam names read as a fixed column.
    if (column == 0)
        item->setBackground(grid->palette().button()); // the fixed column
    grid->setItem(row, column, item);
}

// Excel's auto-fit of every column: as wide as its longest text outside
// merged blocks; a column with no such text keeps the standard width.
void autoFitColumns(platform::SheetModel &sheet)
{
    // Widths are text lengths in characters plus 2, so a column whose longest unmerged text has 14
    // characters gets width 16. Merged cells are skipped so that a long school name spread over
    // the title block does not widen column 1.
    QMap<int, int> longest;
    sheet.forEachCell([&](int row, int column, const platform::SheetCell &cell) {
        if (cell.text.isEmpty() || sheet.mergeAt(row, column))
            return;
        longest[column] = qMax(longest.value(column), int(cell.text.size()));
    });
    for (auto it = longest.constBegin(); it != longest.constEnd(); ++it)
        sheet.setColumnWidth(it.key(), it.value() + 2);
}

int studentOfRow(const QTableWidget *grid, int gridRow)
{
    // Row numbers here run one above the table's: gridRow 2 reads table row 1, the first card row
    // after the hidden code row. A missing item gives student 0.
    const QTableWidgetItem *item = grid->item(gridRow - 1, 1);
    return item ? item->data(kStudentCodeRole).toInt() : 0;
}

} // namespace

// lastRow is the grid's row count and lastCol its last column index. i runs from 2 to lastRow - 1
// in studentOfRow's numbering, which skips the hidden code row and the blank row at the end. With
// three card rows the grid has five rows, and i takes 2, 3 and 4.
platform::SheetModel RankCardSheet(const QTableWidget *grid, int lastRow, int lastCol)
{
    platform::SheetModel sheet;
    const auto text
        = [grid](int row, int column) { return screenkit::GridCellText(grid, row, column); };
    // Grid column 0 and the subject and result columns; the student's own
    // columns go into the card's header lines instead.
    QList<int> tableColumns { 0 };
    for (int j = kFixedColumns; j <= lastCol; ++j)
        tableColumns << j;

    // T is the running sheet row. Trace of a first card with two exams: H = 1, school lines in
    // rows 1 to 3, labels in rows 7 to 10, heading in row 12, exam rows 13 and 14, border down to
    // the empty row 15. The signature goes in row 25 (T = 3 plus 22), then T becomes 28, where the
    // next card's title starts.
    int T = 0;
    // A card is the run of consecutive rows of one student, whatever the
    // number of exams he has rows for.
    for (int i = 2; i <= lastRow - 1;) {
        const int student = studentOfRow(grid, i);
        // The first card starts at sheet row 1 rather than 0; later cards start at T itself.
        const int H = (T == 0) ? 1 : T;

        const QString school[3] = { common::gstrHeaderSchoolName, common::gstrHeaderAddress,
            common::gstrHeaderCityLine };
        for (int k = 0; k < 3; ++k)
            sheet.setText(H + k, 1, school[k]);
        // Rows H to H + 4 are merged across the card, though only the first three carry text, and
        // only those three are centred.
        for (int row = H; row <= H + 4; ++row)
            sheet.merge({ row, 1, row, kCardColumns });
        for (int row = H; row <= H + 2; ++row)
            for (int column = 1; column <= lastCol + 1; ++column)
                sheet.style(row, column).centred = true;

        const QString labels[4] = { QStringLiteral(" Student Name : "),
            QStringLiteral("  Admission No : "), QStringLiteral("               Class : "),
            QStringLiteral("           Division : ") };
        for (int k = 0; k < 4; ++k) {
            // Takes the student name, admission number, class and division from the card's first
            // row, grid columns 1 to 4.
            sheet.setText(H + 6 + k, 1, labels[k] + text(i, 1 + k));
            sheet.merge({ H + 6 + k, 1, H + 6 + k, kCardColumns });
            for (int column = 1; column <= lastCol + 1; ++column)
                sheet.style(H + 6 + k, column).left = true;
        }

        const int tableTop = T + kTableOffset;
        for (int c = 0; c < tableColumns.size(); ++c)
            sheet.setText(tableTop, c + 1, text(0, tableColumns.at(c)).trimmed());
        ++T;
        // The inner loop moves i on as well, so the outer loop resumes at the next student's first
        // row.
        for (; i <= lastRow - 1 && studentOfRow(grid, i) == student; ++i) {
            for (int c = 0; c < tableColumns.size(); ++c)
                sheet.setText(T + kTableOffset, c + 1, text(i, tableColumns.at(c)).trimmed());
            ++T;
        }
        // The bordered block ends one empty row below the last exam row.
        for (int row = tableTop; row <= T + kTableOffset; ++row)
            for (int column = 1; column <= tableColumns.size(); ++column)
                sheet.style(row, column).border = true;

        sheet.setText(T + kSignatureOffset, 1, QString::fromLatin1(kSignatureLine));
        sheet.merge({ T + kSignatureOffset, 1, T + kSignatureOffset, kCardColumns });
        T += kNextCard;
    }

    for (int row = 1; row <= lastRow + 4; ++row)
        sheet.style(row, 1).vcentred = true;
    // Auto-fit looks only at text lengths, so applying bold afterwards does not change the widths.
    autoFitColumns(sheet);
    for (int row = 1; row <= T; ++row)
        for (int column = 1; column <= lastCol + 1; ++column)
            sheet.style(row, column).bold = true;
    return sheet;
}

frmRankCardPrinting::frmRankCardPrinting(QWidget *parent)
    : screenkit::ChildForm(QString::fromLatin1(kFormName), parent)
{
    setWindowTitle(QStringLiteral("Rank Card"));
    setHelpTopic(22);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 10);
    layout->setSpacing(8);

    // The toolbar strip has no commands; it is kept out of sight.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->hide();

    // The widgets must exist before the tab order and the connections refer to them.
    buildSelectionFrame(layout);
    buildLegend(layout);
    buildGrid(layout);
    buildButtons(layout);

    setTabOrder(Lstexamnames, chkSelectExamName);
    setTabOrder(chkSelectExamName, cboClass);
    setTabOrder(cboClass, cboDivision);
    setTabOrder(cboDivision, LstStudents);
    setTabOrder(LstStudents, chkSelectStudents);
    setTabOrder(chkSelectStudents, Optsubjectdisplayno);
    setTabOrder(Optsubjectdisplayno, Optsubjectdisplayyes);
    setTabOrder(Optsubjectdisplayyes, cmdView);
    setTabOrder(cmdView, cmdExport);
    setTabOrder(cmdExport, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);

    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    fraMain->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdExit->setEnabled(true);
    // Print stays hidden and disabled; Export waits for a successful view.
    cmdPrint->setEnabled(false);
    cmdExport->setEnabled(false);
    LoadExams();
    LoadClasses();
    resize(1040, 680);
}

// ---- Building the screen ------------------------------------------------------------

void frmRankCardPrinting::buildSelectionFrame(QVBoxLayout *layout)
{
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    // Three columns: exams on the left; class, division, subject option and the proceed button in
    // the middle; students on the right, where the spare width goes.
    auto *selection = new QGridLayout(fraMain);
    selection->setHorizontalSpacing(16);

    auto *examLabel = new QLabel(QStringLiteral("Exam Name :"), fraMain);
    examLabel->setObjectName(QStringLiteral("Label1"));
    Lstexamnames = makeCheckList(QStringLiteral("Lstexamnames"), fraMain);
    Lstexamnames->setMinimumWidth(200);
    Lstexamnames->setFixedHeight(150);
    chkSelectExamName = new QCheckBox(QStringLiteral("Select All"), fraMain);
    chkSelectExamName->setObjectName(QStringLiteral("chkSelectExamName"));
    selection->addWidget(examLabel, 0, 0);
    selection->addWidget(Lstexamnames, 1, 0, 3, 1);
    selection->addWidget(chkSelectExamName, 4, 0);

    auto *choice = new QGridLayout;
    auto *classLabel = new QLabel(QStringLiteral("Class  :"), fraMain);
    classLabel->setObjectName(QStringLiteral("Label2"));
    cboClass = new QComboBox(fraMain);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setMinimumWidth(110);
    auto *divisionLabel = new QLabel(QStringLiteral("Division :"), fraMain);
    divisionLabel->setObjectName(QStringLiteral("Label3"));
    cboDivision = new QComboBox(fraMain);
    cboDivision->setObjectName(QStringLiteral("cboDivision"));
    cboDivision->setMinimumWidth(110);
    choice->addWidget(classLabel, 0, 0);
    choice->addWidget(cboClass, 0, 1);
    choice->addWidget(divisionLabel, 1, 0);
    choice->addWidget(cboDivision, 1, 1);
    choice->setColumnStretch(2, 1);
    selection->addLayout(choice, 1, 1);

    Frame1 = new QGroupBox(fraMain);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *options = new QVBoxLayout(Frame1);
    Optsubjectdisplayno = new QRadioButton(
        QStringLiteral("Don't Display The Subject(s) Which Is Not Taken For Rank"), Frame1);
    Optsubjectdisplayno->setObjectName(QStringLiteral("Optsubjectdisplayno"));
    Optsubjectdisplayyes = new QRadioButton(QStringLiteral("Display All Subject(s)"), Frame1);
    Optsubjectdisplayyes->setObjectName(QStringLiteral("Optsubjectdisplayyes"));
    // The screen starts with only the subjects taken for rank, so allSubjects is false until the
    // other option is picked.
    Optsubjectdisplayno->setChecked(true);
    options->addWidget(Optsubjectdisplayno);
    options->addWidget(Optsubjectdisplayyes);
    selection->addWidget(Frame1, 2, 1);

    cmdView = screenkit::makeButton(
        QStringLiteral("cmdView"), QStringLiteral("Clic&k Here To Proceed"), fraMain);
    selection->addWidget(cmdView, 3, 1, Qt::AlignLeft | Qt::AlignBottom);

    auto *studentLabel = new QLabel(QStringLiteral("Students :"), fraMain);
    studentLabel->setObjectName(QStringLiteral("Label6"));
    LstStudents = makeCheckList(QStringLiteral("LstStudents"), fraMain);
    LstStudents->setMinimumWidth(260);
    LstStudents->setFixedHeight(150);
    chkSelectStudents = new QCheckBox(QStringLiteral("Select All"), fraMain);
    chkSelectStudents->setObjectName(QStringLiteral("chkSelectStudents"));
    selection->addWidget(studentLabel, 0, 2);
    selection->addWidget(LstStudents, 1, 2, 3, 1);
    selection->addWidget(chkSelectStudents, 4, 2);
    selection->setColumnStretch(2, 1);
    layout->addWidget(fraMain);
}

void frmRankCardPrinting::buildLegend(QVBoxLayout *layout)
{
    // The legend of the student marker: a red point inside the brackets.
    Label4 = new QLabel(QStringLiteral("Note :") + QString(53, QLatin1Char(' '))
            + QStringLiteral("[   ] Denotes Marks Are Not Entered "),
        this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(QStringLiteral("."), Label4);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    Label5->setStyleSheet(QStringLiteral("color: red;"));
    // The dot's position comes from measuring the legend up to two characters past '[', so it
    // lands inside the brackets whatever the font. The minimum width keeps the whole legend on
    // view.
    const QString beforeDot = Label4->text().left(Label4->text().indexOf(QLatin1Char('[')) + 2);
    Label5->move(Label4->fontMetrics().horizontalAdvance(beforeDot) - 1, -2);
    Label4->setMinimumWidth(Label4->fontMetrics().horizontalAdvance(Label4->text()) + 8);
    layout->addWidget(Label4);
}

void frmRankCardPrinting::buildGrid(QVBoxLayout *layout)
{
    const QList<int> fixedWidths { 130, 220, 100, 60, 70 };
    msgDetails
        = screenkit::makeGrid(QStringLiteral("msgDetails"), kFixedCaptions, fixedWidths, this);
    msgDetails->setMinimumHeight(240);
    msgDetails->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Subject and result columns come and go; the fixed ones keep their widths.
    msgDetails->horizontalHeader()->setDefaultSectionSize(kSubjectColumnWidth);
    // The default size set above gives every added subject column 64; these calls then restore the
    // fixed columns' own widths.
    for (int c = 0; c < kFixedColumns; ++c)
        msgDetails->setColumnWidth(c, fixedWidths.at(c));
    msgDetails->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    msgDetails->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(msgDetails, 1);
}

void frmRankCardPrinting::buildButtons(QVBoxLayout *layout)
{
    // Print is created hidden and placed in the strip between Export and Cancel.
    cmdPrint = screenkit::makeButton(QStringLiteral("cmdPrint"), QStringLiteral("&Print"), this);
    cmdPrint->hide();
    const reports::ReportButtons strip = reports::makeReportButtons(this, { cmdPrint });
    Frame4 = strip.frame;
    cmdExport = strip.cmdExport;
    cmdCancel = strip.cmdCancel;
    cmdExit = strip.cmdExit;
    layout->addWidget(Frame4);
    setCancelButton(cmdExit);
}

void frmRankCardPrinting::connectHandlers()
{
    // Each list and combo handler checks m_quiet, so refills and ticks made by the code do not
    // restart the class choice or clear the grid.
    connect(cboClass, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet)
            cboClass_Click();
    });
    connect(cboDivision, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet)
            cboDivision_Click();
    });
    connect(Lstexamnames, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_quiet)
            Lstexamnames_Click(item);
    });
    connect(LstStudents, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_quiet)
            return;
        // ItemCheck runs before Click, so a marked student whose tick it takes back is then seen
        // as unticked and turns Select All off.
        LstStudents_ItemCheck(item);
        LstStudents_Click(item);
    });
    // The Select All boxes are not guarded by m_quiet; their handlers rely on the skip flags
    // instead.
    connect(chkSelectExamName, &QCheckBox::toggled, this,
        &frmRankCardPrinting::chkSelectExamName_Click);
    connect(chkSelectStudents, &QCheckBox::toggled, this,
        &frmRankCardPrinting::chkSelectStudents_Click);
    // Switching options toggles both buttons, and only the one turning on clears the grid, so the
    // grid is cleared once.
    for (QRadioButton *option : { Optsubjectdisplayno, Optsubjectdisplayyes })
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ClearMSGrid();
        });
    connect(cmdView, &QPushButton::clicked, this, &frmRankCardPrinting::cmdView_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmRankCardPrinting::cmdExport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRankCardPrinting::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmRankCardPrinting::cmdExit_Click);
}

void frmRankCardPrinting::Form_Activate()
{
    // Sets the main window's caption when there is a main window.
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setMainCaption(common::gstrMainCaption);
}

bool frmRankCardPrinting::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Returns true when it handled the Enter key.
    if (!screenkit::IsEnterKey(event))
        return false;
    // Enter on a chosen class loads its divisions and moves focus on; on a blank class or division
    // the key is swallowed and focus stays.
    if (control == cboClass) {
        if (!screenkit::listText(cboClass).trimmed().isEmpty()) {
            LoadDivisions();
            focusNextChild();
        }
        return true;
    }
    if (control == cboDivision) {
        if (!screenkit::listText(cboDivision).trimmed().isEmpty())
            focusNextChild();
        return true;
    }
    if (control == chkSelectExamName || control == chkSelectStudents || control == Lstexamnames
        || control == LstStudents || control == Optsubjectdisplayyes
        || control == Lstexamnames->viewport() || control == LstStudents->viewport()) {
        focusNextChild();
        return true;
    }
    return false;
}

// ---- Grid ----------------------------------------------------------------------------

void frmRankCardPrinting::ClearMSGrid()
{
    // Dropping the row count to 0 before setting it to 1 discards every item, including the hidden
    // code row's. The remaining row 0 is shown again, and columns go back to the fixed five.
    msgDetails->clearSpans();
    msgDetails->setColumnCount(kFixedColumns);
    msgDetails->setRowCount(0);
    msgDetails->setRowCount(1);
    msgDetails->setRowHidden(0, false);
}

// ---- Lists ---------------------------------------------------------------------------

void frmRankCardPrinting::LoadExams()
{
    QSqlQuery query = masters::ExamList();
    // Quiet while filling: each new checkable item emits itemChanged, which would otherwise run
    // Lstexamnames_Click. On a failed read, the half-filled list is emptied.
    m_quiet = true;
    Lstexamnames->clear();
    if (!screenkit::readRowsOrTell(query,
            [&] { addCheckItem(Lstexamnames, query.value(1).toString(), query.value(0).toInt()); }))
        Lstexamnames->clear();
    m_quiet = false;
}

void frmRankCardPrinting::LoadClasses()
{
    // The division combo is blanked first, since its entries belonged to the old class.
    screenkit::blankList(cboDivision);
    QSqlQuery query = classes::ClassList();
    if (query.lastError().isValid()) {
        screenkit::blankList(cboClass);
        screenkit::showEngineError(query);
        return;
    }
    screenkit::fillList(cboClass, std::move(query), true);
}

void frmRankCardPrinting::LoadDivisions()
{
    QSqlQuery query
        = classes::DivisionList(screenkit::boundCode(cboClass), classes::DivisionOrder::Code);
    if (query.lastError().isValid()) {
        screenkit::blankList(cboDivision);
        screenkit::showEngineError(query);
        return;
    }
    screenkit::fillList(cboDivision, std::move(query), true);
}

void frmRankCardPrinting::LoadStudents()
{
    // The list is cleared quietly; a blank class or division then returns, leaving it empty.
    m_quiet = true;
    LstStudents->clear();
    m_quiet = false;
    if (screenkit::listText(cboClass).trimmed().isEmpty()
        || screenkit::listText(cboDivision).trimmed().isEmpty())
        return;

    const QVariantMap where { { QStringLiteral("class"), screenkit::boundCode(cboClass) },
        { QStringLiteral("division"), screenkit::boundCode(cboDivision) },
        { QStringLiteral("year"), common::gintAcademicYearCode } };
    QSqlQuery students = common::prepared(
        QStringLiteral("SELECT a.StudentName, a.StudentCode FROM StudentMaster a "
                       "JOIN StudentClassDivision b ON a.StudentCode = b.StudentCode "
                       "WHERE b.ClassCode = :class AND b.DivisionCode = :division "
                       "AND b.AcademicYearCode = :year ORDER BY ")
            + common::dialect::studentOrder(
                QStringLiteral("a.StudentName"), QStringLiteral("a.StudentCode")),
        where);
    QList<QPair<int, QString>> placed;
    if (!screenkit::readRowsOrTell(students, [&] {
            placed.append({ students.value(1).toInt(), students.value(0).toString() });
        }))
        return;
    // Only exams ticked now count; with none ticked, no student is marked.
    const QList<int> exams = tickedCodes(Lstexamnames);

    m_quiet = true;
    for (const auto &[student, name] : std::as_const(placed)) {
        bool marked = false;
        // One pair of counts per student and exam: his marks in that exam against the subjects set
        // for the class and division. A difference in any ticked exam, such as 5 marks against 6
        // subjects, marks him and ends his checks. The two counts are single-row subqueries, so
        // the query gives one row unless it fails.
        for (int exam : exams) {
            QVariantMap values = where;
            values.insert(QStringLiteral("student"), student);
            values.insert(QStringLiteral("exam"), exam);
            QSqlQuery counts = common::prepared(
                QStringLiteral(
                    "SELECT m.MarkCount, s.SubjectCount FROM "
                    "(SELECT count(*) AS MarkCount FROM MarkMaster WHERE StudentCode = :student "
                    "AND ExamCode = :exam AND ClassCode = :class AND DivisionCode = :division "
                    "AND AcademicYearCode = :year) m, "
                    "(SELECT count(*) AS SubjectCount FROM ClassSubjectTeacher "
                    "WHERE ClassCode = :class AND DivisionCode = :division "
                    "AND AcademicYearCode = :year) s"),
                values);
            // A failed count ends the load with the students added so far and shows the engine's
            // error. m_quiet is lowered first so the list responds to ticks again.
            if (counts.lastError().isValid() || !counts.next()) {
                m_quiet = false;
                screenkit::showEngineError(counts);
                return;
            }
            if (counts.value(0).toInt() != counts.value(1).toInt()) {
                marked = true;
                break;
            }
        }
        addCheckItem(LstStudents,
            (marked ? QString::fromLatin1(kMarkedStudent) : QStringLiteral("  ")) + name, student);
    }
    m_quiet = false;
}

void frmRankCardPrinting::setTicks(QListWidget *list, bool ticked, bool skipMarked)
{
    m_quiet = true;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        // Ticking with skipMarked leaves marked students unticked; unticking covers every item.
        if (ticked && skipMarked && item->text().startsWith(QLatin1Char('.')))
            continue;
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_quiet = false;
}

// ---- Handlers ------------------------------------------------------------------------

void frmRankCardPrinting::cboClass_Click()
{
    // A new class discards the grid, the export and the student list. Select All for students is
    // turned off after the list is emptied, so there is nothing left for it to untick.
    ClearMSGrid();
    cmdExport->setEnabled(false);
    m_quiet = true;
    LstStudents->clear();
    m_quiet = false;
    chkSelectStudents->setChecked(false);
    LoadDivisions();
}

void frmRankCardPrinting::cboDivision_Click()
{
    ClearMSGrid();
    // A blank division leaves the student list as it was.
    if (screenkit::listText(cboDivision).trimmed().isEmpty())
        return;
    chkSelectStudents->setChecked(false);
    LoadStudents();
}

void frmRankCardPrinting::Lstexamnames_Click(QListWidgetItem *item)
{
    cmdExport->setEnabled(false);
    // The students' markers depend on the exams: a changed exam choice
    // starts the class choice again.
    m_quiet = true;
    // The class is reset quietly and cboClass_Click is called directly, so it runs even when the
    // index was already 0.
    cboClass->setCurrentIndex(cboClass->count() > 0 ? 0 : -1);
    m_quiet = false;
    cboClass_Click();
    // Unticking one exam raises the skip flag before Select All is turned off, so the box's
    // handler leaves the other exams ticked.
    if (item->checkState() != Qt::Checked) {
        mblnSkipExamSelectAll = true;
        chkSelectExamName->setChecked(false);
    }
    // The class combo is usable only while some exam is ticked.
    cboClass->setEnabled(!tickedCodes(Lstexamnames).isEmpty());
}

void frmRankCardPrinting::selectAll(QCheckBox *box, QListWidget *list, bool &skipFlag)
{
    // When an item handler turned the box off with the flag raised, the ticks are left alone. The
    // flag is lowered on the next pass that gets past this test. Example: all four exams ticked by
    // Select All, then exam 2 unticked; exams 1, 3 and 4 stay ticked.
    if (!box->isChecked() && skipFlag)
        return;
    skipFlag = false;
    // An empty list switches the box back off. That re-entry finds the box off with the flag
    // lowered and unticks nothing.
    if (list->count() == 0)
        box->setChecked(false);
    if (box->isChecked()) {
        // Ticking all students skips the marked ones.
        setTicks(list, true, list == LstStudents);
    } else {
        setTicks(list, false, false);
        // Unticking all exams also locks the class choice.
        if (list == Lstexamnames)
            cboClass->setEnabled(false);
    }
}

void frmRankCardPrinting::chkSelectExamName_Click()
{
    selectAll(chkSelectExamName, Lstexamnames, mblnSkipExamSelectAll);
}

void frmRankCardPrinting::chkSelectStudents_Click()
{
    selectAll(chkSelectStudents, LstStudents, mblnSkipStudentSelectAll);
}

void frmRankCardPrinting::LstStudents_ItemCheck(QListWidgetItem *item)
{
    // Acts only on a tick given to a marked student: the message names him and the tick is taken
    // back quietly.
    if (LstStudents->count() == 0 || item->checkState() != Qt::Checked
        || !item->text().startsWith(QLatin1Char('.')))
        return;
    platform::MsgBox(
        QStringLiteral("'Classwise Mark Entry' Is Not Made For This Student - ") + item->text(),
        platform::MsgButtons::OK, platform::MsgIcon::Information);
    m_quiet = true;
    item->setCheckState(Qt::Unchecked);
    m_quiet = false;
}

void frmRankCardPrinting::LstStudents_Click(QListWidgetItem *item)
{
    // Any change in the ticked students discards the built grid. Unticking one also turns Select
    // All off through the skip flag, without unticking the rest.
    ClearMSGrid();
    cmdExport->setEnabled(false);
    if (item->checkState() != Qt::Checked) {
        mblnSkipStudentSelectAll = true;
        chkSelectStudents->setChecked(false);
    }
}

void frmRankCardPrinting::cmdView_Click()
{
    // Each check shows its message and moves focus to the control to fix. The checks run in screen
    // order, so only the first missing choice is reported.
    const auto refuse = [](const char *text, QWidget *focus) {
        platform::MsgBox(
            QString::fromLatin1(text), platform::MsgButtons::OK, platform::MsgIcon::Information);
        focus->setFocus();
    };
    if (tickedCodes(Lstexamnames).isEmpty())
        return refuse("Select Exam Name(s)", Lstexamnames);
    if (screenkit::listText(cboClass).trimmed().isEmpty())
        return refuse("Select Class", cboClass);
    if (screenkit::listText(cboDivision).trimmed().isEmpty())
        return refuse("Select Division", cboDivision);
    if (tickedCodes(LstStudents).isEmpty())
        return refuse("Select Student(s)", LstStudents);

    // The wait cursor is restored before any message, whether the build succeeded or not.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool built = BuildRankCards(&error);
    QApplication::restoreOverrideCursor();
    // Cards that could not be read whole are not offered for export.
    if (!built) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    cmdExport->setEnabled(true);
    cmdExport->setFocus();
}

bool frmRankCardPrinting::BuildRankCards(QString *error)
{
    // The grid is rebuilt from scratch. It is filled with whatever rows were read even when the
    // build failed, and the outcome is returned afterwards.
    ClearMSGrid();

    reports::RankCardRequest request;
    request.academicYear = common::gintAcademicYearCode;
    request.classCode = screenkit::boundCode(cboClass);
    request.divisionCode = screenkit::boundCode(cboDivision);
    request.allSubjects = Optsubjectdisplayyes->isChecked();
    request.examCodes = tickedCodes(Lstexamnames);
    request.studentCodes = tickedCodes(LstStudents);
    request.fractionMarks = common::gblnFractionMarks;
    request.roundedMarks = common::gblnRoundedMarks;

    reports::RankCards cards;
    const bool built = reports::RankCardBuilder(request).build(&cards, error);

    // Row 0 of the table holds each subject column's code and stays hidden.
    QMap<int, int> columnOfSubject;
    // Subject columns are appended after the fixed five in the order of cards.subjectCodes, and
    // columnOfSubject maps a code to its column. With three subjects they take columns 5 to 7, and
    // the result columns take 8 to 11.
    for (int s = 0; s < cards.subjectCodes.size(); ++s) {
        const int column = msgDetails->columnCount();
        msgDetails->setColumnCount(column + 1);
        msgDetails->setHorizontalHeaderItem(column, new QTableWidgetItem(cards.subjectNames.at(s)));
        msgDetails->setItem(
            0, column, new QTableWidgetItem(QString::number(cards.subjectCodes.at(s))));
        columnOfSubject.insert(cards.subjectCodes.at(s), column);
    }
    msgDetails->setRowHidden(0, true);
    const int results = msgDetails->columnCount();
    msgDetails->setColumnCount(results + 4);
    const QStringList resultCaptions = { QStringLiteral("Total"), QStringLiteral("Average"),
        QStringLiteral("Rank"), QStringLiteral("Grade") };
    for (int k = 0; k < 4; ++k)
        msgDetails->setHorizontalHeaderItem(
            results + k, new QTableWidgetItem(resultCaptions.at(k)));

    for (const reports::RankCardRow &card : cards.rows) {
        const int row = screenkit::appendRow(msgDetails);
        putCell(msgDetails, row, 0, card.examName, Qt::AlignLeft);
        putCell(msgDetails, row, 1, card.studentName, Qt::AlignLeft);
        msgDetails->item(row, 1)->setData(kStudentCodeRole, card.studentCode);
        putCell(msgDetails, row, 2, card.admissionNo, Qt::AlignHCenter);
        putCell(msgDetails, row, 3, card.className, Qt::AlignHCenter);
        putCell(msgDetails, row, 4, card.divisionName, Qt::AlignHCenter);
        // Marks of subjects that have no column are dropped, such as those not taken for rank when
        // only those are shown.
        for (auto it = card.marks.constBegin(); it != card.marks.constEnd(); ++it)
            if (columnOfSubject.contains(it.key()))
                putCell(
                    msgDetails, row, columnOfSubject.value(it.key()), it.value(), Qt::AlignHCenter);
        // In the same order as the result captions: total, average, rank, grade.
        const QString result[4] = { card.total, card.average, card.rank, card.grade };
        for (int k = 0; k < 4; ++k)
            putCell(msgDetails, row, results + k, result[k], Qt::AlignHCenter);
    }
    // A trailing blank row ends the grid; RankCardSheet stops one row short of the row count to
    // skip it.
    screenkit::appendRow(msgDetails);
    return built;
}

bool frmRankCardPrinting::ExportFlexGridToExcel1(QTableWidget *objGrid, int lngRows, int lngcols,
    const QString &, const QString &, QString *error)
{
    // The two unnamed strings are not used; the sheet is titled Rank Card and given the current
    // date and time.
    return screenkit::ExportSheetToExcel(reports::RankCardSheet(objGrid, lngRows, lngcols),
        QStringLiteral("Rank Card"), QDateTime::currentDateTime(), error);
}

void frmRankCardPrinting::cmdExport_Click()
{
    screenkit::RunReportExport(formName(), [this](QString *error) {
        // The last column index, not the count, is passed, so RankCardSheet's loops up to lastCol
        // take in the four result columns.
        return ExportFlexGridToExcel1(msgDetails, msgDetails->rowCount(),
            msgDetails->columnCount() - 1, QString(), QString(), error);
    });
}

void frmRankCardPrinting::cmdCancel_Click()
{
    screenkit::ClearControls(this);
    ClearMSGrid();
    fraMain->setEnabled(true);
    Frame1->setEnabled(true);
    Frame4->setEnabled(true);
    // Both Select All boxes and their skip flags go back to their starting state, and the exam and
    // class lists are read again.
    chkSelectExamName->setChecked(false);
    chkSelectStudents->setChecked(false);
    mblnSkipExamSelectAll = false;
    mblnSkipStudentSelectAll = false;
    cmdPrint->setEnabled(false);
    cmdExport->setEnabled(false);
    LoadExams();
    LoadClasses();
}

void frmRankCardPrinting::cmdExit_Click()
{
    ExitForm();
}

} // namespace reports
