#pragma once

#include "Screens/Sidebar/ThreadListEdge.h"

namespace vosk {

// Where the sidebar's greeting, list and empty text stand, in pixels from the
// top of the sidebar, worked out from its height and insets. The greeting
// fills a band at the top; the list starts 47 % of the way down and may
// scroll up until it covers the greeting, leaving its bottle's foot showing.
struct SidebarGeometry {
    struct Input {
        double height = 0;
        double safeAreaTop = 0;
        double safeAreaBottom = 0;
        // The last top inset the sidebar saw; the larger of it and the safe area counts.
        double threadsTopInset = 0;
        double greetingLineHeight = 0;
        bool isRegularWidth = true;
    };

    double fullHeight = 0;
    double topInset = 0;
    // The greeting's height.
    double band = 0;
    double bottle = 0;
    double restFoot = 0;
    double coveredFoot = 0;
    // Where the list's frame starts; rows above it are hidden.
    double listTop = 0;
    ThreadListEdge edge;
    // Where the list's first row rests, and the empty text stands.
    double listStart = 0;
    // How far the list scrolls to cover the greeting fully; at least 1.
    double coverDistance = 1;

    static SidebarGeometry of(const Input& input);

    // The room above the list's first row, inside the list.
    double listTopOffset() const { return listStart - listTop; }

    bool operator==(const SidebarGeometry&) const = default;
};

} // namespace vosk
