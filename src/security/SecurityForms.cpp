#include "security/SecurityForms.h"

#include "screenkit/ChildForms.h"
#include "security/frmUtilBackupRestore.h"
#include "security/frmUtilUserMaster.h"
#include "security/frmUtilUserPrivileges.h"

namespace security {

void RegisterSecurityForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmUtilUserMaster"), [] { return new frmUtilUserMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmUtilUserPrivileges"), [] { return new frmUtilUserPrivileges; });
    screenkit::RegisterForm(
        QStringLiteral("frmUtilBackupRestore"), [] { return new frmUtilBackupRestore; });
}

} // namespace security
