#pragma once

#include "analysis/ChartTableStore.h"
#include "analysis/SubjectAverageQueries.h"
#include "screenkit/CheckLists.h"
#include "screenkit/ChildForms.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace analysis {

// ---- Check-box lists ------------------------------------------------------------

QListWidget *makeCheckList(const QString &name, QWidget *parent);
// Adds an unticked item without running the list's handlers.
void addCheckItem(QListWidget *list, const QString &text, int code);
int tickedCount(const QListWidget *list);
using screenkit::tickedCodes;
using screenkit::tickedItems;
bool isTicked(const QListWidgetItem *item);
void setTicked(QListWidgetItem *item, bool ticked);
int itemCode(const QListWidgetItem *item);

// A drop-down list's choice: its text, empty for the blank entry.
QString choiceText(const QComboBox *box);
// Fills a drop-down list with a blank entry first and (code, text) rows,
// without running its handler; `sorted` keeps the items in text order.
void fillChoices(QComboBox *box, QList<QPair<int, QString>> items, bool sorted);

// (code, name) rows for the lists: every exam by its order, every class by
// its order, the divisions of a class by code or by name.
QList<QPair<int, QString>> ExamChoices();
QList<QPair<int, QString>> ClassChoices();
QList<QPair<int, QString>> DivisionChoices(int classCode, bool byName);

// What the mark comparison screens share: a selection panel above a result
// grid with a fixed part and a hidden-code / visible-value column pair per
// subject, the subject list with its "Select All" box and subject options,
// the chart frame, Export, Cancel and Exit. Grid rows are counted as the
// report grid counts them: row 0 is the heading row.
class AnalysisScreen : public screenkit::ChildForm
{
    Q_OBJECT

public:
    // `subjectOptions`: the two subject options under the subject list;
    // `printButton`: a Print button among the buttons.
    AnalysisScreen(const QString &formName, const QString &caption, long helpTopic,
        bool subjectOptions, bool printButton, QWidget *parent = nullptr);

    virtual void cmdView_Click() = 0;
    virtual void cmdChart_Click() = 0;
    virtual void cmdExport_Click() = 0;
    virtual void cmdCancel_Click() = 0;
    void cmdExit_Click();

protected:
    // ---- Building the screen
    // The subject list with its "Select All" box and label (and the subject
    // options), for the screen to place in Frame1.
    QWidget *subjectPanel() const { return m_subjectPanel; }
    // The note below the lists: one line per marker and its meaning.
    QWidget *buildNote(const QList<QPair<QString, QString>> &markers);
    // Lays out Frame1: two columns of choices, the subject panel, the note
    // below them and the View button.
    void layoutSelection(QWidget *first, QWidget *second, QWidget *note);
    // A column of drop-down lists, each with its label before it.
    QWidget *choiceColumn(const QList<QPair<QString, QWidget *>> &rows);
    // A labelled control of the selection panel.
    static QWidget *labelled(const QString &caption, QWidget *control, QWidget *extra = nullptr);
    QComboBox *makeChoice(const QString &name);
    QCheckBox *makeSelectAll(const QString &name);

    // The text that the exit question names (the caption unless set).
    void setExitCaption(const QString &caption) { m_exitCaption = caption; }

    // ---- The result grid
    void resetResult(); // the grid emptied, chart frame and Export disabled
    // The grid laid out anew with `rows` rows (the heading row counted):
    // the fixed columns, then a hidden code column and a visible value
    // column per subject, made in one change of the grid.
    void layoutColumns(const QStringList &headers, const QList<int> &twips,
        const QList<Qt::Alignment> &alignments, const QList<analysis::SubjectItem> &subjects,
        Qt::Alignment valueAlignment, int rows);
    // The value cell of a subject in a row; false when no column holds it.
    bool placeValue(int row, int subjectCode, const QString &codeCell, const QString &value);
    // The value column of a subject, -1 when no column holds it.
    int subjectValueColumn(int subjectCode) const;
    int gridRows() const;
    int gridCols() const;
    void setGridRows(int rows);
    int appendGridRow(); // returns the new row
    QString gridText(int row, int col) const;
    void setGridText(int row, int col, const QString &text);
    bool isGridColumnVisible(int col) const;
    // The visible subject columns from `firstCol` on (their headers).
    QStringList visibleSubjectHeaders(int firstCol = 5) const;

    // ---- Subject list and options
    virtual void Lstsubjects_ItemCheck(QListWidgetItem *item);
    virtual void Lstsubjects_Click();
    virtual void chkSelectSubjects_Click();
    // The refusal shown for ticking a subject marked ".", empty when marked
    // subjects may be ticked.
    virtual QString markedSubjectRefusal(const QString &itemText) const;
    virtual void Optsubjectdisplayno_Click() { }
    virtual void Optsubjectdisplayyes_Click() { }
    analysis::SubjectOption subjectOption() const;
    bool anySubjectOption() const;
    // Chooses an option as a click does, running its handler.
    void selectOption(QRadioButton *option);
    void clearOption(QRadioButton *option);
    void untickBox(QCheckBox *box); // runs the box's handler when it was ticked

    // The "Select All" rules of a list: ticking the box ticks every item
    // (but those marked "." when `skipMarked`), unticking it by hand unticks
    // every item, and a box unticked because one item was unticked stops.
    void selectAllClicked(QCheckBox *box, QListWidget *list, bool &skipFlag, bool skipMarked);
    void itemUntickedByHand(
        QCheckBox *box, QListWidget *list, QListWidgetItem *item, bool &skipFlag);

    // ---- Chart and export
    // Writes the chart table; false with the engine's message on a failure.
    bool writeChartTable(
        const analysis::ChartTable &table, bool emptyValueFails, int *inserted = nullptr);
    // Shows the chart window with the titles and the chart type of the
    // graph options.
    void showChart(const QString &title, const QString &categoryAxis, const QString &valueAxis);
    void exportGrid(const QString &title, const QString &subTitle);
    // The value of a visible grid cell for the chart: its text, or 0 when it
    // is empty or not above 0.
    static QString chartValue(const QString &cellText);

    // A choice the user still has to make: its message and its control.
    struct Requirement
    {
        bool missing;
        const char *message;
        QWidget *focus;
    };
    // Shows the first missing choice's message and moves the focus to its
    // control; true when nothing is missing.
    bool requireAll(std::initializer_list<Requirement> requirements);
    // Builds the result with the hourglass, then offers the chart and Export;
    // true when it was built. A build whose read failed shows no result (no
    // part of one passes for the whole) and the failure is told.
    bool showResult(const std::function<common::DbResult()> &build);
    // The students placed in the class-division this year, "name (adm. no)"
    // by name; with none, the box keeps its blank entry and the user is told.
    void loadStudentChoices(QComboBox *box, int classCode, int division);

    // Enter moves on from lists, boxes and option buttons, and presses buttons.
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    void focusTo(QWidget *control);

    QGroupBox *fraMain = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QListWidget *Lstsubjects = nullptr;
    QCheckBox *chkSelectSubjects = nullptr;
    QRadioButton *Optsubjectdisplayno = nullptr;
    QRadioButton *Optsubjectdisplayyes = nullptr;
    QPushButton *cmdView = nullptr;
    QTableWidget *msgDetails = nullptr;
    QRadioButton *optBarGrph = nullptr;
    QRadioButton *optLineGrph = nullptr;
    QPushButton *cmdChart = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *Label4 = nullptr;

    bool mblnSkipSubjectSelectAll = false;

    // The statements of View, prepared at the first View and run again.
    common::StatementCache *statements() const { return &m_statements; }

private:
    // The screen's common frames, in the order their controls are made.
    void buildSubjectPanel(bool subjectOptions);
    void buildResultGrid(QVBoxLayout *gridLayout);
    void buildButtons(QVBoxLayout *layout, bool printButton);
    // Every connection of the common controls to their handlers.
    void connectHandlers();

    mutable common::StatementCache m_statements;
    QList<Qt::Alignment> m_alignments;
    QHash<int, int> m_codeColumns; // the first code column of each subject code heading
    // The layout made again on rows that stay: their cells are written
    // again in place (within a build) or taken out.
    void keepCells();
    // Notes a cell written while cells are written again in place; false
    // when it was written already.
    bool noteWritten(int bodyRow, int col);
    void noteCellChanged();
    // Takes every cell's item out of the grid, or only those not written
    // again; rows and columns stay.
    void takeCells(bool onlyUnwritten);
    // Tells the view, once, of cells set or taken out quietly (at the end
    // of the result's build when within it).
    void cellsChanged();

    int m_valueWidth = 0; // of a value column, in pixels
    bool m_buildingResult = false; // within showResult's build
    bool m_cellsChanged = false; // cells set quietly by that build
    bool m_rewriting = false; // that build writes kept cells again
    std::vector<bool> m_written; // which kept cells it wrote, by row
    QWidget *m_subjectPanel = nullptr;
    QString m_exitCaption;
};

} // namespace analysis
