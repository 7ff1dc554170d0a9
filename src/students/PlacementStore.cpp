#include "students/PlacementStore.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

namespace students {

namespace {

// The reads of the checks made when the lists were shown, made again inside
// the save, each over every student of the roster at once (their codes
// joined in for %1): the students moved in who hold a TC number; the
// placements of the roster's students in the From year, the To year and the
// year after; the students taken out who have marks in the To
// class-division.
const char kRelievedAmong[] = "SELECT StudentCode FROM StudentMaster "
                              "WHERE TCNo <> '' AND StudentCode IN (%1)";
const char kPlacements[]
    = "SELECT StudentCode, AcademicYearCode, ClassCode, DivisionCode FROM StudentClassDivision "
      "WHERE AcademicYearCode IN (:from, :to, :after) AND StudentCode IN (%1)";
const char kMarksInDivision[] = "SELECT DISTINCT StudentCode FROM MarkMaster "
                                "WHERE AcademicYearCode = :to AND ClassCode = :c "
                                "AND DivisionCode = :d AND StudentCode IN (%1)";
// The writes, each over the students it concerns (%1).
const char kSetFromStatus[] = "UPDATE StudentClassDivision SET Status = :st "
                              "WHERE AcademicYearCode = :y AND ClassCode = :c "
                              "AND DivisionCode = :d AND StudentCode IN (%1)";
const char kDeletePlacements[] = "DELETE FROM StudentClassDivision "
                                 "WHERE AcademicYearCode = :y AND ClassCode = :c "
                                 "AND DivisionCode = :d AND StudentCode IN (%1)";

// ":s0, :s1, ..." for the students, their codes bound into `values`.
QString studentsIn(const QList<long> &students, QVariantMap &values)
{
    QStringList holders;
    for (int i = 0; i < students.size(); ++i) {
        const QString name = QStringLiteral("s%1").arg(i);
        holders << QLatin1Char(':') + name;
        values.insert(name, qlonglong(students.at(i)));
    }
    return holders.isEmpty() ? QStringLiteral("NULL") : holders.join(QStringLiteral(", "));
}

// Where a student is placed in a year: class and division.
struct Place
{
    int classCode = 0;
    int divisionCode = 0;
};

// The save's writes and checks, inside its transaction.
RosterSave saveWithin(const PromotionRoster &roster)
{
    RosterSave save;
    auto refuse = [&save](RosterRefusal why, long student) {
        save.refusal = why;
        save.studentCode = student;
        return save;
    };
    const auto key = [](long student, int year) { return qMakePair(qlonglong(student), year); };

    // Every student once, in the order of the lists.
    QList<long> everyone;
    for (const QList<long> *list : { &roster.movedIn, &roster.movedBack })
        for (long student : *list)
            if (!everyone.contains(student))
                everyone.append(student);
    if (everyone.isEmpty())
        return save;

    // The checks' rows as they are now, read together.
    QVariantMap inValues;
    const QString movedIn = studentsIn(roster.movedIn, inValues);
    QVariantMap placementValues { { QStringLiteral("from"), roster.fromYear },
        { QStringLiteral("to"), roster.toYear }, { QStringLiteral("after"), roster.toYear + 1 } };
    const QString all = studentsIn(everyone, placementValues);
    QVariantMap markValues { { QStringLiteral("to"), roster.toYear },
        { QStringLiteral("c"), roster.toClass }, { QStringLiteral("d"), roster.toDivision } };
    const QString movedBack = studentsIn(roster.movedBack, markValues);
    bool relieved = false;
    QHash<QPair<qlonglong, int>, Place> places;
    QSet<qlonglong> marked;
    save.result = common::readEach(common::gobjConnection(),
        { { QString::fromLatin1(kRelievedAmong).arg(movedIn), inValues },
            { QString::fromLatin1(kPlacements).arg(all), placementValues },
            { QString::fromLatin1(kMarksInDivision).arg(movedBack), markValues } },
        [&](int statement, const common::Rows &row) {
            if (statement == 0)
                relieved = true;
            else if (statement == 1)
                places.insert(qMakePair(row.value(0).toLongLong(), row.value(1).toInt()),
                    { row.value(2).toInt(), row.value(3).toInt() });
            else
                marked.insert(row.value(0).toLongLong());
        });
    if (!save.result)
        return save;
    const auto placedIn = [&](long student, int year, int classCode, int division) {
        const auto found = places.constFind(key(student, year));
        return found != places.constEnd() && found->classCode == classCode
            && found->divisionCode == division;
    };
    const auto placedInYear
        = [&](long student, int year) { return places.contains(key(student, year)); };

    // The checks made when the lists were shown, made again on the rows as
    // they are now, in the order they were made then.
    if (relieved)
        return refuse(RosterRefusal::Relieved, 0);
    for (long student : roster.movedIn) {
        if (!placedIn(student, roster.fromYear, roster.fromClass, roster.fromDivision))
            return refuse(RosterRefusal::NotAdmitted, student);
        // Placed in another class-division of the To year since the lists
        // were read (placed in the To one, his rows stay as they are).
        if (placedIn(student, roster.toYear, roster.toClass, roster.toDivision))
            continue;
        if (placedInYear(student, roster.toYear))
            return refuse(RosterRefusal::PlacedMeanwhile, student);
    }
    for (long student : roster.movedBack) {
        if (marked.contains(qlonglong(student)))
            return refuse(RosterRefusal::MarksEntered, student);
        if (placedInYear(student, roster.toYear + 1))
            return refuse(RosterRefusal::PlacedYearAfter, student);
    }

    const auto writeOver = [](const char *sql, const QList<long> &students, QVariantMap values) {
        if (students.isEmpty())
            return common::DbResult::ok();
        const QString in = studentsIn(students, values);
        return common::execute(QString::fromLatin1(sql).arg(in), values);
    };
    const QVariantMap to { { QStringLiteral("y"), roster.toYear },
        { QStringLiteral("c"), roster.toClass }, { QStringLiteral("d"), roster.toDivision } };
    const auto from = [&roster](const QString &status) {
        return QVariantMap { { QStringLiteral("st"), status },
            { QStringLiteral("y"), roster.fromYear }, { QStringLiteral("c"), roster.fromClass },
            { QStringLiteral("d"), roster.fromDivision } };
    };

    // Each student taken out loses his place in the To class-division and,
    // holding no place in the To year then, gets his From placement back.
    save.result = writeOver(kDeletePlacements, roster.movedBack, to);
    if (!save.result)
        return save;
    QList<long> placedBack;
    for (long student : roster.movedBack) {
        if (placedIn(student, roster.toYear, roster.toClass, roster.toDivision))
            places.remove(key(student, roster.toYear));
        if (!placedInYear(student, roster.toYear) && !placedBack.contains(student))
            placedBack.append(student);
    }
    save.result = writeOver(kSetFromStatus, placedBack, from(QStringLiteral("Y")));
    if (!save.result)
        return save;

    // Each student moved in who is not placed there yet leaves his From
    // placement and is placed; one placed there already keeps his rows.
    QList<long> placing;
    QList<QVariantList> rows;
    for (long student : roster.movedIn) {
        if (placedIn(student, roster.toYear, roster.toClass, roster.toDivision)
            || placing.contains(student))
            continue;
        placing.append(student);
        rows.append({ qlonglong(student), roster.toYear, roster.toClass, roster.toDivision,
            QStringLiteral("Y"), roster.userCode });
    }
    save.result = writeOver(kSetFromStatus, placing, from(QStringLiteral("N")));
    if (save.result)
        save.result
            = common::insertRows(common::gobjConnection(), QStringLiteral("StudentClassDivision"),
                { { QStringLiteral("StudentCode") }, { QStringLiteral("AcademicYearCode") },
                    { QStringLiteral("ClassCode") }, { QStringLiteral("DivisionCode") },
                    { QStringLiteral("Status") }, { QStringLiteral("UserCode") } },
                rows);
    // The one-placement-per-year key: a placement written by a writer that
    // bypassed the checks above (none of this program's, which all wait for
    // the write lock) is told as the check tells it, of the first student
    // being placed.
    if (save.result.isDuplicateKey()) {
        save.result = common::DbResult::ok();
        return refuse(RosterRefusal::PlacedMeanwhile, placing.value(0));
    }
    return save;
}

} // namespace

RosterSave SavePromotionRoster(const PromotionRoster &roster)
{
    RosterSave save;
    const common::DbResult written = common::inWriteTransaction([&]() {
        save = saveWithin(roster);
        if (save.result && save.refusal != RosterRefusal::None)
            return common::DbResult::failure(QStringLiteral("refused")); // rolled back
        return save.result;
    });
    if (save.refusal == RosterRefusal::None)
        save.result = written;
    return save;
}

} // namespace students
