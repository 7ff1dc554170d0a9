/*
 * Registers the user master and user privileges screens under their form names; each factory
 * builds a new screen every time it is called.
 */
#include "security/SecurityForms.h"

#include "screenkit/ChildForms.h"
#include "security/frmUtilUserMaster.h"
#include "security/frmUtilUserPrivileges.h"

namespace security {

void RegisterSecurityForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmUtilUserMaster"), [] { return new frmUtilUserMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmUtilUserPrivileges"), [] { return new frmUtilUserPrivileges; });
}

} // namespace security
