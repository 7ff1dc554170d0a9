#include "analysis/AnalysisForms.h"

#include "analysis/frmStudentExamAvgChart.h"
#include "analysis/frmdivisionsubjectexamavg.h"
#include "analysis/frmstudentexamavg.h"
#include "common/ChildForms.h"

void RegisterAnalysisForms()
{
    RegisterForm(QStringLiteral("frmstudentexamavg"), [] { return new frmstudentexamavg; });
    RegisterForm(QStringLiteral("frmdivisionsubjectexamavg"),
                 [] { return new frmdivisionsubjectexamavg; });
    RegisterForm(QStringLiteral("frmStudentExamAvgChart"),
                 [] { return new frmStudentExamAvgChart; });
}
