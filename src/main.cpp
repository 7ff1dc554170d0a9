#include "common/Resources.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scorelens"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // The program ends only through its own ways out, never because the
    // last window was hidden between the start-up screens.
    QApplication::setQuitOnLastWindowClosed(false);
    common::InitScorelensResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/resources/icon.png")));
    shell::RegisterAllForms();

    shell::frmSplash splash;
    if (!splash.Form_Load())
        return shell::EndProgramExitCode();
    splash.show();
    if (shell::EndProgramRequested())
        return shell::EndProgramExitCode();
    return app.exec();
}
