#include "security/DumpRowRules.h"

#include <QStringList>

#include <QStringDecoder>

namespace security::server {

namespace {

// The columns (lower case) of a COPY statement, in its order.
QStringList copiedColumns(const QString &statement)
{
    const qsizetype open = statement.indexOf(QLatin1Char('('));
    const qsizetype close = statement.indexOf(QLatin1Char(')'), open);
    if (open < 0 || close < 0)
        return {};
    QStringList columns;
    for (const QString &column : statement.mid(open + 1, close - open - 1).split(QLatin1Char(',')))
        columns << column.trimmed().remove(QLatin1Char('"')).toLower();
    return columns;
}

int digitValue(char c, int base)
{
    int value = base;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// A field of COPY's text format as the value it stands for: a backslash
// followed by a letter, by up to three octal digits or by x and up to two
// hexadecimal ones is that byte.
QByteArray copiedValue(const QByteArray &field)
{
    QByteArray value;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) != '\\' || i + 1 == field.size()) {
            value += field.at(i);
            continue;
        }
        const char next = field.at(++i);
        const bool hex
            = next == 'x' && i + 1 < field.size() && digitValue(field.at(i + 1), 16) >= 0;
        if (hex || digitValue(next, 8) >= 0) {
            const int base = hex ? 16 : 8;
            const qsizetype from = hex ? i + 1 : i;
            qsizetype at = from;
            int byte = 0;
            while (at < field.size() && at - from < (hex ? 2 : 3)
                && digitValue(field.at(at), base) >= 0)
                byte = byte * base + digitValue(field.at(at++), base);
            value += char(byte);
            i = at - 1;
            continue;
        }
        switch (next) {
        case 'b':
            value += '\b';
            break;
        case 'f':
            value += '\f';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        case 'v':
            value += '\v';
            break;
        default:
            value += next;
        }
    }
    return value;
}

// A field as the server reads it: the server takes a row's bytes from the
// encoding it is written in to UTF-8 before it reads COPY's escapes, whose
// bytes are then UTF-8's (a field of an encoding whose letters hold the
// byte of a backslash, Shift JIS say, reads so too). `ok` is false when the
// bytes are no text in that encoding.
QByteArray inUtf8(const QByteArray &field, const RowsEncoding &encoding, bool *ok)
{
    *ok = true;
    if (encoding.utf8())
        return field;
    QStringDecoder decoder(encoding.decoder, QStringDecoder::Flag::Stateless);
    const QString text = decoder(field);
    *ok = decoder.isValid() && !decoder.hasError();
    return text.toUtf8();
}

// The encodings whose rows a restore reads: each client encoding the server
// converts to UTF8 (a backup's rows are a school's, in the database's UTF8)
// for which this program has a decoder of its own. The server's LATIN10,
// JOHAB, EUC_JIS_2004 and SHIFT_JIS_2004 have none, and MULE_INTERNAL is no
// client's.
const RowsEncoding kRowsEncodings[] = {
    { "UTF8", nullptr },
    { "SQL_ASCII", nullptr },
    { "LATIN1", "ISO-8859-1" },
    { "LATIN2", "ISO-8859-2" },
    { "LATIN3", "ISO-8859-3" },
    { "LATIN4", "ISO-8859-4" },
    { "LATIN5", "ISO-8859-9" },
    { "LATIN6", "ISO-8859-10" },
    { "LATIN7", "ISO-8859-13" },
    { "LATIN8", "ISO-8859-14" },
    { "LATIN9", "ISO-8859-15" },
    { "ISO_8859_5", "ISO-8859-5" },
    { "ISO_8859_6", "ISO-8859-6" },
    { "ISO_8859_7", "ISO-8859-7" },
    { "ISO_8859_8", "ISO-8859-8" },
    { "WIN866", "IBM866" },
    { "WIN874", "windows-874" },
    { "WIN1250", "windows-1250" },
    { "WIN1251", "windows-1251" },
    { "WIN1252", "windows-1252" },
    { "WIN1253", "windows-1253" },
    { "WIN1254", "windows-1254" },
    { "WIN1255", "windows-1255" },
    { "WIN1256", "windows-1256" },
    { "WIN1257", "windows-1257" },
    { "WIN1258", "windows-1258" },
    { "KOI8R", "KOI8-R" },
    { "KOI8U", "KOI8-U" },
    { "EUC_CN", "GB2312" },
    { "EUC_JP", "EUC-JP" },
    { "EUC_KR", "EUC-KR" },
    { "EUC_TW", "EUC-TW" },
    { "BIG5", "Big5" },
    { "GBK", "GBK" },
    { "GB18030", "GB18030" },
    { "SJIS", "Shift_JIS" },
    { "UHC", "windows-949" },
};

} // namespace

const RowsEncoding *rowsEncoding(const QString &name)
{
    for (const RowsEncoding &encoding : kRowsEncodings)
        if (name == QLatin1String(encoding.name))
            // A workstation whose Qt reads no such encoding loads none of it.
            return encoding.utf8() || QStringDecoder(encoding.decoder).isValid() ? &encoding
                                                                                 : nullptr;
    return nullptr;
}

QHash<QString, QString> copiedRow(
    const QString &statement, const QList<QByteArray> &fields, const RowsEncoding &encoding)
{
    QHash<QString, QString> row;
    const QStringList columns = copiedColumns(statement);
    for (int i = 0; i < columns.size() && i < fields.size(); ++i) {
        const QByteArray &field = fields.at(i);
        bool ok = true;
        row.insert(columns.at(i),
            field == "\\N" ? QStringLiteral("NULL")
                           : QString::fromUtf8(inUtf8(field, encoding, &ok).replace("\\\\", "\\")));
    }
    return row;
}

QString notTextColumn(const QString &statement, const QList<QByteArray> &fields,
    const RowsEncoding &encoding, QString *notIn)
{
    const QStringList columns = copiedColumns(statement);
    for (int i = 0; i < columns.size() && i < fields.size(); ++i) {
        bool ok = true;
        const QByteArray field = inUtf8(fields.at(i), encoding, &ok);
        if (!ok) {
            *notIn = QLatin1String(encoding.name);
            return columns.at(i);
        }
        QStringDecoder decoder(QStringDecoder::Utf8,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder(copiedValue(field));
        if (decoder.hasError()) {
            *notIn = QStringLiteral("UTF8");
            return columns.at(i);
        }
    }
    return QString();
}

} // namespace security::server
