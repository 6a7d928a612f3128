#pragma once

#include <sys/socket.h>

#include <vector>

namespace duzudevi {

// The descriptors a received message carried (SCM_RIGHTS), in their order;
// the caller owns them from here on.
std::vector<int> takeReceivedDescriptors(msghdr& message);

} // namespace duzudevi
