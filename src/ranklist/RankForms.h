#pragma once

// Registers the rank list preparation screen.
void RegisterRankForms();
