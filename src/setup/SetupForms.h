#pragma once

// Registers the school, academic-year and year-change screens.
void RegisterSetupForms();
