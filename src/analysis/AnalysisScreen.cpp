/*
 * Shared base for the analysis screens: a selection frame with a checkable subject list and
 * optional display options, a read-only result grid, and chart and export buttons enabled only
 * after a result is shown. A screen places its own choices through choiceColumn, labelled and
 * layoutSelection, then fills the grid inside showResult, using layoutColumns to make fixed
 * columns plus a hidden code column and a visible value column per subject. Grid row 0 is the
 * heading row, so body row r is grid row r + 1. A rebuild that keeps the row count rewrites
 * earlier cells in place and drops the unwritten ones afterwards.
 */
#include "analysis/AnalysisScreen.h"

#include "analysis/frmStudentExamAvgChart.h"
#include "classes/ClassDivisionQueries.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "platform/MessageService.h"
#include "screenkit/ExcelExport.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace analysis {

namespace {

// The grid's sizes are given in twips; the screen draws them a little wider
// than 15 twips a pixel so that the short headings stay readable.
int px(int twips)
{
    // Twelve twips to a pixel with integer division: 315 gives 26, 450 gives 37, 600 gives 50.
    return twips == 0 ? 0 : twips / 12;
}

} // namespace

QListWidget *makeCheckList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // Bounds the list between 100 and 150 pixels high, so a long subject list scrolls within that
    // height.
    list->setMinimumHeight(100);
    list->setMaximumHeight(150);
    return list;
}

void addCheckItem(QListWidget *list, const QString &text, int code)
{
    // Signals are blocked so adding items does not run itemChanged handlers, such as the one that
    // clears the result.
    const QSignalBlocker blocker(list);
    auto *item = new QListWidgetItem(text, list);
    // The code kept under Qt::UserRole is what itemCode reads back later.
    item->setData(Qt::UserRole, code);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
}

bool isTicked(const QListWidgetItem *item)
{
    return item && item->checkState() == Qt::Checked;
}

void setTicked(QListWidgetItem *item, bool ticked)
{
    // The state is set only when it differs, so itemChanged fires only for a real change; a null
    // item is ignored.
    if (item && isTicked(item) != ticked)
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

int itemCode(const QListWidgetItem *item)
{
    // A null item reads as code 0, the same code the blank choice carries.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int tickedCount(const QListWidget *list)
{
    return int(tickedItems(list).size());
}

QString choiceText(const QComboBox *box)
{
    // The blank first entry holds a single space, which trims to empty, so an empty result means
    // no real choice as well as no index.
    return box->currentIndex() >= 0 ? box->currentText().trimmed() : QString();
}

void fillChoices(QComboBox *box, QList<QPair<int, QString>> items, bool sorted)
{
    // stable_sort keeps entries with equal text in the order the query returned them.
    if (sorted)
        std::stable_sort(items.begin(), items.end(),
            [](const auto &a, const auto &b) { return a.second < b.second; });
    // Blocked so the clear and refill do not fire currentIndexChanged handlers; index 0 then
    // leaves the blank entry chosen.
    const QSignalBlocker blocker(box);
    box->clear();
    // Every list starts with a blank entry of code 0, matching makeChoice.
    box->addItem(QStringLiteral(" "), 0);
    for (const auto &item : items)
        box->addItem(item.second, item.first);
    box->setCurrentIndex(0);
}

namespace {

QList<QPair<int, QString>> readChoices(QSqlQuery &query)
{
    QList<QPair<int, QString>> items;
    // When readRowsOrTell returns false, rows already appended are dropped, so callers get an
    // empty list rather than a partial one.
    if (!screenkit::readRowsOrTell(query, [&] {
            items.append({ query.value(0).toInt(), query.value(1).toString() });
        }))
        items.clear();
    return items;
}

} // namespace

QList<QPair<int, QString>> ExamChoices()
{
    QSqlQuery query = masters::ExamList();
    return readChoices(query);
}

QList<QPair<int, QString>> ClassChoices()
{
    QSqlQuery query = classes::ClassList();
    return readChoices(query);
}

QList<QPair<int, QString>> DivisionChoices(int classCode, bool byName)
{
    // byName orders the divisions by EngineName, otherwise by code.
    QSqlQuery query = classes::DivisionList(
        classCode, byName ? classes::DivisionOrder::EngineName : classes::DivisionOrder::Code);
    return readChoices(query);
}

AnalysisScreen::AnalysisScreen(const QString &formName, const QString &caption, long helpTopic,
    bool subjectOptions, bool printButton, QWidget *parent)
    : screenkit::ChildForm(formName, parent)
{
    setWindowTitle(caption);
    setHelpTopic(helpTopic);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *mainLayout = new QVBoxLayout(fraMain);
    Frame1 = new QGroupBox(fraMain);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    mainLayout->addWidget(Frame1);
    Frame2 = new QGroupBox(fraMain);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(Frame2);
    // Stretch factor 1 gives the grid frame the spare height.
    mainLayout->addWidget(Frame2, 1);
    layout->addWidget(fraMain, 1);

    // buildSubjectPanel and cmdView only create widgets inside Frame1; they are placed when
    // layoutSelection builds Frame1's grid.
    buildSubjectPanel(subjectOptions);
    cmdView = new QPushButton(QStringLiteral("Clic&k Here To Proceed"), Frame1);
    cmdView->setObjectName(QStringLiteral("cmdView"));
    cmdView->setMinimumHeight(30);

    buildResultGrid(gridLayout);
    buildButtons(layout, printButton);
    // Connected last because the handlers need every widget; connectHandlers tests
    // Optsubjectdisplayno to learn whether the options were built.
    connectHandlers();
}

void AnalysisScreen::buildSubjectPanel(bool subjectOptions)
{
    // The subject list, its "Select All" box and the subject options.
    m_subjectPanel = new QWidget(Frame1);
    auto *subjects = new QGridLayout(m_subjectPanel);
    subjects->setContentsMargins(0, 0, 0, 0);
    auto *subjectLabel = new QLabel(QStringLiteral("Subjects  :"), m_subjectPanel);
    subjectLabel->setObjectName(QStringLiteral("lblSubjects"));
    chkSelectSubjects = makeSelectAll(QStringLiteral("chkSelectSubjects"));
    Lstsubjects = makeCheckList(QStringLiteral("Lstsubjects"), m_subjectPanel);
    Lstsubjects->setMinimumWidth(230);
    subjects->addWidget(subjectLabel, 0, 0);
    subjects->addWidget(chkSelectSubjects, 0, 1, Qt::AlignRight);
    subjects->addWidget(Lstsubjects, 1, 0, 1, 2);
    // Without subjectOptions the two option buttons are not created, and subjectOption then
    // reports SubjectOption::Every.
    if (subjectOptions) {
        Optsubjectdisplayno = new QRadioButton(
            QStringLiteral("Don't Display The Subject(s) Which Is Not Taken For Rank"),
            m_subjectPanel);
        Optsubjectdisplayno->setObjectName(QStringLiteral("Optsubjectdisplayno"));
        Optsubjectdisplayyes
            = new QRadioButton(QStringLiteral("Display All Subject(s)"), m_subjectPanel);
        Optsubjectdisplayyes->setObjectName(QStringLiteral("Optsubjectdisplayyes"));
        // Either option, or neither, may be chosen: the screen keeps them
        // apart itself.
        for (QRadioButton *option : { Optsubjectdisplayno, Optsubjectdisplayyes })
            option->setAutoExclusive(false);
        // The first option starts chosen, so subjectOption returns TakenForRank until the user
        // changes it.
        Optsubjectdisplayno->setChecked(true);
        subjects->addWidget(Optsubjectdisplayno, 2, 0, 1, 2);
        subjects->addWidget(Optsubjectdisplayyes, 3, 0, 1, 2);
    }
}

void AnalysisScreen::buildResultGrid(QVBoxLayout *gridLayout)
{
    // Starts as one cell; layoutColumns sets the real size for each result.
    msgDetails = new QTableWidget(1, 1, Frame2);
    msgDetails->setObjectName(QStringLiteral("msgDetails"));
    msgDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msgDetails->setSelectionMode(QAbstractItemView::NoSelection);
    msgDetails->setTabKeyNavigation(false);
    msgDetails->verticalHeader()->setVisible(false);
    // Rows are at least 26 pixels (315 twips) high, or the font height plus 8 when that is taller.
    msgDetails->verticalHeader()->setMinimumSectionSize(px(315));
    msgDetails->verticalHeader()->setDefaultSectionSize(qMax(px(315), fontMetrics().height() + 8));
    msgDetails->horizontalHeader()->setMinimumHeight(px(450));
    msgDetails->horizontalHeader()->setHighlightSections(false);
    // Widths are fixed here; layoutColumns sets each one from the twips given or from
    // m_valueWidth.
    msgDetails->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    msgDetails->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    screenkit::makeGridReadable(msgDetails);
    msgDetails->setMinimumHeight(200);
    gridLayout->addWidget(msgDetails);
}

void AnalysisScreen::buildButtons(QVBoxLayout *layout, bool printButton)
{
    auto *bottom = new QHBoxLayout;
    // The chart frame, like cmdExport, stays disabled until showResult succeeds, and resetResult
    // disables it again.
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *chartLayout = new QHBoxLayout(Frame3);
    optBarGrph = new QRadioButton(QStringLiteral("Bar Graph"), Frame3);
    optBarGrph->setObjectName(QStringLiteral("optBarGrph"));
    optBarGrph->setChecked(true);
    optLineGrph = new QRadioButton(QStringLiteral("Line Graph"), Frame3);
    optLineGrph->setObjectName(QStringLiteral("optLineGrph"));
    cmdChart = new QPushButton(QStringLiteral("Chart"), Frame3);
    cmdChart->setObjectName(QStringLiteral("cmdChart"));
    chartLayout->addWidget(optBarGrph);
    chartLayout->addWidget(optLineGrph);
    chartLayout->addWidget(cmdChart);
    Frame3->setEnabled(false);

    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *buttons = new QHBoxLayout(Frame4);
    cmdExport = new QPushButton(QStringLiteral("&Export"), Frame4);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Export To EXCEL"));
    cmdExport->setEnabled(false);
    buttons->addWidget(cmdExport);
    // cmdPrint exists only when printButton is set.
    if (printButton) {
        cmdPrint = new QPushButton(QStringLiteral("&Print"), Frame4);
        cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
        cmdPrint->setEnabled(false);
        buttons->addWidget(cmdPrint);
    }
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), Frame4);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), Frame4);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdExit);
    // One minimum width for every button in the frame, cmdPrint included when present.
    for (QPushButton *b : Frame4->findChildren<QPushButton *>())
        b->setMinimumWidth(85);
    bottom->addWidget(Frame3);
    bottom->addStretch();
    bottom->addWidget(Frame4);
    layout->addLayout(bottom);
    setCancelButton(cmdExit);
}

void AnalysisScreen::connectHandlers()
{
    // The subject options, on the screens that have them.
    if (Optsubjectdisplayno) {
        // Connected to clicked rather than toggled, so the setChecked calls inside selectOption
        // and clearOption do not call back into it.
        for (QRadioButton *option : { Optsubjectdisplayno, Optsubjectdisplayyes })
            connect(option, &QRadioButton::clicked, this, [this, option] { selectOption(option); });
    }
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdChart, &QPushButton::clicked, this, [this] { cmdChart_Click(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &AnalysisScreen::cmdExit_Click);
    // itemChanged fires for each tick or untick, whether from the user or from setTicked; each one
    // runs the tick rule and then clears the result.
    connect(Lstsubjects, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        Lstsubjects_ItemCheck(item);
        Lstsubjects_Click();
    });
    // toggled also fires for a programmatic setChecked, which itemUntickedByHand relies on to
    // reach selectAllClicked.
    connect(chkSelectSubjects, &QCheckBox::toggled, this, [this] { chkSelectSubjects_Click(); });
}

QWidget *AnalysisScreen::buildNote(const QList<QPair<QString, QString>> &markers)
{
    auto *note = new QWidget(Frame1);
    auto *grid = new QGridLayout(note);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    Label4 = new QLabel(QStringLiteral("Note :"), note);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    grid->addWidget(Label4, 0, 0, Qt::AlignTop);
    for (int i = 0; i < markers.size(); ++i) {
        // Each marker pair gives a bold red marker and its wrapping explanation on one row; the
        // marker text is escaped because the label is set to rich text, and markers are named
        // Label5, Label6 and so on in order.
        auto *marker
            = new QLabel(QStringLiteral("[ <span style=\"color:#d00000;\"><b>%1</b></span> ]")
                             .arg(markers.at(i).first.toHtmlEscaped()),
                note);
        marker->setObjectName(QStringLiteral("Label%1").arg(5 + i));
        marker->setTextFormat(Qt::RichText);
        auto *text = new QLabel(markers.at(i).second, note);
        text->setWordWrap(true);
        grid->addWidget(marker, i, 1, Qt::AlignTop);
        grid->addWidget(text, i, 2);
    }
    grid->setColumnStretch(2, 1);
    return note;
}

void AnalysisScreen::layoutSelection(QWidget *first, QWidget *second, QWidget *note)
{
    // Frame1 can hold only one layout, so this is installed once per screen: the two given widgets
    // and the subject panel across the top, the panel taking spare width, the note under the first
    // two and cmdView at the bottom of the subject column.
    auto *grid = new QGridLayout(Frame1);
    grid->setHorizontalSpacing(16);
    grid->addWidget(first, 0, 0, Qt::AlignTop);
    grid->addWidget(second, 0, 1, Qt::AlignTop);
    grid->addWidget(m_subjectPanel, 0, 2);
    grid->addWidget(note, 1, 0, 1, 2);
    grid->addWidget(cmdView, 1, 2, Qt::AlignBottom);
    grid->setColumnStretch(2, 1);
}

QWidget *AnalysisScreen::choiceColumn(const QList<QPair<QString, QWidget *>> &rows)
{
    auto *column = new QWidget(Frame1);
    auto *form = new QFormLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    // Each pair becomes one caption-and-control row of the form layout.
    for (const auto &row : rows)
        form->addRow(row.first, row.second);
    return column;
}

QWidget *AnalysisScreen::labelled(const QString &caption, QWidget *control, QWidget *extra)
{
    // The box is made under the control's current parent; extra sits right-aligned beside the
    // caption, above the control.
    auto *box = new QWidget(control->parentWidget());
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(caption, box), 0, 0);
    if (extra)
        grid->addWidget(extra, 0, 1, Qt::AlignRight);
    grid->addWidget(control, 1, 0, 1, 2);
    return box;
}

QComboBox *AnalysisScreen::makeChoice(const QString &name)
{
    auto *box = new QComboBox(Frame1);
    box->setObjectName(name);
    box->setMinimumWidth(150);
    // Carries the same blank entry of code 0 that fillChoices puts first, so it reads as unchosen
    // before any fill.
    box->addItem(QStringLiteral(" "), 0);
    return box;
}

QCheckBox *AnalysisScreen::makeSelectAll(const QString &name)
{
    auto *box = new QCheckBox(QStringLiteral("Select All"), Frame1);
    box->setObjectName(name);
    screenkit::makeBoxVisible(box);
    return box;
}

void AnalysisScreen::cmdExit_Click()
{
    // With no m_exitCaption the form exits at once; otherwise the user must confirm, and a refusal
    // leaves the screen open.
    if (m_exitCaption.isEmpty()) {
        ExitForm();
        return;
    }
    if (!screenkit::ConfirmExit(m_exitCaption))
        return;
    Unload();
    screenkit::RefreshBackground();
}

// ---- The result grid -----------------------------------------------------------------

void AnalysisScreen::resetResult()
{
    // Alignments and subject columns are forgotten too, so placeValue finds no subject until
    // layoutColumns runs again.
    screenkit::ResetGrid(msgDetails);
    m_alignments.clear();
    m_codeColumns.clear();
    Frame3->setEnabled(false);
    cmdExport->setEnabled(false);
}

int AnalysisScreen::gridRows() const
{
    // Counts the heading as row 0: a grid with 3 body rows reports 4.
    return msgDetails->rowCount() + 1;
}

int AnalysisScreen::gridCols() const
{
    return msgDetails->columnCount();
}

void AnalysisScreen::setGridRows(int rows)
{
    // Takes a count that includes the heading row; values below 1 leave no body rows.
    msgDetails->setRowCount(qMax(0, rows - 1));
}

int AnalysisScreen::appendGridRow()
{
    // With 3 body rows, gridRows is 4, the grid is given 4 body rows, and 4 is returned as the new
    // row's grid index.
    setGridRows(gridRows() + 1);
    return gridRows() - 1;
}

QString AnalysisScreen::gridText(int row, int col) const
{
    return screenkit::GridCellText(msgDetails, row, col);
}

void AnalysisScreen::setGridText(int row, int col, const QString &text)
{
    // Cells outside the grid, heading row included, are ignored without a message.
    if (col < 0 || col >= gridCols() || row < 0 || row >= gridRows())
        return;
    // An item is made whole before the grid takes it, and a text that does
    // not change is not set again: each change makes the grid lay itself out.
    if (row == 0) {
        auto *header = msgDetails->horizontalHeaderItem(col);
        if (!header)
            msgDetails->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        else if (header->text() != text)
            header->setText(text);
        return;
    }
    // While a result is built its cells go in without a word to the view
    // each; it hears of them once, when the result is whole.
    const QSignalBlocker quiet(m_buildingResult ? msgDetails->model() : nullptr);
    QTableWidgetItem *item = msgDetails->item(row - 1, col);
    // noteWritten runs only during a rewrite, marks the cell as rewritten, and returns true just
    // for the first write to a cell of the earlier layout; new cells get marked as well.
    const bool firstWrite = m_rewriting && noteWritten(row - 1, col);
    if (!item) {
        item = new QTableWidgetItem(text);
        // First-column cells take the button colour so they stand apart as row captions.
        if (col == 0)
            item->setBackground(palette().button());
        if (col < m_alignments.size())
            item->setTextAlignment(m_alignments.at(col));
        msgDetails->setItem(row - 1, col, item);
        noteCellChanged();
        return;
    }
    if (firstWrite) {
        // A cell of the earlier result written again: it takes the look a
        // new one would have.
        if (col == 0 && item->background() != palette().button())
            item->setBackground(palette().button());
        if (col < m_alignments.size() && item->textAlignment() != int(m_alignments.at(col)))
            item->setTextAlignment(m_alignments.at(col));
    }
    // Unchanged text is left alone, so a rewrite that matches the old result raises no change.
    if (item->text() != text) {
        item->setText(text);
        noteCellChanged();
    }
}

bool AnalysisScreen::isGridColumnVisible(int col) const
{
    return !screenkit::IsGridColumnHidden(msgDetails, col);
}

void AnalysisScreen::layoutColumns(const QStringList &headers, const QList<int> &twips,
    const QList<Qt::Alignment> &alignments, const QList<SubjectItem> &subjects,
    Qt::Alignment valueAlignment, int rows)
{
    // Every change of the grid lays it out again: the earlier result goes
    // (with its rows when their number changes), rows and columns are then
    // made at once, and headings, widths and hidden columns that stay as
    // they were are not set again.
    const int bodyRows = qMax(0, rows - 1);
    // Example: rows = 21 means 20 body rows; if the grid already has 20, the rows stay and
    // keepCells runs, otherwise they are removed and remade empty.
    const bool keepRows = msgDetails->rowCount() == bodyRows;
    if (!keepRows) {
        // Setting 0 first drops every old item even when only the count differs.
        msgDetails->setRowCount(0);
        msgDetails->setRowCount(bodyRows);
    }
    const int fixed = int(headers.size());
    // Example: 3 headings and 4 subjects give 3 + 8 = 11 columns, the subject pairs starting at
    // column 3.
    msgDetails->setColumnCount(fixed + 2 * int(subjects.size()));
    if (keepRows)
        keepCells();
    m_alignments = alignments;
    // Alignments not given default to none; the subject columns' entries are filled in below.
    m_alignments.resize(gridCols());
    m_codeColumns.clear();
    const auto showColumn = [this](int col, bool shown, int width) {
        // isColumnHidden equals shown exactly when the state must change; a shown column always
        // has its width set.
        if (msgDetails->isColumnHidden(col) == shown)
            msgDetails->setColumnHidden(col, !shown);
        if (shown)
            msgDetails->setColumnWidth(col, width);
    };
    for (int c = 0; c < fixed; ++c) {
        setGridText(0, c, headers.at(c));
        // A width of 0 twips hides the fixed column.
        showColumn(c, twips.at(c) > 0, px(twips.at(c)));
    }
    // The value width is worked out once per screen and reused: at least 50 pixels, or the width
    // of 000.00 plus 14.
    if (m_valueWidth == 0)
        m_valueWidth
            = qMax(px(600), fontMetrics().horizontalAdvance(QStringLiteral("000.00")) + 14);
    int col = fixed;
    for (const SubjectItem &subject : subjects) {
        m_alignments[col] = Qt::AlignLeft | Qt::AlignVCenter;
        m_alignments[col + 1] = valueAlignment;
        setGridText(0, col, QString::number(subject.code));
        // A subject code listed twice keeps its first column, so placeValue writes only there and
        // the later pair stays empty.
        if (!m_codeColumns.contains(subject.code))
            m_codeColumns.insert(subject.code, col);
        // The code column holds the subject code as its heading and is always hidden; only the
        // short-name column shows.
        showColumn(col, false, 0);
        setGridText(0, col + 1, subject.shortName);
        showColumn(col + 1, true, m_valueWidth);
        col += 2;
    }
}

void AnalysisScreen::keepCells()
{
    // Removing the rows and making them again would make the view and its
    // headings work out every row and column anew, and every cell be made
    // again. Within a build the cells stay to be written again in place,
    // and those left unwritten go when the build ends; otherwise they go
    // now.
    if (m_buildingResult) {
        m_rewriting = true;
        // One flag per existing body cell, row by row, all false until setGridText rewrites that
        // cell.
        m_written.assign(size_t(msgDetails->rowCount()) * size_t(msgDetails->columnCount()), false);
        // The layout was made again: the view and the column fitter hear
        // of it at the end, as they would of new rows.
        m_cellsChanged = true;
    } else {
        takeCells(false);
    }
    // As the rows' going would, the current cell goes and the first row
    // shows.
    if (msgDetails->currentIndex().isValid())
        msgDetails->setCurrentIndex(QModelIndex());
    msgDetails->scrollToTop();
}

bool AnalysisScreen::noteWritten(int bodyRow, int col)
{
    // Row-major index: with 11 columns, body row 2 and column 3 give 25. Cells past the end, such
    // as rows added during the build, are never marked.
    const size_t cell = size_t(bodyRow) * size_t(msgDetails->columnCount()) + size_t(col);
    if (cell >= m_written.size() || m_written[cell])
        return false;
    m_written[cell] = true;
    return true;
}

void AnalysisScreen::noteCellChanged()
{
    if (m_buildingResult)
        m_cellsChanged = true;
}

void AnalysisScreen::takeCells(bool onlyUnwritten)
{
    bool taken = false;
    {
        // Signals are blocked while items are deleted so the view is not told of each;
        // cellsChanged sends one notice afterwards.
        const QSignalBlocker quiet(msgDetails->model());
        const int cols = msgDetails->columnCount();
        for (int r = 0; r < msgDetails->rowCount(); ++r) {
            for (int c = 0; c < cols; ++c) {
                if (!msgDetails->item(r, c))
                    continue;
                // Rows added by the build itself held no earlier cell.
                const size_t cell = size_t(r) * size_t(cols) + size_t(c);
                if (onlyUnwritten && (cell >= m_written.size() || m_written[cell]))
                    continue;
                delete msgDetails->takeItem(r, c);
                taken = true;
            }
        }
    }
    if (taken)
        cellsChanged();
}

void AnalysisScreen::cellsChanged()
{
    if (m_buildingResult) {
        m_cellsChanged = true;
        return;
    }
    // One word for all the cells that went in or out: the view repaints and
    // the columns are fitted again, as they would be after a change of each.
    QAbstractItemModel *model = msgDetails->model();
    // An empty grid has no valid range to report, so nothing is sent.
    if (model->rowCount() > 0 && model->columnCount() > 0)
        emit model->dataChanged(
            model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
}

int AnalysisScreen::subjectValueColumn(int subjectCode) const
{
    const auto col = m_codeColumns.constFind(subjectCode);
    // The value column is the one right after the code column; -1 means the subject is not in the
    // current layout.
    return col == m_codeColumns.constEnd() ? -1 : *col + 1;
}

bool AnalysisScreen::placeValue(
    int row, int subjectCode, const QString &codeCell, const QString &value)
{
    // The first code column whose heading is the subject's code.
    const auto col = m_codeColumns.constFind(subjectCode);
    if (col == m_codeColumns.constEnd())
        return false;
    // row is a grid row, so body row r is written as r + 1; the code cell is hidden but still
    // holds codeCell.
    setGridText(row, *col, codeCell);
    setGridText(row, *col + 1, value);
    return true;
}

QStringList AnalysisScreen::visibleSubjectHeaders(int firstCol) const
{
    QStringList out;
    // Hidden columns, which include every code column and any fixed column of width 0, are
    // skipped; headings are trimmed.
    for (int col = firstCol; col < gridCols(); ++col)
        if (isGridColumnVisible(col))
            out << gridText(0, col).trimmed();
    return out;
}

// ---- Subject list and options ----------------------------------------------------------

QString AnalysisScreen::markedSubjectRefusal(const QString &itemText) const
{
    // Names the subject in the refusal; Lstsubjects_ItemCheck treats an empty refusal as leave to
    // keep the tick.
    return QStringLiteral("'Classwise Mark Entry' Is Not Made For The Subject - ") + itemText;
}

void AnalysisScreen::Lstsubjects_ItemCheck(QListWidgetItem *item)
{
    // An empty list ignores the signal.
    if (Lstsubjects->count() == 0)
        return;
    // Only ticking a subject whose text starts with a dot is checked against the refusal.
    if (isTicked(item) && item->text().startsWith(QLatin1Char('.'))) {
        const QString refusal = markedSubjectRefusal(item->text());
        if (!refusal.isEmpty()) {
            platform::MsgBox(refusal, platform::MsgButtons::OK, platform::MsgIcon::Information);
            setTicked(item, false); // runs this handler again for the untick
            return;
        }
    }
    // Also reached for a plain tick, where itemUntickedByHand does nothing.
    itemUntickedByHand(chkSelectSubjects, Lstsubjects, item, mblnSkipSubjectSelectAll);
}

void AnalysisScreen::Lstsubjects_Click()
{
    // Any change to the subject ticks clears the grid, so an old result never stands for a new
    // selection.
    resetResult();
}

void AnalysisScreen::chkSelectSubjects_Click()
{
    selectAllClicked(chkSelectSubjects, Lstsubjects, mblnSkipSubjectSelectAll, true);
}

void AnalysisScreen::selectAllClicked(
    QCheckBox *box, QListWidget *list, bool &skipFlag, bool skipMarked)
{
    // An untick made through itemUntickedByHand sets skipFlag first, so the box going off leaves
    // the other ticks alone; only the user unticking the box itself clears the list.
    if (!box->isChecked() && skipFlag)
        return;
    skipFlag = false;
    // With nothing to tick, the box is turned back off without a signal.
    if (list->count() == 0) {
        const QSignalBlocker blocker(box);
        box->setChecked(false);
        return;
    }
    const bool tick = box->isChecked();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        // Ticking all skips dot-marked subjects when skipMarked is set; unticking covers every
        // item.
        if (tick && skipMarked && item->text().startsWith(QLatin1Char('.')))
            continue;
        // Each change fires itemChanged, so the per-item handler runs and the result is cleared
        // for each item.
        setTicked(item, tick);
    }
}

void AnalysisScreen::itemUntickedByHand(
    QCheckBox *box, QListWidget *list, QListWidgetItem *item, bool &skipFlag)
{
    // Ticks, and any change on an empty list, leave the box alone.
    if (list->count() == 0 || isTicked(item))
        return;
    // The flag is set before the box changes so the toggled handler, selectAllClicked, returns
    // without unticking the rest. If the box was already off, no toggled fires and the flag stays
    // set until the box is next ticked.
    skipFlag = true;
    box->setChecked(false);
}

SubjectOption AnalysisScreen::subjectOption() const
{
    // Without option buttons, or with both cleared, the answer is Every.
    if (Optsubjectdisplayno && Optsubjectdisplayno->isChecked())
        return SubjectOption::TakenForRank;
    if (Optsubjectdisplayyes && Optsubjectdisplayyes->isChecked())
        return SubjectOption::TakenOrNot;
    return SubjectOption::Every;
}

bool AnalysisScreen::anySubjectOption() const
{
    return subjectOption() != SubjectOption::Every;
}

void AnalysisScreen::selectOption(QRadioButton *option)
{
    // The two buttons are not auto-exclusive, so the other one is cleared here by hand before the
    // matching per-option handler runs.
    QRadioButton *other
        = option == Optsubjectdisplayno ? Optsubjectdisplayyes : Optsubjectdisplayno;
    option->setChecked(true);
    if (other)
        other->setChecked(false);
    if (option == Optsubjectdisplayno)
        Optsubjectdisplayno_Click();
    else
        Optsubjectdisplayyes_Click();
}

void AnalysisScreen::clearOption(QRadioButton *option)
{
    // setChecked does not emit clicked, so this never reaches selectOption.
    option->setChecked(false);
}

void AnalysisScreen::untickBox(QCheckBox *box)
{
    // Unlike clearOption, this emits toggled, so for chkSelectSubjects it runs selectAllClicked
    // and unticks the list unless the skip flag is set.
    box->setChecked(false);
}

// ---- Chart and export -----------------------------------------------------------------

bool AnalysisScreen::writeChartTable(const ChartTable &table, bool emptyValueFails, int *inserted)
{
    // Passes nullptr as WriteChartTable's third argument and hands inserted on as given.
    return WriteChartTable(table, emptyValueFails, nullptr, inserted);
}

void AnalysisScreen::showChart(
    const QString &title, const QString &categoryAxis, const QString &valueAxis)
{
    const QString name = QStringLiteral("frmStudentExamAvgChart");
    // open records whether the window was already loaded before Form is asked for it.
    const bool open = screenkit::LoadedForm(name) != nullptr;
    auto *chart = screenkit::Form<frmStudentExamAvgChart>(name);
    // Without a window, nothing is shown and no message is given.
    if (!chart)
        return;
    // A tool window of the main window, kept in front of it; the lock hides
    // it with the program's other windows.
    if (!chart->parentWidget() && screenkit::MainWindow() && screenkit::MainWindow()->mdiArea())
        chart->setParent(screenkit::MainWindow()->mdiArea()->window(), chart->windowFlags());
    // A window still open from an earlier chart shows the new table too.
    if (open)
        chart->BindChart();
    chart->setAxisTitles(categoryAxis, valueAxis);
    chart->setChartTitle(title);
    // With neither graph option checked, setChartType is not called.
    if (optBarGrph->isChecked())
        chart->setChartType(frmStudentExamAvgChart::BarChart);
    else if (optLineGrph->isChecked())
        chart->setChartType(frmStudentExamAvgChart::LineChart);
    // Placed, shown, raised and activated each time, so a chart window lying behind others comes
    // forward.
    chart->placeOverWorkingArea();
    chart->show();
    chart->raise();
    chart->activateWindow();
}

void AnalysisScreen::exportGrid(const QString &title, const QString &subTitle)
{
    // The form's name is passed along with the grid and both titles.
    screenkit::ExportReportGrid(formName(), msgDetails, title, subTitle);
}

QString AnalysisScreen::chartValue(const QString &cellText)
{
    const QString text = cellText.trimmed();
    // Positive numbers pass as trimmed text; blank, non-numeric, zero and negative cells become
    // "0". Example: " 45.50 " gives "45.50", and "AB" gives "0".
    return text.toDouble() > 0 ? text : QStringLiteral("0");
}

bool AnalysisScreen::requireAll(std::initializer_list<Requirement> requirements)
{
    // Checked in the given order: the first missing one is reported and its control gets focus,
    // and the rest are not checked.
    for (const Requirement &requirement : requirements) {
        if (requirement.missing) {
            platform::MsgBox(QString::fromLatin1(requirement.message));
            focusTo(requirement.focus);
            return false;
        }
    }
    return true;
}

bool AnalysisScreen::showResult(const std::function<common::DbResult()> &build)
{
    // The wait cursor is restored before any message box, the failure report included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // While this flag is set, setGridText and cellsChanged hold back their notices, and
    // m_cellsChanged records whether any were due.
    m_buildingResult = true;
    m_cellsChanged = false;
    const common::DbResult built = build();
    // m_rewriting is set only by keepCells during this build, when layoutColumns kept the row
    // count.
    if (m_rewriting) {
        // The earlier result's cells that this one did not write go.
        m_rewriting = false;
        takeCells(true);
        m_written.clear();
    }
    m_buildingResult = false;
    // One dataChanged covers the whole build.
    if (m_cellsChanged)
        cellsChanged();
    m_cellsChanged = false;
    QApplication::restoreOverrideCursor();
    // A failed build still clears the grid and leaves chart and export disabled.
    if (!built) {
        resetResult();
        screenkit::showReadFailure(built);
        return false;
    }
    Frame3->setEnabled(true);
    cmdExport->setEnabled(true);
    // focusTo moves focus only to an enabled control, and cmdExport has just been enabled.
    focusTo(cmdExport);
    return true;
}

void AnalysisScreen::loadStudentChoices(QComboBox *box, int classCode, int division)
{
    // The box is cleared to the blank entry first, so a failed or empty read leaves no stale
    // students.
    fillChoices(box, {}, false);
    // Students of the class and division in the current academic year, in the order
    // common::dialect::studentOrder gives for these two columns.
    QSqlQuery query = common::prepared(
        QStringLiteral("SELECT a.StudentCode, b.OptionalAdmissionNo, b.StudentName "
                       "FROM StudentClassDivision a JOIN StudentMaster b ON "
                       "a.StudentCode = b.StudentCode WHERE a.ClassCode = :class AND "
                       "a.DivisionCode = :division AND a.AcademicYearCode = :year "
                       "ORDER BY ")
            + common::dialect::studentOrder(
                QStringLiteral("b.StudentName"), QStringLiteral("a.StudentCode")),
        { { "class", classCode }, { "division", division },
            { "year", common::gintAcademicYearCode } });
    QList<QPair<int, QString>> students;
    if (!screenkit::readRowsOrTell(query, [&] {
            // Each choice reads as the trimmed name followed by the admission number in brackets,
            // and is keyed by StudentCode.
            students.append({ query.value(0).toInt(),
                query.value(2).toString().trimmed() + QStringLiteral(" (")
                    + query.value(1).toString() + QLatin1Char(')') });
        }))
        return;
    if (students.isEmpty()) {
        platform::MsgBox(
            QStringLiteral("Student Admission Entry Is Not Made In This Class-Division"));
        return;
    }
    fillChoices(box, students, false);
}

bool AnalysisScreen::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Only Return and Enter are handled; returning false lets other keys go through.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (auto *box = qobject_cast<QComboBox *>(control)) {
        // Enter on a blank combo choice is swallowed and focus stays, so a choice must be made
        // before moving on.
        if (choiceText(box).isEmpty())
            return true;
        focusNextChild();
        return true;
    }
    // Lists, check boxes, radio buttons and buttons hand the key to EnterMovesToNextField.
    if (qobject_cast<QListWidget *>(control) || qobject_cast<QCheckBox *>(control)
        || qobject_cast<QRadioButton *>(control) || qobject_cast<QPushButton *>(control))
        return EnterMovesToNextField(control, event);
    return false;
}

void AnalysisScreen::focusTo(QWidget *control)
{
    // A null or disabled control is ignored.
    if (control && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace analysis
