#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The rules of the subject allotment that hold apart from its screens: the
// rank total, the checks before a save, the number texts the editors write,
// and the copy's target rules.
namespace classes {

// Columns of the allotment grid (column 0 holds the row number).
enum AllotmentColumn {
    colSlNo = 0,
    colSubject = 1,
    colTeacher = 2,
    colMaximumMark = 3,
    colMaximumAllowed = 4,
    colTakenForRank = 5,
    colSubjectOrder = 6,
    colSubjectCode = 7,
    colTeacherCode = 8,
    kAllotmentColumns = 9
};

// One row of the allotment grid, as its cells read.
struct AllotmentRow
{
    QString subject;
    QString teacher;
    QString maximumMark;
    QString maximumAllowed;
    QString takenForRank;
    QString order;
    QString subjectCode;
    QString teacherCode;

    bool isSubjectRow() const { return !subject.trimmed().isEmpty(); }
    // Nothing entered at all: no name, no rank and no number but 0.
    bool isEmpty() const;
};

// The leading number of a text written back plainly: "" gives "0", "085"
// gives "85".
QString NumberText(const QString &text);

// The maximum marks of the rows taken for rank (or not decided yet), summed
// and rounded to a whole number, halves to even.
int RankTotal(const QList<AllotmentRow> &rows);

// Whether a cell's text is a subject order equal to `order`: an empty cell
// or one holding no number matches nothing.
bool OrderCellMatches(const QString &cell, int order);

// A refused save: its message and the cell (0-based row, grid column) whose
// editor opens.
struct AllotmentRefusal
{
    QString message;
    int row = 0;
    int column = colSubject;
};

// What the allotment screen says of a subject order that another row holds,
// at the check before a save as in the grid's editor.
inline constexpr char kSubjectOrderTaken[] = "Subject Order Already Exists";

// The checks before a save, over every grid row including the last one (the
// row for the next subject); only a last row with nothing entered is left
// alone. The first that fails.
std::optional<AllotmentRefusal> CheckAllotment(const QList<AllotmentRow> &rows);

// ---- Copying an allotment -----------------------------------------------

// A target division counts as already set up when it holds any allotment
// row.
bool IsAllotmentMarked(int storedRows);
// The text of a division in the target list: ". " before a marked one.
QString TargetDivisionText(const QString &divisionName, bool marked);
// Whether a target list item is a marked division.
bool IsMarkedDivisionText(const QString &text);

// The year that follows the current one: it starts on the day after the
// current year's last day (for a school whose year starts in January that is
// in the next calendar year).
bool IsFollowingYear(const QDate &fromDate, const QDate &currentToDate);

// Source and target are the same academic year, class and division.
bool IsSameCombination(const QString &fromYear, const QString &toYear, const QString &fromClass,
    const QString &toClass, int fromDivision, int toDivision);

} // namespace classes
