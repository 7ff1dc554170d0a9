#include "reports/ReportForms.h"

#include "common/ChildForms.h"
#include "reports/frmRankCardPrinting.h"
#include "reports/frmrptClassList.h"

void RegisterReportForms()
{
    RegisterForm(QStringLiteral("frmRankCardPrinting"), [] { return new frmRankCardPrinting; });
    RegisterForm(QStringLiteral("frmrptClassList"), [] { return new frmrptClassList; });
}
