#include "security/SecurityForms.h"

#include "common/ChildForms.h"

void RegisterSecurityForms()
{
}
