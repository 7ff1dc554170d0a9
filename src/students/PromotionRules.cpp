/*
 * Builds the two student lists of the promotion screen and checks its choice of classes.
 * loadDivision reads a division's students who hold no TC number, in the dialect's student order,
 * and puts a marker before each entry; the marker comes from single-row queries run for each
 * student. The From list marks a student already placed in the To year. The To list marks marks
 * entered in its class-division and a placement in the year after. The class checks, their
 * messages and the count of relieved students stand apart from the lists.
 */
#include "students/PromotionRules.h"

#include "common/Dialect.h"
#include "common/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace students {

QString FromListMarker(bool placedInNextYear)
{
    return placedInNextYear ? QStringLiteral(" # ") : QStringLiteral("    ");
}

QString ToListMarker(bool hasMarks, bool placedInYearAfter)
{
    // $ means marks in the To class-division and # a placement in the year after; when both hold,
    // they combine into " #$ ".
    if (hasMarks)
        return placedInYearAfter ? QStringLiteral(" #$ ") : QStringLiteral(" $ ");
    return placedInYearAfter ? QStringLiteral(" # ") : QStringLiteral("   ");
}

QString PromotionItemText(const QString &marker, const QString &name, const QString &admissionNo)
{
    // Only the combined marker gets a space after the closing parenthesis: marker " $ ", name "X"
    // and admission number "12 " give " $ X - (12)".
    const QString close
        = marker == QLatin1String(" #$ ") ? QStringLiteral(") ") : QStringLiteral(")");
    return marker + name + QStringLiteral(" - (") + admissionNo.trimmed() + close;
}

namespace {

bool exists(const QString &sql, const QVariantMap &values)
{
    QSqlQuery query = common::prepared(sql, values);
    // Only whether a first row exists matters; no further rows are read.
    return query.next();
}

bool placedIn(long studentCode, int year)
{
    return exists(QStringLiteral("SELECT 1 FROM StudentClassDivision WHERE StudentCode = :s "
                                 "AND AcademicYearCode = :y"),
        { { QStringLiteral("s"), qlonglong(studentCode) }, { QStringLiteral("y"), year } });
}

// The students of a division in a year who have not left, by name, each
// behind the marker `markerOf` gives for its code; nullopt with `error` set
// after an engine error.
std::optional<QList<PromotionStudent>> loadDivision(int year, int classCode, int divisionCode,
    const std::function<QString(long)> &markerOf, common::DbResult *error)
{
    // TCNo = '' keeps only students who have not left; the dialect supplies the ORDER BY
    // expression over name and code.
    QSqlQuery query = common::prepared(
        QStringLiteral("SELECT a.OptionalAdmissionNo, a.StudentName, a.StudentCode "
                       "FROM StudentMaster a, StudentClassDivision b "
                       "WHERE b.StudentCode = a.StudentCode AND b.AcademicYearCode = :y "
                       "AND b.ClassCode = :c AND b.DivisionCode = :d AND a.TCNo = '' "
                       "ORDER BY ")
            + common::dialect::studentOrder(
                QStringLiteral("a.StudentName"), QStringLiteral("a.StudentCode")),
        { { QStringLiteral("y"), year }, { QStringLiteral("c"), classCode },
            { QStringLiteral("d"), divisionCode } });
    QList<PromotionStudent> students;
    const common::DbResult read = common::readRows(query, [&] {
        // Columns come back as 0 admission number, 1 name, 2 code, and the code is read first
        // because the marker needs it.
        const long code = long(query.value(2).toLongLong());
        students.append({ code,
            PromotionItemText(
                markerOf(code), query.value(1).toString(), query.value(0).toString()) });
    });
    // On a failed read the partly built list is dropped, and `error` must point somewhere.
    if (!read) {
        *error = read;
        return std::nullopt;
    }
    return students;
}

} // namespace

std::optional<QList<PromotionStudent>> LoadFromStudents(
    int fromYear, int toYear, int classCode, int divisionCode, common::DbResult *error)
{
    // Each student of the From list costs one more query, to see whether he is placed in the To
    // year.
    return loadDivision(
        fromYear, classCode, divisionCode,
        [toYear](long code) { return FromListMarker(placedIn(code, toYear)); }, error);
}

std::optional<QList<PromotionStudent>> LoadToStudents(
    int toYear, int classCode, int divisionCode, common::DbResult *error)
{
    return loadDivision(
        toYear, classCode, divisionCode,
        [=](long code) {
            const bool marks = exists(
                QStringLiteral(
                    "SELECT 1 FROM MarkMaster WHERE StudentCode = :s AND AcademicYearCode = :y "
                    "AND ClassCode = :c AND DivisionCode = :d"),
                { { QStringLiteral("s"), qlonglong(code) }, { QStringLiteral("y"), toYear },
                    { QStringLiteral("c"), classCode }, { QStringLiteral("d"), divisionCode } });
            return ToListMarker(marks, placedIn(code, toYear + 1));
        },
        error);
}

ClassChoice CheckClassChoice(PromotionMode mode, int fromPosition, int toPosition,
    const QString &fromClass, const QString &toClass)
{
    switch (mode) {
    case PromotionMode::Promote:
        // Positions run the other way from class rank: a lower position is a higher class. With
        // fromPosition 5, a To position of 4 fits, 3 is NotNextHigher, and 5 or 6 is SameOrLower.
        if (toPosition >= fromPosition)
            return ClassChoice::SameOrLower;
        if (fromPosition - toPosition != 1)
            return ClassChoice::NotNextHigher;
        return ClassChoice::Fits;
    case PromotionMode::Retain:
        // Retain compares class names with surrounding spaces trimmed.
        return fromClass.trimmed() == toClass.trimmed() ? ClassChoice::Fits
                                                        : ClassChoice::NotSameClass;
    case PromotionMode::None:
        break;
    }
    // PromotionMode::None accepts any choice.
    return ClassChoice::Fits;
}

QString ClassChoiceMessage(ClassChoice choice)
{
    switch (choice) {
    case ClassChoice::SameOrLower:
        return QStringLiteral("Promotion Cannot Be Done To The Same/Lower Classes");
    case ClassChoice::NotNextHigher:
        return QStringLiteral("Promotion Can Be Done Only To Next Higher Class");
    case ClassChoice::NotSameClass:
        return QStringLiteral("Retain Can Be Made Only In The Same Class");
    case ClassChoice::Fits:
        break;
    }
    // Fits has no message, so it gives an empty string.
    return {};
}

std::optional<int> CountRelieved(const QList<long> &studentCodes, common::DbResult *error)
{
    // An empty list answers 0 without querying.
    if (studentCodes.isEmpty())
        return 0;
    QStringList holders;
    QVariantMap values;
    for (int i = 0; i < studentCodes.size(); ++i) {
        // Codes are bound as :s0, :s1 and so on, one placeholder for each student, and joined into
        // the IN list.
        holders << QStringLiteral(":s%1").arg(i);
        values.insert(QStringLiteral("s%1").arg(i), qlonglong(studentCodes.at(i)));
    }
    return common::countRows(QStringLiteral("SELECT count(StudentCode) FROM StudentMaster "
                                            "WHERE TCNo <> '' AND StudentCode IN (")
            + holders.join(QLatin1Char(',')) + QLatin1Char(')'),
        values, error);
}

} // namespace students
