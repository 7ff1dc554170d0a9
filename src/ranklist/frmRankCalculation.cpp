#include "ranklist/frmRankCalculation.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Database.h"
#include "common/ExactDecimal.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "platform/MessageService.h"
#include "ranklist/RankListStore.h"
#include "screenkit/CheckLists.h"
#include "screenkit/Choices.h"
#include "screenkit/ExcelExport.h"
#include "screenkit/Lists.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/WaitCursor.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace ranklist {

namespace {

const char kFormName[] = "frmRankCalculation";
const char kCaption[] = "Rank List Preparation";
const char kExitCaption[] = "Rank Calculation";

const QColor kNotForRankColour(255, 255, 176);
const QColor kFailedColour(255, 216, 176);

// The marker of a division that lacks what a rank list needs, by what it
// lacks; two blanks for a division that has it all.
QString markerOf(classes::Lacking lacking)
{
    switch (lacking) {
    case classes::Lacking::Students:
        return QStringLiteral(". ");
    case classes::Lacking::Subjects:
        return QStringLiteral("* ");
    case classes::Lacking::GradeBands:
        return QStringLiteral("# ");
    case classes::Lacking::Marks:
        return QStringLiteral("$ ");
    case classes::Lacking::Nothing:
        break;
    }
    return QStringLiteral("  ");
}

void info(const QString &text)
{
    platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Information);
}

// Marks, totals, average, rank and grade sit centred in their columns.
class CentredFrom final : public QStyledItemDelegate
{
public:
    CentredFrom(int firstColumn, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_first(firstColumn)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() >= m_first)
            option->displayAlignment = Qt::AlignCenter;
    }

private:
    int m_first;
};

// A grid standing for a flexible grid: the header is grid row 0, table row
// r is grid row r + 1. A working grid that is never shown is not kept
// readable: fitting its columns after every change would be work for
// nothing.
QTableWidget *makeGrid(const QString &name, QWidget *parent, bool shown = true)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setWordWrap(false);
    if (shown)
        screenkit::makeGridReadable(grid);
    return grid;
}

QString text(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

QTableWidgetItem *cellItem(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    return item;
}

void setText(QTableWidget *grid, int row, int column, const QString &value)
{
    cellItem(grid, row, column)->setText(value);
}

void setColour(QTableWidget *grid, int row, int column, const QColor &colour)
{
    cellItem(grid, row, column)->setBackground(colour);
}

bool hasColour(const QTableWidget *grid, int row, int column, const QColor &colour)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item && item->background().style() != Qt::NoBrush
        && item->background().color() == colour;
}

void setHeader(QTableWidget *grid, int column, const QString &value)
{
    grid->setHorizontalHeaderItem(column, new QTableWidgetItem(value));
}

QString header(const QTableWidget *grid, int column)
{
    const QTableWidgetItem *item = grid->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

int appendRow(QTableWidget *grid)
{
    grid->setRowCount(grid->rowCount() + 1);
    return grid->rowCount() - 1;
}

// Rows := 1, then Rows := 2: only the header and one empty row are left.
void emptyGrid(QTableWidget *grid)
{
    grid->setRowCount(0);
    grid->setRowCount(1);
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumWidth(96);
    button->setAutoDefault(false);
    return button;
}

using screenkit::makeLabel;

using Hourglass = screenkit::WaitCursor;

} // namespace

frmRankCalculation::frmRankCalculation(QWidget *parent)
    : screenkit::ChildForm(QString::fromLatin1(kFormName), parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(21);
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *mainLayout = new QVBoxLayout(fraMain);
    layout->addWidget(fraMain, 1);

    buildSelectionFrame(mainLayout);
    buildResultGrids(mainLayout);
    buildButtons(layout);
    buildHiddenPanels();
    buildSummaryPanel();
    classes::TickedDivisionList::Settings divisions;
    divisions.needs = classes::RankListNeeds;
    divisions.marker = markerOf;
    divisions.words = classes::TickedDivisionList::Words::OfTheTick;
    divisions.selectAllWithoutMarkers = true;
    divisions.setTick = [this](QListWidgetItem *item, bool ticked) { setTick(item, ticked); };
    m_divisions = std::make_unique<classes::TickedDivisionList>(
        Lstdivision, chkSelectAll, std::move(divisions));
    connectHandlers();

    setTabOrder(Cboexamname, cboClass);
    setTabOrder(cboClass, Lstdivision);
    setTabOrder(Lstdivision, chkSelectAll);
    setTabOrder(chkSelectAll, chkRankSkipping);
    setTabOrder(chkRankSkipping, Optsubjectdisplayno);
    setTabOrder(Optsubjectdisplayno, cmdUpdate);

    showStartState();
    resize(1040, 680);
    screenkit::CenterForm(this);
}

// ---- Building the screen ----------------------------------------------------------

void frmRankCalculation::buildSelectionFrame(QVBoxLayout *mainLayout)
{
    Frame1 = new QGroupBox(fraMain);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *frame1Layout = new QVBoxLayout(Frame1);
    mainLayout->addWidget(Frame1);

    // The selection panel: exam, class and divisions on the left, the
    // options, Proceed and the legend of the division markers on the right.
    Frame2 = new QGroupBox(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *frame2Layout = new QHBoxLayout(Frame2);
    frame1Layout->addWidget(Frame2);

    auto *choice = new QGridLayout;
    choice->setHorizontalSpacing(10);
    choice->addWidget(
        makeLabel(QStringLiteral("Label3"), QStringLiteral("Exam Name :"), Frame2), 0, 0);
    Cboexamname = new QComboBox(Frame2);
    Cboexamname->setObjectName(QStringLiteral("Cboexamname"));
    Cboexamname->setMinimumWidth(200);
    choice->addWidget(Cboexamname, 0, 1);
    choice->addWidget(
        makeLabel(QStringLiteral("Label1"), QStringLiteral("Class  :"), Frame2), 1, 0);
    cboClass = new QComboBox(Frame2);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    choice->addWidget(cboClass, 1, 1);
    auto *divisionLabel = makeLabel(QStringLiteral("Label1"), QStringLiteral("Division :"), Frame2);
    choice->addWidget(divisionLabel, 2, 0, Qt::AlignTop);
    Lstdivision = new QListWidget(Frame2);
    Lstdivision->setObjectName(QStringLiteral("Lstdivision"));
    Lstdivision->setFixedHeight(96);
    choice->addWidget(Lstdivision, 2, 1);
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), Frame2);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    choice->addWidget(chkSelectAll, 3, 1);
    frame2Layout->addLayout(choice);
    frame2Layout->addSpacing(24);
    frame2Layout->addLayout(buildOptionsPanel(), 1);
    makeLabel(QStringLiteral("Label5"), QString(), Frame2)->hide();

    buildOrderFrame(frame1Layout);
}

QVBoxLayout *frmRankCalculation::buildOptionsPanel()
{
    auto *right = new QVBoxLayout;
    chkRankSkipping = new QCheckBox(QStringLiteral("Skip Next Rank If Any Rank Repeats "), Frame2);
    chkRankSkipping->setObjectName(QStringLiteral("chkRankSkipping"));
    right->addWidget(chkRankSkipping);
    Optsubjectdisplayno = new QRadioButton(
        QStringLiteral("Don't Display The Subject(s) Which Is Not Taken For Rank"), Frame2);
    Optsubjectdisplayno->setObjectName(QStringLiteral("Optsubjectdisplayno"));
    Optsubjectdisplayyes = new QRadioButton(QStringLiteral("Display All Subject(s)"), Frame2);
    Optsubjectdisplayyes->setObjectName(QStringLiteral("Optsubjectdisplayyes"));
    auto *subjectGroup = new QButtonGroup(Frame2);
    subjectGroup->addButton(Optsubjectdisplayno);
    subjectGroup->addButton(Optsubjectdisplayyes);
    right->addWidget(Optsubjectdisplayno);
    right->addWidget(Optsubjectdisplayyes);
    cmdUpdate
        = makeButton(QStringLiteral("cmdUpdate"), QStringLiteral("Clic&k Here To Proceed"), Frame2);
    cmdUpdate->setMinimumHeight(30);
    right->addWidget(cmdUpdate, 0, Qt::AlignLeft);
    right->addStretch();
    right->addLayout(buildLegend());
    return right;
}

QGridLayout *frmRankCalculation::buildLegend()
{
    // The legend: each marker in red inside its brackets.
    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("Note :"), Frame2);
    auto *legend = new QGridLayout;
    legend->setHorizontalSpacing(2);
    legend->setVerticalSpacing(2);
    legend->addWidget(Label4, 0, 0, Qt::AlignTop);
    const QStringList markerNames { QStringLiteral("Label2"), QStringLiteral("Label7"),
        QStringLiteral("Label6"), QStringLiteral("Label8") };
    const QStringList markers { QStringLiteral("."), QStringLiteral("*"), QStringLiteral("#"),
        QStringLiteral("$") };
    const QStringList meanings { QStringLiteral("Denotes Students Are Not Admitted"),
        QStringLiteral("Denotes Maximum Mark Not Alloted"), QStringLiteral("Grade Are Not Set"),
        QStringLiteral("Denotes Marks Are Not Entered") };
    for (int i = 0; i < markers.size(); ++i) {
        auto *open = new QLabel(QStringLiteral("["), Frame2);
        auto *marker = makeLabel(markerNames[i], markers[i], Frame2);
        marker->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
        marker->setAlignment(Qt::AlignCenter);
        marker->setMinimumWidth(12);
        auto *close = new QLabel(QStringLiteral("]  ") + meanings[i], Frame2);
        legend->addWidget(open, i, 1);
        legend->addWidget(marker, i, 2);
        legend->addWidget(close, i, 3);
    }
    legend->setColumnStretch(3, 1);
    return legend;
}

void frmRankCalculation::buildOrderFrame(QVBoxLayout *frame1Layout)
{
    Frame3 = new QGroupBox(Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *orderLayout = new QHBoxLayout(Frame3);
    optRankOrder = new QRadioButton(QStringLiteral("Rank Order"), Frame3);
    optRankOrder->setObjectName(QStringLiteral("optRankOrder"));
    optGradeOrder = new QRadioButton(QStringLiteral("Grade Order"), Frame3);
    optGradeOrder->setObjectName(QStringLiteral("optGradeOrder"));
    optAdmissionNoOrder = new QRadioButton(QStringLiteral("Admission No. Order"), Frame3);
    optAdmissionNoOrder->setObjectName(QStringLiteral("optAdmissionNoOrder"));
    optAlphabeticalOrder = new QRadioButton(QStringLiteral("Alphabetic Order"), Frame3);
    optAlphabeticalOrder->setObjectName(QStringLiteral("optAlphabeticalOrder"));
    auto *orderGroup = new QButtonGroup(Frame3);
    for (QRadioButton *option :
        { optRankOrder, optGradeOrder, optAdmissionNoOrder, optAlphabeticalOrder }) {
        orderGroup->addButton(option);
        orderLayout->addWidget(option);
        orderLayout->addSpacing(20);
    }
    orderLayout->addStretch();
    cmdView = makeButton(QStringLiteral("cmdView"), QStringLiteral("View"), Frame3);
    cmdView->hide();
    orderLayout->addWidget(cmdView);
    frame1Layout->addWidget(Frame3);
}

void frmRankCalculation::buildResultGrids(QVBoxLayout *mainLayout)
{
    msgDetails = makeGrid(QStringLiteral("msgDetails"), fraMain, false);
    msgDetails->hide();
    msgDisplayDetails = makeGrid(QStringLiteral("msgDisplayDetails"), fraMain);
    msgDisplayDetails->setItemDelegate(new CentredFrom(5, msgDisplayDetails));
    msgDisplayDetails->setMinimumHeight(220);
    // The name column takes the width the marks leave.
    msgDisplayDetails->horizontalHeader()->setMinimumSectionSize(44);
    mainLayout->addWidget(msgDisplayDetails, 1);
}

void frmRankCalculation::buildButtons(QVBoxLayout *layout)
{
    // The button bar; Total Details sits beside it.
    auto *bottom = new QHBoxLayout;
    cmdTotalDetails = ranklist::makeButton(
        QStringLiteral("cmdTotalDetails"), QStringLiteral(" Total Details"), this);
    cmdPrintSetup = ranklist::makeButton(
        QStringLiteral("cmdPrintSetup"), QStringLiteral("     Print           Setup"), this);
    cmdPrintSetup->setEnabled(false);
    cmdPrintSetup->hide();
    cmdupda = ranklist::makeButton(QStringLiteral("cmdupda"), QStringLiteral("Cmdupda"), this);
    cmdupda->hide();
    bottom->addWidget(cmdTotalDetails);
    bottom->addStretch();
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *buttons = new QHBoxLayout(Frame4);
    cmdSave = makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), Frame4);
    cmdExport = makeButton(QStringLiteral("cmdExport"), QStringLiteral("&Export"), Frame4);
    cmdExport->setToolTip(QStringLiteral("Export To EXCEL"));
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame4);
    cmdExit = makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame4);
    for (QPushButton *b : { cmdSave, cmdExport, cmdCancel, cmdExit })
        buttons->addWidget(b);
    bottom->addWidget(Frame4);
    layout->addLayout(bottom);
    setCancelButton(cmdExit);
}

void frmRankCalculation::buildHiddenPanels()
{
    // The working grid of the bands and the unused print panel are never shown.
    msgGradeDetails = makeGrid(QStringLiteral("msgGradeDetails"), this, false);
    msgGradeDetails->setColumnCount(6);
    msgGradeDetails->hide();
    Frame6 = new QGroupBox(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    auto *printLayout = new QVBoxLayout(Frame6);
    msgPrintSetupDetails = makeGrid(QStringLiteral("msgPrintSetupDetails"), Frame6);
    cmdPrintClose = makeButton(QStringLiteral("cmdPrintClose"), QStringLiteral("Close"), Frame6);
    printLayout->addWidget(msgPrintSetupDetails);
    printLayout->addWidget(cmdPrintClose);
    Frame6->hide();
}

void frmRankCalculation::buildSummaryPanel()
{
    // The grade summary panel floats over the result.
    Frame5 = new QGroupBox(this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setAutoFillBackground(true);
    auto *summaryLayout = new QVBoxLayout(Frame5);
    msgGrade = makeGrid(QStringLiteral("msgGrade"), Frame5);
    msgGrade->setColumnCount(4);
    for (int c = 0; c < 3; ++c)
        setHeader(msgGrade, c, QString());
    setHeader(msgGrade, 3, QStringLiteral(" Grade"));
    msgGrade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    msgGrade->setColumnWidth(1, 120);
    msgGrade->setColumnWidth(2, 120);
    msgGrade->setColumnHidden(3, true);
    msgGrade->setMinimumSize(540, 300);
    summaryLayout->addWidget(msgGrade);
    cmdClose = makeButton(QStringLiteral("cmdClose"), QStringLiteral("Close"), Frame5);
    summaryLayout->addWidget(cmdClose, 0, Qt::AlignRight);
    Frame5->hide();
}

void frmRankCalculation::connectHandlers()
{
    connect(cmdUpdate, &QPushButton::clicked, this, &frmRankCalculation::cmdUpdate_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmRankCalculation::cmdSave_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmRankCalculation::cmdExport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRankCalculation::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmRankCalculation::cmdExit_Click);
    connect(
        cmdTotalDetails, &QPushButton::clicked, this, &frmRankCalculation::cmdTotalDetails_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmRankCalculation::cmdClose_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmRankCalculation::ShowResult);
    connect(Cboexamname, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet)
            Cboexamname_Click();
    });
    screenkit::followChoice(cboClass, this, [this] {
        if (!m_quiet)
            cboClass_Click();
    });
    connect(Lstdivision, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_quiet)
            return;
        // Only a change of the tick is a check; the item remembers its last tick.
        const bool ticked = item->checkState() == Qt::Checked;
        if (item->data(Qt::UserRole + 1).toBool() == ticked)
            return;
        item->setData(Qt::UserRole + 1, ticked);
        Lstdivision_ItemCheck(item);
        Lstdivision_Click();
    });
    connect(chkSelectAll, &QCheckBox::toggled, this, [this] {
        if (!m_quiet)
            chkSelectAll_Click();
    });
    connect(Optsubjectdisplayyes, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_quiet)
            Optsubjectdisplayyes_Click();
    });
    // Back to the subjects taken for rank: the markers follow them.
    connect(Optsubjectdisplayno, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_divisions->remark(ListedSubjectsOf(false));
    });
    connect(optRankOrder, &QRadioButton::clicked, this, &frmRankCalculation::optRankOrder_Click);
    connect(optGradeOrder, &QRadioButton::clicked, this, &frmRankCalculation::optGradeOrder_Click);
    connect(optAdmissionNoOrder, &QRadioButton::clicked, this,
        &frmRankCalculation::optAdmissionNoOrder_Click);
    connect(optAlphabeticalOrder, &QRadioButton::clicked, this,
        &frmRankCalculation::optAlphabeticalOrder_Click);
}

void frmRankCalculation::showStartState()
{
    Optsubjectdisplayno->setChecked(true);
    optRankOrder->setChecked(true);
    cmdExport->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdTotalDetails->setEnabled(false);
    emptyGrid(msgDisplayDetails);
    msgDisplayDetails->setColumnCount(4);
    for (int c = 0; c < 4; ++c)
        setHeader(msgDisplayDetails, c,
            QStringList { QStringLiteral("Student Name"), QStringLiteral("Adm.No."),
                QStringLiteral("Class"), QStringLiteral("Division") }[c]);
    msgDisplayDetails->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    msgDisplayDetails->setRowHidden(0, true);
    emptyGrid(msgDetails);
    msgDetails->setColumnCount(4);
    setHeader(msgDetails, 0, QStringLiteral("Student Name"));
    emptyGrid(msgGrade);
    emptyGrid(msgGradeDetails);
    cboClass->setEnabled(false);
    m_quiet = true;
    LoadExamName();
    LoadClassName();
    m_quiet = false;
}

// ---- Loading and closing ----------------------------------------------------------

void frmRankCalculation::LoadExamName()
{
    screenkit::fillList(Cboexamname, masters::ExamList(), true);
    Cboexamname->setCurrentIndex(-1);
}

void frmRankCalculation::LoadClassName()
{
    screenkit::fillList(cboClass, classes::ClassList(), true);
    cboClass->setCurrentIndex(-1);
}

bool frmRankCalculation::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    if (control == chkRankSkipping)
        cmdExport->setEnabled(false);
    return EnterMovesToNextField(control, event);
}

void frmRankCalculation::Form_Unload()
{
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setMainCaption(common::gstrMainCaption);
}

void frmRankCalculation::cmdCancel_Click()
{
    m_quiet = true;
    screenkit::ClearControls(this);
    m_quiet = false;
    Frame2->setVisible(true);
    Optsubjectdisplayno->setChecked(true);
    optRankOrder->setChecked(true);
    cmdExport->setEnabled(false);
    cboClass->setEnabled(false);
    cmdSave->setEnabled(false);
    chkSelectAll->setEnabled(true);
    m_quiet = true;
    LoadExamName();
    LoadClassName();
    m_quiet = false;
    m_divisions->resetReference();

    emptyGrid(msgDetails);
    msgDetails->setColumnCount(4);
    emptyGrid(msgDisplayDetails);
    screenkit::setColumnNeeds(msgDisplayDetails, {});
    msgDisplayDetails->setColumnCount(4);
    for (int c = 0; c < 4; ++c)
        msgDisplayDetails->setColumnHidden(c, false);
    msgDisplayDetails->setRowHidden(0, true);
    msgDisplayDetails->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    emptyGrid(msgGrade);
    cmdTotalDetails->setEnabled(false);
    cmdPrintSetup->setEnabled(false);
    // The computed list lives in memory only: letting it go is all there is
    // to drop.
    m_list = RankList();
    m_rows.clear();
    m_grades.clear();
    m_selection = Selection();
    m_read = RankInputs::Read();
    mblnResultTable = false;
    fraMain->setTitle(QString());
    Cboexamname->setFocus();
}

void frmRankCalculation::cmdExit_Click()
{
    if (!screenkit::ConfirmExit(QString::fromLatin1(kExitCaption)))
        return;
    Unload();
    screenkit::RefreshBackground();
}

// ---- The selection --------------------------------------------------------------------

int frmRankCalculation::examCode() const
{
    return screenkit::boundCode(Cboexamname);
}

int frmRankCalculation::classCode() const
{
    return screenkit::boundCode(cboClass);
}

QList<QListWidgetItem *> frmRankCalculation::tickedItems() const
{
    return screenkit::tickedItems(Lstdivision);
}

Selection frmRankCalculation::selection() const
{
    Selection s;
    s.academicYear = common::gintAcademicYearCode;
    s.examCode = examCode();
    s.classCode = classCode();
    s.divisions = screenkit::tickedCodes(Lstdivision);
    return s;
}

void frmRankCalculation::setTick(QListWidgetItem *item, bool ticked)
{
    // Raises the list's check handlers as a user's tick would.
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void frmRankCalculation::Cboexamname_Click()
{
    m_quiet = true;
    cboClass->setCurrentIndex(0);
    m_quiet = false;
    cboClass_Click();
    cmdExport->setEnabled(false);
    cboClass->setEnabled(!Cboexamname->currentText().trimmed().isEmpty());
}

void frmRankCalculation::cboClass_Click()
{
    chkSelectAll->setChecked(false);
    cmdExport->setEnabled(false);
    // A new class (or exam, which chooses the class anew) starts a new
    // comparison: a reference of the list before is a division code of
    // another class, or its bands those of another exam.
    m_divisions->clear();

    QSqlQuery query = classes::DivisionList(classCode(), classes::DivisionOrder::Code);
    QList<QPair<int, QString>> divisions;
    if (!screenkit::readRowsOrTell(query, [&] {
            divisions.append({ query.value(0).toInt(), query.value(1).toString() });
        }))
        return;
    // What each division has of what a rank list needs, read at once; part
    // of the class's divisions is never offered as the whole of them, nor a
    // division whose state could not be read as one that has it all.
    m_divisions->load(common::gintAcademicYearCode, examCode(), classCode(), divisions,
        ListedSubjectsOf(Optsubjectdisplayyes->isChecked()));
}

void frmRankCalculation::Lstdivision_ItemCheck(QListWidgetItem *item)
{
    if (Lstdivision->count() == 0)
        return;
    if (item->checkState() != Qt::Checked) {
        m_divisions->tickTakenAway(item);
        return;
    }
    // A division that lacks what a rank list needs, under the subjects
    // shown, is refused with what it lacks.
    if (m_divisions->refuseTick(item))
        return;
    // Select All checks once for all the divisions it ticks.
    if (m_divisions->listWaits())
        return;
    SetupsRead setups;
    checkTickedDivisions(&setups, classes::SubjectsDifferText(), BandsDifferText());
}

void frmRankCalculation::Lstdivision_Click()
{
    cmdExport->setEnabled(false);
    // A tick taken away: the next tick is compared with one still ticked.
    m_divisions->keepReference();
}

void frmRankCalculation::chkSelectAll_Click()
{
    if (m_divisions->boxFollowsATick())
        return;
    m_divisions->forgetTickTakenAway();
    m_divisions->resetReference();
    if (!chkSelectAll->isChecked()) {
        for (int i = 0; i < Lstdivision->count(); ++i)
            setTick(Lstdivision->item(i), false);
        return;
    }
    {
        const auto run = m_divisions->startSelectAll();
        m_divisions->tickAllThatLackNothing();
        // Each division that differs from the first is unticked, and the
        // box with it; each difference is said once, in Select All's words.
        SetupsRead setups;
        checkTickedDivisions(&setups, AllSubjectsDifferText(), AllBandsDifferText());
    }
    // Nothing could be ticked: the box does not stay ticked over an empty choice.
    if (tickedItems().isEmpty() && chkSelectAll->isChecked())
        chkSelectAll->setChecked(false);
}

void frmRankCalculation::Optsubjectdisplayyes_Click()
{
    // The markers say what each division lacks for the subjects now shown.
    m_divisions->remark(ListedSubjectsOf(true));
    // The subjects not taken for rank are now shown and compared as well.
    SetupsRead setups;
    checkTickedDivisions(&setups, AllSubjectsDifferText(), AllBandsDifferText());
}

const DivisionSetups *frmRankCalculation::divisionSetups(SetupsRead *read)
{
    if (!read->done) {
        read->done = true;
        const common::DbResult done
            = ReadDivisionSetups(selection(), Optsubjectdisplayyes->isChecked(), &read->setups);
        if (!done) {
            read->failed = true;
            screenkit::showReadFailure(done);
        }
    }
    return read->failed ? nullptr : &read->setups;
}

frmRankCalculation::TicksChecked frmRankCalculation::checkTickedDivisions(
    SetupsRead *read, const QString &subjectsDiffer, const QString &bandsDiffer)
{
    const qsizetype before = tickedItems().size();
    bool selectionMissing = false;
    const bool subjects = CheckSubjectsTakenForRank(read, &selectionMissing);
    if (selectionMissing)
        return {};
    // The bands of every division still ticked are compared too, whatever
    // the subjects found: each check unticks every division that differs,
    // and each says so once.
    const bool bands = CheckRankGradeSetup(read);
    if (subjects)
        info(subjectsDiffer);
    if (bands)
        info(bandsDiffer);
    return { tickedItems().size() != before, subjects || bands };
}

void frmRankCalculation::untick(const QList<int> &divisions)
{
    m_divisions->untick(divisions);
}

bool frmRankCalculation::CheckSubjectsTakenForRank(SetupsRead *read, bool *selectionMissing)
{
    if (selectionMissing)
        *selectionMissing = true;
    if (Cboexamname->currentText().trimmed().isEmpty()) {
        info(QStringLiteral("Select Exam Name"));
        Cboexamname->setFocus();
        return false;
    }
    if (cboClass->currentText().trimmed().isEmpty()) {
        info(QStringLiteral("Select Class"));
        cboClass->setFocus();
        return false;
    }
    const QList<QListWidgetItem *> ticked = tickedItems();
    if (ticked.isEmpty()) {
        info(QStringLiteral("Select Division(s)"));
        Lstdivision->setFocus();
        return false;
    }
    if (selectionMissing)
        *selectionMissing = false;

    const int reference = *m_divisions->takeReference();
    // Each division's rows read once, compared here: a tick costs the same
    // few statements whatever the divisions, subjects and bands.
    const DivisionSetups *setups = divisionSetups(read);
    if (!setups) {
        // Nothing compared, nothing kept ticked beside the reference.
        QList<int> others = screenkit::tickedCodes(Lstdivision);
        others.removeAll(reference);
        untick(others);
        return false;
    }
    const QList<int> codes = screenkit::tickedCodes(Lstdivision);
    const classes::TickCheck check = classes::CompareSubjects(reference, codes, setups->subjects);
    untick(check.toUntick(codes));
    return !check.differing.isEmpty();
}

bool frmRankCalculation::CheckRankGradeSetup(SetupsRead *read)
{
    const QList<QListWidgetItem *> ticked = tickedItems();
    if (ticked.isEmpty())
        return false;
    const int reference = *m_divisions->takeReference();
    // A read that failed was told, and left the reference alone ticked.
    const DivisionSetups *setups = divisionSetups(read);
    if (!setups)
        return false;
    // The bands agree both ways, as many, each of the same averages and a
    // grade the same without regard to letter case (the original engine
    // matched grades with LIKE).
    const QList<int> codes = screenkit::tickedCodes(Lstdivision);
    const classes::TickCheck check = CompareBands(reference, codes, *setups);
    untick(check.toUntick(codes));
    return !check.differing.isEmpty();
}

// ---- Proceed: bands, computation, result table, display, summary ------------------

void frmRankCalculation::cmdUpdate_Click()
{
    if (Cboexamname->currentText().trimmed().isEmpty()) {
        info(QStringLiteral("Select Exam Name"));
        Cboexamname->setFocus();
        return;
    }
    if (cboClass->currentText().trimmed().isEmpty()) {
        info(QStringLiteral("Select Class"));
        cboClass->setFocus();
        return;
    }
    if (tickedItems().isEmpty()) {
        info(QStringLiteral("Select Division(s)"));
        Lstdivision->setFocus();
        return;
    }

    QString error;
    const Selection chosen = selection();
    RankInputs inputs;
    // The ticked divisions are compared again, on what the list is made of
    // (read with it, at one moment): another workstation may have changed
    // an allotment or the bands since they were ticked.
    SetupsToCompare compared { Optsubjectdisplayyes->isChecked(), {} };
    bool read = false;
    {
        Hourglass reading;
        read = ReadRankInputs(chosen, &inputs, &error, &m_statements, &compared);
    }
    // A list that could not be worked out whole is neither shown nor stored.
    if (!read) {
        screenkit::showReadFailure(common::DbResult::failure(error));
        return;
    }
    // Refused as the tick would refuse: a division that lacks what a rank
    // list needs (another workstation allotted a subject, removed a mark or
    // placed a student since) is marked and unticked, and those that differ
    // are unticked, each with the tick's words; no list is made.
    const bool lacking = m_divisions->refuseLacking(compared.setups.states);
    if (lacking && tickedItems().isEmpty())
        return;
    SetupsRead setups;
    setups.done = true;
    setups.setups = std::move(compared.setups);
    const TicksChecked checked
        = checkTickedDivisions(&setups, classes::SubjectsDifferText(), BandsDifferText());
    if (lacking || checked.untickedAny) {
        if (!lacking && !checked.told && tickedItems().isEmpty()) {
            info(QStringLiteral("Select Division(s)"));
            Lstdivision->setFocus();
        }
        return;
    }

    Hourglass hourglass;
    LoadGradeBands(inputs.bands);
    CalculateRank(inputs);
    m_selection = chosen;
    m_read = std::move(inputs.read);
    m_fullMarks = std::move(inputs.fullMarks);
    mblnResultTable = true;
    Frame2->setVisible(false);
    // With the selection panel hidden, the frame's caption says what the
    // list is for.
    QStringList divisions;
    for (QListWidgetItem *item : tickedItems())
        divisions << item->text().trimmed();
    fraMain->setTitle(QStringLiteral("Exam Name : ") + Cboexamname->currentText().trimmed()
        + QStringLiteral("    Class : ") + cboClass->currentText().trimmed()
        + QStringLiteral("    Division : ") + divisions.join(QStringLiteral(", ")));
    // The list takes the room the selection panel left before its columns
    // are sized: the frames inside the screen's main frame are laid out now,
    // the inner one first, so that the grid has its final size and the list
    // is sized and painted once. The window around them keeps its geometry.
    Frame1->layout()->activate();
    fraMain->layout()->activate();
    optRankOrder_Click();
    hourglass.restore();
    LoadTotalDetails();
    cmdSave->setEnabled(true);
    cmdExport->setEnabled(true);
    cmdTotalDetails->setEnabled(true);
    cmdPrintSetup->setEnabled(true);
}

void frmRankCalculation::LoadGradeBands(const QList<GradeBand> &bands)
{
    // One summary row per grade, however many bands carry it.
    m_grades = DistinctGrades(bands);
    emptyGrid(msgGrade);
    setText(msgGrade, 0, 0, QStringLiteral("TOTAL STRENGTH"));
    appendRow(msgGrade);
    for (const QString &grade : m_grades) {
        const int row = msgGrade->rowCount() - 1;
        setText(msgGrade, row, 0, QStringLiteral("No. Of '") + grade + QStringLiteral("' Grades"));
        setText(msgGrade, row, 3, grade);
        appendRow(msgGrade);
    }

    emptyGrid(msgGradeDetails);
    msgGradeDetails->setRowCount(int(bands.size()) + 1);
    // A grid never shown: its view need not hear of each cell.
    const QSignalBlocker quiet(msgGradeDetails->model());
    for (int r = 0; r < bands.size(); ++r) {
        const GradeBand &band = bands.at(r);
        const QStringList values { QString::number(band.classCode),
            QString::number(band.divisionCode), common::PlainNumber(band.totalAverage), QString(),
            common::PlainNumber(band.subjectAverage), band.grade };
        for (int c = 0; c < values.size(); ++c)
            if (c != 3)
                msgGradeDetails->setItem(r, c, new QTableWidgetItem(values.at(c)));
    }
}

void frmRankCalculation::CalculateRank(const RankInputs &inputs)
{
    RankOptions options;
    options.fractionMarks = common::gblnFractionMarks;
    options.roundedMarks = common::gblnRoundedMarks;
    options.rankSkipping = chkRankSkipping->isChecked();
    m_list = ComputeRankList(inputs, options);
    m_rows = ToResultRows(m_list);

    // The working grid keeps what the display takes from it: the headers
    // and the subject codes of the hidden first row. The students stay in
    // the list in memory, which is shown once.
    const int subjectCount = int(m_list.subjects.size());
    msgDetails->setRowCount(0);
    msgDetails->setColumnCount(0);
    msgDetails->setColumnCount(5 + subjectCount + 6);
    msgDetails->setRowCount(2);
    const QStringList fixed { QStringLiteral("Student Name"), QStringLiteral("Adm.No."),
        QStringLiteral("Class"), QStringLiteral("Division"), QString() };
    for (int c = 0; c < fixed.size(); ++c)
        setHeader(msgDetails, c, fixed[c]);
    const QStringList totals { QStringLiteral("Total"), QStringLiteral("RankTotal"),
        QStringLiteral("Average"), QStringLiteral("Rank"), QStringLiteral("Grade"),
        QStringLiteral("MinMarks") };
    for (int k = 0; k < totals.size(); ++k)
        setHeader(msgDetails, 5 + subjectCount + k, totals[k]);
    for (int k = 0; k < subjectCount; ++k) {
        const SubjectColumn &subject = m_list.subjects.at(k);
        setHeader(msgDetails, 5 + k, subject.shortName);
        setText(msgDetails, 0, 5 + k, QString::number(subject.subjectCode));
        if (subject.notForRank)
            setColour(msgDetails, 0, 5 + k, kNotForRankColour);
    }
}

// ---- Display orders ---------------------------------------------------------------------

void frmRankCalculation::optRankOrder_Click()
{
    Hourglass hourglass;
    ShowResult();
}

void frmRankCalculation::optGradeOrder_Click()
{
    Hourglass hourglass;
    ShowResult();
}

void frmRankCalculation::optAdmissionNoOrder_Click()
{
    Hourglass hourglass;
    ShowResult();
}

void frmRankCalculation::optAlphabeticalOrder_Click()
{
    Hourglass hourglass;
    ShowResult();
}

void frmRankCalculation::ShowResult()
{
    // Without a computed list there is nothing to order.
    if (!mblnResultTable)
        return;
    const bool hideNotForRank = !Optsubjectdisplayyes->isChecked();
    QString order;
    if (optRankOrder->isChecked())
        order = QStringLiteral("R");
    else if (optGradeOrder->isChecked())
        order = QStringLiteral("G");
    else if (optAdmissionNoOrder->isChecked())
        order = QStringLiteral("N");
    else if (optAlphabeticalOrder->isChecked())
        order = QStringLiteral("A");

    QTableWidget *grid = msgDisplayDetails;
    grid->setUpdatesEnabled(false);
    // The list is laid out and painted whole once it is complete (below):
    // the view is not told of each row and column hidden, shown or resized
    // on the way, which it would paint again after the list is painted.
    std::optional<QSignalBlocker> quietRows(grid->verticalHeader());
    std::optional<QSignalBlocker> quietColumns(grid->horizontalHeader());
    DisplayByGrade(order);
    // The cells went in without a word to the view (see DisplayResult).
    grid->viewport()->update();

    grid->setColumnHidden(4, true);
    grid->setRowHidden(0, true);
    const int averageRow = appendRow(grid);
    QFont bold = grid->font();
    bold.setBold(true);
    auto *label = new QTableWidgetItem(QStringLiteral("Average"));
    label->setFont(bold);
    grid->setItem(averageRow, 0, label);
    // The subject averages, over every student of the list: each mark as
    // shown, absent, missing and zero marks left out. Marks are hundredths,
    // so the sum is exact and the "0.00" format's half rule (away from zero)
    // settles the quotient; the columns right of the all-subjects total get
    // none.
    const int subjects = int(m_list.subjects.size());
    const int totalColumn = grid->columnCount() - 5;
    for (int c = 5; c <= totalColumn; ++c) {
        qint64 sum = 0;
        qint64 count = 0;
        for (const ResultRow &row : m_rows) {
            const qint64 value = c < 5 + subjects ? row.subjectHundredths.value(c - 5)
                                                  : common::ToHundredths(row.total);
            if (value > 0) {
                sum += value;
                ++count;
            }
        }
        auto *item = new QTableWidgetItem;
        item->setFont(bold);
        if (sum > 0 && count > 0)
            item->setText(common::AverageText(sum, count, 2, common::HalfRule::AwayFromZero));
        grid->setItem(averageRow, c, item);
    }
    for (int c = totalColumn + 1; c < grid->columnCount(); ++c) {
        auto *item = new QTableWidgetItem;
        item->setFont(bold);
        grid->setItem(averageRow, c, item);
    }
    if (hideNotForRank)
        for (int c = 5; c < grid->columnCount(); ++c)
            if (hasColour(grid, 0, c, kNotForRankColour))
                grid->setColumnHidden(c, true);
    appendRow(grid);
    // The columns are sized for the grid's whole width, then fitted to the
    // room its scroll bars leave, at once rather than when the event loop
    // next runs: the view lays out its scroll bars for the new rows only
    // then, and each change would size and paint the list again.
    sizeResultColumns();
    settleScrollBars(grid);
    screenkit::fitColumnsNow(grid);
    quietRows.reset();
    quietColumns.reset();
    settleScrollBars(grid);
    grid->viewport()->update();
    grid->setUpdatesEnabled(true);
}

void frmRankCalculation::DisplayByGrade(const QString &order)
{
    QTableWidget *grid = msgDisplayDetails;
    emptyGrid(grid);
    grid->setColumnCount(0);
    grid->setColumnCount(qMax(msgDetails->columnCount() - 1, 4));
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnHidden(c, false);
    grid->setRowHidden(0, false);
    appendRow(grid);

    for (int c = 0; c <= msgDetails->columnCount() - 2; ++c) {
        QString caption = header(msgDetails, c);
        if (caption == QLatin1String("RankTotal"))
            caption = QStringLiteral("Total");
        setHeader(grid, c, caption);
        const QString code = text(msgDetails, 0, c);
        if (code.isEmpty())
            continue;
        setText(grid, 0, c, code);
        if (hasColour(msgDetails, 0, c, kNotForRankColour))
            setColour(grid, 0, c, kNotForRankColour);
    }

    // Every order lists each student of the list once; the grade order
    // groups the grades by their trimmed text.
    DisplayResult(ListOrder(m_rows, order, m_grades), order == QLatin1String("G"));
}

void frmRankCalculation::DisplayResult(const QList<int> &listed, bool gradeGroups)
{
    QTableWidget *grid = msgDisplayDetails;
    const int subjects = int(m_list.subjects.size());
    const int cols = grid->columnCount();
    int r = grid->rowCount() - 1;
    grid->setRowCount(r + int(listed.size()) + 1);

    // Each cell is made whole before it goes into the grid, so the grid
    // hears of it once; the longest text of each column is noted for its
    // width.
    m_longest = QStringList(cols);
    m_widest = QList<qreal>(cols, 0);
    // Each text is measured once while the screen is open: the marks,
    // totals and ranks repeat from one list to the next.
    if (grid->font() != m_measuredFont) {
        m_textWidths.clear();
        m_shortTextWidths.clear();
        m_measuredFont = grid->font();
    }
    const QFontMetricsF metrics(m_measuredFont);
    const auto put = [this, grid, &metrics](int row, int column, const QString &value,
                         const QColor *colour = nullptr) {
        if (value.size() > m_longest.at(column).size())
            m_longest[column] = value;
        if (value.isEmpty() && !colour)
            return;
        m_widest[column] = qMax(m_widest.at(column), textWidth(metrics, value));
        auto *item = new QTableWidgetItem(value);
        if (colour)
            item->setBackground(*colour);
        grid->setItem(row, column, item);
    };
    // The rows exist already; each cell going in would make the view work
    // out where it lies to repaint it. The view is told once, when the list
    // is whole.
    const QSignalBlocker quiet(grid->model());
    QList<bool> notForRank(subjects);
    for (int k = 0; k < subjects; ++k)
        notForRank[k] = m_list.subjects.at(k).notForRank;

    for (int index : listed) {
        const ResultRow &row = m_rows.at(index);
        put(r, 0, row.studentName);
        put(r, 1, row.admissionNo);
        put(r, 2, row.className);
        put(r, 3, row.divisionName);
        put(r, 4, QString::number(row.divisionCode));
        bool absent = false;
        for (int k = 0; k < subjects; ++k) {
            const ShownMark shown = ShowStoredMark(row.subjectValues.at(k));
            absent = absent || shown.absent;
            const QColor *colour
                = shown.failed ? &kFailedColour : (notForRank.at(k) ? &kNotForRankColour : nullptr);
            put(r, 5 + k, shown.text, colour);
        }
        const qint64 average = common::ToHundredths(row.average);
        // In the grade groups the average shows as stored; elsewhere, and for
        // the students listed after the groups, in the "0.00" format.
        const QString grade = row.grade.trimmed();
        const bool inGroup = gradeGroups && !grade.isEmpty() && m_grades.contains(grade);
        put(r, cols - 5, common::PlainText(common::ToHundredths(row.total)));
        put(r, cols - 4, common::PlainText(common::ToHundredths(row.rankTotal)));
        put(r, cols - 3, inGroup ? common::PlainText(average) : common::ScaledText(average, 2));
        put(r, cols - 2, row.rank == kUnranked ? QString() : QString::number(row.rank));
        put(r, cols - 1, absent ? QString() : row.grade);
        ++r;
    }

    // One total column stays: over the subjects taken for rank, or over all
    // subjects when all are shown.
    if (Optsubjectdisplayno->isChecked())
        grid->setColumnHidden(cols - 5, true);
    else if (Optsubjectdisplayyes->isChecked())
        grid->setColumnHidden(cols - 4, true);
}

// Each column as wide as its heading and its longest text, each measured
// once, instead of measuring every cell. The grid's own fitting is told
// what every column needs (the widest text it holds, as the delegate
// measures it), so that it keeps these widths without measuring every cell
// again.
void frmRankCalculation::sizeResultColumns()
{
    QTableWidget *grid = msgDisplayDetails;
    QHeaderView *heading = grid->horizontalHeader();
    const int columns = grid->columnCount();
    const int averageRow = grid->rowCount() - 2;
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics plain(grid->font());
    const QFontMetrics strong(bold);
    const QFontMetrics headingMetrics(heading->font());
    const int padding
        = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 12;
    const int headingPadding
        = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid) + 12;

    heading->setSectionResizeMode(0, QHeaderView::Interactive);
    int used = 0;
    QList<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        if (grid->isColumnHidden(c))
            continue;
        int width = plain.horizontalAdvance(m_longest.value(c)) + padding;
        if (const QTableWidgetItem *item = grid->item(averageRow, c))
            width = qMax(width, strong.horizontalAdvance(item->text()) + padding);
        width = qMax(width, headingMetrics.horizontalAdvance(header(grid, c)) + headingPadding);
        widths[c] = width;
        used += width;
    }
    // The name column takes the width the other columns leave of the
    // grid's whole width; the fit that follows gives the scroll bar its room.
    const int spare = grid->contentsRect().width() - used;
    if (spare > 0)
        widths[0] += spare;
    for (int c = 0; c < columns; ++c)
        if (!grid->isColumnHidden(c))
            heading->resizeSection(c, widths.at(c));

    // What the delegate asks for a text: its width and the focus frame's
    // margin on either side, and the grid line.
    const int textMargins
        = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1)
        + (grid->showGrid() ? 1 : 0);
    const QFontMetricsF strongF(bold);
    QList<int> needs(columns, 0);
    for (int c = 0; c < columns; ++c) {
        qreal widest = m_widest.value(c);
        if (const QTableWidgetItem *item = grid->item(averageRow, c))
            widest = qMax(widest, strongF.horizontalAdvance(item->text()));
        needs[c] = qCeil(widest) + textMargins;
    }
    screenkit::setColumnNeeds(grid, needs);
}

void frmRankCalculation::settleScrollBars(QTableWidget *grid)
{
    grid->doItemsLayout();
    // Setting the policy lays the scroll bars out at once.
    grid->setVerticalScrollBarPolicy(grid->verticalScrollBarPolicy());
}

qreal frmRankCalculation::textWidth(const QFontMetricsF &metrics, const QString &value)
{
    const auto measured = [&metrics, &value](auto &known, const auto &key) {
        const auto found = known.constFind(key);
        if (found != known.constEnd())
            return *found;
        const qreal width = metrics.horizontalAdvance(value);
        known.insert(key, width);
        return width;
    };
    // Thousands of marks a list: a number is looked up faster than a text.
    if (value.size() <= 8) {
        quint64 key = 0;
        bool packed = true;
        for (const QChar c : value) {
            // No character is 0, so texts of other lengths never meet.
            if (c.unicode() == 0 || c.unicode() >= 0x80) {
                packed = false;
                break;
            }
            key = key << 8 | c.unicode();
        }
        if (packed)
            return measured(m_shortTextWidths, key);
    }
    return measured(m_textWidths, value);
}

// ---- Save and export ---------------------------------------------------------------------

void frmRankCalculation::cmdSave_Click()
{
    // The list and the selection it was computed for, as shown: nothing is
    // read back from a table another running copy could have replaced. What
    // Proceed read goes along, for the store to refuse a list made from sets
    // changed since.
    const common::DbResult saved
        = SaveRankList(common::gobjConnection(), m_selection, m_rows, m_read);
    if (!saved) {
        platform::MsgBox(saved.error(), platform::MsgButtons::OK,
            saved.isChangedMeanwhile() ? platform::MsgIcon::Exclamation : platform::MsgIcon::None);
        return;
    }
    info(QStringLiteral("Record Saved"));
    cmdSave->setEnabled(false);
}

void frmRankCalculation::cmdExport_Click()
{
    QStringList divisions;
    for (QListWidgetItem *item : tickedItems())
        divisions << item->text();
    const QString subHeading = QStringLiteral("Exam Name :") + Cboexamname->currentText().trimmed()
        + QStringLiteral("  Class :") + cboClass->currentText().trimmed()
        + QStringLiteral(" Division :") + divisions.join(QLatin1Char(','));
    screenkit::ExportReportGrid(
        QString::fromLatin1(kFormName), msgDisplayDetails, QStringLiteral("Rank List"), subHeading);
}

// ---- Grade summary ---------------------------------------------------------------------------

void frmRankCalculation::LoadTotalDetails()
{
    // The rows as the list shows them: a student absent in a subject taken
    // for rank holds a blank grade and shows none.
    QList<ShownRow> shown;
    shown.reserve(m_rows.size());
    for (const ResultRow &row : m_rows)
        shown.append({ row.studentName, row.admissionNo, row.grade });

    QStringList grades;
    const int firstGrade = 1;
    const int lastGrade = msgGrade->rowCount() - 2;
    for (int r = firstGrade; r <= lastGrade; ++r)
        grades << text(msgGrade, r, 3).trimmed();
    const GradeSummary summary = SummariseGrades(shown, grades);
    for (int r = firstGrade; r <= lastGrade; ++r)
        setText(msgGrade, r, 2, QString::number(summary.gradeCounts.at(r - firstGrade)));
    setText(msgGrade, 0, 1, QString::number(summary.strength));

    int row = appendRow(msgGrade);
    setText(msgGrade, row, 0, QStringLiteral("TOTAL"));
    setText(msgGrade, row, 2, QString::number(summary.total));
    row = appendRow(msgGrade);
    setText(msgGrade, row, 0, QStringLiteral("ABSENTEE"));
    setText(msgGrade, row, 2, QString::number(summary.absentees));
    row = appendRow(msgGrade);
    setText(msgGrade, row, 2, QString::number(summary.total + summary.absentees));
    appendRow(msgGrade);

    // The full marks were read with the list, at the same moment.
    for (QListWidgetItem *item : tickedItems()) {
        const QVariant sum = m_fullMarks.value(item->data(Qt::UserRole).toInt());
        row = msgGrade->rowCount() - 1;
        setText(msgGrade, row, 0,
            QStringLiteral("Full Mark For ") + cboClass->currentText() + item->text());
        // No subject taken for rank leaves the full mark empty.
        setText(msgGrade, row, 1, sum.isNull() ? QString() : common::PlainNumber(sum.toDouble()));
        appendRow(msgGrade);
    }
    // Column 0 holds the captions and looks like a heading.
    for (int r = 0; r < msgGrade->rowCount(); ++r) {
        cellItem(msgGrade, r, 0)->setBackground(palette().color(QPalette::Button));
        for (int c = 1; c <= 2; ++c)
            cellItem(msgGrade, r, c)->setTextAlignment(Qt::AlignCenter);
    }
}

void frmRankCalculation::cmdTotalDetails_Click()
{
    placeSummaryPanel();
    Frame5->setVisible(true);
    Frame5->raise();
    fraMain->setEnabled(false);
    Frame4->setEnabled(false);
    cmdTotalDetails->setEnabled(false);
    cmdClose->setFocus();
}

void frmRankCalculation::cmdClose_Click()
{
    Frame5->setVisible(false);
    fraMain->setEnabled(true);
    Frame4->setEnabled(true);
    cmdTotalDetails->setEnabled(true);
}

void frmRankCalculation::placeSummaryPanel()
{
    const QSize size = Frame5->sizeHint().expandedTo(QSize(580, 400)).boundedTo(this->size());
    Frame5->setGeometry(
        (width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

void frmRankCalculation::resizeEvent(QResizeEvent *event)
{
    screenkit::ChildForm::resizeEvent(event);
    if (Frame5 && Frame5->isVisible())
        placeSummaryPanel();
}

} // namespace ranklist
