#include "Core/Shell/SandboxFixture.h"

#include <gtest/gtest.h>

using namespace shelltests;

namespace {

// Python that calls socket() through the raw system call for each family,
// with each set of upper bits, and prints "family/bits=refused" when the
// filter answered EPERM, "family/bits=passed" for anything else (a socket, or
// the kernel's own refusal of a family it does not offer).
const QString socketFamilyScript = QStringLiteral(R"(/usr/bin/python3 -c '
import ctypes, errno, os, platform
libc = ctypes.CDLL(None, use_errno=True)
libc.syscall.restype = ctypes.c_long
number = {"x86_64": 41, "aarch64": 198}[platform.machine()]
families = [("unix", 1, 1), ("inet", 2, 1), ("inet6", 10, 1), ("netlink", 16, 3), ("alg", 38, 5), ("vsock", 40, 1),
            ("unknown", 63, 1)]
for name, family, kind in families:
    for bits in (0, 1 << 32, 0xffffffff << 32):
        ctypes.set_errno(0)
        result = libc.syscall(ctypes.c_long(number), ctypes.c_long(family | bits), ctypes.c_long(kind), ctypes.c_long(0))
        refused = result < 0 and ctypes.get_errno() == errno.EPERM
        if result >= 0:
            os.close(result)
        print("%s/%x=%s" % (name, bits >> 32, "refused" if refused else "passed"))
')");

QString expectedFamilies(bool networkAllowed)
{
    QString expected;
    for (const char* family : {"unix", "inet", "inet6", "netlink", "alg", "vsock", "unknown"}) {
        for (const char* bits : {"0", "1", "ffffffff"}) {
            // Offline only netlink passes, and only as the plain number;
            // with the network every family but Unix and vsock sockets does.
            const bool passes = networkAllowed ? qstrcmp(family, "unix") != 0 && qstrcmp(family, "vsock") != 0
                                               : qstrcmp(family, "netlink") == 0 && qstrcmp(bits, "0") == 0;
            expected += QStringLiteral("%1/%2=%3\n").arg(family, bits, passes ? "passed" : "refused");
        }
    }
    return expected;
}

class SandboxSyscallFilterTest : public SandboxUserTest { };

TEST_P(SandboxSyscallFilterTest, SocketFamiliesPassOnlyAsAllowedWhateverTheUpperBits)
{
    for (const bool networkAllowed : {false, true}) {
        const SandboxTestRun result = run(socketFamilyScript, networkAllowed);

        EXPECT_TRUE(result.started);
        EXPECT_EQ(result.output.toStdString(), expectedFamilies(networkAllowed).toStdString()) << networkAllowed;
    }
}

TEST_P(SandboxSyscallFilterTest, TheKeyringCallsAreRefusedInBothModes)
{
    // keyctl(KEYCTL_GET_KEYRING_ID, session keyring), add_key of a user key
    // to the process keyring, request_key of a user key.
    const QString script = QStringLiteral(R"(/usr/bin/python3 -c '
import ctypes, os, platform
libc = ctypes.CDLL(None, use_errno=True)
libc.syscall.restype = ctypes.c_long
add_key, request_key, keyctl = {"x86_64": (248, 249, 250), "aarch64": (217, 218, 219)}[platform.machine()]
def report(name, *arguments):
    ctypes.set_errno(0)
    result = libc.syscall(*[ctypes.c_long(a) if isinstance(a, int) else ctypes.c_char_p(a) for a in arguments])
    print(name + "=" + ("done" if result >= 0 else os.strerror(ctypes.get_errno())))
report("keyctl", keyctl, 0, -3, 0)
report("add_key", add_key, b"user", b"tarnwick", b"secret", 6, -2)
report("request_key", request_key, b"user", b"tarnwick", None, 0)
')");
    for (const bool networkAllowed : {false, true}) {
        const SandboxTestRun result = run(script, networkAllowed);

        EXPECT_EQ(result.output.toStdString(),
                  "keyctl=Operation not permitted\nadd_key=Operation not permitted\nrequest_key=Operation not permitted\n")
            << networkAllowed;
    }
}

TEST_P(SandboxSyscallFilterTest, OnlyConnectedSocketPairsAreMadeInBothModes)
{
    // A datagram pair (and a raw one, which Unix sockets make a datagram
    // pair) could send to any datagram socket of the host by its path. The
    // pair is made through the raw system call, so that upper bits reach the
    // filter as given; the kernel reads the type as 32 bits and its low four
    // as the kind. "refused" is the filter's EPERM, any other failure the
    // kernel's own name for it.
    const QString script = QStringLiteral(R"(/usr/bin/python3 -c '
import ctypes, errno, os, platform, socket
libc = ctypes.CDLL(None, use_errno=True)
libc.syscall.restype = ctypes.c_long
number = {"x86_64": 53, "aarch64": 199}[platform.machine()]
flags = socket.SOCK_NONBLOCK | socket.SOCK_CLOEXEC
for name, kind in (("stream", 1), ("seqpacket", 5), ("stream-flags", 1 | flags), ("stream-upper", 1 | 1 << 32),
                   ("datagram", 2), ("datagram-cloexec", 2 | socket.SOCK_CLOEXEC), ("raw", 3),
                   ("raw-upper", 3 | 1 << 32), ("rdm", 4), ("packet", 10), ("unknown", 15), ("none", 0)):
    pair = (ctypes.c_int * 2)()
    ctypes.set_errno(0)
    result = libc.syscall(ctypes.c_long(number), ctypes.c_long(socket.AF_UNIX), ctypes.c_long(kind), ctypes.c_long(0), pair)
    if result == 0:
        os.close(pair[0])
        os.close(pair[1])
    error = ctypes.get_errno()
    print(name + "=" + ("made" if result == 0 else "refused" if error == errno.EPERM else errno.errorcode[error]))
')");
    for (const bool networkAllowed : {false, true}) {
        const SandboxTestRun result = run(script, networkAllowed);

        EXPECT_EQ(result.output.toStdString(),
                  "stream=made\nseqpacket=made\nstream-flags=made\nstream-upper=made\ndatagram=refused\n"
                  "datagram-cloexec=refused\nraw=refused\nraw-upper=refused\nrdm=refused\npacket=refused\n"
                  "unknown=refused\nnone=refused\n")
            << networkAllowed;
    }
}

INSTANTIATE_TEST_SUITE_P(Users, SandboxSyscallFilterTest, ::testing::Values(SandboxUser::current, SandboxUser::nobody),
                         sandboxUserName);

} // namespace
