#pragma once

// Registers the class and division entry and the subject allotment screens.
void RegisterClassForms();
