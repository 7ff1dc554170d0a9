#include "setup/SetupForms.h"

#include "common/ChildForms.h"

void RegisterSetupForms()
{
}
