#include "ranklist/RankForms.h"

#include "common/ChildForms.h"
#include "ranklist/frmRankCalculation.h"

void RegisterRankForms()
{
    RegisterForm(QStringLiteral("frmRankCalculation"), [] { return new frmRankCalculation; });
}
