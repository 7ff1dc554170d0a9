#include "restore/DumpRowRules.h"

#include <QStringList>

#include <QStringDecoder>

namespace restore::server {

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

} // namespace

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

} // namespace restore::server
