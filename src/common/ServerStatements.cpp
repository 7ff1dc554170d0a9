#include "common/ServerStatements.h"

#include "common/Database.h"
#include "common/Dialect.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlError>

#include <libpq-fe.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace common::server {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// A character that may begin a name the server reads as one word (a key
// word, a table, a column); it goes on with letters, digits, '_' and '$'.
bool beginsWord(QChar c)
{
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

bool inWord(QChar c)
{
    return beginsWord(c) || c.isDigit() || c == u'$';
}

// Where the quoted text or name opened at `from` by `quote` ends (just past
// its closing quote; the end of `sql` when it is never closed). A doubled
// quote is one quote inside it; with `escapes` (E'...'), so is a backslash
// and the character after it.
qsizetype endOfQuoted(const QString &sql, qsizetype from, QChar quote, bool escapes)
{
    const qsizetype n = sql.size();
    qsizetype i = from + 1;
    while (i < n) {
        const QChar c = sql.at(i);
        if (escapes && c == u'\\') {
            i += 2;
        } else if (c == quote) {
            if (i + 1 < n && sql.at(i + 1) == quote)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return n;
}

// The tag of a dollar quote opened at `from` ("$$" or "$tag$"), or an empty
// view when the '$' opens none (a parameter "$1", or a lone '$').
QStringView dollarTag(const QString &sql, qsizetype from)
{
    const qsizetype n = sql.size();
    qsizetype i = from + 1;
    if (i < n && sql.at(i) != u'$') {
        if (!beginsWord(sql.at(i)))
            return {};
        while (i < n && inWord(sql.at(i)) && sql.at(i) != u'$')
            ++i;
    }
    if (i >= n || sql.at(i) != u'$')
        return {};
    return QStringView(sql).mid(from, i + 1 - from);
}

// Where the comment opened at `from` ends: a line comment at its line's end,
// a block comment past its "*/", block comments nesting as the server nests
// them.
qsizetype endOfComment(const QString &sql, qsizetype from)
{
    const qsizetype n = sql.size();
    if (sql.at(from) == u'-') {
        const qsizetype end = sql.indexOf(u'\n', from);
        return end < 0 ? n : end;
    }
    int depth = 0;
    qsizetype i = from;
    while (i < n) {
        if (sql.at(i) == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            ++depth;
            i += 2;
        } else if (sql.at(i) == u'*' && i + 1 < n && sql.at(i + 1) == u'/') {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return n;
}

// Walks `sql` as the server's reader does and renames each placeholder;
// `value` gives the value of one (its name without the colon, or an empty
// name for a "?").
Statement renumbered(const QString &sql, const std::function<QVariant(const QString &)> &value)
{
    QString out;
    out.reserve(sql.size() + 16);
    Statement statement;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto copy = [&](qsizetype end) {
        out += QStringView(sql).mid(i, end - i);
        i = end;
    };
    const auto placeholder = [&](const QVariant &given, qsizetype end) {
        statement.values.append(given);
        // Never joined to the word before or after it.
        if (!out.isEmpty() && inWord(out.back()))
            out += u' ';
        out += QStringLiteral("$") + QString::number(statement.values.size());
        i = end;
        if (i < n && inWord(sql.at(i)))
            out += u' ';
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            copy(endOfQuoted(sql, i, c, false));
        } else if (beginsWord(c)) {
            qsizetype end = i + 1;
            while (end < n && inWord(sql.at(end)))
                ++end;
            // E'...' takes backslash escapes.
            const bool escapes
                = end - i == 1 && (c == u'E' || c == u'e') && end < n && sql.at(end) == u'\'';
            copy(escapes ? endOfQuoted(sql, end, u'\'', true) : end);
        } else if (c == u'$') {
            const QStringView tag = dollarTag(sql, i);
            if (tag.isEmpty()) {
                copy(i + 1);
                continue;
            }
            const qsizetype close = sql.indexOf(tag, i + tag.size());
            copy(close < 0 ? n : close + tag.size());
        } else if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            copy(endOfComment(sql, i));
        } else if (c == u':' && next == u':') {
            copy(i + 2);
        } else if (c == u':' && isNameChar(next)) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            placeholder(value(sql.mid(i + 1, end - i - 1)), end);
        } else if (c == u'?') {
            placeholder(value(QString()), i + 1);
        } else {
            copy(i + 1);
        }
    }
    statement.sql = out.toUtf8();
    return statement;
}

// A number as a column of any numeric type reads it, never with an
// exponent (an integer column refuses "1e+05"): a whole number in plain
// digits, another in plain decimal notation with the fewest digits that
// give the same double back.
QByteArray numberText(double number)
{
    if (std::isnan(number))
        return QByteArrayLiteral("NaN");
    if (std::isinf(number))
        return number > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    // Below 2^53 every whole double is exactly a 64-bit integer.
    if (number == std::trunc(number) && std::abs(number) < 9007199254740992.0)
        return QByteArray::number(qlonglong(number));
    return QString::number(number, 'f', QLocale::FloatingPointShortest).toLatin1();
}

// A value as the server reads a parameter's text, nullopt for NULL (as
// dialect::boundAsNull tells it); false when it holds a character no text
// of the server can (NUL), which libpq would cut the text at.
bool parameterText(const QVariant &value, std::optional<QByteArray> *text)
{
    if (value.metaType() == QMetaType::fromType<ReadyText>()) {
        *text = static_cast<const ReadyText *>(value.constData())->text;
        return true;
    }
    if (dialect::boundAsNull(value)) {
        text->reset();
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // As SQLite takes it: the program's flags are numbers.
        *text = value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *text = numberText(value.toDouble());
        return true;
    case QMetaType::QDate:
        *text = value.toDate().toString(Qt::ISODate).toLatin1();
        return true;
    case QMetaType::QTime:
        *text = value.toTime().toString(Qt::ISODateWithMs).toLatin1();
        return true;
    case QMetaType::QDateTime:
        // As Qt's driver writes one: the moment in UTC, the connection's
        // time zone.
        *text = value.toDateTime().toUTC().toString(Qt::ISODateWithMs).toLatin1();
        return true;
    case QMetaType::QByteArray:
        *text = QByteArrayLiteral("\\x") + value.toByteArray().toHex();
        return true;
    default: {
        const QString string = value.toString();
        if (string.contains(QChar(0)))
            return false;
        *text = string.toUtf8();
        return true;
    }
    }
}

// Appends the characters of a JSON string's inside: a quote, a backslash
// and the control characters escaped, every other character as it is.
void appendJsonEscaped(QByteArray *json, const char *bytes, qsizetype size)
{
    static const char hex[] = "0123456789abcdef";
    qsizetype plain = 0; // the start of the run not yet appended
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        json->append(bytes + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            json->append("\\\"", 2);
            break;
        case '\\':
            json->append("\\\\", 2);
            break;
        case '\n':
            json->append("\\n", 2);
            break;
        case '\t':
            json->append("\\t", 2);
            break;
        case '\r':
            json->append("\\r", 2);
            break;
        default: {
            const char escaped[] = { '\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf] };
            json->append(escaped, sizeof escaped);
        }
        }
    }
    json->append(bytes + plain, size - plain);
}

QSqlError errorOf(PGconn *connection, const PGresult *answer)
{
    const QString cause = QStringLiteral("QPSQL: Unable to create query");
    const char *primary = answer ? PQresultErrorField(answer, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary) {
        // libpq's own words (a connection lost), which hold no statement.
        const char *own = answer ? PQresultErrorMessage(answer) : PQerrorMessage(connection);
        return QSqlError(cause, QString::fromUtf8(own).trimmed(), QSqlError::StatementError);
    }
    // The server's words without the statement's text nor the place in it
    // that the server's own message would quote: the message, and the
    // detail that names a refused key.
    const char *severity = PQresultErrorField(answer, PG_DIAG_SEVERITY);
    const char *detail = PQresultErrorField(answer, PG_DIAG_MESSAGE_DETAIL);
    const char *hint = PQresultErrorField(answer, PG_DIAG_MESSAGE_HINT);
    const char *state = PQresultErrorField(answer, PG_DIAG_SQLSTATE);
    QString text
        = QStringLiteral("%1:  %2\n")
              .arg(QString::fromUtf8(severity ? severity : "ERROR"), QString::fromUtf8(primary));
    if (detail)
        text += QStringLiteral("DETAIL:  %1\n").arg(QString::fromUtf8(detail));
    if (hint)
        text += QStringLiteral("HINT:  %1\n").arg(QString::fromUtf8(hint));
    const QString code = QString::fromLatin1(state ? state : "");
    if (!code.isEmpty())
        text += QStringLiteral("(%1)").arg(code);
    return QSqlError(cause, text, QSqlError::StatementError, code);
}

bool answered(const PGresult *answer)
{
    switch (PQresultStatus(answer)) {
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY:
        return true;
    default:
        return false;
    }
}

Answer kept(PGresult *answer)
{
    return Answer(answer, [](pg_result *result) { PQclear(result); });
}

// Takes every answer of a batch up to its end, once one failed to go out.
void drainBatch(PGconn *connection, int statements)
{
    int ends = 0;
    while (PQstatus(connection) == CONNECTION_OK && ends <= statements + 1) {
        PGresult *answer = PQgetResult(connection);
        if (!answer) {
            ++ends;
            continue;
        }
        const bool synced = PQresultStatus(answer) == PGRES_PIPELINE_SYNC;
        PQclear(answer);
        if (synced)
            break;
    }
}

} // namespace

bool appendJsonValue(QByteArray *json, const QVariant &value)
{
    if (dialect::boundAsNull(value)) {
        json->append("null", 4);
        return true;
    }
    // The program's codes and counts, most of a set's values, as digits.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        json->append(QByteArray::number(value.toLongLong()));
        return true;
    }
    // Any other as the text it has as a parameter; a character of UTF-8
    // beyond ASCII needs no escape in JSON.
    std::optional<QByteArray> text;
    if (!parameterText(value, &text))
        return false;
    if (!text) {
        json->append("null", 4);
        return true;
    }
    json->append('"');
    appendJsonEscaped(json, text->constData(), text->size());
    json->append('"');
    return true;
}

DbResult refusedNul(const QSqlDatabase &db)
{
    return failed(db,
        QSqlError(QStringLiteral("QPSQL: Unable to create query"),
            QStringLiteral("ERROR:  invalid byte sequence for encoding \"UTF8\": 0x00\n(22021)"),
            QSqlError::StatementError, QStringLiteral("22021")));
}

Statement numbered(const QString &sql, const QVariantMap &values)
{
    return renumbered(sql, [&values](const QString &name) {
        return name.isEmpty() ? QVariant() : values.value(name);
    });
}

Statement numbered(const QString &sql, const QVariantList &values)
{
    qsizetype next = 0;
    return renumbered(sql,
        [&](const QString &) { return next < values.size() ? values.at(next++) : QVariant(); });
}

QList<Answer> run(const QSqlDatabase &db, const QList<Statement> &statements, DbResult *failure)
{
    *failure = DbResult::ok();
    QList<Answer> answers;
    if (statements.isEmpty())
        return answers;
    PGconn *connection = serverHandle(db);
    if (!connection) {
        *failure = DbResult::failure(QStringLiteral("The database is not open."));
        return answers;
    }

    // Every value's text first: a value the server cannot take sends
    // nothing.
    std::vector<std::vector<std::optional<QByteArray>>> texts(statements.size());
    for (qsizetype s = 0; s < statements.size(); ++s) {
        for (const QVariant &value : statements.at(s).values) {
            std::optional<QByteArray> text;
            if (!parameterText(value, &text)) {
                *failure = refusedNul(db);
                return answers;
            }
            texts[s].push_back(std::move(text));
        }
    }

    // Rows a forward-only query left unread are let go, as Qt's driver lets
    // them go before its own next statement.
    while (PGresult *left = PQgetResult(connection))
        PQclear(left);
    const bool batch = statements.size() > 1;
    if (batch && PQenterPipelineMode(connection) != 1) {
        *failure = failed(db, errorOf(connection, nullptr));
        return answers;
    }
    int sent = 0;
    for (qsizetype s = 0; s < statements.size(); ++s) {
        std::vector<const char *> values;
        values.reserve(texts[s].size());
        for (const std::optional<QByteArray> &text : texts[s])
            values.push_back(text ? text->constData() : nullptr);
        if (PQsendQueryParams(connection, statements.at(s).sql.constData(), int(values.size()),
                nullptr, values.data(), nullptr, nullptr, 0)
            != 1)
            break;
        ++sent;
    }
    if (sent < statements.size() || (batch && PQpipelineSync(connection) != 1)) {
        const QSqlError error = errorOf(connection, nullptr);
        if (batch) {
            if (sent > 0 && PQpipelineSync(connection) == 1)
                drainBatch(connection, sent);
            PQexitPipelineMode(connection);
        } else {
            while (PGresult *left = PQgetResult(connection))
                PQclear(left);
        }
        *failure = failed(db, error);
        return answers;
    }

    // Each statement's answer ends with a null; the batch with its sync.
    for (qsizetype s = 0; s < statements.size(); ++s) {
        PGresult *first = nullptr;
        while (PGresult *answer = PQgetResult(connection)) {
            if (!first)
                first = answer;
            else
                PQclear(answer);
        }
        answers.append(kept(first));
    }
    if (batch) {
        drainBatch(connection, 0);
        PQexitPipelineMode(connection);
    }
    for (const Answer &answer : std::as_const(answers)) {
        if (!answer || !answered(answer.get())) {
            *failure = failed(db, errorOf(connection, answer.get()));
            break;
        }
    }
    return answers;
}

namespace {

// libpq's numbers of the server's types, as Qt's driver knows them.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kRegproc = 24;
constexpr Oid kXid = 28;
constexpr Oid kCid = 29;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kAbstime = 702;
constexpr Oid kReltime = 703;
constexpr Oid kDate = 1082;
constexpr Oid kTime = 1083;
constexpr Oid kTimestamp = 1114;
constexpr Oid kTimestamptz = 1184;
constexpr Oid kTimetz = 1266;
constexpr Oid kNumeric = 1700;
constexpr Oid kOid = 2278;

QMetaType qtType(Oid type)
{
    switch (type) {
    case kBool:
        return QMetaType(QMetaType::Bool);
    case kInt8:
        return QMetaType(QMetaType::LongLong);
    case kInt2:
    case kInt4:
    case kOid:
    case kRegproc:
    case kXid:
    case kCid:
        return QMetaType(QMetaType::Int);
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return QMetaType(QMetaType::Double);
    case kAbstime:
    case kReltime:
    case kDate:
        return QMetaType(QMetaType::QDate);
    case kTime:
    case kTimetz:
        return QMetaType(QMetaType::QTime);
    case kTimestamp:
    case kTimestamptz:
        return QMetaType(QMetaType::QDateTime);
    case kBytea:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

} // namespace

QVariant valueAt(const pg_result *answer, int row, int column)
{
    const QMetaType type = qtType(PQftype(answer, column));
    if (PQgetisnull(answer, row, column))
        return QVariant(type, nullptr);
    const char *value = PQgetvalue(answer, row, column);
    const QByteArray bytes = QByteArray::fromRawData(value, PQgetlength(answer, row, column));
    switch (type.id()) {
    case QMetaType::Bool:
        return QVariant(value[0] == 't');
    case QMetaType::LongLong:
        // Qt's driver gives a number that is not negative as unsigned.
        if (value[0] == '-')
            return bytes.toLongLong();
        return bytes.toULongLong();
    case QMetaType::Int:
        return bytes.toInt();
    case QMetaType::Double: {
        bool ok = false;
        const double number = bytes.toDouble(&ok);
        if (ok)
            return number;
        if (qstricmp(value, "NaN") == 0)
            return qQNaN();
        if (qstricmp(value, "Infinity") == 0)
            return qInf();
        if (qstricmp(value, "-Infinity") == 0)
            return -qInf();
        return QVariant();
    }
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case QMetaType::QDateTime: {
        // A time without its zone is one in UTC, the connection's zone.
        const QString text = QString::fromLatin1(bytes);
        const QString time = text.mid(11);
        if (time.contains(u'-') || time.contains(u'+') || time.endsWith(u'Z'))
            return QDateTime::fromString(text, Qt::ISODate);
        return QDateTime::fromString(text + u'Z', Qt::ISODate);
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char *raw
            = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &length);
        const QByteArray unescaped(reinterpret_cast<const char *>(raw), qsizetype(length));
        PQfreemem(raw);
        return unescaped;
    }
    default:
        return QString::fromUtf8(bytes);
    }
}

int rowCount(const pg_result *answer)
{
    return PQntuples(answer);
}

int columnCount(const pg_result *answer)
{
    return PQnfields(answer);
}

int rowsAffected(const pg_result *answer)
{
    return QByteArray(PQcmdTuples(const_cast<pg_result *>(answer))).toInt();
}

} // namespace common::server
