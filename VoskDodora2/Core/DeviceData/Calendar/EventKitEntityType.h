#pragma once

namespace vosk {

// The kinds of calendar item access is asked for: events of calendars, or
// tasks of task lists.
enum class EventKitEntityType { event, reminder };

} // namespace vosk
