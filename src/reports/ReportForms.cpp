#include "reports/ReportForms.h"

#include "reports/frmRankCardPrinting.h"
#include "reports/frmrptClassList.h"
#include "reports/frmrptClasssubjectteacher.h"
#include "screenkit/ChildForms.h"

void RegisterReportForms()
{
    RegisterForm(QStringLiteral("frmRankCardPrinting"), [] { return new frmRankCardPrinting; });
    RegisterForm(QStringLiteral("frmrptClassList"), [] { return new frmrptClassList; });
    RegisterForm(
        QStringLiteral("frmrptClasssubjectteacher"), [] { return new frmrptClasssubjectteacher; });
}
