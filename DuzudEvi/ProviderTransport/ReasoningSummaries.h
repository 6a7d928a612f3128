#pragma once

namespace duzudevi::ReasoningSummaries {

// Whether Responses requests leave out the reasoning summary. Switched on
// once in the process, when the endpoint refuses summaries, and never off
// again; it is not stored. Safe from any thread.
bool disabled();
void disable();

// Back to the state at launch; for tests.
void resetForTesting();

} // namespace duzudevi::ReasoningSummaries
