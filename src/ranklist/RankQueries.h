#pragma once

#include "common/DbResult.h"
#include "ranklist/RankCalculation.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <optional>

// Reading the marks, bands and students of a rank list, the result table of
// the scratch database and the stored rank list. Every value is bound.
namespace ranklist {

// What a rank list is prepared for.
struct Selection
{
    int academicYear = 0;
    int examCode = 0;
    int classCode = 0;
    QList<int> divisions; // in the order of the division list
};

// ---- Running statements ----------------------------------------------------

// Runs a statement with named values on a connection; false with the
// engine's message.
bool RunQuery(QSqlQuery &query, const QString &sql, const QVariantMap &values, QString *error);
// The first column of the first row as a number (0 for NULL); nullopt on
// an error.
std::optional<double> ScalarOf(
    QSqlDatabase db, const QString &sql, const QVariantMap &values, QString *error);

// "IN (:div0, :div1, ...)" for a list of divisions, with the values bound
// into `values`.
QString DivisionsIn(const QList<int> &divisions, QVariantMap &values);

// ---- Reading the rank list ---------------------------------------------------

// The students placed in the selected divisions this year with at least one
// mark row for the exam there.
std::optional<QList<Student>> LoadStudents(const Selection &selection, QString *error);
// The allotment rows of the selected divisions, by SlNo.
std::optional<QList<SubjectRow>> LoadSubjectRows(const Selection &selection, QString *error);
// The bands of the selected divisions, division by division in list order,
// each by ascending subject average.
std::optional<QList<GradeBand>> LoadGradeBands(const Selection &selection, QString *error);
// The distinct grades of those bands, the highest band's first.
std::optional<QStringList> LoadDistinctGrades(const Selection &selection, QString *error);

// The marks of the exam in the selected divisions, for the computation.
class MarkTable
{
public:
    bool load(const Selection &selection, QString *error);
    std::optional<Mark> find(int studentCode, int divisionCode, int subjectCode) const;

private:
    QHash<QString, Mark> m_marks;
};

// ---- The result table in the scratch database ----------------------------------

inline const char kResultTable[] = "TempRankCalculation";

// Creates the result table afresh (a table left by an earlier run is
// dropped first) and fills it with the rows of the list.
DbResult CreateResultTable(QSqlDatabase scratch, const RankList &list);
// Drops the result table; no error when it is not there.
void DropResultTable(QSqlDatabase scratch);

// Replaces the stored rank list of the selection with the rows of the result
// table, in one transaction on the main connection.
DbResult SaveRankList(QSqlDatabase main, QSqlDatabase scratch, const Selection &selection);

} // namespace ranklist
