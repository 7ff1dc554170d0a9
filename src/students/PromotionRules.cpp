#include "students/PromotionRules.h"

#include "common/Database.h"
#include "common/modScorelens.h"
#include "students/AdmissionHelpers.h"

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
    if (hasMarks)
        return placedInYearAfter ? QStringLiteral(" #$ ") : QStringLiteral(" $ ");
    return placedInYearAfter ? QStringLiteral(" # ") : QStringLiteral("   ");
}

QString PromotionItemText(const QString &marker, const QString &name, const QString &admissionNo)
{
    const QString close = marker == QLatin1String(" #$ ") ? QStringLiteral(") ")
                                                          : QStringLiteral(")");
    return marker + name + QStringLiteral(" - (") + admissionNo.trimmed() + close;
}

namespace {

bool exists(const QString &sql, const QVariantMap &values)
{
    QSqlQuery query = Sql::prepared(sql, values);
    return query.next();
}

bool placedIn(long studentCode, int year)
{
    return exists(QStringLiteral("SELECT 1 FROM StudentClassDivision WHERE StudentCode = :s "
                                 "AND AcademicYearCode = :y"),
                  {{QStringLiteral("s"), qlonglong(studentCode)}, {QStringLiteral("y"), year}});
}

// The students of a division in a year who have not left, by name, each
// behind the marker `markerOf` gives for its code; nullopt after an engine
// error, which has been shown.
std::optional<QList<PromotionStudent>> loadDivision(int year, int classCode, int divisionCode,
                                                    const std::function<QString(long)> &markerOf)
{
    QSqlQuery query = Sql::prepared(
        QStringLiteral("SELECT a.OptionalAdmissionNo, a.StudentName, a.StudentCode "
                       "FROM StudentMaster a, StudentClassDivision b "
                       "WHERE b.StudentCode = a.StudentCode AND b.AcademicYearCode = :y "
                       "AND b.ClassCode = :c AND b.DivisionCode = :d AND a.TCNo = '' "
                       "ORDER BY upper(a.StudentName)"),
        {{QStringLiteral("y"), year},
         {QStringLiteral("c"), classCode},
         {QStringLiteral("d"), divisionCode}});
    if (query.lastError().isValid()) {
        Sql::showEngineError(query);
        return std::nullopt;
    }
    QList<PromotionStudent> students;
    while (query.next()) {
        const long code = long(query.value(2).toLongLong());
        students.append({code,
                         PromotionItemText(markerOf(code), query.value(1).toString(),
                                           query.value(0).toString())});
    }
    return students;
}

} // namespace

std::optional<QList<PromotionStudent>> LoadFromStudents(int fromYear, int toYear, int classCode,
                                                        int divisionCode)
{
    return loadDivision(fromYear, classCode, divisionCode, [toYear](long code) {
        return FromListMarker(placedIn(code, toYear));
    });
}

std::optional<QList<PromotionStudent>> LoadToStudents(int toYear, int classCode, int divisionCode)
{
    return loadDivision(toYear, classCode, divisionCode, [=](long code) {
        const bool marks = exists(
            QStringLiteral("SELECT 1 FROM MarkMaster WHERE StudentCode = :s AND AcademicYearCode = :y "
                           "AND ClassCode = :c AND DivisionCode = :d"),
            {{QStringLiteral("s"), qlonglong(code)},
             {QStringLiteral("y"), toYear},
             {QStringLiteral("c"), classCode},
             {QStringLiteral("d"), divisionCode}});
        return ToListMarker(marks, placedIn(code, toYear + 1));
    });
}

ClassChoice CheckClassChoice(PromotionMode mode, int fromPosition, int toPosition,
                             const QString &fromClass, const QString &toClass)
{
    switch (mode) {
    case PromotionMode::Promote:
        if (toPosition >= fromPosition)
            return ClassChoice::SameOrLower;
        if (fromPosition - toPosition != 1)
            return ClassChoice::NotNextHigher;
        return ClassChoice::Fits;
    case PromotionMode::Retain:
        return fromClass.trimmed() == toClass.trimmed() ? ClassChoice::Fits
                                                        : ClassChoice::NotSameClass;
    case PromotionMode::None:
        break;
    }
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
    return {};
}

std::optional<int> CountRelieved(const QList<long> &studentCodes)
{
    if (studentCodes.isEmpty())
        return 0;
    QStringList holders;
    QVariantMap values;
    for (int i = 0; i < studentCodes.size(); ++i) {
        holders << QStringLiteral(":s%1").arg(i);
        values.insert(QStringLiteral("s%1").arg(i), qlonglong(studentCodes.at(i)));
    }
    return Sql::countOf(QStringLiteral("SELECT count(StudentCode) FROM StudentMaster "
                                       "WHERE TCNo <> '' AND StudentCode IN (")
                            + holders.join(QLatin1Char(',')) + QLatin1Char(')'),
                        values);
}

namespace {

// A count read inside the save's transaction; an engine error becomes the
// save's failure.
std::optional<int> countWithin(const QString &sql, const QVariantMap &values, DbResult &failure)
{
    QSqlQuery query = Sql::prepared(sql, values);
    if (query.lastError().isValid() || !query.next()) {
        failure = Sql::failed(query);
        Sql::releaseAfterTransaction(std::move(query));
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
    const QVariantMap to{{QStringLiteral("y"), roster.toYear},
                         {QStringLiteral("c"), roster.toClass},
                         {QStringLiteral("d"), roster.toDivision}};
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
    const QString placedInDivision = QStringLiteral(
        "SELECT count(*) FROM StudentClassDivision WHERE StudentCode = :s "
        "AND AcademicYearCode = :y AND ClassCode = :c AND DivisionCode = :d");
    const QString placedInYear = QStringLiteral("SELECT count(*) FROM StudentClassDivision "
                                                "WHERE StudentCode = :s AND AcademicYearCode = :y");
    auto setFromStatus = [&](const QString &status, long student) {
        return Sql::execute(QStringLiteral("UPDATE StudentClassDivision SET Status = :st "
                                           "WHERE AcademicYearCode = :y AND ClassCode = :c "
                                           "AND DivisionCode = :d AND StudentCode = :s"),
                            {{QStringLiteral("st"), status},
                             {QStringLiteral("y"), roster.fromYear},
                             {QStringLiteral("c"), roster.fromClass},
                             {QStringLiteral("d"), roster.fromDivision},
                             {QStringLiteral("s"), qlonglong(student)}});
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
        const auto relieved = has(QStringLiteral("SELECT count(*) FROM StudentMaster "
                                                 "WHERE TCNo <> '' AND StudentCode IN (")
                                      + holders.join(QLatin1Char(',')) + QLatin1Char(')'),
                                  codes);
        if (!relieved)
            return save;
        if (*relieved)
            return refuse(RosterRefusal::Relieved, 0);
    }
    const QVariantMap from{{QStringLiteral("y"), roster.fromYear},
                           {QStringLiteral("c"), roster.fromClass},
                           {QStringLiteral("d"), roster.fromDivision}};
    for (long student : roster.movedIn) {
        const auto admitted = has(placedInDivision, forStudent(from, student));
        if (!admitted)
            return save;
        if (!*admitted)
            return refuse(RosterRefusal::NotAdmitted, student);
    }
    for (long student : roster.movedBack) {
        const auto marks = has(QStringLiteral("SELECT count(*) FROM MarkMaster "
                                              "WHERE StudentCode = :s AND AcademicYearCode = :y "
                                              "AND ClassCode = :c AND DivisionCode = :d"),
                               forStudent(to, student));
        if (!marks)
            return save;
        if (*marks)
            return refuse(RosterRefusal::MarksEntered, student);
        const auto later = has(placedInYear,
                               {{QStringLiteral("s"), qlonglong(student)},
                                {QStringLiteral("y"), roster.toYear + 1}});
        if (!later)
            return save;
        if (*later)
            return refuse(RosterRefusal::PlacedYearAfter, student);
    }

    for (long student : roster.movedBack) {
        save.result = Sql::execute(QStringLiteral("DELETE FROM StudentClassDivision "
                                                  "WHERE StudentCode = :s AND AcademicYearCode = :y "
                                                  "AND ClassCode = :c AND DivisionCode = :d"),
                                   forStudent(to, student));
        if (!save.result)
            return save;
        const auto placed = has(placedInYear,
                                {{QStringLiteral("s"), qlonglong(student)},
                                 {QStringLiteral("y"), roster.toYear}});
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
            save.result = Sql::execute(QStringLiteral("INSERT INTO StudentClassDivision "
                                                      "VALUES (:s, :y, :c, :d, 'Y', :u)"),
                                       {{QStringLiteral("s"), qlonglong(student)},
                                        {QStringLiteral("y"), roster.toYear},
                                        {QStringLiteral("c"), roster.toClass},
                                        {QStringLiteral("d"), roster.toDivision},
                                        {QStringLiteral("u"), roster.userCode}});
        if (!save.result)
            return save;
    }
    return save;
}

} // namespace

RosterSave SavePromotionRoster(const PromotionRoster &roster)
{
    common::Transaction transaction(gobjConnection());
    if (!transaction.isActive())
        return {DbResult::failure(transaction.beginError())};
    RosterSave save = saveWithin(roster);
    if (save.result && save.refusal == RosterRefusal::None)
        save.result = transaction.commit();
    else
        transaction.rollback();
    return save;
}

} // namespace students
