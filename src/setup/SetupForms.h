#pragma once

namespace setup {

// Registers the school, academic-year and year-change screens.
void RegisterSetupForms();

} // namespace setup
