#include "setup/SetupScreens.h"

#include "common/ChildForms.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"

namespace setup {

bool OpenExclusively(ChildForm *form, const QString &refusal)
{
    if (CheckOtherFormsOpen(form)) {
        form->Unload();
        RefreshBackground();
        MsgBox(refusal);
        return false;
    }
    DisableMainMenus();
    gblnExclusiveScreenOpen = true;
    return true;
}

void CloseExclusively(bool opened)
{
    gblnExclusiveScreenOpen = false;
    if (opened)
        EnableMainMenus();
}

} // namespace setup
