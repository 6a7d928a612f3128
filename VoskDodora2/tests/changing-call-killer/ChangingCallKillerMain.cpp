// Runs a program under ptrace and kills it (SIGKILL) just before its Nth
// call that changes a file, counted over all its threads in the order the
// calls reach the kernel:
//
//   tarnwick-changing-call-killer <N> <program> [arguments...]
//
// N = 0 never kills. Counting starts at the program's first write to its
// standard output (the "ready" the tests' children print just before their
// operation), so that what the program does to set itself up is left out;
// that write itself is not counted. Programs it starts are not followed.
//
// A changing call is one that can change what is on disk: an open for
// writing, creating or truncating (outside /dev and /proc); a write, sync,
// truncation, allocation, mode or owner change on a descriptor of a regular
// file or folder; and every rename, link, unlink, folder creation or
// removal, symbolic link, truncation by path, mode or owner change by path.
// A kill at the syscall's entry means the call never runs.
//
// Once every traced thread has ended it writes one line to its standard
// output, after what the program wrote there: "changing calls: <count>",
// the calls the program made (without the one it was killed before). It
// exits with the program's exit code, or 128 + the signal that ended it.
//
// strace's own injection counts each syscall apart and each thread apart,
// which is why the tests have a tracer of their own.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Arguments = decltype(__ptrace_syscall_info::entry.args);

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

    // At a syscall's entry: counts it, and kills the program before it when it is the one.
    void enter(pid_t thread, const __ptrace_syscall_info& info)
    {
        if (killed)
            return;
        if (!started) {
            started = info.entry.nr == SYS_write && info.entry.args[0] == STDOUT_FILENO;
            return;
        }
        const ChangingCall* call = changingCall(static_cast<long>(info.entry.nr));
        if (!call || !changesAFile(thread, *call, info.entry.args))
            return;
        if (counted + 1 == killAt) {
            ::kill(program, SIGKILL);
            killed = true;
            return;
        }
        ++counted;
    }

    void atSyscallStop(pid_t thread)
    {
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) > 0 && info.op == PTRACE_SYSCALL_INFO_ENTRY)
            enter(thread, info);
    }

    // Resumes the thread to its next syscall stop, handing on a signal meant for the program.
    void resume(pid_t thread, int status)
    {
        int signal = 0;
        const int stopSignal = WSTOPSIG(status);
        const bool firstStop = seen.insert(thread).second;
        if (stopSignal == (SIGTRAP | 0x80))
            atSyscallStop(thread);
        else if (stopSignal != SIGTRAP && !(firstStop && stopSignal == SIGSTOP))
            signal = stopSignal;
        ::ptrace(PTRACE_SYSCALL, thread, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tarnwick-changing-call-killer <N> <program> [arguments...]\n");
        return 125;
    }
    Tracer tracer;
    tracer.killAt = std::strtol(argv[1], nullptr, 10);
    const pid_t program = ::fork();
    if (program < 0)
        fail("fork");
    if (program == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execv(argv[2], argv + 2);
        std::fprintf(stderr, "tarnwick-changing-call-killer: cannot run %s: %s\n", argv[2], std::strerror(errno));
        ::_exit(125);
    }
    tracer.program = program;
    tracer.seen.insert(program);
    int status = 0;
    // The program stops with SIGTRAP once its exec is done.
    if (::waitpid(program, &status, 0) != program || !WIFSTOPPED(status))
        fail("start");
    if (::ptrace(PTRACE_SETOPTIONS, program, nullptr,
                 reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL)))
        != 0)
        fail("ptrace");
    ::ptrace(PTRACE_SYSCALL, program, nullptr, nullptr);
    tracer.run();
    std::printf("changing calls: %ld\n", tracer.counted);
    return tracer.exitStatus;
}
