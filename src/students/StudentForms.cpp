/*
 * Registers the four student screens with screenkit under their class names, each with a factory
 * lambda that builds a new instance whenever it is called. Registering creates no form itself.
 */
#include "students/StudentForms.h"

#include "screenkit/ChildForms.h"
#include "students/frmMasOptionalAdmissionNoChange.h"
#include "students/frmMasStudentMaster.h"
#include "students/frmMasStudentMasterSearch.h"
#include "students/frmStudentList.h"

namespace students {

void RegisterStudentForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmMasStudentMaster"), [] { return new frmMasStudentMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmMasStudentMasterSearch"), [] { return new frmMasStudentMasterSearch; });
    screenkit::RegisterForm(QStringLiteral("frmMasOptionalAdmissionNoChange"),
        [] { return new frmMasOptionalAdmissionNoChange; });
    screenkit::RegisterForm(QStringLiteral("frmStudentList"), [] { return new frmStudentList; });
}

} // namespace students
