/*
 * Walks the control messages of a received message and copies the descriptors out of each
 * SCM_RIGHTS one, passing over the others.
 */
#include "Foundation/ReceivedDescriptors.h"

#include <cstring>

namespace duzudevi {

std::vector<int> takeReceivedDescriptors(msghdr& message)
{
    std::vector<int> descriptors;
    for (cmsghdr* control = CMSG_FIRSTHDR(&message); control; control = CMSG_NXTHDR(&message, control)) {
        if (control->cmsg_level != SOL_SOCKET || control->cmsg_type != SCM_RIGHTS)
            continue;
        // The length counts the header too: where CMSG_LEN(0) is 16, a cmsg_len of 24 leaves 8
        // bytes, two descriptors.
        const size_t count = (control->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t index = 0; index < count; ++index) {
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(control) + index * sizeof(int), sizeof(int));
            descriptors.push_back(descriptor);
        }
    }
    return descriptors;
}

} // namespace duzudevi
