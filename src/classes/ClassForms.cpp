/*
 * Registers the class section entry, subject allotment and allotment transfer screens with the
 * screen kit, each under its form name with a factory that builds a new form on every call.
 */
#include "classes/ClassForms.h"

#include "classes/frmClassSubjectTeacher.h"
#include "classes/frmClassSubjectTeacherTransfer.h"
#include "classes/frmMasClassSectionEntry.h"
#include "screenkit/ChildForms.h"

namespace classes {

void RegisterClassForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmMasClassSectionEntry"), [] { return new frmMasClassSectionEntry; });
    screenkit::RegisterForm(
        QStringLiteral("frmClassSubjectTeacher"), [] { return new frmClassSubjectTeacher; });
    screenkit::RegisterForm(QStringLiteral("frmClassSubjectTeacherTransfer"),
        [] { return new frmClassSubjectTeacherTransfer; });
}

} // namespace classes
