/*
 * Builds a seccomp filter as a compiled program in an anonymous memory file.
 * makeSandboxSyscallFilter starts from a context that allows calls by default, addDenials puts the
 * EPERM rules into it, and exportProgram writes it out. A step that fails fills the shared failure
 * text and ends the work, leaving the program invalid.
 */
#include "Shell/SandboxSyscallFilter.h"

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace vosk::ShellSessions {

namespace {

// Lets unique_ptr release the libseccomp context on every return path; the exported program does
// not depend on it.
struct FilterContextRelease {
    void operator()(scmp_filter_ctx context) const { seccomp_release(context); }
};
using FilterContext = std::unique_ptr<void, FilterContextRelease>;

QString systemError(const char* step, int code)
{
    return QStringLiteral("%1 failed (%2)").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(code)));
}

// libseccomp answers -errno.
bool addDenial(scmp_filter_ctx context, int syscall, std::optional<int> socketDomain, QString& failure)
{
    // With a domain, the rule matches only when the call's first argument equals it; without one,
    // it matches every use of the call.
    const int result = socketDomain
        ? seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), syscall, 1, SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(*socketDomain)))
        : seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), syscall, 0);
    if (result != 0)
        failure = systemError("seccomp_rule_add", -result);
    return result == 0;
}

bool addDenials(scmp_filter_ctx context, bool networkAllowed, QString& failure)
{
    if (!addDenial(context, SCMP_SYS(io_uring_setup), std::nullopt, failure))
        return false;
    if (networkAllowed)
        return true;
    // One rule per domain, since each compares for equality; other domains keep the default
    // action.
    for (const int domain : {AF_UNIX, AF_INET, AF_INET6}) {
        if (!addDenial(context, SCMP_SYS(socket), domain, failure))
            return false;
    }
    return true;
}

duzudevi::FileDescriptor exportProgram(scmp_filter_ctx context, QString& failure)
{
    // The descriptor closes on exec, so a started program gets it only through a duplicate or a
    // cleared flag.
    duzudevi::FileDescriptor program(::memfd_create("tarnwick-sandbox-filter", MFD_CLOEXEC));
    if (!program.isValid()) {
        failure = systemError("memfd_create", errno);
        return {};
    }
    if (const int result = seccomp_export_bpf(context, program.get()); result != 0) {
        failure = systemError("seccomp_export_bpf", -result);
        return {};
    }
    // The export leaves the offset at the end, where a reader would find nothing.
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
