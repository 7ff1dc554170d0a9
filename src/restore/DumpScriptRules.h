#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

// The script of a dump on a PostgreSQL server (pg_restore's, or pg_dump's,
// text output) as a restore reads it: piece by piece as the client program
// writes it, the statements kept and each table's rows handed on as they
// come, so that no more of a school's dump is held than a piece of it.
namespace restore::server {

// What a script would run, in one spelling: the statements with remarks
// and the client's own commands left out, the schema's name taken off the
// names and blanks folded, sorted, as the order of a dump is no part of
// what it makes; and the COPY statements among them, each of which loads
// the rows that follow it in the script.
struct DumpScript
{
    QStringList statements;
    QStringList copies;
};

// Where the rows of a script's COPY statements go as the script is read.
class RowSink
{
public:
    virtual ~RowSink() = default;
    // The rows after this are written in the encoding the script's SET
    // client_encoding names, `name` as it stands (checked by the sink).
    virtual void encoding(const QString &name) { Q_UNUSED(name) }
    // The rows that `copy` (a COPY statement as DumpScript spells it)
    // loads come next.
    virtual void begin(const QString &copy) = 0;
    // A piece of them as the script holds them (COPY's text format, a line
    // a row), cut anywhere.
    virtual void rows(const char *data, qsizetype size) = 0;
    // Their end was read, after `rows` rows (lines) of them.
    virtual void end(qint64 rows) = 0;
    // Whether the rest of the script is wanted.
    virtual bool wantsMore() const { return true; }
};

// Reads a script piece by piece, however it is cut: the statements are
// kept (a dump's are few and short), the rows go to the sink, or nowhere,
// as they come. `schemas` are taken off the names; statements of
// `leftOut` (in DumpScript's spelling) are no part of what it runs.
//
// The COPY statements of a script are followed by their rows, up to a line
// "\." (a value's own backslash is written doubled, so no row is that line).
// pg_restore follows that line with blank lines and the remarks that head
// the next entry: anything else there, or a statement after those remarks
// that begins with no command, is rows after the end of a table's, which is
// said without a word of them (they are a school's rows). A row that holds
// a raw carriage return, which no backup writes, is refused by its table
// and its line among the table's rows.
class ScriptReader
{
public:
    ScriptReader(
        const QSet<QString> &schemas, const QSet<QString> &leftOut, RowSink *sink = nullptr);

    // The next piece of the script. Once the script is found wrong
    // (problem()), the rest is passed over.
    void read(const char *data, qsizetype size);
    // The script ended: what it would run, or false with problem().
    bool finish(DumpScript *read);
    const QString &problem() const { return m_problem; }

private:
    void line(const QByteArray &raw);
    qsizetype rows(const char *data, qsizetype size);
    void endRows();

    const QSet<QString> m_schemas;
    const QSet<QString> m_leftOut;
    RowSink *const m_sink;
    DumpScript m_read;
    QString m_statement; // read up to its closing semicolon
    QByteArray m_line; // a line outside the rows, up to its line break
    bool m_copying = false; // among a table's rows
    bool m_lineStart = true; // at the beginning of a row's line
    QByteArray m_marker; // the beginning of a row's line that may be "\."
    qint64 m_rows = 0; // the rows of the table read so far
    QString m_ended; // the table whose rows ended last, until the next remark
    QString m_before; // the same, until the next statement
    QString m_problem;
};

// The encoding a statement of a script "SET client_encoding = '<name>';"
// names, as it stands; null for every other statement.
QString encodingSet(const QString &statement);

// The shipped table a COPY statement of a script loads ("COPY name (...").
QString copiedTable(const QString &copy);

// A statement of a script as a refusal names it: by the command words it
// begins with (CREATE FUNCTION, ALTER TABLE ONLY...), never by the rest.
QString statementKind(const QString &statement);

} // namespace restore::server
