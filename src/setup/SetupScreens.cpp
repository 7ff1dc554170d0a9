/*
 * Shared opening rules for setup screens: exclusive opening, which locks the menus, and
 * registration results turned into a Registration.
 */
#include "setup/SetupScreens.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ChildForms.h"
#include "setup/ScreenStatusStore.h"

namespace setup {

bool OpenExclusively(screenkit::ChildForm *form, const QString &refusal)
{
    // The form is unloaded and the background redrawn before the refusal appears.
    if (screenkit::CheckOtherFormsOpen(form)) {
        form->Unload();
        screenkit::RefreshBackground();
        platform::MsgBox(refusal);
        return false;
    }
    screenkit::DisableMainMenus();
    common::gblnExclusiveScreenOpen = true;
    return true;
}

void CloseExclusively(bool opened)
{
    // The flag is cleared even if the screen never opened; only a screen that locked the menus
    // unlocks them.
    common::gblnExclusiveScreenOpen = false;
    if (opened)
        screenkit::EnableMainMenus();
}

Registration RegisterScreen(const QString &key)
{
    const common::DbResult result = ClaimScreen(key);
    if (result)
        return Registration::Registered;
    // An engine refusal is read as another holder; other failures show their message.
    if (result.isEngineRefusal())
        return Registration::TakenByOther;
    platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return Registration::Failed;
}

bool UnregisterScreen(const QString &key)
{
    const common::DbResult result = ReleaseScreen(key);
    if (result)
        return true;
    platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return false;
}

} // namespace setup
