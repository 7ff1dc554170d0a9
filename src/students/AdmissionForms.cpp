/*
 * Registers five student screens (admission entry and search, relieving master and search,
 * promotion entry) with screenkit's form registry, each under a name paired with a lambda that
 * builds a new instance of that screen whenever it is called. The function keeps no state of its
 * own.
 */
#include "students/AdmissionForms.h"

#include "screenkit/ChildForms.h"
#include "students/frmMasStudentAdmissionEntry.h"
#include "students/frmMasStudentAdmissionSearch.h"
#include "students/frmMasStudentRelievingMaster.h"
#include "students/frmMasStudentRelievingSearch.h"
#include "students/frmPromotionEntry.h"

namespace students {

void RegisterAdmissionForms()
{
    // Each registered name is spelled exactly as the class its lambda builds.
    screenkit::RegisterForm(QStringLiteral("frmMasStudentAdmissionEntry"),
        [] { return new frmMasStudentAdmissionEntry; });
    screenkit::RegisterForm(QStringLiteral("frmMasStudentAdmissionSearch"),
        [] { return new frmMasStudentAdmissionSearch; });
    screenkit::RegisterForm(QStringLiteral("frmMasStudentRelievingMaster"),
        [] { return new frmMasStudentRelievingMaster; });
    screenkit::RegisterForm(QStringLiteral("frmMasStudentRelievingSearch"),
        [] { return new frmMasStudentRelievingSearch; });
    screenkit::RegisterForm(
        QStringLiteral("frmPromotionEntry"), [] { return new frmPromotionEntry; });
}

} // namespace students
