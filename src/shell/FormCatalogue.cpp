/*
 * Gathers the screen registrations of every module into one call. Each Register…Forms function
 * adds its own module's screens to the screen registry under their form names.
 */
#include "shell/FormCatalogue.h"

#include "analysis/AnalysisForms.h"
#include "averagelists/AverageForms.h"
#include "classes/ClassForms.h"
#include "marks/MarkForms.h"
#include "masters/MasterForms.h"
#include "ranklist/RankForms.h"
#include "reports/ReportForms.h"
#include "restore/RestoreForms.h"
#include "security/SecurityForms.h"
#include "setup/SetupForms.h"
#include "setup/WorkingDateForms.h"
#include "shell/ShellForms.h"
#include "students/AdmissionForms.h"
#include "students/StudentForms.h"

namespace shell {

// This must run before any screen is opened by its form name, since the screens are only reachable
// through these registrations.
void RegisterAllForms()
{
    RegisterShellForms();
    masters::RegisterMasterForms();
    setup::RegisterSetupForms();
    setup::RegisterWorkingDateForms();
    classes::RegisterClassForms();
    students::RegisterStudentForms();
    students::RegisterAdmissionForms();
    security::RegisterSecurityForms();
    restore::RegisterRestoreForms();
    marks::RegisterMarkForms();
    ranklist::RegisterRankForms();
    reports::RegisterReportForms();
    analysis::RegisterAnalysisForms();
    averagelists::RegisterAverageForms();
}

} // namespace shell
