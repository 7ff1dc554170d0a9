/*
 * Turns rows of grid texts into fixed-width text lines and saves them as a report file.
 * SummaryTableLines and DetailTableLines build bordered table lines from cell texts through
 * CutOrPad and Centred. TextReportLines then sets the header lines and the title over the width of
 * the first table line and puts a dash rule under each line. WriteTextReport writes the result.
 * Every width is counted with screenkit::CharacterCount, so centring, cutting and the rule agree
 * on one measure.
 */
#include "averagelists/AverageTextReports.h"

#include "common/ExactDecimal.h"
#include "platform/PrivateFiles.h"
#include "screenkit/TextColumns.h"

#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

namespace averagelists {

namespace {

// (width - length) / 2 with halves to even; negative when the text is wider.
int halfGap(int width, int length)
{
    // Halves go to the even neighbour: width 15 and length 2 give 13 / 2 = 6.5, so 6; length 4
    // gives 5.5, so 6.
    return int(common::DivideRounded(width - length, 2, common::HalfRule::ToEven));
}

} // namespace

QString CutOrPad(const QString &text, int width)
{
    return screenkit::FitToWidth(text, width);
}

QString Centred(const QString &text, int width)
{
    const QString trimmed = text.trimmed();
    // A text wider than the field gives a negative gap, so no blanks are added and CutOrPad cuts
    // the text instead. For example, "12" in 15 gets 6 blanks, then 7 more on the right.
    const int blanks = qMax(0, halfGap(width, screenkit::CharacterCount(trimmed)));
    return CutOrPad(QString(blanks, QLatin1Char(' ')) + trimmed, width);
}

QStringList SummaryTableLines(const QList<QStringList> &rows)
{
    // Neither field may cut what it holds: a longer short name or count
    // widens its field for every line, so the table stays straight.
    int subjectWidth = 10;
    // The line is subjectWidth + countWidth + 3 borders, so 28 unless a text widens a field.
    int countWidth = 15;
    for (const QStringList &row : rows) {
        subjectWidth = qMax(subjectWidth, screenkit::CharacterCount(row.value(0).trimmed()));
        countWidth = qMax(countWidth, screenkit::CharacterCount(row.value(1).trimmed()));
    }
    QStringList lines;
    for (const QStringList &row : rows) {
        const QString subject = row.value(0);
        const QString count = row.value(1);
        lines << QLatin1Char('|') + CutOrPad(subject, subjectWidth) + QLatin1Char('|')
                + Centred(count, countWidth) + QLatin1Char('|');
    }
    return lines;
}

int DetailMarkWidth(const QList<QStringList> &rows)
{
    int width = 5;
    // Column 0 is the name, which has its own fixed field, so the scan starts at 1.
    for (const QStringList &row : rows)
        for (int c = 1; c < row.size(); ++c)
            width = qMax(width, screenkit::CharacterCount(row.at(c).trimmed()));
    return width;
}

QStringList DetailTableLines(const QList<QStringList> &rows)
{
    const int width = DetailMarkWidth(rows);
    QStringList lines;
    for (const QStringList &row : rows) {
        // The name field stays at 15 and cuts longer names, unlike the mark fields.
        QString line = QLatin1Char('|') + CutOrPad(row.value(0), 15) + QLatin1Char('|');
        for (int c = 1; c < row.size(); ++c)
            line += Centred(row.at(c), width) + QLatin1Char('|');
        lines << line;
    }
    return lines;
}

QStringList TextReportLines(
    const QStringList &headerLines, const QString &title, const QStringList &tableLines)
{
    // With no table lines the width is 0, so the rule is empty and every header starts in column
    // 1.
    const int width = tableLines.isEmpty() ? 0 : screenkit::CharacterCount(tableLines.first());
    const QString rule(width, QLatin1Char('-'));
    QStringList lines;
    // Each text starts at its print position n, in column n; below 1 it
    // starts in column 1.
    for (const QString &text : headerLines + QStringList { title }) {
        // Width 28 and a title of 10 give position 9, so 8 blanks put the title in column 9.
        const int position = halfGap(width, screenkit::CharacterCount(text));
        lines << QString(qMax(0, position - 1), QLatin1Char(' ')) + text;
    }
    lines << rule;
    for (const QString &line : tableLines)
        lines << line << rule;
    return lines;
}

bool WriteTextReport(const QString &path, const QStringList &lines, QString *error)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so any earlier
    // failure leaves the old report in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !platform::keepToOwner(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream out(&file);
    // The text is encoded in the system's local encoding, not UTF-8.
    out.setEncoding(QStringConverter::System);
    for (const QString &line : lines)
        out << line << "\r\n";
    out.flush();
    // Write errors may show only after the flush, so the stream status is checked before
    // committing.
    if (out.status() != QTextStream::Ok || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace averagelists
