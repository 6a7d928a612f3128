#include "Core/Shell/SandboxSyscallFilter.h"

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace vosk::ShellSessions {

namespace {

struct FilterContextRelease {
    void operator()(scmp_filter_ctx context) const { seccomp_release(context); }
};
using FilterContext = std::unique_ptr<void, FilterContextRelease>;

QString systemError(const char* step, int code)
{
    return QStringLiteral("%1 failed (%2)").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(code)));
}

// libseccomp answers -errno.
bool succeeded(int result, QString& failure)
{
    if (result != 0)
        failure = systemError("seccomp_rule_add", -result);
    return result == 0;
}

bool addDenial(scmp_filter_ctx context, int syscall, QString& failure)
{
    return succeeded(seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), syscall, 0), failure);
}

// The kernel reads socket()'s family from the argument's low 32 bits: a rule
// that refuses chosen families by equality lets AF_UNIX with an upper bit set
// pass. Refusing every value but the one allowed family, all 64 bits
// compared, leaves no upper bits to hide a family in.
bool addSocketFamilyAllowance(scmp_filter_ctx context, int allowedFamily, QString& failure)
{
    return succeeded(seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(socket), 1,
                                      scmp_arg_cmp{0, SCMP_CMP_NE, scmp_datum_t(allowedFamily), 0}),
                     failure);
}

// A Unix socket would reach any server of the host: a terminal multiplexer
// or an SSH master that runs commands outside, a container engine, the X
// server by its abstract name. A vsock socket reaches the hypervisor and the
// machine's virtual machines past any network namespace. The low 32 bits are
// compared, as the kernel reads them.
bool addSocketFamilyDenial(scmp_filter_ctx context, int family, QString& failure)
{
    return succeeded(seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(socket), 1,
                                      SCMP_A0_64(SCMP_CMP_MASKED_EQ, 0xffffffffULL, scmp_datum_t(family))),
                     failure);
}

// The kernel's SOCK_TYPE_MASK: the low four bits of a type name its kind,
// the rest are flags (SOCK_NONBLOCK, SOCK_CLOEXEC) or ignored upper bits.
constexpr scmp_datum_t socketKindMask = 0xf;

// A connected pair stays private, but a datagram one (a raw Unix pair is
// one too) can send to any datagram socket of the host by its path. Every
// kind but stream and seqpacket is refused, one rule per kind, so that a
// kind the kernel adds later is refused as well.
bool addSocketPairKindAllowance(scmp_filter_ctx context, QString& failure)
{
    for (scmp_datum_t kind = 0; kind <= socketKindMask; ++kind) {
        if (kind == SOCK_STREAM || kind == SOCK_SEQPACKET)
            continue;
        if (!succeeded(seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(socketpair), 1,
                                        SCMP_A1_64(SCMP_CMP_MASKED_EQ, socketKindMask, kind)),
                       failure))
            return false;
    }
    return true;
}

bool addDenials(scmp_filter_ctx context, bool networkAllowed, QString& failure)
{
    for (const int syscall : {SCMP_SYS(io_uring_setup), SCMP_SYS(keyctl), SCMP_SYS(add_key), SCMP_SYS(request_key)}) {
        if (!addDenial(context, syscall, failure))
            return false;
    }
    if (!addSocketPairKindAllowance(context, failure))
        return false;
    if (networkAllowed)
        return addSocketFamilyDenial(context, AF_UNIX, failure) && addSocketFamilyDenial(context, AF_VSOCK, failure);
    // Netlink tells a program its interfaces and addresses; nothing of the
    // host answers on it in the command's own network namespace.
    return addSocketFamilyAllowance(context, AF_NETLINK, failure);
}

duzudevi::FileDescriptor exportProgram(scmp_filter_ctx context, QString& failure)
{
    duzudevi::FileDescriptor program(::memfd_create("tarnwick-sandbox-filter", MFD_CLOEXEC));
    if (!program.isValid()) {
        failure = systemError("memfd_create", errno);
        return {};
    }
    if (const int result = seccomp_export_bpf(context, program.get()); result != 0) {
        failure = systemError("seccomp_export_bpf", -result);
        return {};
    }
    if (::lseek(program.get(), 0, SEEK_SET) != 0) {
        failure = systemError("lseek", errno);
        return {};
    }
    return program;
}

} // namespace

SandboxSyscallFilter makeSandboxSyscallFilter(bool networkAllowed)
{
    SandboxSyscallFilter filter;
    const FilterContext context(seccomp_init(SCMP_ACT_ALLOW));
    if (!context) {
        filter.failure = QStringLiteral("seccomp_init failed");
        return filter;
    }
    if (addDenials(context.get(), networkAllowed, filter.failure))
        filter.program = exportProgram(context.get(), filter.failure);
    return filter;
}

} // namespace vosk::ShellSessions
