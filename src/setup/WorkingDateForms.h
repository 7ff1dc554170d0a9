#pragma once

// Registers the working-date calendar, the working-date change and the options screens.
void RegisterWorkingDateForms();
