#pragma once

#include "platform/SingleInstance.h"
#include "shell/EndProgram.h"
#include "shell/frmStartLogin.h"
#include "shell/mdiScorelens.h"

#include <QCoreApplication>
#include <QString>

// Closes the login and main windows a test started as the program does, and
// gives back the end-of-program handler and the single-instance key it set.
inline void closeProgramWindows()
{
    delete shell::frmStartLogin::current();
    delete shell::mdiScorelens::loaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::SetEndProgramHandler({});
    platform::releaseSingleInstance();
    platform::setSingleInstanceKey(QString());
}
