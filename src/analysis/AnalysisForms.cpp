#include "analysis/AnalysisForms.h"

#include "common/ChildForms.h"

void RegisterAnalysisForms()
{
}
