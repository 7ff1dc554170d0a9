#include "restore/RowsEncodingRules.h"

#include <QStringDecoder>

namespace restore::server {

namespace {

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

} // namespace restore::server
