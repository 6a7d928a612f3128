#pragma once

namespace testsupport {

// Runs every chosen test of the program; its result is main's. Call it once
// the program's application object exists: coroutines, sockets and timers
// need an event loop. Many tests share one process, so settings go to a file
// of this run's own, never the person's real one.
int runAllTests(int& argc, char** argv);

} // namespace testsupport
