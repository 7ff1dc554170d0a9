#include "shell/FormCatalogue.h"

#include "classes/ClassForms.h"
#include "masters/MasterForms.h"
#include "security/SecurityForms.h"
#include "setup/SetupForms.h"
#include "setup/WorkingDateForms.h"
#include "shell/ShellForms.h"
#include "students/AdmissionForms.h"
#include "students/StudentForms.h"

void RegisterAllForms()
{
    RegisterShellForms();
    RegisterMasterForms();
    RegisterSetupForms();
    RegisterWorkingDateForms();
    RegisterClassForms();
    RegisterStudentForms();
    RegisterAdmissionForms();
    RegisterSecurityForms();
}
