// Runs a program under ptrace and kills it (SIGKILL) just before its Nth
// call that changes a file, counted over all its threads in the order the
// calls reach the kernel:
//
//   tarnwick-changing-call-killer <N> <program> [arguments...]
//
// N = 0 never kills. Counting starts at the program's first write to its
// standard output (the "ready" the tests' children print just before their
// operation), so that what the program does to set itself up is left out;
// that write itself is not counted. Programs it starts are followed only so
// that they run (they inherit the filter below, under which a traced call
// fails without a tracer): their calls are never counted, and it waits for
// them to end too.
//
// A changing call is one that can change what is on disk: an open for
// writing, creating or truncating (outside /dev and /proc); a write, sync,
// truncation, allocation, mode or owner change on a descriptor of a regular
// file or folder; and every rename, link, unlink, folder creation or
// removal, symbolic link, truncation by path, mode or owner change by path.
// A kill at the syscall's entry means the call never runs.
//
// The kernel stops the program only at the syscalls that may count: a
// seccomp filter, installed just before the program starts, hands those to
// the tracer and lets every other call run without a stop. A call made under
// another architecture's numbering stops too, and is judged by its number as
// any other.
//
// Once every traced thread has ended it writes one line to its standard
// output, after what the program wrote there: "changing calls: <count>",
// the calls the program made (without the one it was killed before). It
// exits with the program's exit code, or 128 + the signal that ended it.
//
// strace's own injection counts each syscall apart and each thread apart,
// which is why the tests have a tracer of their own.
//
// With TARNWICK_LINKS_UNSUPPORTED=1 in its environment, every hard link
// from one name to another that the program or a program it starts makes
// fails with EPERM, as on FAT or exFAT (their folders have no link
// operation); those calls change nothing and are not counted. A link that
// gives an unnamed temporary file (O_TMPFILE) its name is let through: no
// such file is made on those file systems, and it is how Qt's saves publish
// the app's own state files, which lie on another one.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Arguments = decltype(__ptrace_syscall_info::seccomp.args);

// What a syscall's arguments must show for it to count.
enum class Check {
    always,
    // The flags argument asks to write, create or truncate; the path argument
    // is outside /dev and /proc.
    openFlags,
    // openat2: the flags sit at the start of the structure its third argument points to.
    openHowFlags,
    // The descriptor argument refers to a regular file or a folder.
    fileDescriptor,
};

struct ChangingCall {
    long number;
    Check check;
    // Which argument holds the descriptor, path or flags the check reads.
    int descriptorOrPath;
    int flags;
};

// clang-format off
const ChangingCall changingCalls[] = {
#ifdef SYS_open
    {SYS_open, Check::openFlags, 0, 1},
    {SYS_creat, Check::always, 0, 0},
    {SYS_rename, Check::always, 0, 0},
    {SYS_link, Check::always, 0, 0},
    {SYS_unlink, Check::always, 0, 0},
    {SYS_mkdir, Check::always, 0, 0},
    {SYS_rmdir, Check::always, 0, 0},
    {SYS_symlink, Check::always, 0, 0},
    {SYS_chmod, Check::always, 0, 0},
    {SYS_chown, Check::always, 0, 0},
    {SYS_lchown, Check::always, 0, 0},
    {SYS_mknod, Check::always, 0, 0},
#endif
    {SYS_openat, Check::openFlags, 1, 2},
    {SYS_openat2, Check::openHowFlags, 1, 2},
    {SYS_write, Check::fileDescriptor, 0, 0},
    {SYS_writev, Check::fileDescriptor, 0, 0},
    {SYS_pwrite64, Check::fileDescriptor, 0, 0},
    {SYS_pwritev, Check::fileDescriptor, 0, 0},
    {SYS_pwritev2, Check::fileDescriptor, 0, 0},
    {SYS_fsync, Check::fileDescriptor, 0, 0},
    {SYS_fdatasync, Check::fileDescriptor, 0, 0},
    {SYS_sync_file_range, Check::fileDescriptor, 0, 0},
    {SYS_ftruncate, Check::fileDescriptor, 0, 0},
    {SYS_fallocate, Check::fileDescriptor, 0, 0},
    {SYS_fchmod, Check::fileDescriptor, 0, 0},
    {SYS_fchown, Check::fileDescriptor, 0, 0},
    {SYS_copy_file_range, Check::fileDescriptor, 2, 0},
    {SYS_sendfile, Check::fileDescriptor, 0, 0},
    {SYS_renameat, Check::always, 0, 0},
    {SYS_renameat2, Check::always, 0, 0},
    {SYS_linkat, Check::always, 0, 0},
    {SYS_unlinkat, Check::always, 0, 0},
    {SYS_mkdirat, Check::always, 0, 0},
    {SYS_symlinkat, Check::always, 0, 0},
    {SYS_truncate, Check::always, 0, 0},
    {SYS_fchmodat, Check::always, 0, 0},
    {SYS_fchownat, Check::always, 0, 0},
    {SYS_mknodat, Check::always, 0, 0},
};
// clang-format on

#if defined(__x86_64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_AARCH64;
#endif

constexpr std::size_t changingCallCount = std::size(changingCalls);
// A filter's jump reaches at most 255 instructions on.
static_assert(changingCallCount < 256);

sock_filter filterStatement(std::uint16_t code, std::uint32_t value)
{
    return {code, 0, 0, value};
}

sock_filter jumpIfEqual(std::uint32_t value, std::uint8_t skipWhenEqual, std::uint8_t skipOtherwise)
{
    return {BPF_JMP | BPF_JEQ | BPF_K, skipWhenEqual, skipOtherwise, value};
}

bool linksUnsupported()
{
    const char* setting = std::getenv("TARNWICK_LINKS_UNSUPPORTED");
    return setting && std::strcmp(setting, "1") == 0;
}

// Stops at each syscall that may be a changing call, and at every call of
// another architecture; lets all others run, but fails the links when
// linksUnsupported.
std::vector<sock_filter> changingCallFilter()
{
    std::vector<sock_filter> filter{
        filterStatement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jumpIfEqual(nativeArchitecture, 1, 0),
        filterStatement(BPF_RET | BPF_K, SECCOMP_RET_TRACE),
        filterStatement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    if (linksUnsupported()) {
        const sock_filter failWithEperm = filterStatement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM);
#ifdef SYS_link
        filter.push_back(jumpIfEqual(SYS_link, 0, 1));
        filter.push_back(failWithEperm);
#endif
        // linkat without flags; with AT_EMPTY_PATH or AT_SYMLINK_FOLLOW it names an unnamed file.
        filter.push_back(jumpIfEqual(SYS_linkat, 0, 4));
        filter.push_back(filterStatement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])));
        filter.push_back(jumpIfEqual(0, 0, 1));
        filter.push_back(failWithEperm);
        filter.push_back(filterStatement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    }
    // A match skips the comparisons after it and the allow, to the trace at the end.
    for (std::size_t index = 0; index < changingCallCount; ++index)
        filter.push_back(jumpIfEqual(static_cast<std::uint32_t>(changingCalls[index].number),
            static_cast<std::uint8_t>(changingCallCount - index), 0));
    filter.push_back(filterStatement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(filterStatement(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    return filter;
}

const ChangingCall* changingCall(long number)
{
    for (const ChangingCall& call : changingCalls)
        if (call.number == number)
            return &call;
    return nullptr;
}

bool readsFromTracee(pid_t thread, unsigned long long address, void* into, size_t size)
{
    iovec local{into, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return ::process_vm_readv(thread, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// The start of the path at the address; enough to see where it lies.
std::string pathPrefix(pid_t thread, unsigned long long address)
{
    char prefix[8] = {};
    if (!readsFromTracee(thread, address, prefix, sizeof prefix - 1))
        return {};
    return std::string(prefix, ::strnlen(prefix, sizeof prefix - 1));
}

bool isDevicePath(const std::string& prefix)
{
    return prefix.rfind("/dev/", 0) == 0 || prefix.rfind("/proc/", 0) == 0;
}

bool opensForChanging(unsigned long long flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

bool isFileOrFolder(pid_t thread, unsigned long long descriptor)
{
    const std::string link = "/proc/" + std::to_string(thread) + "/fd/" + std::to_string(static_cast<int>(descriptor));
    struct stat status {};
    if (::stat(link.c_str(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

bool changesAFile(pid_t thread, const ChangingCall& call, const Arguments& arguments)
{
    switch (call.check) {
    case Check::always:
        return true;
    case Check::openFlags:
        return opensForChanging(arguments[call.flags])
            && !isDevicePath(pathPrefix(thread, arguments[call.descriptorOrPath]));
    case Check::openHowFlags: {
        unsigned long long flags = 0;
        if (!readsFromTracee(thread, arguments[call.flags], &flags, sizeof flags))
            return true;
        return opensForChanging(flags) && !isDevicePath(pathPrefix(thread, arguments[call.descriptorOrPath]));
    }
    case Check::fileDescriptor:
        return isFileOrFolder(thread, arguments[call.descriptorOrPath]);
    }
    return true;
}

struct Tracer {
    pid_t program = 0;
    long killAt = 0;
    bool started = false;
    bool killed = false;
    long counted = 0;
    int exitStatus = 0;
    // The threads that stopped before; a new one's first stop is the SIGSTOP every new tracee starts with.
    std::set<pid_t> seen;

    // The thread is one of the program's own, not of a program it started:
    // only then does the program's task folder list it.
    bool isProgramThread(pid_t thread) const
    {
        const std::string task = "/proc/" + std::to_string(program) + "/task/" + std::to_string(thread);
        return ::access(task.c_str(), F_OK) == 0;
    }

    // At a syscall's entry: counts it, and kills the program before it when it is the one.
    void enter(pid_t thread, const __ptrace_syscall_info& info)
    {
        if (killed || !isProgramThread(thread))
            return;
        if (!started) {
            started = info.seccomp.nr == SYS_write && info.seccomp.args[0] == STDOUT_FILENO;
            return;
        }
        const ChangingCall* call = changingCall(static_cast<long>(info.seccomp.nr));
        if (!call || !changesAFile(thread, *call, info.seccomp.args))
            return;
        if (counted + 1 == killAt) {
            ::kill(program, SIGKILL);
            killed = true;
            return;
        }
        ++counted;
    }

    // The filter stopped the thread at the entry of a syscall that may count.
    void atFilterStop(pid_t thread)
    {
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) > 0 && info.op == PTRACE_SYSCALL_INFO_SECCOMP)
            enter(thread, info);
    }

    // Resumes the thread up to its next stop, handing on a signal meant for
    // the program. The stops at a new thread or process, and at an exec, stop
    // with SIGTRAP, which is the tracer's own.
    void resume(pid_t thread, int status)
    {
        int signal = 0;
        const int stopSignal = WSTOPSIG(status);
        const bool firstStop = seen.insert(thread).second;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8)))
            atFilterStop(thread);
        else if (stopSignal != SIGTRAP && !(firstStop && stopSignal == SIGSTOP))
            signal = stopSignal;
        ::ptrace(PTRACE_CONT, thread, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }

    void run()
    {
        for (;;) {
            int status = 0;
            const pid_t thread = ::waitpid(-1, &status, __WALL);
            if (thread < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                seen.erase(thread);
                if (thread == program)
                    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                continue;
            }
            if (WIFSTOPPED(status))
                resume(thread, status);
        }
    }
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "tarnwick-changing-call-killer: %s: %s\n", what, std::strerror(errno));
    std::exit(125);
}

// In the forked child, before the program runs: without the tracer's exit handlers.
[[noreturn]] void failBeforeProgram(const char* what, const char* program)
{
    std::fprintf(stderr, "tarnwick-changing-call-killer: %s %s: %s\n", what, program, std::strerror(errno));
    ::_exit(125);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tarnwick-changing-call-killer <N> <program> [arguments...]\n");
        return 125;
    }
    Tracer tracer;
    tracer.killAt = std::strtol(argv[1], nullptr, 10);
    std::vector<sock_filter> filter = changingCallFilter();
    const sock_fprog filterProgram{static_cast<unsigned short>(filter.size()), filter.data()};
    const pid_t program = ::fork();
    if (program < 0)
        fail("fork");
    if (program == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filterProgram) != 0)
            failBeforeProgram("cannot filter the calls of", argv[2]);
        // Stopped here, it starts the program only once the tracer follows
        // the filter's stops, so that even a failed exec's message gets out.
        ::raise(SIGSTOP);
        ::execv(argv[2], argv + 2);
        failBeforeProgram("cannot run", argv[2]);
    }
    tracer.program = program;
    tracer.seen.insert(program);
    int status = 0;
    if (::waitpid(program, &status, 0) != program || !WIFSTOPPED(status))
        fail("start");
    const long options = PTRACE_O_TRACESECCOMP | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK
        | PTRACE_O_EXITKILL;
    if (::ptrace(PTRACE_SETOPTIONS, program, nullptr, reinterpret_cast<void*>(options)) != 0)
        fail("ptrace");
    // Its exec stops it once more, with SIGTRAP.
    ::ptrace(PTRACE_CONT, program, nullptr, nullptr);
    tracer.run();
    std::printf("changing calls: %ld\n", tracer.counted);
    return tracer.exitStatus;
}
