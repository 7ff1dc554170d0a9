#include "common/Dialect.h"

#include "common/Database.h"
#include "common/TextRules.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>

namespace common {

Engine engineOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

Engine mainEngine()
{
    return engineOf(QSqlDatabase::database(QString::fromLatin1(kMainConnection), false));
}

namespace {

// Lowering takes a capital sigma at the end of a word to the final form: a
// fragment typed as "ΚΩΝΣ" would read "κωνς" and never be found in
// "κωνσταντινος". Searches take the two small sigmas as one letter.
constexpr QChar kFinalSigma(u'\u03C2');
constexpr QChar kSigma(u'\u03C3');

// Folds an SQLite text as foldedText() needs it, and as the server folds
// it: every letter of every alphabet to its small letter by Unicode's full
// mappings, as the root locale has them ("İ" is "i" with the dot above,
// U+0069 U+0307), the final sigma as the other one, and every blank space to
// the plain one. Qt's case folding would keep "İ" as it is, which listed
// "İpek" after "Zara" here and among the I's on the server.
void casefold(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
    const int bytes = sqlite3_value_bytes(values[0]);
    QByteArray folded(text, bytes);
    // Most names are in English letters: those need no look-up, and hold
    // none of the other spaces.
    const bool ascii = std::all_of(
        folded.cbegin(), folded.cend(), [](char c) { return (unsigned char)c < 0x80; });
    if (ascii) {
        folded = folded.toLower();
    } else {
        static const QLocale root = QLocale::c();
        QString lowered = root.toLower(WithPlainSpaces(QString::fromUtf8(text, bytes)));
        lowered.replace(kFinalSigma, kSigma);
        folded = lowered.toUtf8();
    }
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

struct ServerText
{
    bool utf8 = false; // the database holds UTF-8
    bool icu = false; // and the server has ICU's root collation
};

// What the server's database can fold: by Unicode's rules whatever its
// locale when it holds UTF-8 and has ICU's root collation. Asked once per
// database.
ServerText serverText()
{
    static QHash<QString, ServerText> known;
    const QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(kMainConnection), false);
    const QString key
        = QStringLiteral("%1:%2/%3").arg(db.hostName()).arg(db.port()).arg(db.databaseName());
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    QSqlQuery query(db);
    ServerText text;
    if (query.exec(
            QStringLiteral("SELECT getdatabaseencoding() = 'UTF8', "
                           "(SELECT count(*) FROM pg_collation WHERE collname = 'und-x-icu') > 0"))
        && query.next()) {
        text.utf8 = query.value(0).toBool();
        text.icu = text.utf8 && query.value(1).toBool();
    }
    if (query.lastError().type() == QSqlError::NoError)
        known.insert(key, text);
    return text;
}

} // namespace

namespace dialect {

QString dateOnly(const QString &column)
{
    // SQLite keeps dates as the text they were bound as (a date and time
    // bound as such carries its time); the server keeps a date.
    return onServer() ? column : QStringLiteral("substr(%1, 1, 10)").arg(column);
}

QString temporarySchema()
{
    return onServer() ? QStringLiteral("pg_temp") : QStringLiteral("temp");
}

QString ownTemporaryTableCount()
{
    // The server keeps temporary tables in a schema of each session's own;
    // unquoted names are stored in lower case there.
    return onServer() ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = "
                                       "pg_my_temp_schema() AND relkind = 'r' AND relname = "
                                       "lower(:name)")
                      : QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = "
                                       "'table' AND name = :name");
}

void readOnce(QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    query.setForwardOnly(!driver || driver->dbmsType() != QSqlDriver::PostgreSQL);
}

QString foldedText(const QString &expression)
{
    if (!onServer())
        return QStringLiteral("casefold(%1)").arg(expression);
    // A server without ICU, or a database not in UTF-8, folds only as its
    // locale does.
    const ServerText text = serverText();
    const QString lowered = text.icu
        ? QStringLiteral("lower(CAST(%1 AS TEXT) COLLATE \"und-x-icu\")").arg(expression)
        : QStringLiteral("lower(CAST(%1 AS TEXT))").arg(expression);
    if (!text.utf8)
        return lowered;
    // The blank spaces (common::IsBlankSpace), each to a plain one: names
    // stored before the boxes took them as plain spaces keep them. The final
    // sigma to the other one, as on SQLite.
    static const QString from = [] {
        QString all;
        for (char32_t c = 0x80; c <= 0x3000; ++c)
            if (IsBlankSpace(c))
                all += QChar(char16_t(c));
        return all + kFinalSigma;
    }();
    static const QString to = QString(from.size() - 1, QLatin1Char(' ')) + kSigma;
    return QStringLiteral("translate(%1, '%2', '%3')").arg(lowered, from, to);
}

QString nameOrder(const QString &expression)
{
    // SQLite compares texts by their bytes, UTF-8's order of code points;
    // the server's "C" collation does the same on a UTF-8 database.
    if (!onServer())
        return QStringLiteral("%1, %2 COLLATE BINARY").arg(foldedText(expression), expression);
    return QStringLiteral("%1 COLLATE \"C\", CAST(%2 AS TEXT) COLLATE \"C\"")
        .arg(foldedText(expression), expression);
}

QString studentOrder(const QString &name, const QString &studentCode)
{
    return nameOrder(name) + QStringLiteral(", ") + studentCode;
}

bool boundAsNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(value.constData())->isNull();
    default:
        return false;
    }
}

bool addSqliteFunction(const QSqlDatabase &db, const char *name, int arguments, SqliteStep scalar,
    SqliteStep step, SqliteFinal final, QString *error)
{
    sqlite3 *connection = sqliteHandle(db);
    const int status = connection
        ? sqlite3_create_function_v2(connection, name, arguments,
            SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, scalar, step, final, nullptr)
        : SQLITE_MISUSE;
    if (status != SQLITE_OK && error)
        *error = connection ? QString::fromUtf8(sqlite3_errmsg(connection))
                            : QStringLiteral("The database connection is not open.");
    return status == SQLITE_OK;
}

bool addFoldingFunction(const QSqlDatabase &db, QString *error)
{
    return addSqliteFunction(db, "casefold", 1, casefold, nullptr, nullptr, error);
}

} // namespace dialect

} // namespace common
