/*
 * Defines RegisterAverageForms; its body is empty, so calling it does nothing.
 */
#include "averages/AverageForms.h"

#include "common/ChildForms.h"

void RegisterAverageForms()
{
}
