/*
 * Implements the name comparisons in three ways: same trims both names and compares them in code,
 * sameInStatement builds an SQL condition that compares by the engine's upper(), and storedForm
 * gives a stored name as the rule's comparison holds it. The assertions split the work: same
 * serves only Trimmed, and sameInStatement serves only the other two comparisons.
 */
#include "common/SavedTextRules.h"

namespace common {

bool IsBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString ComparedName(const QString &name)
{
    return name.trimmed();
}

bool KeptApartNames::same(const QString &name, const QString &other) const
{
    Q_ASSERT(comparison == NameComparison::Trimmed);
    return ComparedName(name) == ComparedName(other);
}

QString KeptApartNames::sameInStatement(const QString &parameter) const
{
    Q_ASSERT(comparison != NameComparison::Trimmed);
    // The column is the rule's own constant.
    const QString stored = comparison == NameComparison::TrimmedEngineUpper
        ? QStringLiteral("trim(%1)").arg(QLatin1String(name))
        : QString::fromLatin1(name);
    // With name "TCNo", EngineUpper and parameter "tc", this gives "upper(TCNo) = upper(:tc)".
    return QStringLiteral("upper(%1) = upper(:%2)").arg(stored, parameter);
}

QString KeptApartNames::storedForm(const QString &stored) const
{
    switch (comparison) {
    case NameComparison::Trimmed:
        return ComparedName(stored);
    case NameComparison::EngineUpper:
        return stored;
    case NameComparison::TrimmedEngineUpper:
        break;
    }
    // As both engines' trim() takes it: the plain spaces alone.
    qsizetype first = 0;
    qsizetype end = stored.size();
    while (first < end && stored.at(first) == QLatin1Char(' '))
        ++first;
    while (end > first && stored.at(end - 1) == QLatin1Char(' '))
        --end;
    return stored.mid(first, end - first);
}

} // namespace common
