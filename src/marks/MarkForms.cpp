#include "marks/MarkForms.h"

#include "common/ChildForms.h"

void RegisterMarkForms()
{
}
