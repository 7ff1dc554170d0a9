#include "averagelists/AverageForms.h"

#include "averagelists/frmstudentslistabove.h"
#include "averagelists/frmstudentslistbelow.h"
#include "screenkit/ChildForms.h"

void RegisterAverageForms()
{
    RegisterForm(QStringLiteral("frmstudentslistbelow"), [] { return new frmstudentslistbelow; });
    RegisterForm(QStringLiteral("frmstudentslistabove"), [] { return new frmstudentslistabove; });
}
