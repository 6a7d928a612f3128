#pragma once

#include <memory>

namespace duzudevi {

class ChatStore;
class ProjectLocations;

// The shared state a store or manager works with, handed to its constructor
// rather than reached through a process-wide instance, so that tests (and
// two windows) can give each one its own. The launch sequence fills it from
// the app's instances. Stores added later take this and grow it with what
// they share, instead of adding a singleton.
struct StoreContext {
    std::shared_ptr<ProjectLocations> projectLocations;
    // Must outlive everything made with this context.
    ChatStore& chats;
};

} // namespace duzudevi
