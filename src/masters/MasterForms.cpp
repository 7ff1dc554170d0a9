#include "masters/MasterForms.h"

#include "common/ChildForms.h"

void RegisterMasterForms()
{
}
