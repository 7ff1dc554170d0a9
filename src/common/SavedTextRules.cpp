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
    Q_ASSERT(comparison == NameComparison::EngineUpper);
    // The column is the rule's own constant.
    return QStringLiteral("upper(%1) = upper(:%2)").arg(QLatin1String(name), parameter);
}

} // namespace common
