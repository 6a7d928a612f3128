#include "Shell/SandboxFixture.h"

#include <gtest/gtest.h>

using namespace tests;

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
families = [("unix", 1, 1), ("inet", 2, 1), ("inet6", 10, 1), ("netlink", 16, 3), ("alg", 38, 5), ("unknown", 63, 1)]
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
    for (const char* family : {"unix", "inet", "inet6", "netlink", "alg", "unknown"}) {
        for (const char* bits : {"0", "1", "ffffffff"}) {
            // Offline only netlink passes, and only as the plain number;
            // with the network every family but Unix sockets does.
            const bool passes = networkAllowed ? qstrcmp(family, "unix") != 0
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
    // A datagram pair could send to any datagram socket of the host by its path.
    const QString script = QStringLiteral(R"(/usr/bin/python3 -c '
import socket
for name, kind in (("stream", socket.SOCK_STREAM), ("seqpacket", socket.SOCK_SEQPACKET), ("datagram", socket.SOCK_DGRAM),
                   ("datagram-cloexec", socket.SOCK_DGRAM | socket.SOCK_CLOEXEC)):
    try:
        socket.socketpair(socket.AF_UNIX, kind)
        print(name + "=made")
    except OSError as error:
        print(name + "=" + error.strerror)
')");
    for (const bool networkAllowed : {false, true}) {
        const SandboxTestRun result = run(script, networkAllowed);

        EXPECT_EQ(result.output.toStdString(), "stream=made\nseqpacket=made\ndatagram=Operation not permitted\n"
                                               "datagram-cloexec=Operation not permitted\n")
            << networkAllowed;
    }
}

INSTANTIATE_TEST_SUITE_P(Users, SandboxSyscallFilterTest, ::testing::Values(SandboxUser::current, SandboxUser::nobody),
                         sandboxUserName);

} // namespace
