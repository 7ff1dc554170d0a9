/*
 * Registers five analysis screens with the screenkit form registry, each under its object name and
 * paired with a lambda that creates a new instance of that screen when called.
 */
#include "analysis/AnalysisForms.h"

#include "analysis/frmStudentExamAvgChart.h"
#include "analysis/frmclassdivisionsubjectavg.h"
#include "analysis/frmdivisionsubjectexamavg.h"
#include "analysis/frmstudentexamavg.h"
#include "analysis/frmstudentyearlyexamavg.h"
#include "screenkit/ChildForms.h"

namespace analysis {

void RegisterAnalysisForms()
{
    // The name string is the key a form is looked up by; AnalysisScreen::showChart asks for
    // frmStudentExamAvgChart under this same name.
    screenkit::RegisterForm(
        QStringLiteral("frmstudentexamavg"), [] { return new frmstudentexamavg; });
    screenkit::RegisterForm(
        QStringLiteral("frmstudentyearlyexamavg"), [] { return new frmstudentyearlyexamavg; });
    screenkit::RegisterForm(QStringLiteral("frmclassdivisionsubjectavg"),
        [] { return new frmclassdivisionsubjectavg; });
    screenkit::RegisterForm(
        QStringLiteral("frmdivisionsubjectexamavg"), [] { return new frmdivisionsubjectexamavg; });
    screenkit::RegisterForm(
        QStringLiteral("frmStudentExamAvgChart"), [] { return new frmStudentExamAvgChart; });
}

} // namespace analysis
