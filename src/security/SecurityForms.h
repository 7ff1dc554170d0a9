#pragma once

namespace security {

// Registers the user and privilege screens.
void RegisterSecurityForms();

} // namespace security
