#include "setup/SetupForms.h"

#include "screenkit/ChildForms.h"
#include "setup/frmMasAcademicYearChange.h"
#include "setup/frmMasAcademicYearSetup.h"
#include "setup/frmMasSchoolSetup.h"

void RegisterSetupForms()
{
    RegisterForm(QStringLiteral("frmMasSchoolSetup"), [] { return new frmMasSchoolSetup; });
    RegisterForm(
        QStringLiteral("frmMasAcademicYearSetup"), [] { return new frmMasAcademicYearSetup; });
    RegisterForm(
        QStringLiteral("frmMasAcademicYearChange"), [] { return new frmMasAcademicYearChange; });
}
