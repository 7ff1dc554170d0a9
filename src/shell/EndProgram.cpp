/*
 * Sends every program ending either to the test handler, when one is set, or to the event loop's
 * exit, and records the code for main() to read.
 */
#include "shell/EndProgram.h"

#include <QCoreApplication>

namespace shell {

namespace {

EndProgramHandler &handler()
{
    static EndProgramHandler h;
    return h;
}

bool g_requested = false;
int g_exitCode = 0;

} // namespace

void EndProgram(int exitCode)
{
    // With a handler set nothing is recorded, so EndProgramRequested() stays false and no event
    // loop is told to quit.
    if (handler()) {
        handler()(exitCode);
        return;
    }
    g_requested = true;
    g_exitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

bool EndProgramRequested()
{
    return g_requested;
}

int EndProgramExitCode()
{
    return g_exitCode;
}

void SetEndProgramHandler(EndProgramHandler h)
{
    handler() = std::move(h);
}

} // namespace shell
