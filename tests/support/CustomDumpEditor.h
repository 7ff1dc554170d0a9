#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <utility>

// A dump in pg_dump's custom format with texts of its table of contents
// changed, as anyone can change them in a file: the header, then the
// entries (each with its statements), then the data blocks at the offsets
// the entries give, which move with the entries' new lengths.
class CustomDumpEditor
{
public:
    // False with `error` set for a file it cannot read (a format of another
    // version than the ones it knows).
    bool read(const QByteArray &bytes, QString *error)
    {
        m_bytes = bytes;
        m_at = 0;
        if (bytes.left(5) != "PGDMP")
            return failed(error, "no custom-format dump");
        m_at = 5;
        const int major = byte();
        m_minor = byte();
        byte(); // revision
        m_intSize = byte();
        m_offSize = byte();
        byte(); // format
        if (major != 1 || m_minor < 14 || m_minor > 15)
            return failed(
                error, QStringLiteral("format 1.%1 is not one this test edits").arg(m_minor));
        if (m_minor >= 15)
            byte(); // compression algorithm
        else
            integer(); // compression level
        for (int i = 0; i < 7; ++i)
            integer(); // the time it was made
        for (int i = 0; i < 3; ++i)
            text(); // database, server and pg_dump versions
        const qint64 count = integer();
        static const char *const kTexts[]
            = { "defn", "dropStmt", "copyStmt", "namespace", "tablespace", "tableam", "owner" };
        for (qint64 i = 0; i < count && m_at < m_bytes.size(); ++i) {
            Entry entry;
            integer(); // dump id
            integer(); // has data
            text(); // table oid
            text(); // oid
            entry.tag = text();
            entry.desc = text();
            integer(); // section
            for (const char *name : kTexts) {
                const qsizetype start = m_at;
                text();
                entry.spans.insert(QString::fromLatin1(name), { start, m_at });
            }
            text(); // with oids
            while (!text().isNull()) { } // dependencies
            m_offsets << m_at;
            m_at += 1 + m_offSize;
            m_entries << entry;
        }
        if (m_at > m_bytes.size())
            return failed(error, "the table of contents runs past the end");
        return true;
    }

    // Puts `text` in the place of the `field` ("defn", "dropStmt",
    // "copyStmt", "owner", ...) of the entry of kind `desc` named `tag`;
    // "%1" in `text` stands for what was there.
    bool change(const QString &desc, const QString &tag, const QString &field, const QString &text)
    {
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.desc != desc || entry.tag != tag || !entry.spans.contains(field))
                continue;
            const auto [start, end] = entry.spans.value(field);
            const QByteArray old = m_bytes.mid(start, end - start);
            const QByteArray was = old.mid(1 + m_intSize);
            m_edits.insert(start,
                { end, encoded(QString(text).replace("%1", QString::fromUtf8(was)).toUtf8()) });
            return true;
        }
        return false;
    }

    QByteArray written() const
    {
        QByteArray out;
        qsizetype from = 0;
        qsizetype grown = 0;
        QList<qsizetype> moved; // the offsets' places in the new file
        qsizetype next = 0;
        for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it) {
            while (next < m_offsets.size() && m_offsets.at(next) < it.key())
                moved << m_offsets.at(next++) + grown;
            out += m_bytes.mid(from, it.key() - from);
            out += it.value().second;
            grown += it.value().second.size() - (it.value().first - it.key());
            from = it.value().first;
        }
        while (next < m_offsets.size())
            moved << m_offsets.at(next++) + grown;
        out += m_bytes.mid(from);
        // A data block's offset is set (2): it moves as far as the texts grew.
        for (const qsizetype at : std::as_const(moved)) {
            if (out.at(at) != 2)
                continue;
            quint64 offset = 0;
            for (int i = 0; i < m_offSize; ++i)
                offset |= quint64(quint8(out.at(at + 1 + i))) << (8 * i);
            offset += quint64(grown);
            for (int i = 0; i < m_offSize; ++i)
                out[at + 1 + i] = char((offset >> (8 * i)) & 0xff);
        }
        return out;
    }

private:
    struct Entry
    {
        QString tag;
        QString desc;
        QHash<QString, QPair<qsizetype, qsizetype>> spans;
    };

    static bool failed(QString *error, const QString &text)
    {
        *error = text;
        return false;
    }
    int byte() { return m_at < m_bytes.size() ? quint8(m_bytes.at(m_at++)) : (m_at++, 0); }
    qint64 integer()
    {
        const bool negative = byte() != 0;
        qint64 value = 0;
        for (int i = 0; i < m_intSize; ++i)
            value |= qint64(byte()) << (8 * i);
        return negative ? -value : value;
    }
    QString text()
    {
        const qint64 size = integer();
        if (size < 0)
            return QString();
        const QByteArray bytes = m_bytes.mid(m_at, size);
        m_at += size;
        return QString::fromUtf8(bytes.isNull() ? QByteArray("") : bytes);
    }
    QByteArray encoded(const QByteArray &text) const
    {
        QByteArray out(1, '\0');
        for (int i = 0; i < m_intSize; ++i)
            out += char((text.size() >> (8 * i)) & 0xff);
        return out + text;
    }

    QByteArray m_bytes;
    qsizetype m_at = 0;
    int m_minor = 0;
    int m_intSize = 4;
    int m_offSize = 8;
    QList<Entry> m_entries;
    QList<qsizetype> m_offsets;
    QMap<qsizetype, QPair<qsizetype, QByteArray>> m_edits; // start: end, new bytes
};
