#include "students/StudentForms.h"

#include "screenkit/ChildForms.h"
#include "students/frmMasOptionalAdmissionNoChange.h"
#include "students/frmMasStudentMaster.h"
#include "students/frmMasStudentMasterSearch.h"
#include "students/frmStudentList.h"

void RegisterStudentForms()
{
    RegisterForm(QStringLiteral("frmMasStudentMaster"), [] { return new frmMasStudentMaster; });
    RegisterForm(
        QStringLiteral("frmMasStudentMasterSearch"), [] { return new frmMasStudentMasterSearch; });
    RegisterForm(QStringLiteral("frmMasOptionalAdmissionNoChange"),
        [] { return new frmMasOptionalAdmissionNoChange; });
    RegisterForm(QStringLiteral("frmStudentList"), [] { return new frmStudentList; });
}
