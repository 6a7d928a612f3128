#pragma once

#include <array>

namespace vosk {

// Which part of the sidebar's thread list shows, as picked above the list.
enum class ThreadListFilter { all, chats, projects };

// Every filter in the order the picker offers them.
inline constexpr std::array allThreadListFilters{ThreadListFilter::all, ThreadListFilter::chats,
                                                 ThreadListFilter::projects};

} // namespace vosk
