/*
 * Defines RegisterRankForms, whose empty body registers no screens.
 */
#include "ranks/RankForms.h"

#include "common/ChildForms.h"

void RegisterRankForms()
{
}
