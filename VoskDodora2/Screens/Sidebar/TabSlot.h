#pragma once

#include "Views/Controls/HomeTab.h"

#include <QHashFunctions>

namespace vosk {

// A slot of the sidebar's tab bar: one of the two tabs, or New Chat, which
// acts as a button and is never the selection. New Chat equals only itself
// and never hashes like a tab.
struct TabSlot {
    enum class Kind { tab, newChat };

    Kind kind = Kind::tab;
    // Only for a tab.
    HomeTab tab = HomeTab::threads;

    static TabSlot of(HomeTab tab) { return {Kind::tab, tab}; }
    static TabSlot newChat() { return {Kind::newChat, HomeTab::threads}; }

    friend bool operator==(const TabSlot& left, const TabSlot& right)
    {
        return left.kind == right.kind && (left.kind == Kind::newChat || left.tab == right.tab);
    }
};

// New Chat hashes the number 1 alone; a tab the number 0, then its position.
size_t qHash(const TabSlot& slot, size_t seed = 0) noexcept;

} // namespace vosk
