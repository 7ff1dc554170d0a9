/*
 * Adds the working-date calendar, working-date change and options screens to screenkit's form
 * registry.
 */
#include "setup/WorkingDateForms.h"

#include "screenkit/ChildForms.h"
#include "setup/frmUtilApplicationDateChange.h"
#include "setup/frmUtilApplicationDateSetup.h"
#include "setup/frmUtilOptions.h"

namespace setup {

// Each factory builds a new instance on every call, registered under a name matching its class.
void RegisterWorkingDateForms()
{
    screenkit::RegisterForm(QStringLiteral("frmUtilApplicationDateSetup"),
        [] { return new frmUtilApplicationDateSetup; });
    screenkit::RegisterForm(QStringLiteral("frmUtilApplicationDateChange"),
        [] { return new frmUtilApplicationDateChange; });
    screenkit::RegisterForm(QStringLiteral("frmUtilOptions"), [] { return new frmUtilOptions; });
}

} // namespace setup
