#include "common/ShownSet.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/NativeRows.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHashFunctions>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>

#include <algorithm>

namespace common {

namespace {

// One row as one text: each value with its type's null told apart from an
// empty text, separated by a character no stored value holds.
QString rowText(const Rows &row)
{
    QString text;
    for (int i = 0; i < row.columnCount(); ++i) {
        const QVariant value = row.value(i);
        if (i > 0)
            text += QChar(0x1F);
        text += value.isNull() ? QStringLiteral("\x1E") : value.toString();
    }
    return text;
}

// The rows of a statement as texts, in one order whatever the order read.
std::optional<QStringList> sortedRowTexts(
    const QSqlDatabase &db, const QString &sql, const QVariantMap &values, DbResult *error)
{
    Rows read = runOnce(db, sql, values);
    QStringList rows;
    if (const DbResult whole = readRows(read, [&] { rows.append(rowText(read)); }); !whole) {
        *error = whole;
        return std::nullopt;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// One value of a row as bytes for its hash, its kind first so that a null,
// a number and a text never meet: numbers as their bits (each read of a
// column gives its values the same type), texts as their length and
// characters. No text is written for a number, which costs more than the
// hashing on a class's thousands of marks. A row read straight from SQLite
// (NativeRows) is written as Qt's driver would give it, so that the two
// reads of one set give one digest.
using RowBytes = QVarLengthArray<char, 256>;

void put(RowBytes &bytes, const void *data, qsizetype size)
{
    bytes.append(static_cast<const char *>(data), size);
}

void appendInteger(RowBytes &bytes, qint64 number)
{
    bytes.append('i');
    put(bytes, &number, sizeof number);
}

void appendReal(RowBytes &bytes, double number)
{
    bytes.append('d');
    put(bytes, &number, sizeof number);
}

void appendText(RowBytes &bytes, QStringView text)
{
    const qint64 length = text.size();
    bytes.append('s');
    put(bytes, &length, sizeof length);
    put(bytes, text.data(), length * qsizetype(sizeof(QChar)));
}

void appendValue(RowBytes &bytes, const QVariant &value)
{
    if (value.isNull()) {
        bytes.append('n');
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        appendInteger(bytes, value.toLongLong());
        return;
    case QMetaType::Double:
        appendReal(bytes, value.toDouble());
        return;
    default:
        appendText(bytes, value.toString());
        return;
    }
}

void appendValue(RowBytes &bytes, const NativeRows &row, int column)
{
    switch (row.kind(column)) {
    case NativeRows::Kind::Null:
        bytes.append('n');
        return;
    case NativeRows::Kind::Integer:
        appendInteger(bytes, row.integer(column));
        return;
    case NativeRows::Kind::Real:
        appendReal(bytes, row.real(column));
        return;
    case NativeRows::Kind::Text: {
        // Mostly a letter or two of plain ASCII ("P", "A"), widened here.
        const QByteArrayView utf8 = row.utf8(column);
        if (utf8.size() <= 64
            && std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; })) {
            char16_t wide[64];
            std::copy(utf8.begin(), utf8.end(), wide);
            appendText(bytes, QStringView(wide, utf8.size()));
        } else {
            appendText(bytes, row.text(column));
        }
        return;
    }
    case NativeRows::Kind::Bytes:
        // Qt gives a blob as bytes, which the digest takes as UTF-8 text.
        appendText(bytes, row.text(column));
        return;
    }
}

} // namespace

void ShownSet::Digest::add(const QSqlQuery &query)
{
    if (columns < 0)
        columns = query.record().count();
    RowBytes bytes;
    for (int i = 0; i < columns; ++i)
        appendValue(bytes, query.value(i));
    addBytes(bytes.constData(), bytes.size());
}

void ShownSet::Digest::add(const Rows &row)
{
    if (columns < 0)
        columns = row.columnCount();
    RowBytes bytes;
    for (int i = 0; i < columns; ++i)
        appendValue(bytes, row.value(i));
    addBytes(bytes.constData(), bytes.size());
}

void ShownSet::Digest::add(const NativeRows &row)
{
    if (columns < 0)
        columns = row.columnCount();
    RowBytes bytes;
    for (int i = 0; i < columns; ++i)
        appendValue(bytes, row, i);
    addBytes(bytes.constData(), bytes.size());
}

void ShownSet::Digest::addBytes(const char *bytes, qsizetype size)
{
    // Two hashes of 64 bits with seeds of their own: a changed row goes
    // unnoticed only when both sums happen to come out the same.
    first += qHashBits(bytes, size_t(size), size_t(0x9E3779B97F4A7C15ULL));
    second += qHashBits(bytes, size_t(size), size_t(0xC2B2AE3D27D4EB4FULL));
    ++rows;
}

std::optional<ShownSet> ShownSet::read(
    const QSqlDatabase &db, const QString &sql, const QVariantMap &values, DbResult *error)
{
    const std::optional<QStringList> rows = sortedRowTexts(db, sql, values, error);
    if (!rows)
        return std::nullopt;
    ShownSet set;
    set.m_read = true;
    set.m_sql = sql;
    set.m_values = values;
    set.m_rows = *rows;
    return set;
}

std::optional<ShownSet> ShownSet::read(
    const QString &sql, const QVariantMap &values, DbResult *error)
{
    return read(gobjConnection(), sql, values, error);
}

ShownSet ShownSet::digestOf(const QString &sql, const QVariantList &values, int columns)
{
    ShownSet set;
    set.m_read = true;
    set.m_digestOnly = true;
    set.m_sql = sql;
    set.m_positional = values;
    set.m_digest.columns = columns;
    return set;
}

void ShownSet::addRow(const QSqlQuery &query)
{
    m_digest.add(query);
}

void ShownSet::addRow(const NativeRows &row)
{
    m_digest.add(row);
}

QString ChangedMeanwhileText(const QString &what)
{
    return QStringLiteral("The %1 were changed on another workstation since they were shown. "
                          "Nothing is saved; view them again.")
        .arg(what);
}

DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &what)
{
    if (!shown.m_read)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    if (shown.m_digestOnly) {
        ShownSet::Digest now;
        // On SQLite straight from the engine: a class's marks are read again
        // at every Save of its rank list.
        if (NativeRows row(db, shown.m_sql, shown.m_positional); row.onSqlite()) {
            if (const DbResult read = readRows(row, [&] { now.add(row); }); !read)
                return read;
            if (!(now == shown.m_digest))
                return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
            return DbResult::ok();
        }
        Rows read = runOnce(db, shown.m_sql, shown.m_positional);
        if (const DbResult whole = readRows(read, [&] { now.add(read); }); !whole)
            return whole;
        if (!(now == shown.m_digest))
            return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
        return DbResult::ok();
    }
    DbResult error;
    const std::optional<QStringList> rows = sortedRowTexts(db, shown.m_sql, shown.m_values, &error);
    if (!rows)
        return error;
    if (*rows != shown.m_rows)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    return DbResult::ok();
}

DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &sql,
    const QVariantMap &values, const QString &what)
{
    if (shown.m_digestOnly || shown.m_sql != sql || shown.m_values != values)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    return StillAsShown(db, shown, what);
}

DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &sql,
    const QVariantList &values, const QString &what)
{
    if (!shown.m_digestOnly || shown.m_sql != sql || shown.m_positional != values)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    return StillAsShown(db, shown, what);
}

DbResult StillAsShown(const QSqlDatabase &db, const QList<ShownCheck> &checks, const QString &what)
{
    QList<Statement> statements;
    for (const ShownCheck &check : checks) {
        const ShownSet &shown = *check.shown;
        if (!shown.m_read || shown.m_digestOnly || shown.m_sql != check.sql
            || shown.m_values != check.values)
            return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
        statements.append({ check.sql, check.values });
    }
    QList<QStringList> rows(checks.size());
    const DbResult read = readEach(
        db, statements, [&rows](int i, const Rows &row) { rows[i].append(rowText(row)); });
    if (!read)
        return read;
    for (int i = 0; i < checks.size(); ++i) {
        std::sort(rows[i].begin(), rows[i].end());
        if (rows.at(i) != checks.at(i).shown->m_rows)
            return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    }
    return DbResult::ok();
}

DbResult StillAsShown(const ShownSet &shown, const QString &what)
{
    return StillAsShown(gobjConnection(), shown, what);
}

} // namespace common
