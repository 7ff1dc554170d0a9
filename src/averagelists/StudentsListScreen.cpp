#include "averagelists/StudentsListScreen.h"

#include "analysis/SubjectAverageQueries.h"
#include "averagelists/DivisionComparisonQueries.h"
#include "classes/ClassDivisionQueries.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "platform/MessageService.h"
#include "screenkit/CheckLists.h"
#include "screenkit/ChoiceWords.h"
#include "screenkit/Choices.h"
#include "screenkit/ExcelExport.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/WaitCursor.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace averagelists {

using screenkit::tickedCodes;

namespace {

const char kShortName[] = "SELECT SubjectShortName FROM SubjectMaster WHERE SubjectCode = ?";
const char kShortNames[]
    = "SELECT SubjectCode, SubjectShortName FROM SubjectMaster WHERE SubjectCode IN (%1)";

const char kNoStudentsMarker[] = ". ";
const char kNoAllotmentMarker[] = "$ ";
const char kUsableMarker[] = "  ";

// The marker of a division that lacks what the lists need, by what it
// lacks; two blanks for a division that has it all.
QString markerOf(classes::Lacking lacking)
{
    switch (lacking) {
    case classes::Lacking::Students:
        return QString::fromLatin1(kNoStudentsMarker);
    case classes::Lacking::Subjects:
        return QString::fromLatin1(kNoAllotmentMarker);
    case classes::Lacking::GradeBands:
    case classes::Lacking::Marks:
    case classes::Lacking::Nothing:
        break;
    }
    return QString::fromLatin1(kUsableMarker);
}

const char kSelectDivisions[] = "Select Division(s)";
const char kNameHeading[] = "Student Name (Admission No)";

// Pixel sizes of the grids.
constexpr int kNameColumnWidth = 230; // wide enough for its heading
constexpr int kMarkColumnWidth = 70;
constexpr int kLoadHeaderHeight = 21;

bool isTicked(const QListWidgetItem *item)
{
    return item && item->checkState() == Qt::Checked;
}

// A grid cell by the grid's own row numbers: row 0 is the heading row.
void setGridText(QTableWidget *grid, int row, int column, const QString &text)
{
    if (row == 0) {
        QTableWidgetItem *header = grid->horizontalHeaderItem(column);
        if (!header) {
            header = new QTableWidgetItem;
            grid->setHorizontalHeaderItem(column, header);
        }
        header->setText(text);
        return;
    }
    screenkit::setCellText(grid, row - 1, column, text);
}

// A new cell of an empty row, made whole before the grid takes it (one
// change for the grid instead of two).
void putNewCell(
    QTableWidget *grid, int row, int column, const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    grid->setItem(row - 1, column, item);
}

QRadioButton *makeOption(const QString &name, const QString &caption, QWidget *parent)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

using screenkit::makeCheck;
using screenkit::makeLabel;

// A blank entry, then the (code, name) rows of the query; nothing is picked.
void fillChoiceList(QComboBox *box, QSqlQuery query)
{
    screenkit::fillList(box, std::move(query), true);
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(-1);
}

QListWidget *makeCheckList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setMinimumHeight(96);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSpacing(1);
    return list;
}

} // namespace

StudentsListScreen::StudentsListScreen(const QString &formName, const Twin &twin, QWidget *parent)
    : screenkit::ChildForm(formName, parent)
    , m_twin(twin)
{
    setWindowTitle(m_twin.caption);
    setHelpTopic(m_twin.helpTopic);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    buildCriteriaFrame(root);
    buildResultGrids(root);
    buildSummaryFrame(root);
    buildButtons(root);
    setTabOrders();
    classes::TickedDivisionList::Settings divisions;
    divisions.needs = classes::ClassAverageListNeeds;
    divisions.marker = markerOf;
    divisions.words = classes::TickedDivisionList::Words::NamingDivisions;
    // Select All unticks a division that lacks something, names those of
    // the first lack and unticks the box; the box, while it has the focus,
    // keeps the list's own rules idle.
    divisions.lackingAtSelectAll = classes::TickedDivisionList::LackingAtSelectAll::Named;
    divisions.boxFocusHoldsTheList = true;
    divisions.setTick = [this](QListWidgetItem *item, bool ticked) {
        setTick(Lstdivision, Lstdivision->row(item), ticked);
    };
    m_divisions = std::make_unique<classes::TickedDivisionList>(
        Lstdivision, chkSelectAllDivision, std::move(divisions));
    showStartState();
    connectHandlers();

    resize(sizeHint());
}

// ---- Building the screen -------------------------------------------------------------

void StudentsListScreen::buildCriteriaFrame(QVBoxLayout *root)
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *criteria = new QHBoxLayout(Frame1);
    criteria->setSpacing(10);
    criteria->addLayout(buildDivisionChoice(), 3);
    criteria->addLayout(buildSubjectChoice(), 4);
    criteria->addLayout(buildReportChoice(), 3);
    root->addWidget(Frame1);
}

QGridLayout *StudentsListScreen::buildDivisionChoice()
{
    auto *left = new QGridLayout;
    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("Exam Name :"), Frame1);
    Cboexamname = new QComboBox(Frame1);
    Cboexamname->setObjectName(QStringLiteral("Cboexamname"));
    Cboexamname->setMinimumWidth(160);
    cboClass = new QComboBox(Frame1);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    Lstdivision = makeCheckList(QStringLiteral("Lstdivision"), Frame1);
    chkSelectAllDivision
        = makeCheck(QStringLiteral("chkSelectAllDivision"), QStringLiteral("Select All"), Frame1);
    left->addWidget(Label3, 0, 0);
    left->addWidget(Cboexamname, 0, 1);
    left->addWidget(makeLabel(QStringLiteral("Label1"), QStringLiteral("Class  :"), Frame1), 1, 0);
    left->addWidget(cboClass, 1, 1);
    left->addWidget(makeLabel(QStringLiteral("Label1"), QStringLiteral("Division :"), Frame1), 2, 0,
        Qt::AlignTop);
    left->addWidget(Lstdivision, 2, 1);
    left->addWidget(chkSelectAllDivision, 3, 1);
    left->setRowStretch(2, 1);
    return left;
}

QGridLayout *StudentsListScreen::buildSubjectChoice()
{
    auto *middle = new QGridLayout;
    auto *displayGroup = new QButtonGroup(Frame1);
    Optsubjectdisplayno = makeOption(QStringLiteral("Optsubjectdisplayno"),
        QStringLiteral("Don't Display The Subject(s) Which Is Not Taken For Rank"), Frame1);
    Optsubjectdisplayyes = makeOption(
        QStringLiteral("Optsubjectdisplayyes"), QStringLiteral("Display All Subject(s)"), Frame1);
    displayGroup->addButton(Optsubjectdisplayno);
    displayGroup->addButton(Optsubjectdisplayyes);
    Lstsubjects = makeCheckList(QStringLiteral("Lstsubjects"), Frame1);
    chkSelectAll = makeCheck(QStringLiteral("chkSelectAll"), QStringLiteral("Select All"), Frame1);
    middle->addWidget(Optsubjectdisplayno, 0, 0, 1, 2);
    middle->addWidget(Optsubjectdisplayyes, 1, 0, 1, 2);
    middle->addWidget(makeLabel(QStringLiteral("Label1"), QStringLiteral("Subjects :"), Frame1), 2,
        0, Qt::AlignTop);
    middle->addWidget(Lstsubjects, 2, 1);
    middle->addWidget(chkSelectAll, 3, 1);
    middle->setRowStretch(2, 1);
    return middle;
}

QVBoxLayout *StudentsListScreen::buildReportChoice()
{
    auto *right = new QVBoxLayout;
    auto *typeRow = new QHBoxLayout;
    cboReportType = new QComboBox(Frame1);
    cboReportType->setObjectName(QStringLiteral("cboReportType"));
    cboReportType->addItem(QStringLiteral(" "), 0);
    cboReportType->addItem(QStringLiteral("Detail ( With Student Name)"), 1);
    cboReportType->addItem(QStringLiteral("Summary ( No.Of Sudents)"), 2);
    cboReportType->setCurrentIndex(-1);
    typeRow->addWidget(
        makeLabel(QStringLiteral("Label1"), QStringLiteral("Report Type  :"), Frame1));
    typeRow->addWidget(cboReportType, 1);
    right->addLayout(typeRow);

    Frame5 = new QGroupBox(QStringLiteral("Average In"), Frame1);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto *averageIn = new QHBoxLayout(Frame5);
    optAll = makeOption(QStringLiteral("optAll"), QStringLiteral("All Subject"), Frame5);
    optAnyOne = makeOption(QStringLiteral("optAnyOne"), QStringLiteral("Any One Subject"), Frame5);
    averageIn->addWidget(optAll);
    averageIn->addWidget(optAnyOne);
    right->addWidget(Frame5);

    Frame3 = new QGroupBox(Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *reference = new QHBoxLayout(Frame3);
    optClassAverage
        = makeOption(QStringLiteral("optClassAverage"), QStringLiteral("Class Average"), Frame3);
    optGivenValue
        = makeOption(QStringLiteral("optGivenValue"), QStringLiteral("Given Value"), Frame3);
    Txtgivenvalue = new QLineEdit(Frame3);
    Txtgivenvalue->setObjectName(QStringLiteral("Txtgivenvalue"));
    Txtgivenvalue->setMaxLength(3);
    Txtgivenvalue->setMaximumWidth(56);
    Txtgivenvalue->setAlignment(Qt::AlignCenter);
    screenkit::InstallKeyFilter(Txtgivenvalue, common::KeyFilter::Decimal);
    reference->addWidget(optClassAverage);
    reference->addWidget(optGivenValue);
    reference->addWidget(Txtgivenvalue);
    reference->addStretch();
    right->addWidget(Frame3);

    cmdView = screenkit::makeButton(
        QStringLiteral("cmdView"), QStringLiteral("Clic&k Here To Proceed"), Frame1);
    cmdView->setMinimumHeight(34);
    right->addWidget(cmdView);
    right->addStretch();
    return right;
}

void StudentsListScreen::buildResultGrids(QVBoxLayout *root)
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *detailLayout = new QVBoxLayout(Frame2);
    msgDetails = screenkit::makeGrid(
        QStringLiteral("msgDetails"), { QString(), QString() }, { 0, kNameColumnWidth }, Frame2);
    msgDetails->setMinimumHeight(240);
    // The grid fits its columns to the rows in view only: measured through
    // the style cell by cell, the whole list of a large class cost more than
    // the View itself. The marks fit their fixed columns; the name column
    // is sized by View from every listed name.
    msgDetails->horizontalHeader()->setResizeContentsPrecision(0);
    detailLayout->addWidget(msgDetails);
    // Work grids of the computation; never shown.
    msgStudentDetails = screenkit::makeGrid(
        QStringLiteral("msgStudentDetails"), { QStringLiteral("StudentCode") }, { 90 }, Frame2);
    msgStudentDetails->hide();
    msgClassAvgDetails = screenkit::makeGrid(QStringLiteral("msgClassAvgDetails"),
        { QStringLiteral("SubjectCode "), QStringLiteral("SubjectTotal"),
            QStringLiteral(" Average") },
        { 90, 90, 90 }, Frame2);
    msgClassAvgDetails->hide();
    root->addWidget(Frame2, 1);
}

void StudentsListScreen::buildSummaryFrame(QVBoxLayout *root)
{
    Frame6 = new QGroupBox(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    auto *summaryLayout = new QHBoxLayout(Frame6);
    msgSummary = screenkit::makeGrid(QStringLiteral("msgSummary"),
        { QStringLiteral("Subject") + QString(36, QLatin1Char(' ')),
            QStringLiteral("No. Of Students  "), QStringLiteral("SubjectCode") },
        { 260, 150, 90 }, Frame6);
    screenkit::setCentredColumns(msgSummary, { 1 });
    msgSummary->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    msgSummary->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    msgSummary->setMinimumHeight(240);
    msgSummary->setFixedWidth(260 + 150 + 4);
    summaryLayout->addWidget(msgSummary);
    summaryLayout->addStretch();
    root->addWidget(Frame6, 1);
}

void StudentsListScreen::buildButtons(QVBoxLayout *root)
{
    auto *bottom = new QHBoxLayout;
    buildLegend(this);
    bottom->addWidget(Label2, 1);
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *buttons = new QHBoxLayout(Frame4);
    cmdExport
        = screenkit::makeButton(QStringLiteral("cmdExport"), QStringLiteral("&Export"), Frame4);
    cmdExport->setToolTip(QStringLiteral("Export To EXCEL"));
    cmdPrint = screenkit::makeButton(QStringLiteral("cmdPrint"), QStringLiteral("&Print"), Frame4);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame4);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame4);
    cmdExit->setToolTip(QStringLiteral("Exit"));
    for (QPushButton *button : { cmdExport, cmdPrint, cmdCancel, cmdExit })
        buttons->addWidget(button);
    cmdPrint->setVisible(m_twin.withPrint);
    bottom->addWidget(Frame4, 0, Qt::AlignBottom);
    root->addLayout(bottom);
    setCancelButton(cmdExit);
}

void StudentsListScreen::setTabOrders()
{
    setTabOrder(Cboexamname, cboClass);
    setTabOrder(cboClass, Lstdivision);
    setTabOrder(Lstdivision, chkSelectAllDivision);
    setTabOrder(chkSelectAllDivision, Optsubjectdisplayno);
    setTabOrder(Optsubjectdisplayno, Optsubjectdisplayyes);
    setTabOrder(Optsubjectdisplayyes, Lstsubjects);
    setTabOrder(Lstsubjects, chkSelectAll);
    setTabOrder(chkSelectAll, cboReportType);
    setTabOrder(cboReportType, optAll);
    setTabOrder(optAll, optAnyOne);
    setTabOrder(optAnyOne, optClassAverage);
    setTabOrder(optClassAverage, optGivenValue);
    setTabOrder(optGivenValue, Txtgivenvalue);
    setTabOrder(Txtgivenvalue, cmdView);
    setTabOrder(cmdView, cmdExport);
    setTabOrder(cmdExport, cmdPrint);
    setTabOrder(cmdPrint, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
}

void StudentsListScreen::showStartState()
{
    Optsubjectdisplayno->setChecked(true);
    optAll->setChecked(true);
    optClassAverage->setChecked(true);
    Txtgivenvalue->setEnabled(false);
    Frame6->hide();
    cmdExport->setEnabled(false);
    InitDetailsGrid();
    msgSummary->setColumnHidden(2, true);
    msgDetails->horizontalHeader()->setFixedHeight(kLoadHeaderHeight);
    cmdPrint->setEnabled(false);
    LoadExams();
    LoadClasses();
    cboClass->setEnabled(false);
}

void StudentsListScreen::connectHandlers()
{
    connect(
        Cboexamname, &QComboBox::currentIndexChanged, this, &StudentsListScreen::Cboexamname_Click);
    screenkit::followChoice(cboClass, this, [this] { cboClass_Click(); });
    connect(cboReportType, &QComboBox::currentIndexChanged, this,
        &StudentsListScreen::cboReportType_Click);
    for (QListWidget *list : { Lstdivision, Lstsubjects }) {
        connect(list, &QListWidget::itemPressed, this, [this] { m_tickedByPress = false; });
        connect(list, &QListWidget::itemChanged, this,
            [this, list](QListWidgetItem *item) { userTicked(list, item); });
        connect(list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { toggleOnClick(item); });
    }
    connect(chkSelectAllDivision, &QCheckBox::toggled, this,
        &StudentsListScreen::chkSelectAllDivision_Click);
    connect(chkSelectAll, &QCheckBox::toggled, this, &StudentsListScreen::chkSelectAll_Click);
    const auto onSelected = [this](QRadioButton *option, void (StudentsListScreen::*handler)()) {
        connect(option, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    // The markers say what each division lacks under the subjects shown,
    // made again before the subjects follow the option.
    for (QRadioButton *option : { Optsubjectdisplayno, Optsubjectdisplayyes })
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                m_divisions->remark(display());
        });
    onSelected(Optsubjectdisplayno, &StudentsListScreen::Optsubjectdisplayno_Click);
    onSelected(Optsubjectdisplayyes, &StudentsListScreen::Optsubjectdisplayyes_Click);
    onSelected(optAll, &StudentsListScreen::optAll_Click);
    onSelected(optAnyOne, &StudentsListScreen::optAnyOne_Click);
    onSelected(optClassAverage, &StudentsListScreen::optClassAverage_Click);
    onSelected(optGivenValue, &StudentsListScreen::optGivenValue_Click);
    connect(
        Txtgivenvalue, &QLineEdit::textChanged, this, &StudentsListScreen::Txtgivenvalue_Change);
    connect(cmdView, &QPushButton::clicked, this, &StudentsListScreen::cmdView_Click);
    connect(cmdExport, &QPushButton::clicked, this, &StudentsListScreen::cmdExport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &StudentsListScreen::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &StudentsListScreen::cmdExit_Click);
}

QSize StudentsListScreen::sizeHint() const
{
    // Room for the criteria in three columns and a result grid of some rows,
    // within the MDI area of a 1024 x 768 main window.
    return QSize(1000, 670);
}

// ---- Layout helpers ----------------------------------------------------------------

void StudentsListScreen::buildLegend(QWidget *parent)
{
    Label2 = makeLabel(QStringLiteral("Label2"),
        QStringLiteral("Note : \n"
                       "[   ] Prefix With Subject Name Denotes Mark Not Entered For That Subject.\n"
                       "[   ] Prefix With Division Name Denotes Students Are Not Admitted For "
                       "That Division.\n"
                       "[   ] Prefix With Division Name Denotes Maximim Marks Not Alloted For "
                       "That Division."),
        parent);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setMargin(0);
    Label2->setIndent(0);
    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("."), Label2);
    Label5 = makeLabel(QStringLiteral("Label5"), QStringLiteral("."), Label2);
    Label6 = makeLabel(QStringLiteral("Label6"), QStringLiteral("$"), Label2);
    for (QLabel *marker : { Label4, Label5, Label6 }) {
        marker->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        marker->setAlignment(Qt::AlignCenter);
    }
    Label2->installEventFilter(this);
}

void StudentsListScreen::placeLegendMarkers()
{
    // Each marker sits inside the brackets that open lines 2 to 4.
    const QFontMetrics metrics(Label2->font());
    const QRect area = Label2->contentsRect();
    const int left = area.left() + metrics.horizontalAdvance(QLatin1Char('['));
    const int inner = metrics.horizontalAdvance(QStringLiteral("   "));
    int line = 1;
    for (QLabel *marker : { Label4, Label5, Label6 }) {
        marker->setGeometry(
            left, area.top() + line * metrics.lineSpacing(), inner, metrics.lineSpacing());
        marker->raise();
        ++line;
    }
}

// ---- Loading ---------------------------------------------------------------------------

void StudentsListScreen::LoadExams()
{
    fillChoiceList(Cboexamname, masters::ExamList());
}

void StudentsListScreen::LoadClasses()
{
    fillChoiceList(cboClass, classes::ClassList());
}

void StudentsListScreen::LoadDivisionList()
{
    const int classCode = screenkit::boundCode(cboClass);
    QSqlQuery query = classes::DivisionList(classCode, classes::DivisionOrder::Name);
    m_divisions->clear();
    QList<QPair<int, QString>> divisions;
    // What each division has of what the list needs is read at once; a
    // division whose state could not be read is never offered.
    if (screenkit::readRowsOrTell(query, [&] {
            divisions.append({ query.value(0).toInt(), query.value(1).toString() });
        }))
        m_divisions->load(common::gintAcademicYearCode, screenkit::boundCode(Cboexamname),
            classCode, divisions, display());
}

// ---- Exam, class and report type ------------------------------------------------------------

void StudentsListScreen::Cboexamname_Click()
{
    resetResults();
    cboClass->setCurrentIndex(0);
    if (!Cboexamname->currentText().trimmed().isEmpty()) {
        cboClass->setEnabled(true);
        mblnCleared = false;
    } else {
        cboClass->setEnabled(false);
    }
}

void StudentsListScreen::cboClass_Click()
{
    ClearSubjectSelection();
    resetResults();
    m_divisions->clear();
    mblnRecordsFound = false;
    if (!cboClass->currentText().trimmed().isEmpty())
        LoadDivisionList();
}

void StudentsListScreen::cboReportType_Click()
{
    resetResults();
}

void StudentsListScreen::ClearSubjectSelection()
{
    chkSelectAll->setChecked(false);
    chkSelectAllDivision->setChecked(false);
    const QSignalBlocker blocker(Lstsubjects);
    Lstsubjects->clear();
}

// ---- The division list -------------------------------------------------------------------------

void StudentsListScreen::Lstdivision_ItemCheck(int index)
{
    m_divisions->tickTakenAway(Lstdivision->item(index));
}

void StudentsListScreen::Lstdivision_Click()
{
    if (mblnCleared || m_divisions->listWaits())
        return;
    // A tick taken away: the next tick is compared with one still ticked.
    m_divisions->keepReference();
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    chkSelectAll->setChecked(false);
    resetResults();

    QListWidgetItem *current = Lstdivision->currentItem();
    if (!current)
        return;
    if (!isTicked(current)) {
        chkSelectAll->setChecked(false);
        reloadSubjects();
        return;
    }
    // A division without students or allotment never stays ticked, and the
    // clerk is told why; the subjects follow the divisions still ticked.
    if (m_divisions->refuseTick(current)) {
        reloadSubjects();
        return;
    }
    // Those Select All found differing stay out until the box is left.
    m_divisions->untickDifferingAtSelectAll();
    if (anyDivisionTicked())
        reloadSubjects();
}

void StudentsListScreen::Lstdivision_GotFocus()
{
    m_divisions->listGotFocus();
}

void StudentsListScreen::chkSelectAllDivision_GotFocus()
{
    m_divisions->boxGotFocus();
}

void StudentsListScreen::chkSelectAllDivision_Click()
{
    // The pass unticks the box itself (a division marked, or one that
    // differs): no choice of the clerk's, and the subjects, with the check
    // of the divisions ticked, follow the ticks once the pass is over, not
    // halfway through it.
    const auto run = m_divisions->startSelectAll();
    if (run.nested())
        return;

    chkSelectAllDivision_GotFocus();
    if (Lstdivision->count() == 0)
        return;
    Lstdivision->setCurrentRow(0);

    const bool ticked = chkSelectAllDivision->isChecked();
    if (m_divisions->boxFollowsATick())
        return;
    m_divisions->forgetTickTakenAway();

    if (ticked) {
        // A division that lacks something is unticked, also one ticked
        // before the subjects shown changed, and named with its marker.
        m_divisions->tickAllThatLackNothing();
        m_divisions->leaveOutDiffering(CheckMaximumMarks(referenceDivision()));
    } else if (!m_divisions->boxTickedAll()) {
        for (int row = 0; row < Lstdivision->count(); ++row)
            setTick(Lstdivision, row, false);
    }
    // The pass may have unticked the division the others were compared
    // with (one ticked by hand before, that differs): they are compared with
    // one still ticked, as after a tick taken away by hand.
    m_divisions->keepReference();
    Optsubjectdisplayno_Click();
}

void StudentsListScreen::chkSelectAllDivision_Validate()
{
    if (!m_divisions->boxLeft())
        return;
    if (!anyDivisionTicked()) {
        {
            const QSignalBlocker blocker(Lstsubjects);
            Lstsubjects->clear();
        }
        chkSelectAll->setChecked(false);
    }
}

void StudentsListScreen::chkSelectAll_Click()
{
    if (!chkSelectAll->isChecked() && mblnSubjectItemUnchecked)
        return;
    mblnSubjectItemUnchecked = false;
    if (Lstsubjects->count() == 0)
        chkSelectAll->setChecked(false);

    bool changed = false;
    const bool ticked = chkSelectAll->isChecked();
    for (int row = 0; row < Lstsubjects->count(); ++row) {
        QListWidgetItem *item = Lstsubjects->item(row);
        if (ticked && item->text().startsWith(QLatin1Char('.')))
            continue;
        if (isTicked(item) != ticked) {
            setTick(Lstsubjects, row, ticked);
            changed = true;
        }
    }
    if (changed)
        resetResults();
}

// ---- Consistency of the ticked divisions
// ----------------------------------------------------------

bool StudentsListScreen::CheckSubjectsTakenForRank()
{
    // Every ticked division is compared with the base, and each that
    // differs is unticked, with the message once.
    const QList<int> ticked = tickedCodes(Lstdivision);
    const std::optional<int> base = m_divisions->takeReference();
    if (!base)
        return false;
    common::DbResult failure;
    const std::optional<classes::TickCheck> check
        = classes::CheckTickedDivisions(common::gintAcademicYearCode,
            screenkit::boundCode(cboClass), *base, ticked, display(), &failure);
    if (!check) {
        screenkit::showReadFailure(failure);
        return false;
    }
    return untickDiffering(*check, ticked);
}

bool StudentsListScreen::untickDiffering(const classes::TickCheck &check, const QList<int> &ticked)
{
    const QList<int> untick = check.toUntick(ticked);
    if (untick.isEmpty())
        return false;
    if (!check.differing.isEmpty()) {
        const bool inNumberAlone = check.differingInNumber.size() == check.differing.size();
        const bool withheld = m_divisions->boxTickedAll()
            || (inNumberAlone && m_twin.withholdCountMessageOnFocus
                && m_divisions->boxHoldsTheList());
        if (!withheld)
            platform::MsgBox(classes::SubjectsDifferText(), platform::MsgButtons::OK,
                platform::MsgIcon::Information);
    }
    for (int row = 0; row < Lstdivision->count(); ++row)
        if (untick.contains(Lstdivision->item(row)->data(Qt::UserRole).toInt()))
            setTick(Lstdivision, row, false);
    return true;
}

bool StudentsListScreen::refuseTickedDivisions(const classes::TickedDivisions &read)
{
    // A division that lacks what the list needs is marked as a new choice
    // of the class would mark it now, and its tick goes; each lack is said
    // once, naming the divisions as Select All names them.
    const bool lacking = m_divisions->refuseLacking(read.states);

    // Those still ticked are compared again, with the base still ticked.
    const QList<int> ticked = tickedCodes(Lstdivision);
    const std::optional<int> base = m_divisions->settleReference();
    const bool differing
        = base && untickDiffering(classes::CompareSubjects(*base, ticked, read.allotments), ticked);
    if (!lacking && !differing)
        return false;
    followTickedDivisions();
    return true;
}

QList<int> StudentsListScreen::CheckMaximumMarks(int referenceDivision)
{
    QString error;
    const std::optional<QList<DivisionName>> differing
        = DivisionsDifferingFrom(screenkit::boundCode(cboClass), common::gintAcademicYearCode,
            referenceDivision, display(), &error);
    if (!differing) {
        screenkit::showReadFailure(common::DbResult::failure(error));
        return {};
    }
    QStringList names;
    QList<int> codes;
    for (const DivisionName &division : *differing) {
        names << division.name;
        codes << division.code;
    }
    if (!names.isEmpty())
        platform::MsgBox(classes::MaximumMarksDifferText(names), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
    return codes;
}

// ---- Subjects and options
// -------------------------------------------------------------------------

void StudentsListScreen::LoadSubjectList()
{
    if (mblnCleared)
        return;
    Selection current = selection();
    if (current.divisions.isEmpty()) {
        platform::MsgBox(QString::fromLatin1(kSelectDivisions), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        return;
    }
    QList<SubjectItem> subjects;
    QString error;
    if (!CompleteSubjects(current, display(), &subjects, &error)) {
        screenkit::showReadFailure(common::DbResult::failure(error));
        return;
    }
    {
        const QSignalBlocker blocker(Lstsubjects);
        Lstsubjects->clear();
    }
    chkSelectAll->setChecked(false);
    const QSignalBlocker blocker(Lstsubjects);
    for (const SubjectItem &subject : subjects) {
        auto *item = new QListWidgetItem(QStringLiteral("  ") + subject.name);
        item->setData(Qt::UserRole, subject.code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        Lstsubjects->addItem(item);
    }
}

void StudentsListScreen::LoadOptSubjectdipalyno()
{
    resetResults();
    chkSelectAll->setChecked(false);
    LoadSubjectList();
}

void StudentsListScreen::Optsubjectdisplayno_Click()
{
    if (mblnCleared)
        return;
    if (anyDivisionTicked()) {
        LoadOptSubjectdipalyno();
        checkTickedDivisions();
        return;
    }
    if (Cboexamname->currentText().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Exam"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        Cboexamname->setFocus();
    } else if (cboClass->currentText().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Class"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        cboClass->setFocus();
    } else {
        {
            const QSignalBlocker blocker(Lstsubjects);
            Lstsubjects->clear();
        }
        chkSelectAll->setChecked(false);
        platform::MsgBox(QString::fromLatin1(kSelectDivisions), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        Lstdivision->setFocus();
    }
    Optsubjectdisplayno->setChecked(true);
}

void StudentsListScreen::Optsubjectdisplayyes_Click()
{
    resetResults();
    if (anyDivisionTicked()) {
        chkSelectAll->setChecked(false);
        LoadSubjectList();
        checkTickedDivisions();
        return;
    }
    if (Cboexamname->currentText().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Exam"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        Cboexamname->setFocus();
    } else if (cboClass->currentText().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Class"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        cboClass->setFocus();
    } else {
        platform::MsgBox(QString::fromLatin1(kSelectDivisions), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        Lstdivision->setFocus();
    }
    Optsubjectdisplayno->setChecked(true);
}

void StudentsListScreen::Lstsubjects_ItemCheck(int index)
{
    if (Lstsubjects->count() > 0 && !isTicked(Lstsubjects->item(index))) {
        mblnSubjectItemUnchecked = true;
        chkSelectAll->setChecked(false);
    }
}

void StudentsListScreen::Lstsubjects_Click()
{
    resetResults();
}

void StudentsListScreen::optAll_Click()
{
    InitDetailsGrid();
    resetResults();
}

void StudentsListScreen::optAnyOne_Click()
{
    InitDetailsGrid();
    resetResults();
}

void StudentsListScreen::optClassAverage_Click()
{
    resetResults();
    Txtgivenvalue->setEnabled(false);
    Txtgivenvalue->clear();
}

void StudentsListScreen::optGivenValue_Click()
{
    resetResults();
    Txtgivenvalue->setEnabled(true);
}

void StudentsListScreen::Txtgivenvalue_Change()
{
    resetResults();
}

// ---- View ---------------------------------------------------------------------------------------

void StudentsListScreen::cmdView_Click()
{
    mblnRecordsFound = false;

    const auto refuse = [](const QString &message, QWidget *focus) {
        platform::MsgBox(message, platform::MsgButtons::OK, platform::MsgIcon::Information);
        if (focus)
            focus->setFocus();
    };
    if (Cboexamname->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("Select Exam Name"), Cboexamname);
    if (cboClass->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("Select Class"), cboClass);
    if (!anyDivisionTicked())
        return refuse(QString::fromLatin1(kSelectDivisions), Lstdivision);
    if (!Optsubjectdisplayno->isChecked() && !Optsubjectdisplayyes->isChecked())
        return refuse(QString::fromLatin1(screenkit::kSelectSubjectOption), nullptr);
    if (tickedCodes(Lstsubjects).isEmpty())
        return refuse(QStringLiteral("Select Subject(s)"), Lstsubjects);
    if (optGivenValue->isChecked() && common::LeadingNumber(Txtgivenvalue->text()) <= 0)
        return refuse(
            QStringLiteral("'Given Value' Should Be Greater Than 0(Zero)"), Txtgivenvalue);
    if (cboReportType->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("Select Report Type"), cboReportType);
    const Selection current = selection();
    QList<StudentMarks> students;
    QString error;
    // One read of the marks serves the class averages and the working
    // table. Another workstation may have placed or removed students, or
    // changed an allotment, since the ticks: each ticked division is checked
    // again, in the same read, as its tick was, and no list is made of a
    // division that lacks what the list needs or differs; those go, as
    // their ticks would have gone.
    DivisionsChecked checked { needs(), {} };
    screenkit::WaitCursor reading;
    const bool read = ReadClassAverageList(
        current, m_twin.side, &m_classAverages, &students, &error, &m_statements, &checked);
    reading.restore();
    if (!read) {
        resetResults();
        cmdPrint->setEnabled(false);
        screenkit::showReadFailure(common::DbResult::failure(error));
        return;
    }
    if (refuseTickedDivisions(checked.read))
        return;
    if (!checked.incompleteSubjects.isEmpty()) {
        // A ticked subject whose marks are no longer complete over the
        // ticked divisions (a mark entry deleted, a student placed or a
        // placement removed since) is refused as the subject list now
        // leaves it out: named, no list, and the subject list made again.
        QStringList named;
        for (int row = 0; row < Lstsubjects->count(); ++row) {
            const QListWidgetItem *item = Lstsubjects->item(row);
            if (isTicked(item)
                && checked.incompleteSubjects.contains(item->data(Qt::UserRole).toInt())
                && !named.contains(item->text()))
                named << item->text();
        }
        platform::MsgBox(analysis::MarkEntryNotMadeText(named.join(QStringLiteral(", "))),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
        resetResults();
        LoadSubjectList();
        return;
    }

    screenkit::WaitCursor cursor;
    // The grid is remade out of sight and shown once. Its rows and columns,
    // made anew, start the view's own timers, which run after the first
    // paint and would paint it a second time: it shows again once they
    // have run.
    msgDetails->setUpdatesEnabled(false);
    auto shown = qScopeGuard([this] {
        QTimer::singleShot(0, msgDetails, [grid = msgDetails] { grid->setUpdatesEnabled(true); });
    });
    readShortNames(current.subjects);
    InitDetailsGrid();
    LoadClassAverage();
    BuildTempClassAverage(current);
    LoadDetails(current, students);
    msgDetails->setColumnWidth(1, qMax(kNameColumnWidth, m_nameWidth));

    const int type = reportType();
    if (type == 1) {
        Frame2->show();
        Frame6->hide();
    } else if (type == 2) {
        Frame2->hide();
        Frame6->show();
    }
    cmdPrint->setEnabled(mblnRecordsFound);
    cmdExport->setEnabled(mblnRecordsFound);
}

void StudentsListScreen::LoadClassAverage()
{
    // One row per average and the empty row after them, made at once.
    msgClassAvgDetails->setRowCount(0);
    msgClassAvgDetails->setRowCount(int(m_classAverages.size()) + 1);
    int row = 1;
    for (const ClassAverageRow &average : std::as_const(m_classAverages)) {
        setGridText(msgClassAvgDetails, row, 0, QString::number(average.subjectCode));
        setGridText(msgClassAvgDetails, row, 1, common::PlainText(average.totalHundredths));
        if (optClassAverage->isChecked())
            setGridText(
                msgClassAvgDetails, row, 2, common::ScaledText(average.averageHundredths, 2));
        else if (optGivenValue->isChecked())
            setGridText(msgClassAvgDetails, row, 2,
                AverageText(common::LeadingNumber(Txtgivenvalue->text())));
        ++row;
    }
}

void StudentsListScreen::BuildTempClassAverage(const Selection &selection)
{
    msgStudentDetails->setRowCount(0);
    msgStudentDetails->setRowCount(1);
    msgStudentDetails->setColumnCount(1);
    msgStudentDetails->setColumnCount(1 + int(selection.subjects.size()));
    int column = 1;
    for (int code : selection.subjects)
        setGridText(msgStudentDetails, 0, column++, QString::number(code));
}

double StudentsListScreen::GetClassAverage(int subjectCode) const
{
    double value = 0;
    for (int row = 1; row <= msgClassAvgDetails->rowCount(); ++row)
        if (common::LeadingNumber(screenkit::GridCellText(msgClassAvgDetails, row, 0))
            == subjectCode)
            value = common::LeadingNumber(screenkit::GridCellText(msgClassAvgDetails, row, 2));
    return value;
}

void StudentsListScreen::readShortNames(const QList<int> &subjectCodes)
{
    // The short names of the View in one read; GetSubjectShortName reads
    // any other by itself.
    m_shortNames.clear();
    QStringList marks;
    QVariantList codes;
    for (int code : subjectCodes) {
        marks << QStringLiteral("?");
        codes << code;
    }
    if (codes.isEmpty())
        return;
    QSqlQuery &query = m_statements.run(
        QString::fromLatin1(kShortNames).arg(marks.join(QLatin1Char(','))), codes);
    const common::DbResult read = common::readRows(
        query, [&] { m_shortNames.insert(query.value(0).toInt(), query.value(1).toString()); });
    query.finish();
    if (!read)
        return;
    // A code without a subject row has no short name.
    for (int code : subjectCodes)
        if (!m_shortNames.contains(code))
            m_shortNames.insert(code, QString());
}

QString StudentsListScreen::GetSubjectShortName(int subjectCode) const
{
    // Each short name is read once per View: the threshold row looks every
    // subject up again for every column.
    const auto known = m_shortNames.constFind(subjectCode);
    if (known != m_shortNames.constEnd())
        return *known;
    QSqlQuery &query
        = m_statements.run(QString::fromLatin1(kShortName), QVariantList { QVariant(subjectCode) });
    const QString name = query.next() ? query.value(0).toString() : QString();
    query.finish();
    m_shortNames.insert(subjectCode, name);
    return name;
}

void StudentsListScreen::LoadDetails(
    const Selection &selection, const QList<StudentMarks> &students)
{
    InitDetailsGrid();
    msgDetails->setRowCount(0);
    msgDetails->setRowCount(1);
    msgDetails->setColumnCount(2);
    // The subject columns are made at once: the grid lays itself out again
    // for every change of its column count.
    msgDetails->setColumnCount(2 + int(selection.subjects.size()));
    QList<int> markColumns;
    int column = 1;
    for (int code : selection.subjects) {
        ++column;
        setGridText(msgDetails, 0, column, GetSubjectShortName(code));
        msgDetails->setColumnWidth(column, kMarkColumnWidth);
        msgDetails->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignCenter);
        markColumns << column;
    }
    screenkit::setCentredColumns(msgDetails, markColumns);
    setGridText(msgDetails, 0, 1, QString::fromLatin1(kNameHeading));
    msgDetails->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    msgDetails->setColumnWidth(1, kNameColumnWidth);
    screenkit::appendRow(msgDetails);

    // Each mark as shown is compared with the threshold as the closing row
    // writes it: the class average in marks with two decimals, or the given
    // value.
    QList<qint64> thresholds;
    for (int code : selection.subjects) {
        if (optGivenValue->isChecked())
            thresholds << ThresholdHundredths(common::LeadingNumber(Txtgivenvalue->text()));
        else
            thresholds << ThresholdHundredths(GetClassAverage(code));
    }
    const Comparison comparison = CompareStudents(
        m_twin.side, students, thresholds, common::gblnFractionMarks, common::gblnRoundedMarks);
    mblnRecordsFound = comparison.recordsFound;
    // The student rows are added at once: the grid lays itself out again
    // for every change of its row count.
    const int firstNew = msgDetails->rowCount();
    msgDetails->setRowCount(firstNew + int(comparison.listed.size()));
    const QFontMetrics metrics(msgDetails->font());
    int widest = 0;
    int row = 0;
    for (const ListedStudent &listed : comparison.listed) {
        ++row;
        putNewCell(msgDetails, row, 1, listed.name, Qt::AlignLeft | Qt::AlignVCenter);
        // A name is measured once while the screen is open: the next View,
        // mostly of the same class, finds it measured.
        auto width = m_nameWidths.constFind(listed.name);
        if (width == m_nameWidths.constEnd())
            width = m_nameWidths.insert(listed.name, metrics.horizontalAdvance(listed.name));
        widest = qMax(widest, *width);
        for (int i = 0; i < listed.cells.size(); ++i)
            if (!listed.cells.at(i).isEmpty())
                putNewCell(msgDetails, row, 2 + i, listed.cells.at(i), Qt::AlignCenter);
    }

    // Room for the longest name, with the margins the style gives a cell's
    // text on both sides and the grid line.
    const int textMargin
        = msgDetails->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, msgDetails) + 1;
    m_nameWidth = widest > 0 ? widest + 2 * textMargin + 1 : 0;

    // The closing row: each subject's threshold, matched by short name, in
    // marks as the marks above it.
    const int lastRow = msgDetails->rowCount();
    for (int column = 2; column < msgDetails->columnCount(); ++column) {
        const QString heading = screenkit::GridCellText(msgDetails, 0, column);
        if (heading.isEmpty())
            continue;
        for (int r = 1; r <= msgClassAvgDetails->rowCount(); ++r) {
            const QString code = screenkit::GridCellText(msgClassAvgDetails, r, 0);
            if (code.isEmpty() || GetSubjectShortName(int(common::LeadingNumber(code))) != heading)
                continue;
            setGridText(msgDetails, lastRow, column,
                ThresholdText(ThresholdHundredths(
                    common::LeadingNumber(screenkit::GridCellText(msgClassAvgDetails, r, 2)))));
        }
    }

    screenkit::ResetGrid(msgSummary);
    msgSummary->setRowCount(msgDetails->columnCount() - 1);
    for (int column = 2; column < msgDetails->columnCount(); ++column) {
        const int summaryRow = column - 1;
        const int count = comparison.counts.value(column - 2);
        setGridText(msgSummary, summaryRow, 0, screenkit::GridCellText(msgDetails, 0, column));
        setGridText(msgSummary, summaryRow, 1, count > 0 ? QString::number(count) : QString());
        setGridText(msgSummary, summaryRow, 2, QString::number(selection.subjects.at(column - 2)));
    }
}

void StudentsListScreen::InitDetailsGrid()
{
    msgDetails->setColumnCount(0);
    msgDetails->setColumnCount(2);
    msgDetails->setHorizontalHeaderLabels({ QString(), QString() });
    msgDetails->setRowCount(0);
    msgDetails->setRowCount(1);
    msgDetails->setColumnHidden(0, true);
    msgDetails->setRowHeight(0, 0);
    msgDetails->setColumnWidth(1, kNameColumnWidth);
    msgDetails->horizontalHeader()->setFixedHeight(m_twin.headerHeight);
}

// ---- Export, Cancel and Exit
// ----------------------------------------------------------------------

void StudentsListScreen::cmdExport_Click()
{
    const int type = reportType();
    if (type != 1 && type != 2) {
        screenkit::AskPrivilege(formName(), QStringLiteral("P"));
        return;
    }
    QStringList divisions;
    for (int row = 0; row < Lstdivision->count(); ++row)
        if (isTicked(Lstdivision->item(row)))
            divisions << Lstdivision->item(row)->text();

    QString title;
    if (m_twin.side == ListSide::Above)
        title = QStringLiteral("List Of Students Above Class Average");
    else if (optClassAverage->isChecked())
        title = QStringLiteral("List Of Students Below Class Average");
    else if (optGivenValue->isChecked())
        title = QStringLiteral("List Of Students Average Below ") + Txtgivenvalue->text();

    const QString subtitle = QStringLiteral("Exam Name :") + Cboexamname->currentText().trimmed()
        + QStringLiteral(" Class :") + cboClass->currentText().trimmed() + m_twin.divisionLabel
        + divisions.join(QLatin1Char(','));
    screenkit::ExportReportGrid(formName(), type == 2 ? msgSummary : msgDetails, title, subtitle);
}

void StudentsListScreen::cmdCancel_Click()
{
    mblnCleared = true;
    Cboexamname->setCurrentIndex(0);
    screenkit::ClearControls(this);
    optClassAverage->setChecked(true);
    Optsubjectdisplayno->setChecked(true);
    cboClass->setEnabled(false);
    cmdExport->setEnabled(false);
    m_divisions->forgetTickTakenAway();
    mblnSubjectItemUnchecked = false;
    m_divisions->resetReference();
    optAll->setChecked(true);
    Cboexamname->setFocus();
    Frame2->show();
    Frame6->hide();
    cmdPrint->setEnabled(false);
    InitDetailsGrid();
}

void StudentsListScreen::cmdExit_Click()
{
    if (!screenkit::ConfirmExit(m_twin.exitCaption))
        return;
    Unload();
    screenkit::RefreshBackground();
}

// ---- Keys and focus
// ----------------------------------------------------------------------------------

bool StudentsListScreen::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        // The subjects' Select All of the above list moves on once more.
        if (m_twin.side == ListSide::Above && control == chkSelectAll)
            focusNextChild();
        return true;
    }
    // The decimal filter is the text box's: the lists take their letters
    // for type-ahead, the blank ticks a check box or a list item.
    if (!qobject_cast<QLineEdit *>(control))
        return false;
    const QString text = event->text();
    if (text.size() != 1 || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
        return false;
    return common::DecimalKeyPress(text.at(0).unicode() > 0x7f ? 0x7f : text.at(0).unicode()) == 0;
}

bool StudentsListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label2 && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeLegendMarkers();
    if (event->type() == QEvent::FocusIn) {
        if (watched == chkSelectAllDivision)
            chkSelectAllDivision_GotFocus();
        else if (watched == Lstdivision)
            Lstdivision_GotFocus();
    } else if (event->type() == QEvent::FocusOut && watched == chkSelectAllDivision) {
        // A message box or a drop-down list taking the focus is no move to
        // another control.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            chkSelectAllDivision_Validate();
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- Small helpers
// -----------------------------------------------------------------------------------

int StudentsListScreen::reportType() const
{
    return screenkit::boundCode(cboReportType);
}

void StudentsListScreen::resetResults()
{
    screenkit::ResetGrid(msgDetails);
    screenkit::ResetGrid(msgSummary);
    // Print, as Export, only ever writes the result of the last View.
    cmdExport->setEnabled(false);
    cmdPrint->setEnabled(false);
}

int StudentsListScreen::referenceDivision()
{
    // The first division the pass ticked stands for the others; one it left
    // out, lacking students or subjects, never does.
    if (const std::optional<int> first = m_divisions->reference())
        return *first;
    // None ticked. A division without any allotment cannot stand for the
    // others: with it as the reference every other division would differ
    // from it.
    QList<int> codes;
    for (int row = 0; row < Lstdivision->count(); ++row)
        codes << Lstdivision->item(row)->data(Qt::UserRole).toInt();
    classes::DivisionStates states;
    const common::DbResult read = classes::ReadDivisionStates(common::gintAcademicYearCode,
        screenkit::boundCode(Cboexamname), screenkit::boundCode(cboClass), codes, needs(), &states);
    if (!read)
        screenkit::showReadFailure(read);
    else
        for (int division : codes)
            if (states.value(division).listedSubjects > 0)
                return division;
    return codes.first();
}

void StudentsListScreen::reloadSubjects()
{
    if (Optsubjectdisplayyes->isChecked() && !Optsubjectdisplayno->isChecked())
        Optsubjectdisplayyes_Click();
    else
        Optsubjectdisplayno_Click();
}

void StudentsListScreen::checkTickedDivisions()
{
    if (CheckSubjectsTakenForRank())
        followTickedDivisions();
}

void StudentsListScreen::followTickedDivisions()
{
    // The subjects follow the divisions still ticked once a check has
    // unticked those it refused.
    resetResults();
    if (!anyDivisionTicked()) {
        m_divisions->resetReference();
        {
            const QSignalBlocker blocker(Lstsubjects);
            Lstsubjects->clear();
        }
        chkSelectAll->setChecked(false);
        return;
    }
    chkSelectAll->setChecked(false);
    LoadSubjectList();
}

void StudentsListScreen::setTick(QListWidget *list, int row, bool ticked)
{
    QListWidgetItem *item = list->item(row);
    if (!item || isTicked(item) == ticked)
        return;
    {
        const QSignalBlocker blocker(list);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (list == Lstdivision)
        Lstdivision_ItemCheck(row);
    else
        Lstsubjects_ItemCheck(row);
}

void StudentsListScreen::userTicked(QListWidget *list, QListWidgetItem *item)
{
    m_tickedByPress = true;
    const int row = list->row(item);
    list->setCurrentRow(row);
    if (list == Lstdivision) {
        Lstdivision_ItemCheck(row);
        Lstdivision_Click();
    } else {
        Lstsubjects_ItemCheck(row);
        Lstsubjects_Click();
    }
}

void StudentsListScreen::toggleOnClick(QListWidgetItem *item)
{
    // A click on the item's text ticks it as a click on its box does.
    if (m_tickedByPress || !item)
        return;
    item->setCheckState(isTicked(item) ? Qt::Unchecked : Qt::Checked);
}

bool StudentsListScreen::anyDivisionTicked() const
{
    return !tickedCodes(Lstdivision).isEmpty();
}

classes::ListNeeds StudentsListScreen::needs() const
{
    return classes::ClassAverageListNeeds(display());
}

SubjectDisplay StudentsListScreen::display() const
{
    if (Optsubjectdisplayno->isChecked())
        return SubjectDisplay::TakenForRank;
    if (Optsubjectdisplayyes->isChecked())
        return SubjectDisplay::TakenOrNot;
    return SubjectDisplay::Every;
}

Selection StudentsListScreen::selection() const
{
    Selection current;
    current.year = common::gintAcademicYearCode;
    current.examCode = screenkit::boundCode(Cboexamname);
    current.classCode = screenkit::boundCode(cboClass);
    current.divisions = tickedCodes(Lstdivision);
    current.fractionMarks = common::gblnFractionMarks;
    current.roundedMarks = common::gblnRoundedMarks;
    // A subject listed twice (two divisions give it different serial
    // numbers) is one column of the working table.
    for (int code : tickedCodes(Lstsubjects))
        if (!current.subjects.contains(code))
            current.subjects << code;
    return current;
}

} // namespace averagelists
