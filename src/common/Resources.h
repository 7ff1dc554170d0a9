#pragma once

namespace common {

// Registers the resources compiled into the core library (the schema texts
// and the pictures). A static library's resources are not registered on
// their own; every reader calls this first. Safe to call more than once.
void InitScorelensResources();

} // namespace common
