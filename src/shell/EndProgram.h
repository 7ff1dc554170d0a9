#pragma once

#include <functional>

namespace shell {

// Every way the program ends goes through here, so that a test can put a
// recorder in its place. The program's own ending quits the event loop; when
// the loop is not running yet (the start-up check), main() asks
// EndProgramRequested() instead.
void EndProgram(int exitCode = 0);

bool EndProgramRequested();
int EndProgramExitCode();

using EndProgramHandler = std::function<void(int exitCode)>;
void SetEndProgramHandler(EndProgramHandler handler); // empty restores the program's

} // namespace shell
