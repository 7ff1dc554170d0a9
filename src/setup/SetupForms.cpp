/*
 * Adds the three setup screens to screenkit's form registry by name.
 */
#include "setup/SetupForms.h"

#include "screenkit/ChildForms.h"
#include "setup/frmMasAcademicYearChange.h"
#include "setup/frmMasAcademicYearSetup.h"
#include "setup/frmMasSchoolSetup.h"

namespace setup {

// Each factory builds a new instance on every call, registered under a name matching its class.
void RegisterSetupForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmMasSchoolSetup"), [] { return new frmMasSchoolSetup; });
    screenkit::RegisterForm(
        QStringLiteral("frmMasAcademicYearSetup"), [] { return new frmMasAcademicYearSetup; });
    screenkit::RegisterForm(
        QStringLiteral("frmMasAcademicYearChange"), [] { return new frmMasAcademicYearChange; });
}

} // namespace setup
