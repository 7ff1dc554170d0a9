#pragma once

namespace ranklist {

// Registers the rank list preparation screen.
void RegisterRankForms();

} // namespace ranklist
