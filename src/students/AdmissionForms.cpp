#include "students/AdmissionForms.h"

#include "screenkit/ChildForms.h"
#include "students/frmMasStudentAdmissionEntry.h"
#include "students/frmMasStudentAdmissionSearch.h"
#include "students/frmMasStudentRelievingMaster.h"
#include "students/frmMasStudentRelievingSearch.h"
#include "students/frmPromotionEntry.h"

void RegisterAdmissionForms()
{
    RegisterForm(QStringLiteral("frmMasStudentAdmissionEntry"),
        [] { return new frmMasStudentAdmissionEntry; });
    RegisterForm(QStringLiteral("frmMasStudentAdmissionSearch"),
        [] { return new frmMasStudentAdmissionSearch; });
    RegisterForm(QStringLiteral("frmMasStudentRelievingMaster"),
        [] { return new frmMasStudentRelievingMaster; });
    RegisterForm(QStringLiteral("frmMasStudentRelievingSearch"),
        [] { return new frmMasStudentRelievingSearch; });
    RegisterForm(QStringLiteral("frmPromotionEntry"), [] { return new frmPromotionEntry; });
}
