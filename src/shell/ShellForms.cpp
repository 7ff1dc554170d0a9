#include "shell/ShellForms.h"

#include "screenkit/ChildForms.h"
#include "shell/AboutUs.h"
#include "shell/frmHelp.h"

namespace shell {

void RegisterShellForms()
{
    screenkit::RegisterForm(QStringLiteral("frmHelp"), []() -> QWidget * {
        // A help database that cannot be read has been reported; the screen
        // does not open.
        auto *help = new frmHelp;
        if (!help->isLoaded()) {
            delete help;
            return nullptr;
        }
        return help;
    });
    screenkit::RegisterForm(QStringLiteral("AboutUs"), [] { return new AboutUs; });
}

} // namespace shell
