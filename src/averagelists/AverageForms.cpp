#include "averagelists/AverageForms.h"

#include "common/ChildForms.h"

void RegisterAverageForms()
{
}
