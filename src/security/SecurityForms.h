#pragma once

namespace security {

// Registers the user, privilege and backup screens.
void RegisterSecurityForms();

} // namespace security
