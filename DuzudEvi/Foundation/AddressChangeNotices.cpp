/*
 * Listens on a netlink route socket and reports only whether something changed, not what. The
 * constructor opens the socket, and take() empties its queue without reading the notices'
 * contents.
 */
#include "Foundation/AddressChangeNotices.h"

#include <cerrno>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace duzudevi {

namespace {

FileDescriptor openNotices()
{
    FileDescriptor notices(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
    if (!notices.isValid())
        return notices;
    sockaddr_nl groups{};
    groups.nl_family = AF_NETLINK;
    // Routes too: a `local` route brings its whole prefix to this computer.
    groups.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    // A socket outside the groups would hear nothing, so a failed bind counts as not open, and
    // take() then answers true each time.
    if (::bind(notices.get(), reinterpret_cast<const sockaddr*>(&groups), sizeof groups) != 0)
        return FileDescriptor();
    return notices;
}

} // namespace

AddressChangeNotices::AddressChangeNotices()
    : m_socket(openNotices())
{
}

bool AddressChangeNotices::take()
{
    if (!isOpen())
        return true;
    bool took = false;
    char notice[4096];
    for (;;) {
        // A notice longer than the buffer is cut short, which does no harm as only its arrival
        // counts.
        const ssize_t received = ::recv(m_socket.get(), notice, sizeof notice, MSG_DONTWAIT);
        if (received > 0 || (received < 0 && errno == ENOBUFS))
            took = true;
        else if (received < 0 && errno == EINTR)
            continue;
        else
            return took;
    }
}

} // namespace duzudevi
