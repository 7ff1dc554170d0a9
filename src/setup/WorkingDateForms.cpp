#include "setup/WorkingDateForms.h"

#include "screenkit/ChildForms.h"
#include "setup/frmUtilApplicationDateChange.h"
#include "setup/frmUtilApplicationDateSetup.h"
#include "setup/frmUtilOptions.h"

void RegisterWorkingDateForms()
{
    RegisterForm(QStringLiteral("frmUtilApplicationDateSetup"),
        [] { return new frmUtilApplicationDateSetup; });
    RegisterForm(QStringLiteral("frmUtilApplicationDateChange"),
        [] { return new frmUtilApplicationDateChange; });
    RegisterForm(QStringLiteral("frmUtilOptions"), [] { return new frmUtilOptions; });
}
