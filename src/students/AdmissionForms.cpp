#include "students/AdmissionForms.h"

#include "common/ChildForms.h"

void RegisterAdmissionForms()
{
}
