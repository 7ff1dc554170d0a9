/*
 * Registers frmRankCalculation under its own name, with a lambda that makes a new
 * frmRankCalculation each time it is called.
 */
#include "ranklist/RankForms.h"

#include "ranklist/frmRankCalculation.h"
#include "screenkit/ChildForms.h"

namespace ranklist {

void RegisterRankForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmRankCalculation"), [] { return new frmRankCalculation; });
}

} // namespace ranklist
