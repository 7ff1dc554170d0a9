#include "security/DatabaseFiles.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Leftovers.h"
#include "common/ProgramFolder.h"
#include "common/ServerTools.h"
#include "common/Sql.h"
#include "common/Workstations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace security {

namespace {

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// The schema objects of a database file, each by kind and name as the engine
// tells names apart ("TABLE:MARKMASTER"), with its definition read as the
// engine reads it.
struct SchemaObject
{
    QString name; // as the file spells it
    QString definition;
};
using SchemaObjects = QMap<QString, SchemaObject>;

// The engine reads a definition byte by byte: tokens end at ASCII white
// space only, every character beyond ASCII belongs to a name, and names
// and keywords are told apart without regard to the case of A-Z alone. A
// reading by Unicode rules would take a name ending in a no-break space, or
// spelt with a long s or a dotless i, for the shipped one.
bool isSqlSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\f' || u == u'\r';
}

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'_' || u == u'$' || u >= 0x80;
}

QString foldAscii(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    return text;
}

// A definition as a list of tokens in one spelling: comments and the
// spacing between tokens dropped, names and keywords with A-Z in capitals;
// the text of string literals kept as it is. A quoted name stays quoted
// (in double quotes, whichever quotes it had): quoted, a keyword is a name,
// and two quoted names side by side are one name with a quote in it.
QString normalisedSql(const QString &sql)
{
    QStringList tokens;
    const int size = sql.size();
    int i = 0;
    while (i < size) {
        const QChar c = sql.at(i);
        if (isSqlSpace(c)) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < size && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < size && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < size && sql.at(i + 1) == QLatin1Char('*')) {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? size : close + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            // Runs to its closing quote; in all but brackets a doubled
            // quote is one quote.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            int j = i + 1;
            while (j < size) {
                if (sql.at(j) == close) {
                    if (close == QLatin1Char(']') || j + 1 >= size || sql.at(j + 1) != close)
                        break;
                    ++j;
                }
                text += sql.at(j);
                ++j;
            }
            i = j + 1;
            if (c == QLatin1Char('\''))
                tokens << QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''"))
                        + QLatin1Char('\'');
            else
                tokens << QLatin1Char('"')
                        + foldAscii(text).replace(QLatin1Char('"'), QLatin1String("\"\""))
                        + QLatin1Char('"');
        } else if (isNameCharacter(c)) {
            int j = i;
            while (j < size && isNameCharacter(sql.at(j)))
                ++j;
            tokens << foldAscii(sql.mid(i, j - i));
            i = j;
        } else {
            tokens << QString(c);
            ++i;
        }
    }
    return tokens.join(QLatin1Char(' '));
}

// The engine's own objects, which any file may hold: the counter table of
// AUTOINCREMENT, the planner's statistics, and the indexes of the tables'
// own keys (whose definition is their table's).
bool isEnginesOwn(const QString &type, const QString &name, const QVariant &sql)
{
    static const QRegularExpression stat(
        QStringLiteral("^sqlite_stat[1-4]$"), QRegularExpression::CaseInsensitiveOption);
    if (type == QLatin1String("table"))
        return name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0
            || stat.match(name).hasMatch();
    if (type == QLatin1String("index"))
        return name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive)
            && sql.isNull();
    return false;
}

// One row of a pragma as text: names, types and collations with A-Z folded,
// a default value read as a definition, a missing value told from any text.
QString pragmaRow(const QSqlQuery &query, int columns, int expression = -1)
{
    QStringList fields;
    for (int i = 0; i < columns; ++i) {
        const QVariant value = query.value(i);
        if (value.isNull())
            fields << QStringLiteral("-");
        else if (i == expression)
            fields << QLatin1Char('=') + normalisedSql(value.toString());
        else
            fields << QLatin1Char('=') + foldAscii(value.toString());
    }
    return fields.join(QLatin1Char('|'));
}

// What the engine made of a table's or a view's definition: its columns
// (name, declared type, not null, default, part of the key, hidden or
// generated), its foreign keys with their actions, and every index on it
// (the keys' own too) with its columns, order and collation. Text that reads
// like the shipped definition but that the engine takes otherwise shows
// here.
bool describeTable(QSqlDatabase db, const QString &table, QString *description, QString *error)
{
    QStringList lines;
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    const auto read = [&](const QString &sql, const QString &name, int columns, int expression,
                          QStringList *rows) {
        query.prepare(sql);
        query.bindValue(QStringLiteral(":name"), name);
        if (!query.exec()) {
            *error = common::engineMessage(query.lastError());
            return false;
        }
        while (query.next())
            *rows << pragmaRow(query, columns, expression);
        query.finish();
        return true;
    };
    // cid, name, type, notnull, dflt_value, pk, hidden
    if (!read(QStringLiteral("SELECT * FROM pragma_table_xinfo(:name) ORDER BY cid"), table, 7, 4,
            &lines))
        return false;
    // id, seq, table, from, to, on_update, on_delete, match
    if (!read(QStringLiteral("SELECT * FROM pragma_foreign_key_list(:name) ORDER BY id, seq"),
            table, 8, -1, &lines))
        return false;
    // seq, name, unique, origin, partial: by name, as the order of creation
    // is no part of the schema.
    query.prepare(QStringLiteral("SELECT name, \"unique\", origin, partial "
                                 "FROM pragma_index_list(:name) ORDER BY name"));
    query.bindValue(QStringLiteral(":name"), table);
    if (!query.exec()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    QStringList indexes;
    while (query.next()) {
        indexes << query.value(0).toString();
        lines << pragmaRow(query, 4);
    }
    query.finish();
    // seqno, cid, name, desc, coll, key
    for (const QString &index : std::as_const(indexes))
        if (!read(QStringLiteral("SELECT * FROM pragma_index_xinfo(:name) ORDER BY seqno"), index,
                6, -1, &lines))
            return false;
    *description = lines.join(QLatin1Char('\n'));
    return true;
}

bool readObjects(QSqlDatabase db, SchemaObjects *objects, QString *error)
{
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    if (!query.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master"))) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    QList<QPair<QString, QString>> tables; // key, name
    while (query.next()) {
        const QString type = query.value(0).toString();
        const QString name = query.value(1).toString();
        if (isEnginesOwn(type, name, query.value(2)))
            continue;
        const QString key = foldAscii(type) + QLatin1Char(':') + foldAscii(name);
        objects->insert(key, { name, normalisedSql(query.value(2).toString()) });
        if (type == QLatin1String("table") || type == QLatin1String("view"))
            tables.append({ key, name });
    }
    query.finish();
    for (const auto &[key, name] : std::as_const(tables)) {
        QString description;
        if (!describeTable(db, name, &description, error))
            return false;
        (*objects)[key].definition += QLatin1Char('\n') + description;
    }
    return true;
}

// The running copies' tables as builds before the workstation columns made
// them; an upgrade (common::upgradeMainDatabase) brings them up to date.
const char *const kEarlierTables[][2] = {
    { "ScreenStatus",
        "CREATE TABLE ScreenStatus (\n    Screen  VARCHAR(30) NOT NULL PRIMARY KEY\n)" },
    { "ExamBoardMaster",
        "CREATE TABLE ExamBoardMaster (\n    BoardCode   INTEGER NOT NULL PRIMARY KEY,\n"
        "    BoardValue  INTEGER NOT NULL,\n    Status      VARCHAR(1) NOT NULL\n)" },
};

// The layouts a main database file of this program may have: as this build
// makes it, as an earlier build made it, and an earlier build's file once
// upgraded. Built once from the shipped schema, in databases in memory.
struct ShippedLayouts
{
    SchemaObjects current;
    SchemaObjects earlier;
    SchemaObjects upgraded;
    QString error;
};

bool buildLayouts(QSqlDatabase current, QSqlDatabase earlier, ShippedLayouts *layouts)
{
    const QString schema = common::shippedSchema(QString::fromLatin1(common::kMainDatabaseFile));
    if (schema.isEmpty()) {
        layouts->error = QStringLiteral("no shipped schema");
        return false;
    }
    QString &error = layouts->error;
    if (!common::applySchema(current, schema, &error)
        || !readObjects(current, &layouts->current, &error)
        || !common::applySchema(earlier, schema, &error))
        return false;
    for (const auto &table : kEarlierTables) {
        // Names and definitions are this file's own constants.
        if (!common::execStatement(
                earlier, QStringLiteral("DROP TABLE %1").arg(QLatin1String(table[0])), &error)
            || !common::execStatement(earlier, QLatin1String(table[1]), &error))
            return false;
    }
    return readObjects(earlier, &layouts->earlier, &error)
        && common::upgradeMainDatabase(earlier, &error)
        && readObjects(earlier, &layouts->upgraded, &error);
}

const ShippedLayouts &shippedLayouts()
{
    static const ShippedLayouts layouts = [] {
        ShippedLayouts built;
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        const QString currentName = QStringLiteral("shippedLayout-") + id;
        const QString earlierName = QStringLiteral("earlierLayout-") + id;
        {
            QSqlDatabase current
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), currentName);
            QSqlDatabase earlier
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), earlierName);
            current.setDatabaseName(QStringLiteral(":memory:"));
            earlier.setDatabaseName(QStringLiteral(":memory:"));
            if (!current.open())
                built.error = common::engineMessage(current.lastError());
            else if (!earlier.open())
                built.error = common::engineMessage(earlier.lastError());
            else
                buildLayouts(current, earlier, &built);
            current.close();
            earlier.close();
        }
        QSqlDatabase::removeDatabase(currentName);
        QSqlDatabase::removeDatabase(earlierName);
        if (built.error.isEmpty() && built.current.isEmpty())
            built.error = QStringLiteral("no shipped schema");
        return built;
    }();
    return layouts;
}

QString describeObject(const QString &key, const QString &name)
{
    return key.left(key.indexOf(QLatin1Char(':'))).toLower() + QLatin1Char(' ') + name;
}

// How many objects differ between a file's schema and a layout; the first
// difference is described in `first`.
int differences(const SchemaObjects &found, const SchemaObjects &expected, QString *first)
{
    int count = 0;
    const auto note = [&](const QString &text) {
        if (count++ == 0)
            *first = text;
    };
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        const auto there = found.constFind(it.key());
        if (there == found.constEnd())
            note(QStringLiteral("The file has no %1.").arg(describeObject(it.key(), it->name)));
        else if (there->definition != it->definition)
            note(QStringLiteral("The %1 is not defined as this program defines it.")
                     .arg(describeObject(it.key(), there->name)));
    }
    for (auto it = found.constBegin(); it != found.constEnd(); ++it)
        if (!expected.contains(it.key()))
            note(QStringLiteral("The file holds a %1 that this program does not make.")
                     .arg(describeObject(it.key(), it->name)));
    return count;
}

// What a check of a chosen file found.
enum class Verdict { Sound, Refused, InUse };

// The engine's "file is not a database".
constexpr int kSqliteNotADatabase = 26;

bool isNotADatabase(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xff) == kSqliteNotADatabase;
}

const char kNotThisProgramsDatabase[] = "The file is not a database of this program.";

Verdict checkOpenFile(QSqlDatabase db, QString *reason, SchemaBuild build)
{
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        const QSqlError error = query.lastError();
        // Another program writing it holds it locked past the wait.
        if (common::isBusy(error)) {
            fail(reason, common::engineMessage(error));
            return Verdict::InUse;
        }
        fail(reason,
            isNotADatabase(error) ? QString::fromLatin1(kNotThisProgramsDatabase)
                                  : common::engineMessage(error));
        return Verdict::Refused;
    }
    if (!query.next() || query.value(0).toString() != QLatin1String("ok")) {
        fail(reason, QStringLiteral("The file is damaged (its integrity check failed)."));
        return Verdict::Refused;
    }
    query.finish();

    const ShippedLayouts &shipped = shippedLayouts();
    if (!shipped.error.isEmpty()) {
        fail(reason, shipped.error);
        return Verdict::Refused;
    }
    SchemaObjects found;
    QString error;
    const bool read = readObjects(db, &found, &error);
    // Without the marker table (an empty file, another program's database)
    // the file is no database of this program at all: which of its objects
    // is missing first, or what the engine makes of them, says nothing.
    if (!found.contains(QStringLiteral("TABLE:MRCODE"))) {
        fail(reason, QString::fromLatin1(kNotThisProgramsDatabase));
        return Verdict::Refused;
    }
    if (!read) {
        fail(reason, error);
        return Verdict::Refused;
    }
    // Every table, key, check, index, view and trigger as the program makes
    // them, and nothing else: a trigger or a changed key would act on every
    // save, and the screens rely on the keys the schema gives.
    QList<const SchemaObjects *> layouts { &shipped.current, &shipped.upgraded };
    if (build == SchemaBuild::ThisOrEarlier)
        layouts << &shipped.earlier;
    int fewest = -1;
    QString closest;
    for (const SchemaObjects *layout : std::as_const(layouts)) {
        QString first;
        const int count = differences(found, *layout, &first);
        if (count == 0)
            return Verdict::Sound;
        if (fewest < 0 || count < fewest) {
            fewest = count;
            closest = first;
        }
    }
    fail(reason, closest);
    return Verdict::Refused;
}

Verdict checkDatabaseFile(const QString &path, QString *reason, SchemaBuild build)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        fail(reason, QStringLiteral("The file does not exist."));
        return Verdict::Refused;
    }

    const QString connection
        = QStringLiteral("restoreCheck-") + QUuid::createUuid().toString(QUuid::Id128);
    Verdict verdict = Verdict::Refused;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Read-only and without creating anything: the chosen file is only looked at.
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (!db.open())
            fail(reason, common::engineMessage(db.lastError()));
        else
            verdict = checkOpenFile(db, reason, build);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return verdict;
}

} // namespace

bool IsScorelensDatabase(const QString &path, QString *reason, SchemaBuild build)
{
    return checkDatabaseFile(path, reason, build) == Verdict::Sound;
}

bool IsBadFileName(const QString &path)
{
    constexpr int kLongestName = 255; // bytes, on every common file system
    const QStringList parts
        = QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.toUtf8().size() > kLongestName)
            return true;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return true;
#ifdef Q_OS_WIN
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            return true;
#endif
    return false;
}

namespace {

bool looksLikeDatabase(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The engine's "database or disk is full".
const char kSqliteFull[] = "13";

QString noRoom(const QString &destination, const QString &reason)
{
    return QStringLiteral("There Is Not Enough Free Space In %1 For The Copy.\n%2")
        .arg(QDir::toNativeSeparators(QFileInfo(destination).absolutePath()), reason);
}

// Whether a failed write to `destination` ran out of room: the engine says
// so, or the drive has less free space left than the copy needs.
bool outOfRoom(const QString &destination, qint64 needed, const QSqlError &error)
{
    if (error.nativeErrorCode() == QLatin1String(kSqliteFull))
        return true;
    const QStorageInfo drive(QFileInfo(destination).absolutePath());
    return drive.isValid() && drive.bytesAvailable() >= 0 && drive.bytesAvailable() < needed;
}

void removeWithSidecars(const QString &path)
{
    for (const char *suffix : { "", "-journal", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
}

// A database is copied by the engine, in one read transaction: every row
// committed before it began is in the copy, also those a write-ahead log
// still holds, and a workstation in the middle of writing is waited for (up
// to `waitMs`) rather than copied half-written. The copy keeps the
// program's rollback journal, whatever journal the source used.
DbResult copyDatabase(const QString &source, const QString &destination, int waitMs)
{
    const QString target = QFileInfo(destination).absoluteFilePath();
    const QString partial
        = target + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
    // A copy killed while writing leaves it to the next start to remove.
    const common::PartialCopyNote note(partial);
    {
        // Owner only before the engine writes a byte into it.
        QFile created(partial);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return DbResult::failure(created.errorString());
    }
    struct Cleanup
    {
        QString path;
        ~Cleanup()
        {
            if (!path.isEmpty())
                removeWithSidecars(path);
        }
    } cleanup { partial };

    const QString connection
        = QStringLiteral("scorelens-copy-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    bool full = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QUrl url = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;"
                                            "QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(waitMs));
        if (!db.open()) {
            error = common::engineMessage(db.lastError());
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO :file"));
            query.bindValue(QStringLiteral(":file"), partial);
            if (!query.exec()) {
                error = common::engineMessage(query.lastError());
                full = outOfRoom(partial, QFileInfo(source).size(), query.lastError());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty())
        return DbResult::failure(full ? noRoom(target, error) : error);

    // The journal mode is kept in the file's header: a copy of a file in
    // write-ahead mode goes back to the rollback journal, with every row.
    {
        QFile header(partial);
        if (!header.open(QIODevice::ReadOnly))
            return DbResult::failure(header.errorString());
        const QByteArray bytes = header.read(20);
        header.close();
        if (bytes.size() == 20 && (bytes.at(18) != 1 || bytes.at(19) != 1)) {
            const QString journal
                = QStringLiteral("scorelens-journal-") + QUuid::createUuid().toString(QUuid::Id128);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), journal);
                db.setDatabaseName(partial);
                QSqlQuery query(db);
                if (!db.open())
                    error = common::engineMessage(db.lastError());
                else if (!query.exec(QStringLiteral("PRAGMA journal_mode = DELETE"))
                    || !query.next())
                    error = common::engineMessage(query.lastError());
                else if (query.value(0).toString().compare(
                             QLatin1String("delete"), Qt::CaseInsensitive)
                    != 0)
                    error = QStringLiteral("The copy keeps the journal mode %1.")
                                .arg(query.value(0).toString());
                query.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(journal);
            if (!error.isEmpty())
                return DbResult::failure(error);
        }
    }
#ifdef Q_OS_UNIX
    {
        // On the disk before it takes the destination's place.
        QFile written(partial);
        if (!written.open(QIODevice::ReadWrite))
            return DbResult::failure(written.errorString());
        if (::fsync(written.handle()) != 0)
            return DbResult::failure(QString::fromLocal8Bit(std::strerror(errno)));
    }
#endif
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(partial).toStdString()),
        std::filesystem::path(QFile::encodeName(target).toStdString()), code);
    if (code)
        return DbResult::failure(QStringLiteral("Cannot replace %1. %2")
                                     .arg(QDir::toNativeSeparators(target),
                                         QString::fromLocal8Bit(code.message().c_str())));
    cleanup.path.clear();
    return DbResult::ok();
}

} // namespace

DbResult CopyWholeFile(const QString &source, const QString &destination, int waitMs)
{
    if (looksLikeDatabase(source))
        return copyDatabase(source, destination, waitMs);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return DbResult::failure(in.errorString());
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return DbResult::failure(out.errorString());
    const auto failed = [&](const QString &error) {
        // The system's reason, not the buffered writer's.
        const int number = errno;
        out.cancelWriting();
        if (number == ENOSPC || number == EDQUOT || number == EFBIG)
            return DbResult::failure(
                noRoom(destination, QString::fromLocal8Bit(std::strerror(number))));
        return DbResult::failure(error);
    };
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0) {
            out.cancelWriting();
            return DbResult::failure(in.errorString());
        }
        if (read == 0)
            break;
        errno = 0;
        if (out.write(buffer, read) != read)
            return failed(out.errorString());
    }
    // Owner only, as every database file of the program.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    errno = 0;
    if (!out.commit()) {
        const int number = errno;
        if (number == ENOSPC || number == EDQUOT || number == EFBIG)
            return DbResult::failure(
                noRoom(destination, QString::fromLocal8Bit(std::strerror(number))));
        return DbResult::failure(out.errorString());
    }
    return DbResult::ok();
}

bool IsSameFile(const QString &first, const QString &second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath()))
        return true;
    const QString canonicalA = a.canonicalFilePath();
    if (!canonicalA.isEmpty() && canonicalA == b.canonicalFilePath())
        return true;
    // Hard links, and file systems that ignore letter case.
    std::error_code code;
    return std::filesystem::equivalent(
               std::filesystem::path(QFile::encodeName(first).toStdString()),
               std::filesystem::path(QFile::encodeName(second).toStdString()), code)
        && !code;
}

namespace {

QString notADatabase(const QString &reason)
{
    return reason.isEmpty() ? QString::fromLatin1(kNotADatabaseFile)
                            : QString::fromLatin1(kNotADatabaseFile) + QLatin1Char('\n') + reason;
}

QString unreadable(const QString &reason)
{
    return QString::fromLatin1(kUnreadableFile) + QLatin1Char('\n') + reason;
}

// The files the program keeps in its folder, by name; a restore's staged
// dump carries a name of its own after the prefix.
const char *const kProgramFiles[] = {
    common::kMainDatabaseFile,
    common::kTempDatabaseFile,
    common::kBackupDatabaseFile,
    common::kHelpDatabaseFile,
    kBeforeRestoreFile,
    kServerBeforeRestoreFile,
    "MarkTemp.db",
};
const char kStagedDumpPrefix[] = "Scorelens.restore-";

bool isProgramFileName(const QString &name)
{
    for (const char *file : kProgramFiles)
        if (name.compare(QLatin1String(file), Qt::CaseInsensitive) == 0)
            return true;
    return name.startsWith(QLatin1String(kStagedDumpPrefix), Qt::CaseInsensitive)
        && name.endsWith(QLatin1String(kServerBackupSuffix), Qt::CaseInsensitive);
}

bool sameFolder(const QString &first, const QString &second)
{
    const QString a = QFileInfo(first).canonicalFilePath();
    const QString b = QFileInfo(second).canonicalFilePath();
    if (a.isEmpty() || b.isEmpty())
        return false;
    std::error_code code;
    return a == b
        || (std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                std::filesystem::path(QFile::encodeName(b).toStdString()), code)
            && !code);
}

// Whether `info` names, in the program folder, one of the program's files.
bool namesProgramFile(const QFileInfo &info)
{
    return isProgramFileName(info.fileName())
        && sameFolder(info.absolutePath(), common::ProgramFolder());
}

} // namespace

bool IsProgramFile(const QString &path)
{
    const QFileInfo info(path);
    if (namesProgramFile(info))
        return true;
    // A link to one, however it is named, or one not made yet.
    if (info.isSymLink() && namesProgramFile(QFileInfo(info.symLinkTarget())))
        return true;
    if (info.exists() && namesProgramFile(QFileInfo(info.canonicalFilePath())))
        return true;
    // A second name of the same file.
    for (const char *file : kProgramFiles)
        if (IsSameFile(path, common::ProgramPath(QLatin1String(file))))
            return true;
    return false;
}

QString RestoreRefusal(const QString &path)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return unreadable(file.errorString());
    }
    QString reason;
    if (common::onServer()) {
        bool cannotRead = false;
        bool cannotCheck = false;
        if (common::server::isRestorableDump(path, &reason, &cannotRead, &cannotCheck))
            return QString();
        if (cannotCheck)
            return reason;
        return cannotRead ? unreadable(reason) : notADatabase(reason);
    }
    // A backup of an earlier build is brought up to date in its copy.
    switch (checkDatabaseFile(path, &reason, SchemaBuild::ThisOrEarlier)) {
    case Verdict::Sound:
        return QString();
    case Verdict::InUse:
        return QString::fromLatin1(kFileInUse) + QLatin1Char('\n') + reason;
    case Verdict::Refused:
        break;
    }
    return notADatabase(reason);
}

namespace {
DbResult keepOnlyOwnRunningRows(const QString &staged, const QString &live);
} // namespace

DbResult RestoreDatabaseFile(const QString &source, const QString &live, const QString &safetyCopy)
{
    // A name of this run's own, so two workstations restoring never share it
    // and a later start can tell whether its owner is gone.
    const QString staged = common::StagedRestorePath(live);
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup { staged };

    DbResult result = CopyWholeFile(source, staged);
    if (!result)
        return result;
    // The copy itself is checked, not only the file chosen earlier, which
    // may have changed since. A backup of an earlier build is brought up to
    // date in the copy, and only a file of this program is written to.
    QString reason;
    if (!IsScorelensDatabase(staged, &reason, SchemaBuild::ThisOrEarlier))
        return DbResult::failure(notADatabase(reason));
    QString error;
    if (!common::upgradeMainDatabaseFile(staged, &error))
        return DbResult::failure(error);
    result = keepOnlyOwnRunningRows(staged, live);
    if (!result)
        return result;
    if (!IsScorelensDatabase(staged, &reason))
        return DbResult::failure(notADatabase(reason));
    result = CopyWholeFile(live, safetyCopy);
    if (!result)
        return result;
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(staged).toStdString()),
        std::filesystem::path(QFile::encodeName(live).toStdString()), code);
    if (code)
        return DbResult::failure(QStringLiteral("Cannot replace %1. %2")
                                     .arg(QDir::toNativeSeparators(live),
                                         QString::fromLocal8Bit(code.message().c_str())));
    return DbResult::ok();
}

// ---- The main database wherever it lives -------------------------------------

namespace {

QString mainFile()
{
    return common::ProgramPath(QString::fromLatin1(common::kMainDatabaseFile));
}

// This running copy's rows of the running copies' tables: its presence row
// (empty when it has none) and the screens it holds.
struct OwnRunningRows
{
    QVariantList presence; // BoardValue, Status, LoginId, LastBeat
    QStringList screens;
};

const char kRunningRowsConnection[] = "restore-own-rows";

// A connection of its own to the server, closed when it goes.
class ServerConnection
{
public:
    ServerConnection(const common::ServerSettings &settings, QString *error)
    {
        m_open = common::openServerDatabase(
            QString::fromLatin1(kRunningRowsConnection), settings, error);
    }
    ~ServerConnection()
    {
        if (m_open)
            common::closeDatabase(QString::fromLatin1(kRunningRowsConnection));
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const
    {
        return QSqlDatabase::database(QString::fromLatin1(kRunningRowsConnection), false);
    }

private:
    bool m_open = false;
};

void bindThisCopy(QSqlQuery &query)
{
    query.bindValue(QStringLiteral(":ws"), common::WorkstationName());
    query.bindValue(QStringLiteral(":pid"), common::WorkstationProcessId());
}

bool readOwnRows(QSqlDatabase db, OwnRunningRows *rows, QString *error)
{
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    const auto select = [&](const QString &columns, const QString &table) {
        query.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE Workstation = :ws AND ProcessId = :pid")
                .arg(columns, table));
        bindThisCopy(query);
        if (query.exec())
            return true;
        *error = common::engineMessage(query.lastError());
        return false;
    };
    if (!select(QStringLiteral("BoardValue, Status, LoginId, LastBeat"),
            QStringLiteral("ExamBoardMaster")))
        return false;
    if (query.next())
        rows->presence = { query.value(0), query.value(1), query.value(2), query.value(3) };
    query.finish();
    if (!select(QStringLiteral("Screen"), QStringLiteral("ScreenStatus")))
        return false;
    while (query.next())
        rows->screens << query.value(0).toString();
    return true;
}

// The running copies' rows a backup holds are those of the copies that ran
// when it was taken: none of them is running on the restored data (no other
// copy is present during a restore), and a beat dated ahead of the clocks
// would keep a copy long gone live until that date. They all go, and this
// run's own rows come back.
bool putBackOwnRows(QSqlDatabase db, const OwnRunningRows &rows, QString *error)
{
    const DbResult result = common::inWriteTransaction(db, [&]() -> DbResult {
        QSqlQuery query(db);
        QString failure;
        const auto run = [&](const QString &sql, const QVariantMap &values) {
            query.prepare(sql);
            bindThisCopy(query);
            for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                query.bindValue(it.key(), it.value());
            if (query.exec())
                return true;
            failure = common::engineMessage(query.lastError());
            return false;
        };
        if (!run(QStringLiteral("DELETE FROM ScreenStatus"), {})
            || !run(QStringLiteral("DELETE FROM ExamBoardMaster"), {}))
            return DbResult::failure(failure);
        for (const QString &screen : rows.screens) {
            if (!run(QStringLiteral("INSERT INTO ScreenStatus (Screen, Workstation, ProcessId) "
                                    "VALUES (:screen, :ws, :pid)"),
                    { { QStringLiteral(":screen"), screen } }))
                return DbResult::failure(failure);
        }
        if (rows.presence.size() == 4
            && !run(QStringLiteral("INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, "
                                   "Workstation, ProcessId, LoginId, LastBeat) SELECT "
                                   "COALESCE(MAX(BoardCode), 0) + 1, :value, :status, :ws, :pid, "
                                   ":login, :beat FROM ExamBoardMaster"),
                { { QStringLiteral(":value"), rows.presence.at(0) },
                    { QStringLiteral(":status"), rows.presence.at(1) },
                    { QStringLiteral(":login"), rows.presence.at(2) },
                    { QStringLiteral(":beat"), rows.presence.at(3) } }))
            return DbResult::failure(failure);
        return DbResult::ok();
    });
    if (!result)
        *error = result.error();
    return bool(result);
}

// This copy's rows of the live file put in the staged copy in place of the
// backup's running rows (putBackOwnRows).
DbResult keepOnlyOwnRunningRows(const QString &staged, const QString &live)
{
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString liveConnection = QStringLiteral("restore-live-rows-") + id;
    const QString stagedConnection = QStringLiteral("restore-staged-rows-") + id;
    OwnRunningRows own;
    QString error;
    bool ok = common::openDatabaseFile(liveConnection, live, &error)
        && readOwnRows(QSqlDatabase::database(liveConnection, false), &own, &error);
    common::closeDatabase(liveConnection);
    if (ok) {
        ok = common::openDatabaseFile(stagedConnection, staged, &error)
            && putBackOwnRows(QSqlDatabase::database(stagedConnection, false), own, &error);
        common::closeDatabase(stagedConnection);
    }
    return ok ? DbResult::ok() : DbResult::failure(error);
}

DbResult restoreOnServer(const QString &source)
{
    common::ServerSettings settings;
    QString error;
    if (!common::server::folderSettings(&settings, &error))
        return DbResult::failure(error);
    // The dump loaded is a copy of the program's own, checked as it is
    // loaded: the chosen file may have changed since it was checked.
    const QString staged = common::StagedRestorePath(
        common::ProgramPath(QStringLiteral("Scorelens")), QString::fromLatin1(kServerBackupSuffix));
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup { staged };
    DbResult result = CopyWholeFile(source, staged);
    if (!result)
        return result;
    QString reason;
    bool cannotRead = false;
    bool cannotCheck = false;
    if (!common::server::isRestorableDump(staged, &reason, &cannotRead, &cannotCheck))
        return DbResult::failure(cannotCheck ? reason
                : cannotRead                 ? unreadable(reason)
                                             : notADatabase(reason));

    OwnRunningRows own;
    {
        ServerConnection connection(settings, &error);
        if (!connection.isOpen() || !readOwnRows(connection.db(), &own, &error))
            return DbResult::failure(error);
    }
    // The safety copy is written inside the restore, once no other copy
    // can save, and replaces the earlier one only when the restore is done.
    result = common::server::restoreDump(
        settings, staged, common::ProgramPath(QString::fromLatin1(kServerBeforeRestoreFile)));
    if (!result)
        return DbResult::failure(
            QStringLiteral("The database was not restored and is as it was.\n%1")
                .arg(result.error()));

    // The restore stands even when this copy's rows cannot be put back: the
    // next beat writes its presence again.
    ServerConnection connection(settings, &error);
    if (!connection.isOpen() || !putBackOwnRows(connection.db(), own, &error))
        qWarning(
            "the running copy's rows were not put back after the restore: %s", qPrintable(error));
    return DbResult::ok();
}

} // namespace

bool MainDatabaseIsAFile()
{
    return !common::onServer();
}

QString BackupSuffix()
{
    return QString::fromLatin1(common::onServer() ? kServerBackupSuffix : kDatabaseSuffix);
}

QString MainDatabaseName()
{
    if (!common::onServer())
        return QDir::toNativeSeparators(mainFile());
    common::ServerSettings settings;
    QString error;
    return common::server::folderSettings(&settings, &error) ? settings.describe() : error;
}

bool IsRestorableBackup(const QString &path)
{
    return RestoreRefusal(path).isEmpty();
}

DbResult BackupMainDatabase(const QString &destination)
{
    if (!common::onServer())
        return CopyWholeFile(mainFile(), destination);
    common::ServerSettings settings;
    QString error;
    if (!common::server::folderSettings(&settings, &error))
        return DbResult::failure(error);
    const DbResult dumped = common::server::dumpDatabase(settings, destination);
    if (dumped)
        return dumped;
    // pg_dump gives the system's reason in its own words.
    for (const int number : { ENOSPC, EDQUOT, EFBIG })
        if (dumped.error().contains(QString::fromLocal8Bit(std::strerror(number))))
            return DbResult::failure(noRoom(destination, dumped.error()));
    return dumped;
}

DbResult RestoreMainDatabase(const QString &source)
{
    if (common::onServer())
        return restoreOnServer(source);
    return RestoreDatabaseFile(
        source, mainFile(), common::ProgramPath(QString::fromLatin1(kBeforeRestoreFile)));
}

} // namespace security
