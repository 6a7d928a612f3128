/*
 * Opens, writes and reads AF_UNIX sockets that keep message boundaries, so one send matches one
 * receive and no length prefix is needed. Connecting and listening both turn the path into a
 * socket address first and give back a plain descriptor that the caller must close. Descriptors
 * travel beside the bytes as SCM_RIGHTS control data. Failures come back as values, with errno
 * kept for the calls that open a socket.
 */
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include "Foundation/ReceivedDescriptors.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace riduzudidoduravavi::SeqPacketSocket {

namespace {

// A frame of 1 MiB must fit, with room for its header and descriptors.
constexpr int bufferBytes = 2 * 1024 * 1024 + 65536;

// The address of a socket's path. A path longer than an address holds is
// reached through a descriptor of its folder, whose /proc name is short.
class SocketPathAddress {
public:
    // On Linux sun_path holds 108 bytes, one of them for the closing zero: a path of 107 bytes is
    // copied directly, one of 108 goes through its folder, as in /proc/self/fd/7/name. The object
    // must outlive the bind or connect that uses the address, since that name works only while the
    // folder stays open.
    explicit SocketPathAddress(const QString& path)
    {
        const QByteArray bytes = path.toLocal8Bit();
        if (bytes.isEmpty() || bytes.size() < qsizetype(sizeof m_address.sun_path)) {
            m_valid = fill(bytes);
            return;
        }
        const QFileInfo info(path);
        m_folder = ::open(info.path().toLocal8Bit().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folder >= 0)
            m_valid = fill(QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_folder) + '/' + info.fileName().toLocal8Bit());
    }
    ~SocketPathAddress()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    SocketPathAddress(const SocketPathAddress&) = delete;
    SocketPathAddress& operator=(const SocketPathAddress&) = delete;

    bool valid() const { return m_valid; }
    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    const char* path() const { return m_address.sun_path; }

private:
    bool fill(const QByteArray& bytes)
    {
        // This also catches a file name too long to fit even behind the /proc prefix. errno is set
        // by hand because no system call has failed here.
        if (bytes.isEmpty() || bytes.size() >= qsizetype(sizeof m_address.sun_path)) {
            errno = bytes.isEmpty() ? ENOENT : ENAMETOOLONG;
            return false;
        }
        m_address.sun_family = AF_UNIX;
        // The closing zero comes from m_address being zeroed at the start and the copy being
        // shorter than the field.
        std::memcpy(m_address.sun_path, bytes.constData(), size_t(bytes.size()));
        return true;
    }

    sockaddr_un m_address{};
    int m_folder = -1;
    bool m_valid = false;
};

// Closes a descriptor without losing the errno of the failure before.
void closeKeepingError(int descriptor)
{
    const int failure = errno;
    ::close(descriptor);
    errno = failure;
}

} // namespace

void enlargeBuffers(int descriptor)
{
    // Best effort: the system's ceiling may be lower, and then large frames fail to send.
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
}

namespace {

int connectWithFlags(const QString& path, int flags)
{
    const SocketPathAddress address(path);
    if (!address.valid())
        return -1;
    const int descriptor = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | flags, 0);
    if (descriptor < 0)
        return -1;
    enlargeBuffers(descriptor);
    if (::connect(descriptor, address.address(), sizeof(sockaddr_un)) != 0) {
        closeKeepingError(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

int connectTo(const QString& path)
{
    return connectWithFlags(path, 0);
}

int connectWithoutWaiting(const QString& path)
{
    return connectWithFlags(path, SOCK_NONBLOCK);
}

int listenAt(const QString& path)
{
    const SocketPathAddress address(path);
    if (!address.valid())
        return -1;
    const int descriptor = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    ::unlink(address.path());
    // bind fails with EADDRINUSE while a file is at the path, hence the unlink before it. Both use
    // the same address, so a long path reaches the same file.
    if (::bind(descriptor, address.address(), sizeof(sockaddr_un)) != 0 || ::listen(descriptor, 64) != 0) {
        closeKeepingError(descriptor);
        return -1;
    }
    return descriptor;
}

// The descriptors stay the caller's: the kernel gives the peer duplicates. An empty datagram
// counts as sent here, but receive() reports it as the peer's end.
bool send(int descriptor, const QByteArray& bytes, const std::vector<int>& descriptors)
{
    iovec part{const_cast<char*>(bytes.constData()), size_t(bytes.size())};
    std::vector<char> control(descriptors.empty() ? 0 : CMSG_SPACE(sizeof(int) * descriptors.size()));
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (!descriptors.empty()) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        // CMSG_LEN leaves out the trailing padding that CMSG_SPACE includes. For three descriptors
        // on a 64-bit system that is 28 bytes against 32; the larger figure here would announce a
        // fourth descriptor.
        header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
        std::memcpy(CMSG_DATA(header), descriptors.data(), sizeof(int) * descriptors.size());
    }
    ssize_t sent = 0;
    do {
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE, which ends
        // the process by default.
        sent = ::sendmsg(descriptor, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == bytes.size();
}

Received receive(int descriptor, qsizetype limit, int maximumDescriptors)
{
    Received received;
    // The spare byte shows an oversized datagram. With a limit of 4, five bytes give a count of 5,
    // and six give 5 with MSG_TRUNC set; both are refused.
    QByteArray buffer(limit + 1, Qt::Uninitialized);
    iovec part{buffer.data(), size_t(buffer.size())};
    std::vector<char> control(CMSG_SPACE(sizeof(int) * size_t(maximumDescriptors)));
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ssize_t count = 0;
    do {
        count = ::recvmsg(descriptor, &message, MSG_CMSG_CLOEXEC);
    } while (count < 0 && errno == EINTR);
    // The outcome is still the default, ended, so a failed read looks to the caller like the
    // peer's end.
    if (count < 0)
        return received;
    received.descriptors = duzudevi::takeReceivedDescriptors(message);
    // An empty datagram ends the connection as its end of file does, but the
    // descriptors it may carry are this process's now.
    const bool empty = count == 0;
    if (empty || count > limit || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
        for (const int each : received.descriptors)
            ::close(each);
        received.descriptors.clear();
        if (!empty)
            received.outcome = Received::Outcome::oversized;
        return received;
    }
    buffer.truncate(qsizetype(count));
    received.bytes = std::move(buffer);
    received.outcome = Received::Outcome::datagram;
    return received;
}

} // namespace riduzudidoduravavi::SeqPacketSocket
