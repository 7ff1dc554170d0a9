/*
 * Maps each of the two screen names to a factory that makes a new instance of that screen, so
 * screenkit can create either one by name.
 */
#include "averagelists/AverageForms.h"

#include "averagelists/frmstudentslistabove.h"
#include "averagelists/frmstudentslistbelow.h"
#include "screenkit/ChildForms.h"

namespace averagelists {

void RegisterAverageForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmstudentslistbelow"), [] { return new frmstudentslistbelow; });
    screenkit::RegisterForm(
        QStringLiteral("frmstudentslistabove"), [] { return new frmstudentslistabove; });
}

} // namespace averagelists
