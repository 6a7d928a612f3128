#pragma once

namespace duzudevi {

// Calls queued to the application object that it never ran are destroyed
// when the application ends, inside Qt's clean-up of its thread's events,
// which holds that event list's lock. A dropped call that owns the last
// share of a FirstOutcome fails it there, which posts to its waiter and
// waits for that same lock for ever: the program hangs at its end. Called
// before such a call is queued, this has the ending application drop its
// unrun calls first, where the lock is free. Any thread; cheap after the
// first call of each application.
void dropUnrunQueuedCallsBeforeTheApplicationEnds();

} // namespace duzudevi
