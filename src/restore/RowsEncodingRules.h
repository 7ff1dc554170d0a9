#pragma once

#include <QString>

// The encodings a restore reads a dump's rows in: the client encodings the
// rows of this build's and earlier builds' backups are written in, by the
// names a dump's script gives them.
namespace restore::server {

// An encoding a dump's rows may be written in: the client encoding pg_dump
// wrote them in. This build writes UTF8; an earlier build wrote whichever
// the workstation's environment named (PGCLIENTENCODING).
struct RowsEncoding
{
    const char *name; // the server's name, as a dump's script names it
    const char *decoder; // the name this program reads it by; none for UTF-8
    bool utf8() const { return !decoder; }
};

// The encoding `name` (as the script of a dump names it in its SET
// client_encoding) if a restore loads and reads rows written in it: UTF8,
// SQL_ASCII (the database's own bytes, UTF-8) and each client encoding the
// server converts to UTF8 that this program reads too, one of a fixed list.
// None for any other name.
const RowsEncoding *rowsEncoding(const QString &name);

} // namespace restore::server
