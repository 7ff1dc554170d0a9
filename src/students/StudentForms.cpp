#include "students/StudentForms.h"

#include "common/ChildForms.h"

void RegisterStudentForms()
{
}
