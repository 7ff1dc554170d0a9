#pragma once

namespace shell {

// Registers every screen of the program with the screen registry, by its form
// name. Menu items named mnu<FormName> open the screen <FormName>.
void RegisterAllForms();

} // namespace shell
