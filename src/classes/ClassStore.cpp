#include "classes/ClassStore.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace classes {

namespace {

const char kHighestCode[] = "SELECT max(ClassCode) FROM ClassDivisionMaster";
const char kInsertClass[]
    = "INSERT INTO ClassDivisionMaster (ClassCode, ClassName, NoOfDivisions, "
      "ClassOrder, UserCode) VALUES (:code, :name, :divisions, :order, :user)";
// The user who created the class stays on it.
const char kUpdateClass[]
    = "UPDATE ClassDivisionMaster SET ClassName = :name, "
      "NoOfDivisions = :divisions, ClassOrder = :order WHERE ClassCode = :code";
const char kClassExists[] = "SELECT count(*) FROM ClassDivisionMaster WHERE ClassCode = :code";
const char kInsertDivision[] = "INSERT INTO ClassDivisionDetails (ClassCode, DivisionName, "
                               "DivisionCode) VALUES (:code, :name, :division)";
const char kUpdateDivision[] = "UPDATE ClassDivisionDetails SET DivisionName = :name "
                               "WHERE ClassCode = :code AND DivisionCode = :division";
const char kDivisionExists[] = "SELECT count(*) FROM ClassDivisionDetails "
                               "WHERE ClassCode = :code AND DivisionCode = :division";
const char kStoredDivisions[] = "SELECT DivisionCode, DivisionName FROM ClassDivisionDetails "
                                "WHERE ClassCode = :code ORDER BY DivisionCode DESC";
const char kDeleteDivision[] = "DELETE FROM ClassDivisionDetails "
                               "WHERE ClassCode = :code AND DivisionCode = :division";
const char kStoredClasses[] = "SELECT ClassCode, ClassName FROM ClassDivisionMaster "
                              "ORDER BY ClassOrder";
const char kClassNames[] = "SELECT ClassCode, ClassName FROM ClassDivisionMaster";
const char kDeleteClassDivisions[] = "DELETE FROM ClassDivisionDetails WHERE ClassCode = :code";
const char kDeleteClass[] = "DELETE FROM ClassDivisionMaster WHERE ClassCode = :code";
const char kShownClasses[]
    = "SELECT m.ClassCode, m.ClassName, m.NoOfDivisions, m.ClassOrder, d.DivisionCode, "
      "d.DivisionName FROM ClassDivisionMaster m LEFT JOIN ClassDivisionDetails d "
      "ON d.ClassCode = m.ClassCode WHERE m.ClassCode <= :highest";
const char kCodesByOrder[]
    = "SELECT ClassCode FROM ClassDivisionMaster ORDER BY ClassOrder, ClassCode";
const char kSetOrder[] = "UPDATE ClassDivisionMaster SET ClassOrder = :order "
                         "WHERE ClassCode = :code";

// The use checks: a division (or, with division 0, the whole class) counts as
// used when any academic year uses it.
const char *const kUseTables[]
    = { "StudentClassDivision", "MarkMaster", "RankMaster", "ClassSubjectTeacher" };

QString useCheck(const QString &table, int division)
{
    // The table name is one of the constants above, never input.
    QString sql = QStringLiteral("SELECT count(*) FROM ") + table
        + QStringLiteral(" WHERE ClassCode = :code");
    if (division != 0)
        sql += QStringLiteral(" AND DivisionCode = :division");
    return sql;
}

// Whether rows exist; an engine error is kept in `error` and counts as used,
// so that nothing is deleted on a doubt.
bool rowsExist(const QString &table, int classCode, int division, DbResult *error)
{
    DbResult failure;
    const auto count = common::countRows(useCheck(table, division),
        { { QStringLiteral("code"), classCode }, { QStringLiteral("division"), division } },
        &failure);
    if (!count) {
        if (error && *error)
            *error = failure;
        return true;
    }
    return *count > 0;
}

// One save: the stored code of every class typed on the screen, fixed inside
// the write.
class ClassWriter
{
public:
    explicit ClassWriter(const ClassSave &save)
        : m_save(save)
    {
    }

    DbResult allocateStoredCodes();
    DbResult writeFirstEntry();
    DbResult writeEdit(QStringList *refusedDivisions, QStringList *refusedClasses);
    // The first grid row whose name another stored class holds, or -1.
    int rowNamedLikeAnotherClass(DbResult *error) const;

private:
    DbResult insertMissing();
    DbResult insertClass(const ClassEntry &entry);
    DbResult insertDivision(const DivisionRow &division);
    int storedCode(int screenCode) const { return m_storedCodes.value(screenCode, screenCode); }
    // Whether a named row of the screen has the code.
    bool onScreen(int classCode) const;

    const ClassSave &m_save;
    // The code each class typed here takes in the database.
    QHash<int, int> m_storedCodes;
};

bool ClassWriter::onScreen(int classCode) const
{
    for (const ClassEntry &entry : m_save.classes)
        if (entry.screenCode == classCode && !entry.name.isEmpty())
            return true;
    return false;
}

// Every named class typed on the screen takes the next code after the largest
// one stored by now (and any class loaded there), so a class another
// workstation stored since the screen was filled keeps its code and is never
// overwritten.
DbResult ClassWriter::allocateStoredCodes()
{
    m_storedCodes.clear();
    QSqlQuery query = common::prepared(QString::fromLatin1(kHighestCode));
    if (query.lastError().isValid())
        return common::failed(query);
    int highest = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    for (int code : std::as_const(m_save.loadedCodes))
        highest = qMax(highest, code);
    for (const ClassEntry &entry : m_save.classes) {
        const int code = entry.screenCode;
        if (entry.name.isEmpty() || m_save.loadedCodes.contains(code)
            || m_storedCodes.contains(code))
            continue;
        m_storedCodes.insert(code, ++highest);
    }
    return DbResult::ok();
}

DbResult ClassWriter::writeFirstEntry()
{
    for (const ClassEntry &entry : m_save.classes) {
        if (entry.name.isEmpty())
            continue;
        const DbResult written = insertClass(entry);
        if (!written)
            return written;
    }
    for (const DivisionRow &division : m_save.divisions.rows()) {
        if (division.name.trimmed().isEmpty() || !onScreen(division.classCode))
            continue;
        const DbResult written = insertDivision(division);
        if (!written)
            return written;
    }
    return DbResult::ok();
}

DbResult ClassWriter::insertClass(const ClassEntry &entry)
{
    return common::execute(QString::fromLatin1(kInsertClass),
        { { QStringLiteral("code"), storedCode(entry.screenCode) },
            { QStringLiteral("name"), entry.name },
            { QStringLiteral("divisions"), entry.divisions },
            { QStringLiteral("order"), entry.order },
            { QStringLiteral("user"), m_save.userCode } });
}

DbResult ClassWriter::insertDivision(const DivisionRow &division)
{
    return common::execute(QString::fromLatin1(kInsertDivision),
        { { QStringLiteral("code"), storedCode(division.classCode) },
            { QStringLiteral("name"), division.name.trimmed() },
            { QStringLiteral("division"), division.code } });
}

DbResult ClassWriter::writeEdit(QStringList *refusedDivisions, QStringList *refusedClasses)
{
    for (const ClassEntry &entry : m_save.classes) {
        // The divisions on the screen hang on the row's screen code; the
        // database knows the class by its stored code.
        const int screenCode = entry.screenCode;
        const int code = storedCode(screenCode);
        const QString &name = entry.name;
        // A row without a name is no class: its code was only the next free
        // one when the row was opened, and another workstation may have
        // stored a class under it since. A class this screen loaded keeps
        // its name on the screen, so this never passes over one of them.
        if (name.isEmpty())
            continue;

        QSqlQuery stored = common::prepared(
            QString::fromLatin1(kStoredDivisions), { { QStringLiteral("code"), code } });
        if (stored.lastError().isValid())
            return common::failed(stored);
        QList<int> codes;
        QHash<int, QString> names;
        while (stored.next()) {
            codes.append(stored.value(0).toInt());
            names.insert(stored.value(0).toInt(), stored.value(1).toString());
        }
        stored.finish();

        DbResult readError;
        const DivisionRemoval plan = PlanDivisionRemoval(
            codes, entry.oldDivisions,
            [&](int division) { return m_save.divisions.contains(screenCode, division); },
            [&](int division) {
                for (const char *table : kUseTables)
                    if (rowsExist(QString::fromLatin1(table), code, division, &readError))
                        return true;
                return false;
            });
        if (!readError)
            return readError;
        for (int division : plan.deleted) {
            const DbResult deleted = common::execute(QString::fromLatin1(kDeleteDivision),
                { { QStringLiteral("code"), code }, { QStringLiteral("division"), division } });
            if (!deleted)
                return deleted;
        }
        for (int division : plan.refused)
            refusedDivisions->append(name + QStringLiteral(" - ") + names.value(division));
        // A class that keeps a division in use is stored with the number of
        // divisions it really keeps.
        const int divisions = plan.refused.isEmpty() ? entry.divisions : plan.kept;

        DbResult failure;
        const auto exists = common::countRows(
            QString::fromLatin1(kClassExists), { { QStringLiteral("code"), code } }, &failure);
        if (!exists)
            return failure;
        DbResult written = *exists > 0
            ? common::execute(QString::fromLatin1(kUpdateClass),
                { { QStringLiteral("code"), code }, { QStringLiteral("name"), name },
                    { QStringLiteral("divisions"), divisions },
                    { QStringLiteral("order"), entry.order } })
            : common::execute(QString::fromLatin1(kInsertClass),
                { { QStringLiteral("code"), code }, { QStringLiteral("name"), name },
                    { QStringLiteral("divisions"), divisions },
                    { QStringLiteral("order"), entry.order },
                    { QStringLiteral("user"), m_save.userCode } });
        if (!written)
            return written;

        for (const DivisionRow &division : m_save.divisions.divisionsOf(screenCode)) {
            const auto divisionExists = common::countRows(QString::fromLatin1(kDivisionExists),
                { { QStringLiteral("code"), code }, { QStringLiteral("division"), division.code } },
                &failure);
            if (!divisionExists)
                return failure;
            written = common::execute(
                QString::fromLatin1(*divisionExists > 0 ? kUpdateDivision : kInsertDivision),
                { { QStringLiteral("code"), code },
                    { QStringLiteral("name"), division.name.trimmed() },
                    { QStringLiteral("division"), division.code } });
            if (!written)
                return written;
        }
    }

    // Classes removed on the screen go unless a student placement uses them;
    // a class stored elsewhere since the screen was filled was never on it,
    // so it stays.
    QSqlQuery stored = common::prepared(QString::fromLatin1(kStoredClasses));
    if (stored.lastError().isValid())
        return common::failed(stored);
    QList<QPair<int, QString>> storedClasses;
    while (stored.next())
        storedClasses.append({ stored.value(0).toInt(), stored.value(1).toString() });
    stored.finish();
    for (const auto &storedClass : storedClasses) {
        if (!m_save.loadedCodes.contains(storedClass.first) || onScreen(storedClass.first))
            continue;
        DbResult readError;
        if (rowsExist(QStringLiteral("StudentClassDivision"), storedClass.first, 0, &readError)) {
            if (!readError)
                return readError;
            refusedClasses->append(storedClass.second);
            continue;
        }
        for (const char *sql : { kDeleteClassDivisions, kDeleteClass }) {
            const DbResult deleted = common::execute(
                QString::fromLatin1(sql), { { QStringLiteral("code"), storedClass.first } });
            if (!deleted)
                return deleted;
        }
    }
    return insertMissing();
}

// Every named class and division of the screen that is not stored by now is
// inserted as on a first entry.
DbResult ClassWriter::insertMissing()
{
    DbResult failure;
    for (const ClassEntry &entry : m_save.classes) {
        if (entry.name.isEmpty())
            continue;
        const int code = storedCode(entry.screenCode);
        const auto exists = common::countRows(
            QString::fromLatin1(kClassExists), { { QStringLiteral("code"), code } }, &failure);
        if (!exists)
            return failure;
        if (*exists > 0)
            continue;
        const DbResult written = insertClass(entry);
        if (!written)
            return written;
    }
    for (const DivisionRow &division : m_save.divisions.rows()) {
        const int code = storedCode(division.classCode);
        const auto exists = common::countRows(QString::fromLatin1(kDivisionExists),
            { { QStringLiteral("code"), code }, { QStringLiteral("division"), division.code } },
            &failure);
        if (!exists)
            return failure;
        if (*exists > 0 || division.name.trimmed().isEmpty() || !onScreen(division.classCode))
            continue;
        const DbResult written = insertDivision(division);
        if (!written)
            return written;
    }
    return DbResult::ok();
}

// Names are compared as the screen compares its rows: trimmed, upper and
// lower case told apart.
int ClassWriter::rowNamedLikeAnotherClass(DbResult *error) const
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kClassNames));
    if (query.lastError().isValid()) {
        *error = common::failed(query);
        return -1;
    }
    QList<QPair<int, QString>> stored;
    while (query.next())
        stored.append({ query.value(0).toInt(), query.value(1).toString().trimmed() });
    query.finish();
    for (int row = 0; row < m_save.classes.size(); ++row) {
        const ClassEntry &entry = m_save.classes.at(row);
        if (entry.name.isEmpty())
            continue;
        const int code = storedCode(entry.screenCode);
        for (const auto &other : std::as_const(stored))
            if (other.first != code && other.second == entry.name)
                return row;
    }
    return -1;
}

} // namespace

std::optional<common::ShownSet> ReadShownClasses(int *highestCode, DbResult *error)
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kHighestCode));
    if (query.lastError().isValid()) {
        *error = common::failed(query);
        return std::nullopt;
    }
    *highestCode = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return common::ShownSet::read(
        QString::fromLatin1(kShownClasses), { { QStringLiteral("highest"), *highestCode } }, error);
}

ClassSaveOutcome SaveClasses(const ClassSave &save)
{
    ClassSaveOutcome outcome;
    ClassWriter writer(save);
    // One transaction for the whole save: a failure leaves the stored
    // classes exactly as they were.
    outcome.result = common::inWriteTransaction([&]() -> DbResult {
        // An edit writes every class of the grid back and deletes the ones
        // taken off it: a class or division changed since it was shown
        // would be lost.
        if (save.editing) {
            const DbResult unchanged
                = common::StillAsShown(save.shown, QString::fromLatin1(kClassesWhat));
            if (!unchanged)
                return unchanged;
        }
        const DbResult allocated = writer.allocateStoredCodes();
        if (!allocated)
            return allocated;
        DbResult written = save.editing
            ? writer.writeEdit(&outcome.refusedDivisions, &outcome.refusedClasses)
            : writer.writeFirstEntry();
        if (!written)
            return written;
        // Checked on what the save leaves stored, so that a class stored
        // meanwhile under another code, and a removed class kept because it
        // is in use, both count.
        outcome.nameTakenRow = writer.rowNamedLikeAnotherClass(&written);
        if (!written)
            return written;
        if (outcome.nameTakenRow >= 0)
            return DbResult::failure(QString()); // refused: rolled back, nothing written
        return DbResult::ok();
    });
    if (outcome.nameTakenRow >= 0) {
        outcome.result = DbResult::ok();
        outcome.refusedDivisions.clear();
        outcome.refusedClasses.clear();
    }
    return outcome;
}

DbResult NumberClassOrders()
{
    return common::inWriteTransaction([]() -> DbResult {
        // The orders the user gave stay in force; only classes sharing an
        // order are told apart, by the order in which they were created.
        DbResult result;
        QSqlQuery codes = common::prepared(QString::fromLatin1(kCodesByOrder));
        if (codes.lastError().isValid())
            result = common::failed(codes);
        QList<int> all;
        while (result && codes.next())
            all.append(codes.value(0).toInt());
        codes.finish();
        for (int k = 0; result && k < all.size(); ++k)
            result = common::execute(QString::fromLatin1(kSetOrder),
                { { QStringLiteral("order"), k + 1 }, { QStringLiteral("code"), all.at(k) } });
        return result;
    });
}

} // namespace classes
