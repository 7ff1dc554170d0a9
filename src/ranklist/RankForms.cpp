#include "ranklist/RankForms.h"

#include "common/ChildForms.h"

void RegisterRankForms()
{
}
