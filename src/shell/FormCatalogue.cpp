#include "shell/FormCatalogue.h"

#include "classes/ClassForms.h"
#include "masters/MasterForms.h"
#include "setup/SetupForms.h"
#include "setup/WorkingDateForms.h"
#include "shell/ShellForms.h"

void RegisterAllForms()
{
    RegisterShellForms();
    RegisterMasterForms();
    RegisterSetupForms();
    RegisterWorkingDateForms();
    RegisterClassForms();
}
