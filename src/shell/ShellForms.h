#pragma once

// Registers the screens of the application shell (help, about, ...).
void RegisterShellForms();
