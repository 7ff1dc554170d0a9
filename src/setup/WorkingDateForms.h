#pragma once

namespace setup {

// Registers the working-date calendar, the working-date change and the options screens.
void RegisterWorkingDateForms();

} // namespace setup
