/*
 * Hands the screen kit a factory that builds the backup and restore screen under its name.
 */
#include "restore/RestoreForms.h"

#include "restore/frmUtilBackupRestore.h"
#include "screenkit/ChildForms.h"

namespace restore {

void RegisterRestoreForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmUtilBackupRestore"), [] { return new frmUtilBackupRestore; });
}

} // namespace restore
