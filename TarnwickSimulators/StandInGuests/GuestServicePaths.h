#pragma once

#include <QString>

namespace standinguests {

// Where a stand-in device's guests live: the bootstrap folder in which each
// service is a socket named as the service, the journal, and the control
// socket through which tests script the guests.
struct GuestServicePaths {
    QString bootstrapFolder;
    QString journalFile;
    QString controlSocket;
};

} // namespace standinguests
