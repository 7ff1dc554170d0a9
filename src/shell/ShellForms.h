#pragma once

namespace shell {

// Registers the screens of the application shell (help, about, ...).
void RegisterShellForms();

} // namespace shell
