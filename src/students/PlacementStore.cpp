#include "students/PlacementStore.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

namespace students {

namespace {

// The checks made when the lists were shown, made again inside the save.
// The students moved in who hold a TC number: ":s0, :s1, ..." and ")" follow.
const char kRelievedAmong[] = "SELECT count(*) FROM StudentMaster "
                              "WHERE TCNo <> '' AND StudentCode IN (";
const char kPlacedInDivision[]
    = "SELECT count(*) FROM StudentClassDivision WHERE StudentCode = :s "
      "AND AcademicYearCode = :y AND ClassCode = :c AND DivisionCode = :d";
const char kPlacedInYear[] = "SELECT count(*) FROM StudentClassDivision "
                             "WHERE StudentCode = :s AND AcademicYearCode = :y";
const char kMarksInDivision[] = "SELECT count(*) FROM MarkMaster "
                                "WHERE StudentCode = :s AND AcademicYearCode = :y "
                                "AND ClassCode = :c AND DivisionCode = :d";
// The writes.
const char kSetFromStatus[] = "UPDATE StudentClassDivision SET Status = :st "
                              "WHERE AcademicYearCode = :y AND ClassCode = :c "
                              "AND DivisionCode = :d AND StudentCode = :s";
const char kDeletePlacement[] = "DELETE FROM StudentClassDivision "
                                "WHERE StudentCode = :s AND AcademicYearCode = :y "
                                "AND ClassCode = :c AND DivisionCode = :d";
const char kInsertPlacement[] = "INSERT INTO StudentClassDivision "
                                "VALUES (:s, :y, :c, :d, 'Y', :u)";

// A count read inside the save's transaction; an engine error becomes the
// save's failure.
std::optional<int> countWithin(const QString &sql, const QVariantMap &values, DbResult &failure)
{
    QSqlQuery query = common::prepared(sql, values);
    if (query.lastError().isValid() || !query.next()) {
        failure = common::failed(query);
        common::releaseAfterTransaction(std::move(query));
        return std::nullopt;
    }
    return query.value(0).toInt();
}

// The save's writes and checks, inside its transaction.
RosterSave saveWithin(const PromotionRoster &roster)
{
    RosterSave save;
    auto refuse = [&save](RosterRefusal why, long student) {
        save.refusal = why;
        save.studentCode = student;
        return save;
    };
    const QVariantMap to { { QStringLiteral("y"), roster.toYear },
        { QStringLiteral("c"), roster.toClass }, { QStringLiteral("d"), roster.toDivision } };
    auto forStudent = [](QVariantMap values, long student) {
        values.insert(QStringLiteral("s"), qlonglong(student));
        return values;
    };
    auto has = [&save](const QString &sql, const QVariantMap &values) -> std::optional<bool> {
        const auto count = countWithin(sql, values, save.result);
        if (!count)
            return std::nullopt;
        return *count > 0;
    };
    const QString placedInDivision = QString::fromLatin1(kPlacedInDivision);
    const QString placedInYear = QString::fromLatin1(kPlacedInYear);
    auto setFromStatus = [&](const QString &status, long student) {
        return common::execute(QString::fromLatin1(kSetFromStatus),
            { { QStringLiteral("st"), status }, { QStringLiteral("y"), roster.fromYear },
                { QStringLiteral("c"), roster.fromClass },
                { QStringLiteral("d"), roster.fromDivision },
                { QStringLiteral("s"), qlonglong(student) } });
    };

    // The checks made when the lists were shown, made again on the rows as
    // they are now.
    if (!roster.movedIn.isEmpty()) {
        QStringList holders;
        QVariantMap codes;
        for (int i = 0; i < roster.movedIn.size(); ++i) {
            holders << QStringLiteral(":s%1").arg(i);
            codes.insert(QStringLiteral("s%1").arg(i), qlonglong(roster.movedIn.at(i)));
        }
        const auto relieved = has(
            QString::fromLatin1(kRelievedAmong) + holders.join(QLatin1Char(',')) + QLatin1Char(')'),
            codes);
        if (!relieved)
            return save;
        if (*relieved)
            return refuse(RosterRefusal::Relieved, 0);
    }
    const QVariantMap from { { QStringLiteral("y"), roster.fromYear },
        { QStringLiteral("c"), roster.fromClass }, { QStringLiteral("d"), roster.fromDivision } };
    for (long student : roster.movedIn) {
        const auto admitted = has(placedInDivision, forStudent(from, student));
        if (!admitted)
            return save;
        if (!*admitted)
            return refuse(RosterRefusal::NotAdmitted, student);
        // Placed in another class-division of the To year since the lists
        // were read (placed in the To one, his rows stay as they are).
        const auto here = has(placedInDivision, forStudent(to, student));
        if (!here)
            return save;
        if (*here)
            continue;
        const auto elsewhere = has(placedInYear,
            { { QStringLiteral("s"), qlonglong(student) },
                { QStringLiteral("y"), roster.toYear } });
        if (!elsewhere)
            return save;
        if (*elsewhere)
            return refuse(RosterRefusal::PlacedMeanwhile, student);
    }
    for (long student : roster.movedBack) {
        const auto marks = has(QString::fromLatin1(kMarksInDivision), forStudent(to, student));
        if (!marks)
            return save;
        if (*marks)
            return refuse(RosterRefusal::MarksEntered, student);
        const auto later = has(placedInYear,
            { { QStringLiteral("s"), qlonglong(student) },
                { QStringLiteral("y"), roster.toYear + 1 } });
        if (!later)
            return save;
        if (*later)
            return refuse(RosterRefusal::PlacedYearAfter, student);
    }

    for (long student : roster.movedBack) {
        save.result
            = common::execute(QString::fromLatin1(kDeletePlacement), forStudent(to, student));
        if (!save.result)
            return save;
        const auto placed = has(placedInYear,
            { { QStringLiteral("s"), qlonglong(student) },
                { QStringLiteral("y"), roster.toYear } });
        if (!placed)
            return save;
        if (!*placed) {
            save.result = setFromStatus(QStringLiteral("Y"), student);
            if (!save.result)
                return save;
        }
    }
    for (long student : roster.movedIn) {
        const auto placed = has(placedInDivision, forStudent(to, student));
        if (!placed)
            return save;
        if (*placed)
            continue; // placed there already: his rows stay as they are
        save.result = setFromStatus(QStringLiteral("N"), student);
        if (save.result)
            save.result = common::execute(QString::fromLatin1(kInsertPlacement),
                { { QStringLiteral("s"), qlonglong(student) },
                    { QStringLiteral("y"), roster.toYear }, { QStringLiteral("c"), roster.toClass },
                    { QStringLiteral("d"), roster.toDivision },
                    { QStringLiteral("u"), roster.userCode } });
        // The one-placement-per-year key: a placement written by a writer
        // that bypassed the checks above is told as the check tells it.
        if (save.result.isDuplicateKey()) {
            save.result = DbResult::ok();
            return refuse(RosterRefusal::PlacedMeanwhile, student);
        }
        if (!save.result)
            return save;
    }
    return save;
}

} // namespace

RosterSave SavePromotionRoster(const PromotionRoster &roster)
{
    RosterSave save;
    const DbResult written = common::inWriteTransaction([&]() {
        save = saveWithin(roster);
        if (save.result && save.refusal != RosterRefusal::None)
            return DbResult::failure(QStringLiteral("refused")); // rolled back
        return save.result;
    });
    if (save.refusal == RosterRefusal::None)
        save.result = written;
    return save;
}

} // namespace students
