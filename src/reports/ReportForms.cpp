/*
 * Registers three report screens under their form names. Each is paired with a factory lambda that
 * creates a fresh instance of that screen.
 */
#include "reports/ReportForms.h"

#include "reports/frmRankCardPrinting.h"
#include "reports/frmrptClassList.h"
#include "reports/frmrptClasssubjectteacher.h"
#include "screenkit/ChildForms.h"

namespace reports {

void RegisterReportForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmRankCardPrinting"), [] { return new frmRankCardPrinting; });
    screenkit::RegisterForm(QStringLiteral("frmrptClassList"), [] { return new frmrptClassList; });
    screenkit::RegisterForm(
        QStringLiteral("frmrptClasssubjectteacher"), [] { return new frmrptClasssubjectteacher; });
}

} // namespace reports
