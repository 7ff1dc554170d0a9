#include "security/SecurityForms.h"

#include "screenkit/ChildForms.h"
#include "security/frmUtilBackupRestore.h"
#include "security/frmUtilUserMaster.h"
#include "security/frmUtilUserPrivileges.h"

void RegisterSecurityForms()
{
    RegisterForm(QStringLiteral("frmUtilUserMaster"), [] { return new frmUtilUserMaster; });
    RegisterForm(QStringLiteral("frmUtilUserPrivileges"), [] { return new frmUtilUserPrivileges; });
    RegisterForm(QStringLiteral("frmUtilBackupRestore"), [] { return new frmUtilBackupRestore; });
}
