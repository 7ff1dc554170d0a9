#include "setup/WorkingDateForms.h"

#include "common/ChildForms.h"

void RegisterWorkingDateForms()
{
}
