#include "classes/ClassForms.h"

#include "common/ChildForms.h"

void RegisterClassForms()
{
}
