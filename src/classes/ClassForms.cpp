#include "classes/ClassForms.h"

#include "classes/frmClassSubjectTeacher.h"
#include "classes/frmClassSubjectTeacherTransfer.h"
#include "classes/frmMasClassSectionEntry.h"
#include "screenkit/ChildForms.h"

void RegisterClassForms()
{
    RegisterForm(
        QStringLiteral("frmMasClassSectionEntry"), [] { return new frmMasClassSectionEntry; });
    RegisterForm(
        QStringLiteral("frmClassSubjectTeacher"), [] { return new frmClassSubjectTeacher; });
    RegisterForm(QStringLiteral("frmClassSubjectTeacherTransfer"),
        [] { return new frmClassSubjectTeacherTransfer; });
}
