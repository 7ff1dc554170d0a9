#include "reports/ReportForms.h"

#include "common/ChildForms.h"

void RegisterReportForms()
{
}
