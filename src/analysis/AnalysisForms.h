#pragma once

namespace analysis {

// Registers the mark comparison and subject average screens and their chart window.
void RegisterAnalysisForms();

} // namespace analysis
