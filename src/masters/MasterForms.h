#pragma once

namespace masters {

// Registers the reference master screens.
void RegisterMasterForms();

} // namespace masters
