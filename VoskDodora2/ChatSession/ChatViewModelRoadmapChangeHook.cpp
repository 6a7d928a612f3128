#include "ChatSession/ChatViewModel.h"

namespace vosk {

// The roadmap's change card of a turn comes with the roadmap progress of the
// turn; until then an answer records no roadmap change.
void ChatViewModel::recordRoadmapChange(duzudevi::Date)
{
}

} // namespace vosk
