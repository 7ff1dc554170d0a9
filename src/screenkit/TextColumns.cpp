#include "screenkit/TextColumns.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace screenkit {

namespace {

// Where the first `width` characters end, in UTF-16 units, and how many
// characters lie before it.
qsizetype cutAfter(const QString &text, int width, int *counted)
{
    *counted = 0;
    if (width <= 0)
        return 0;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype to = boundaries.toNextBoundary(); to > 0 && *counted < width;
         to = boundaries.toNextBoundary()) {
        end = to;
        ++*counted;
    }
    return end;
}

} // namespace

QStringList Characters(const QString &text)
{
    QStringList whole;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = boundaries.toNextBoundary(); to > 0; to = boundaries.toNextBoundary()) {
        whole << text.mid(from, to - from);
        from = to;
    }
    return whole;
}

int CharacterCount(const QString &text)
{
    // Text of single UTF-16 units that join nothing (the figures, most
    // names) needs no boundary search.
    const bool plain = std::all_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x300; });
    if (plain)
        return int(text.size());
    int counted = 0;
    cutAfter(text, int(text.size()), &counted);
    return counted;
}

QString LeftCharacters(const QString &text, int width)
{
    int counted = 0;
    return text.left(cutAfter(text, width, &counted));
}

QString FitToWidth(const QString &text, int width)
{
    int counted = 0;
    const qsizetype end = cutAfter(text, width, &counted);
    return text.left(end) + QString(std::max(0, width - counted), QLatin1Char(' '));
}

} // namespace screenkit
