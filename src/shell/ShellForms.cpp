#include "shell/ShellForms.h"

#include "common/ChildForms.h"

void RegisterShellForms()
{
}
