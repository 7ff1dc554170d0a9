#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The plain-text reports of the above-average list: fixed-width tables of
// the summary and detail grids under the school's header lines, written
// into the program folder and opened with the desktop's text viewer.
namespace averagelists {

// A text cut to the width, or filled with blanks on the right up to it;
// widths count the characters a reader sees, and a cut falls between two of
// them (screenkit/TextColumns).
QString CutOrPad(const QString &text, int width);

// The trimmed text after (width - length) / 2 blanks (halves to even, never
// fewer than none), then cut or padded to the width.
QString Centred(const QString &text, int width);

// One table line per summary row: the subject (10) and the count (centred
// in 15), 28 characters; a field is widened when a text would not fit.
QStringList SummaryTableLines(const QList<QStringList> &rows);

// The width of every mark field of the details: 5, or the longest text of
// the mark columns (heading, mark or threshold) when that is longer, so that
// "195.75" is printed whole.
int DetailMarkWidth(const QList<QStringList> &rows);

// One table line per detail row: the name (15), then each mark centred in
// the mark width. Each row holds the grid's columns from the name column on.
QStringList DetailTableLines(const QList<QStringList> &rows);

// The whole report: the three header lines and the title set over the
// middle of the table, a rule, then each table line followed by a rule as
// wide as the first table line.
QStringList TextReportLines(
    const QStringList &headerLines, const QString &title, const QStringList &tableLines);

// Replaces `path` with the lines, each ended by CR LF. False with the
// reason when the file could not be written; an older file then stays.
bool WriteTextReport(const QString &path, const QStringList &lines, QString *error);

} // namespace averagelists
