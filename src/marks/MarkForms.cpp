/*
 * Registers the mark entry, grade band setup and grade band copy screens with screenkit by name,
 * each with a factory that makes a new instance on every call.
 */
#include "marks/MarkForms.h"

#include "marks/frmClassRankSetup.h"
#include "marks/frmClassRankTransferSetup.h"
#include "marks/frmexammarkentry.h"
#include "screenkit/ChildForms.h"

namespace marks {

void RegisterMarkForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmexammarkentry"), [] { return new frmexammarkentry; });
    screenkit::RegisterForm(
        QStringLiteral("frmClassRankSetup"), [] { return new frmClassRankSetup; });
    screenkit::RegisterForm(
        QStringLiteral("frmClassRankTransferSetup"), [] { return new frmClassRankTransferSetup; });
}

} // namespace marks
