#include "analysis/AnalysisForms.h"

#include "analysis/frmStudentExamAvgChart.h"
#include "analysis/frmclassdivisionsubjectavg.h"
#include "analysis/frmdivisionsubjectexamavg.h"
#include "analysis/frmstudentexamavg.h"
#include "analysis/frmstudentyearlyexamavg.h"
#include "screenkit/ChildForms.h"

void RegisterAnalysisForms()
{
    RegisterForm(QStringLiteral("frmstudentexamavg"), [] { return new frmstudentexamavg; });
    RegisterForm(
        QStringLiteral("frmstudentyearlyexamavg"), [] { return new frmstudentyearlyexamavg; });
    RegisterForm(QStringLiteral("frmclassdivisionsubjectavg"),
        [] { return new frmclassdivisionsubjectavg; });
    RegisterForm(
        QStringLiteral("frmdivisionsubjectexamavg"), [] { return new frmdivisionsubjectexamavg; });
    RegisterForm(
        QStringLiteral("frmStudentExamAvgChart"), [] { return new frmStudentExamAvgChart; });
}
