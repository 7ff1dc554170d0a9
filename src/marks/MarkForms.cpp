#include "marks/MarkForms.h"

#include "marks/frmClassRankSetup.h"
#include "marks/frmClassRankTransferSetup.h"
#include "marks/frmexammarkentry.h"
#include "screenkit/ChildForms.h"

void RegisterMarkForms()
{
    RegisterForm(QStringLiteral("frmexammarkentry"), [] { return new frmexammarkentry; });
    RegisterForm(QStringLiteral("frmClassRankSetup"), [] { return new frmClassRankSetup; });
    RegisterForm(
        QStringLiteral("frmClassRankTransferSetup"), [] { return new frmClassRankTransferSetup; });
}
