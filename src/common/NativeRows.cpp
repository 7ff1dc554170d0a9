#include "common/NativeRows.h"

#include "common/Database.h"
#include "common/Dialect.h"

#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>

namespace common {

NativeRows::NativeRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
    : m_db(db)
{
    m_connection = sqliteHandle(db);
    if (!m_connection)
        return;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr)
        != SQLITE_OK) {
        fail();
        return;
    }
    bind(values);
}

bool NativeRows::bindsAsQtDoes(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

bool NativeRows::bind(const QVariantList &values)
{
    if (!m_statement)
        return false;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // As Qt's driver binds each kind, so that a value goes in as it would
    // through QSqlQuery: a null text or bytes as NULL, a whole number of 32
    // bits as one, a text as UTF-16.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int bound = SQLITE_OK;
        if (dialect::boundAsNull(value)) {
            bound = sqlite3_bind_null(m_statement, i + 1);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
                bound = sqlite3_bind_int(m_statement, i + 1, value.toInt());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                bound = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
                break;
            case QMetaType::Double:
                bound = sqlite3_bind_double(m_statement, i + 1, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                bound = sqlite3_bind_blob(
                    m_statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = value.toString();
                bound = sqlite3_bind_text16(m_statement, i + 1, text.utf16(),
                    int(text.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (bound != SQLITE_OK) {
            fail();
            return false;
        }
    }
    return true;
}

bool NativeRows::run()
{
    while (next()) { }
    return bool(m_error);
}

NativeRows::~NativeRows()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

void NativeRows::fail()
{
    m_error = failed(m_db,
        QSqlError(QStringLiteral("Unable to fetch row"),
            QString::fromUtf8(sqlite3_errmsg(m_connection)), QSqlError::StatementError,
            QString::number(sqlite3_extended_errcode(m_connection))));
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

bool NativeRows::next()
{
    if (!m_statement)
        return false;
    const int step = sqlite3_step(m_statement);
    if (step != SQLITE_ROW) {
        if (step != SQLITE_DONE)
            fail();
        m_cells.clear();
        return false;
    }
    // Every value once: each call into SQLite takes the connection's lock.
    m_cells.resize(sqlite3_column_count(m_statement));
    for (int c = 0; c < m_cells.size(); ++c) {
        Cell &cell = m_cells[c];
        switch (sqlite3_column_type(m_statement, c)) {
        case SQLITE_NULL:
            cell = Cell();
            break;
        case SQLITE_INTEGER:
            cell.kind = Kind::Integer;
            cell.integer = sqlite3_column_int64(m_statement, c);
            break;
        case SQLITE_FLOAT:
            cell.kind = Kind::Real;
            cell.real = sqlite3_column_double(m_statement, c);
            break;
        case SQLITE_BLOB: {
            cell.kind = Kind::Bytes;
            const void *data = sqlite3_column_blob(m_statement, c);
            cell.utf8 = QByteArrayView(
                static_cast<const char *>(data), data ? sqlite3_column_bytes(m_statement, c) : 0);
            break;
        }
        default: {
            cell.kind = Kind::Text;
            const unsigned char *data = sqlite3_column_text(m_statement, c);
            cell.utf8 = QByteArrayView(reinterpret_cast<const char *>(data),
                data ? sqlite3_column_bytes(m_statement, c) : 0);
            break;
        }
        }
    }
    return true;
}

qint64 NativeRows::integer(int column) const
{
    // Any other kind reads as SQLite converts it.
    return m_cells.at(column).kind == Kind::Integer ? m_cells.at(column).integer
                                                    : sqlite3_column_int64(m_statement, column);
}

double NativeRows::real(int column) const
{
    return m_cells.at(column).kind == Kind::Real ? m_cells.at(column).real
                                                 : sqlite3_column_double(m_statement, column);
}

QString NativeRows::text(int column) const
{
    const Cell &cell = m_cells.at(column);
    if (cell.kind == Kind::Null)
        return QString();
    const QByteArrayView utf8 = cell.utf8;
    // Qt gives a blob as bytes, which turn into a text as UTF-8.
    if (cell.kind != Kind::Text
        || std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromUtf8(utf8);
    // Anything else through SQLite's own UTF-16, as Qt's driver reads a
    // text: bytes that are not valid UTF-8 (a restored file may hold them)
    // become the characters they become there, which Qt's own decoding of
    // UTF-8 would make otherwise. On a copy of the value: converting the
    // row's own would leave utf8() of the column pointing at freed bytes.
    sqlite3_value *copy = sqlite3_value_dup(sqlite3_column_value(m_statement, column));
    if (!copy)
        return QString::fromUtf8(utf8);
    const void *wide = sqlite3_value_text16(copy);
    const QString text = wide ? QString(static_cast<const QChar *>(wide),
                             sqlite3_value_bytes16(copy) / qsizetype(sizeof(QChar)))
                              : QString::fromUtf8(utf8);
    sqlite3_value_free(copy);
    return text;
}

} // namespace common
