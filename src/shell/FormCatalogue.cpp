#include "shell/FormCatalogue.h"

#include "masters/MasterForms.h"
#include "shell/ShellForms.h"

void RegisterAllForms()
{
    RegisterShellForms();
    RegisterMasterForms();
}
