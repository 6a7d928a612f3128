#pragma once

#include <QString>

namespace vosk {

// Where a script runs in a page: in the page's own world, beside its globals,
// or in an isolated world that shares the page's document but none of its
// globals, so the page cannot change what the script sees or hook its answer.
enum class WebPageWorld { main, isolated };

// A script the engine runs at the start of every document in the main frame.
struct WebPageUserScript {
    // Unique among a page's scripts.
    QString name;
    QString source;
    WebPageWorld world = WebPageWorld::main;

    bool operator==(const WebPageUserScript&) const = default;
};

} // namespace vosk
