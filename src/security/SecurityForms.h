#pragma once

// Registers the user, privilege and backup screens.
void RegisterSecurityForms();
