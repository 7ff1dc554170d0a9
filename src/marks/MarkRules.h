#pragma once

#include "common/SavedTextRules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the mark entry and the grade band screens decide apart from their
// widgets: the average under the mark grid, the checks of a mark set before
// it is saved, the checks of a grade band setup, and the markers and year
// test of the band copy.
namespace marks {

// A refusal that points at a grid cell; row -1 when no cell is meant.
struct GridRefusal
{
    QString message;
    int row = -1;
    int column = -1;
};

// ---- Marks ------------------------------------------------------------------

// One row of the mark grid as the screen shows it.
struct MarkRow
{
    QString name; // student or subject name; blank on the trailing row
    QString mark; // the mark as typed ("" until typed)
    QString presence; // "Present", "Absent" or blank
    double maximumMark = 0; // by student: the subject's maximum mark
};

bool IsAbsent(const QString &presence);

// The percentage under the grid, rounded to 2 places (halves to even) and
// written in its shortest form; empty when there is nothing to average.
// By subject: the class's marks over (present students x the subject's
// maximum mark). By student: his marks over the maximum marks of the
// subjects he was present in.
QString MarkAverage(
    const QList<MarkRow> &rows, bool bySubject, double maximumAllowed, double maximumMark);

// The refusal of a typed mark, or nothing: a mark in an absent row, or one
// above the subject's allowed maximum (`maximumText` as the message shows it).
std::optional<QString> TypedMarkRefusal(
    double mark, const QString &presence, double maximum, const QString &maximumText);

// The checks before a mark set is written: no mark for an absent student,
// then per row present/absent chosen and a mark entered. Column 2 is the
// mark, 3 present/absent.
std::optional<GridRefusal> CheckMarkSet(const QList<MarkRow> &rows);
// What the mark entry says of a row whose present/absent is not chosen, and
// of a mark given to an absent student, at the check before a save as in the
// grid's editor.
inline constexpr char kSelectPresence[] = "Select Present/Absent";
inline constexpr char kAbsentMark[] = "Mark Entry Is Not Allowed When A Student Is Absent";

// ---- Grade bands ------------------------------------------------------------------

// The grade every band requires, and the grades kept apart within one set
// of bands (a year's exam, class and division).
inline constexpr common::RequiredText kGradeRequired { "RankMaster", "Grade",
    "Grade Should Not Be Empty" };
inline constexpr common::KeptApartNames kGradesApart { "RankMaster",
    "AcademicYearCode,ExamCode,ClassCode,DivisionCode", "Grade", common::NameComparison::Trimmed,
    false, "Grade Already Exists" };

// One row of the grade band grid, the trailing entry row included.
struct BandRow
{
    QString totalAverage;
    QString subjectAverage;
    QString grade;
};

// While a total average is typed in `current`: a value already standing in
// another row (an empty entry row at the end left out), or one above the
// band before it. Empty when the value is fine.
QString TotalAverageConflict(const QList<BandRow> &rows, int current, double value);

// Whether `grade` is already given to a row other than `current`.
bool GradeTaken(const QList<BandRow> &rows, int current, const QString &grade);

// The checks before a setup is saved: a grade for every band and no grade
// twice, no total average twice, total averages falling down the grid, at
// least one band, and a zero band whenever a band asks for both averages.
// Every row is compared; only an empty entry row at the end is left out.
// Columns 1 total average, 3 grade.
std::optional<GridRefusal> CheckGradeBands(const QList<BandRow> &rows);

// ---- Grade band copy ---------------------------------------------------------------

// A target division that already has bands is listed with a "# " in front.
QString TargetDivisionText(const QString &divisionName, bool hasBands);
bool IsMarkedDivisionText(const QString &text);

// Whether a year follows the current one directly: it starts on the day after
// the current one's last day (for a school whose year starts in January that
// is in the next calendar year).
bool IsFollowingYear(const QDate &fromDate, const QDate &currentToDate);

} // namespace marks
