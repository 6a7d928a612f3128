#pragma once

class QCoreApplication;

namespace vosk::ShellSessions {

// Ends every process the application started when it quits: on aboutToQuit,
// and on SIGTERM, SIGINT and SIGHUP, which become a quit (Qt would otherwise
// die at once and leave every background server running).
void installQuitHandling(QCoreApplication& application);

} // namespace vosk::ShellSessions
