#pragma once

#include "Foundation/WebAddressPolicy.h"

namespace testsupport {

// The address policy under which a server on 127.0.0.1 stands for one on the
// internet: hosts are written as addresses, and every other address is
// judged as in use (127.0.0.2 is this computer).
duzudevi::WebAddressPolicy loopbackStandsForPublic();

} // namespace testsupport
