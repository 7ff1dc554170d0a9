#include "reports/ReportForms.h"

#include "common/ChildForms.h"
#include "reports/frmRankCardPrinting.h"

void RegisterReportForms()
{
    RegisterForm(QStringLiteral("frmRankCardPrinting"), [] { return new frmRankCardPrinting; });
}
