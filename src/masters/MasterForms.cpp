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

void RegisterMasterForms()
{
    RegisterForm(QStringLiteral("frmMasStateMaster"), [] { return new frmMasStateMaster; });
    RegisterForm(QStringLiteral("frmMasCityMaster"), [] { return new frmMasCityMaster; });
    RegisterForm(QStringLiteral("frmexamnamemaster"), [] { return new frmexamnamemaster; });
    RegisterForm(QStringLiteral("frmSubjectMaster"), [] { return new frmSubjectMaster; });
    RegisterForm(
        QStringLiteral("frmMasBloodGroupMaster"), [] { return new frmMasBloodGroupMaster; });
    RegisterForm(QStringLiteral("frmSalutationMaster"), [] { return new frmSalutationMaster; });
    RegisterForm(QStringLiteral("frmTeacherMaster"), [] { return new frmTeacherMaster; });
    RegisterForm(QStringLiteral("frmTeacherSearch"), [] { return new frmTeacherSearch; });
}
