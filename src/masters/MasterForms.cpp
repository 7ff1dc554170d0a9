/*
 * Registers eight master screens with screenkit's form registry, each under its class name as a
 * string and paired with a lambda that constructs a new instance of that class whenever it is
 * called. The strings and the classes built are the same in each pair, so a lookup by a screen's
 * class name gets a factory for that screen.
 */
#include "masters/MasterForms.h"

#include "masters/frmMasBloodGroupMaster.h"
#include "masters/frmMasCityMaster.h"
#include "masters/frmMasStateMaster.h"
#include "masters/frmSalutationMaster.h"
#include "masters/frmSubjectMaster.h"
#include "masters/frmTeacherMaster.h"
#include "masters/frmTeacherSearch.h"
#include "masters/frmexamnamemaster.h"
#include "screenkit/ChildForms.h"

namespace masters {

// The registrations are independent of one another, so their order does not matter and a new
// master screen needs only one more pair here with its name spelled as its class.
void RegisterMasterForms()
{
    screenkit::RegisterForm(
        QStringLiteral("frmMasStateMaster"), [] { return new frmMasStateMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmMasCityMaster"), [] { return new frmMasCityMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmexamnamemaster"), [] { return new frmexamnamemaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmSubjectMaster"), [] { return new frmSubjectMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmMasBloodGroupMaster"), [] { return new frmMasBloodGroupMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmSalutationMaster"), [] { return new frmSalutationMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmTeacherMaster"), [] { return new frmTeacherMaster; });
    screenkit::RegisterForm(
        QStringLiteral("frmTeacherSearch"), [] { return new frmTeacherSearch; });
}

} // namespace masters
