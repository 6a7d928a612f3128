#pragma once

namespace duzudevi {

// How a chat's model reads its transcript when it is made: at once, or on a
// thread of its own while a screen already shows the chat's head.
enum class HistoryRead { atOnce, inBackground };

} // namespace duzudevi
