#include "restore/DumpScriptRules.h"

#include "common/Database.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace restore::server {

namespace {

// A statement of a dump told by the command words it begins with (CREATE
// FUNCTION, ALTER TABLE ONLY...), never by the rest: the school's rows put
// outside a table's rows read as a statement too, whatever lines stand
// between, and no message quotes them.
QStringList commandWordsOf(const QString &statement)
{
    static const QSet<QString> commandWords {
        QStringLiteral("ACCESS"),
        QStringLiteral("AGGREGATE"),
        QStringLiteral("ALTER"),
        QStringLiteral("CALL"),
        QStringLiteral("CAST"),
        QStringLiteral("COLLATION"),
        QStringLiteral("COMMENT"),
        QStringLiteral("CONCURRENTLY"),
        QStringLiteral("CONSTRAINT"),
        QStringLiteral("CONVERSION"),
        QStringLiteral("COPY"),
        QStringLiteral("CREATE"),
        QStringLiteral("DATA"),
        QStringLiteral("DEFAULT"),
        QStringLiteral("DELETE"),
        QStringLiteral("DO"),
        QStringLiteral("DOMAIN"),
        QStringLiteral("DROP"),
        QStringLiteral("EVENT"),
        QStringLiteral("EXISTS"),
        QStringLiteral("EXTENSION"),
        QStringLiteral("FOREIGN"),
        QStringLiteral("FUNCTION"),
        QStringLiteral("GRANT"),
        QStringLiteral("IF"),
        QStringLiteral("INDEX"),
        QStringLiteral("INSERT"),
        QStringLiteral("LANGUAGE"),
        QStringLiteral("MATERIALIZED"),
        QStringLiteral("METHOD"),
        QStringLiteral("NOT"),
        QStringLiteral("ONLY"),
        QStringLiteral("OPERATOR"),
        QStringLiteral("OR"),
        QStringLiteral("POLICY"),
        QStringLiteral("PRIVILEGES"),
        QStringLiteral("PROCEDURE"),
        QStringLiteral("PUBLICATION"),
        QStringLiteral("REPLACE"),
        QStringLiteral("REVOKE"),
        QStringLiteral("ROLE"),
        QStringLiteral("RULE"),
        QStringLiteral("SCHEMA"),
        QStringLiteral("SELECT"),
        QStringLiteral("SEQUENCE"),
        QStringLiteral("SERVER"),
        QStringLiteral("SET"),
        QStringLiteral("STATISTICS"),
        QStringLiteral("SUBSCRIPTION"),
        QStringLiteral("TABLE"),
        QStringLiteral("TEMPORARY"),
        QStringLiteral("TRIGGER"),
        QStringLiteral("TRUNCATE"),
        QStringLiteral("TYPE"),
        QStringLiteral("UNIQUE"),
        QStringLiteral("UNLOGGED"),
        QStringLiteral("UPDATE"),
        QStringLiteral("VIEW"),
        QStringLiteral("WRAPPER"),
    };
    constexpr int kMostWords = 4;
    QStringList words;
    for (const QString &word : statement.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (words.size() == kMostWords || !commandWords.contains(word))
            break;
        words << word;
    }
    return words;
}

bool startsWithCommand(const QString &statement)
{
    return !commandWordsOf(statement).isEmpty();
}

QString rowsAfterTheEnd(const QString &table)
{
    return QStringLiteral("The dump holds rows after the end of the rows of the table %1, where "
                          "only the next entry may come.")
        .arg(common::writtenName(table));
}

// COPY writes a value's carriage return as \r (a backslash and an r): a raw one
// is no backup's. The server ends every row at one when the first row ends
// in it, and so reads rows, and the end of them, that the restore does not:
// such rows are refused before the server sees them.
QString carriageReturn(const QString &table, qint64 row)
{
    return QStringLiteral("Row %1 of the table %2 in the backup cannot be loaded: it holds a "
                          "carriage return, which no backup writes in a row.")
        .arg(row)
        .arg(common::writtenName(table));
}

} // namespace

QString statementKind(const QString &statement)
{
    const QStringList words = commandWordsOf(statement);
    return words.isEmpty() ? QStringLiteral("text that begins with no command of SQL")
                           : QStringLiteral("a statement %1 ...").arg(words.join(QLatin1Char(' ')));
}

QString encodingSet(const QString &statement)
{
    static const QRegularExpression set(QStringLiteral("^SET client_encoding = '([^']*)';$"));
    const QRegularExpressionMatch match = set.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The shipped table a COPY statement of a script loads ("COPY name (...").
QString copiedTable(const QString &copy)
{
    return copy.mid(5).section(QLatin1Char(' '), 0, 0);
}

ScriptReader::ScriptReader(
    const QSet<QString> &schemas, const QSet<QString> &leftOut, RowSink *sink)
    : m_schemas(schemas)
    , m_leftOut(leftOut)
    , m_sink(sink)
{
}

void ScriptReader::read(const char *data, qsizetype size)
{
    while (size > 0 && m_problem.isEmpty()) {
        qsizetype used = 0;
        if (m_copying) {
            used = rows(data, size);
        } else {
            const auto *newline = static_cast<const char *>(std::memchr(data, '\n', size));
            used = newline ? newline - data + 1 : size;
            m_line.append(data, newline ? used - 1 : used);
            if (newline) {
                line(m_line);
                m_line.clear();
            }
        }
        data += used;
        size -= used;
    }
}

bool ScriptReader::finish(DumpScript *read)
{
    // The last line, which no line break ends.
    if (m_problem.isEmpty() && !m_copying)
        line(m_line);
    else if (m_problem.isEmpty() && m_marker == "\\.")
        endRows();
    m_line.clear();
    if (m_problem.isEmpty() && m_copying)
        m_problem = QStringLiteral("The dump's rows end in the middle of a table.");
    if (!m_problem.isEmpty())
        return false;
    if (!m_statement.trimmed().isEmpty())
        m_read.statements << m_statement.simplified();
    std::sort(m_read.statements.begin(), m_read.statements.end());
    *read = std::move(m_read);
    m_read = DumpScript();
    return true;
}

// A line outside a table's rows.
void ScriptReader::line(const QByteArray &raw)
{
    if (!m_ended.isEmpty()) {
        if (raw.trimmed().isEmpty())
            return;
        if (!raw.startsWith("--") && !raw.startsWith("\\restrict ")
            && !raw.startsWith("\\unrestrict ")) {
            m_problem = rowsAfterTheEnd(m_ended);
            return;
        }
        m_ended.clear();
    }
    const QString line = QString::fromUtf8(raw);
    const QString trimmed = line.trimmed();
    // Between statements: blank lines, remarks, and the client's own
    // commands ("\restrict" and the like, with a key of each dump's own).
    if (m_statement.isEmpty()
        && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))
            || trimmed.startsWith(QLatin1Char('\\'))))
        return;
    m_statement += line + QLatin1Char('\n');
    if (!trimmed.endsWith(QLatin1Char(';')))
        return;
    QString text = m_statement.simplified();
    m_statement.clear();
    // Rows after a remark read as the next statement's beginning.
    if (!m_before.isEmpty() && !startsWithCommand(text)) {
        m_problem = rowsAfterTheEnd(m_before);
        return;
    }
    m_before.clear();
    for (const QString &schema : m_schemas)
        text.replace(schema + QLatin1Char('.'), QString());
    if (m_leftOut.contains(text))
        return;
    m_read.statements << text;
    if (m_sink && text.startsWith(QLatin1String("SET client_encoding ")))
        m_sink->encoding(encodingSet(text));
    if (text.startsWith(QLatin1String("COPY ")) && text.endsWith(QLatin1String(" FROM stdin;"))) {
        if (m_read.copies.contains(text)) {
            m_problem = QStringLiteral("The dump loads a table twice.");
            return;
        }
        m_read.copies << text;
        m_copying = true;
        m_lineStart = true;
        m_rows = 0;
        m_ended = copiedTable(text);
        m_before = m_ended;
        if (m_sink)
            m_sink->begin(text);
    }
}

// A piece of a table's rows, up to the line that ends them at most: what
// of the piece was read.
qsizetype ScriptReader::rows(const char *data, qsizetype size)
{
    static const char kEnd[] = "\\.\n";
    qsizetype at = 0;
    if (!m_marker.isEmpty()) {
        // A line begun as the end line, in the piece before.
        while (at < size && m_marker.size() < 3 && data[at] == kEnd[m_marker.size()])
            m_marker += data[at++];
        if (m_marker.size() == 3) {
            endRows();
            return at;
        }
        if (at == size)
            return at;
        // A row that begins as the end line does.
        if (m_sink)
            m_sink->rows(m_marker.constData(), m_marker.size());
        m_marker.clear();
        m_lineStart = false;
    }
    const qsizetype from = at;
    while (at < size) {
        if (m_lineStart) {
            const qsizetype left = size - at;
            if (std::memcmp(data + at, kEnd, size_t(std::min<qsizetype>(left, 3))) == 0) {
                if (m_sink && at > from)
                    m_sink->rows(data + from, at - from);
                if (left >= 3) {
                    endRows();
                    return at + 3;
                }
                // The rest of the line comes with the next piece.
                m_marker = QByteArray(data + at, left);
                return size;
            }
            m_lineStart = false;
        }
        const auto *newline = static_cast<const char *>(std::memchr(data + at, '\n', size - at));
        const qsizetype lineEnd = newline ? newline - data : size;
        if (const auto *cr
            = static_cast<const char *>(std::memchr(data + at, '\r', lineEnd - at))) {
            // The row's bytes before it are handed on, however the script is cut.
            if (m_sink && cr - data > from)
                m_sink->rows(data + from, cr - data - from);
            m_problem = carriageReturn(copiedTable(m_read.copies.last()), m_rows + 1);
            return size;
        }
        if (!newline)
            break;
        at = lineEnd + 1;
        m_lineStart = true;
        ++m_rows;
    }
    if (m_sink && size > from)
        m_sink->rows(data + from, size - from);
    return size;
}

void ScriptReader::endRows()
{
    m_marker.clear();
    m_copying = false;
    if (m_sink)
        m_sink->end(m_rows);
}

} // namespace restore::server
