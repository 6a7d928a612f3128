/*
 * Implements a file container by turning each request into a closure over the root item and
 * running it on the container's own serial queue. The closures resolve container paths through the
 * root's file(), which refuses paths that lead outside, and then act on the resulting items. File
 * system failures come back as container errors that name the operation and the paths. Tailing
 * uses the queue only to find the host path; the tail process itself is launched after that work
 * has finished.
 */
#include "RADurerirEdad/Containers/ContainedRoot.h"

#include "RADurerirEdad/Containers/FileContainerError.h"
#include "RADurerirEdad/Containers/HostFile.h"
#include "RADurerirEdad/Containers/MappedHostFile.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"
#include "RADurerirEdad/Text/LastPathComponent.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>

namespace radureriredad {

using RootFile = std::shared_ptr<const ContainedFile>;

namespace {

// Runs an item operation, wrapping a failure of the file system (not one of
// the container's own errors) with the operation's sentence.
template<class Operation, class Wrap>
void wrapped(Operation operation, Wrap wrap)
{
    // FileContainerError derives from UserFacingError, so its handler has to stand first;
    // otherwise a precise error such as pathOutsideContainer would be wrapped in a general
    // sentence. Exceptions of other types pass through untouched.
    try {
        operation();
    } catch (const FileContainerError&) {
        throw;
    } catch (const duzudevi::UserFacingError& error) {
        throw wrap(error.message());
    }
}

// The work of each operation, made outside the coroutines (GCC 12 mishandles
// lambdas that capture a coroutine's locals).
std::function<void()> copyIntoWork(RootFile root, QString hostPath, QString containerPath)
{
    // The root is captured by shared pointer and the paths by value, so queued work stays valid
    // even if the container goes away first. The other work makers rely on the same.
    return [root, hostPath, containerPath] {
        const RootFile destination = root->file(containerPath);
        if (!destination->fileExists().exists)
            destination->createDirectory();
        // containerPath names the folder to copy into, not the new item: copying /tmp/a.txt to
        // "docs" creates "docs/a.txt".
        const RootFile target = destination->file(lastPathComponent(hostPath));
        try {
            // Clears an older item of the same name. Failure is ignored because usually nothing is
            // there; if an old item does remain, HostFile::populate refuses the existing target
            // and that error is reported.
            target->removeItem();
        } catch (const duzudevi::UserFacingError&) {
        }
        wrapped([&] { target->populate(hostPath); },
                [&](const QString& underlying) { return FileContainerError::copyIntoContainerFailed(hostPath, containerPath, underlying); });
    };
}

std::function<QString()> copyOutWork(RootFile root, QString containerPath, QString hostPath)
{
    return [root, containerPath, hostPath] {
        const RootFile source = root->file(containerPath);
        // Checked first so that a missing source gets its own error before anything is created on
        // the host.
        const ContainedFile::Existence existence = source->fileExists();
        if (!existence.exists)
            throw FileContainerError::sourceDoesNotExist(source->description());
        QString destination = hostPath;
        // A file is placed inside hostPath under its own name, while a folder becomes hostPath
        // itself. With hostPath /tmp/out, the file "logs/a.txt" lands at /tmp/out/a.txt, but the
        // folder "logs" lands at /tmp/out and replaces whatever was there.
        if (!existence.isDirectory) {
            if (!QDir().mkpath(hostPath))
                throw FileContainerError::temporaryDirectoryCreationFailed(QStringLiteral("The folder ") + hostPath + QStringLiteral(" could not be made."));
            destination = hostPath + u'/' + lastPathComponent(containerPath);
        }
        wrapped([&] { source->populateHostPath(destination); },
                [&](const QString& underlying) { return FileContainerError::copyOutOfContainerFailed(source->description(), destination, underlying); });
        // The path as requested, so for a file this is the folder that holds the copy, not the
        // copy.
        return hostPath;
    };
}

std::function<QString()> hostPathWork(RootFile root, QString containerPath)
{
    return [root, containerPath] {
        const RootFile item = root->file(containerPath);
        const std::optional<QString> hostPath = item->pathOnHostFileSystem();
        // Tailing needs a real path to give to the tail program, so an item without one ends here.
        if (!hostPath)
            throw FileContainerError::notOnLocalFilesystem(item->description());
        return *hostPath;
    };
}

std::function<void()> createDirectoryWork(RootFile root, QString containerPath)
{
    return [root, containerPath] {
        const RootFile folder = root->file(containerPath);
        wrapped([&] { folder->createDirectory(); },
                [&](const QString& underlying) { return FileContainerError::directoryCreationFailed(folder->description(), underlying); });
    };
}

std::function<void()> moveWork(RootFile root, QString from, QString to)
{
    return [root, from, to] {
        const RootFile source = root->file(from);
        const RootFile destination = root->file(to);
        // Unlike wrapped(), this also turns the container's own errors into moveFailed, so a
        // destination that is not on the host shows up only as the underlying text. Errors from
        // the two file() calls above stay as they are.
        try {
            source->move(*destination);
        } catch (const duzudevi::UserFacingError& error) {
            throw FileContainerError::moveFailed(source->description(), destination->description(), error.message());
        }
    };
}

std::function<void()> removeWork(RootFile root, QString containerPath)
{
    return [root, containerPath] {
        const RootFile item = root->file(containerPath);
        wrapped([&] { item->removeItem(); },
                [&](const QString& underlying) { return FileContainerError::removalFailed(item->description(), underlying); });
    };
}

std::function<QStringList()> listWork(RootFile root, QString containerPath)
{
    // Errors are passed on unwrapped; no container error kind exists for a failed listing.
    return [root, containerPath] { return root->file(containerPath)->contentsOfDirectory(); };
}

std::shared_ptr<duzudevi::SerialQueue> newQueue()
{
    // Called once per container, so operations of one container wait for each other but not for
    // those of another.
    return std::make_shared<duzudevi::SerialQueue>(QStringLiteral("radureriredad.file-container"));
}

} // namespace

FileContainerTailOperation::FileContainerTailOperation(RunningSubprocess running)
    : m_running(std::move(running))
{
}

QCoro::Task<> FileContainerTailOperation::cancel() const
{
    co_await m_running.terminate(SIGTERM, 1.0);
}

ContainedRoot::ContainedRoot(const QString& basePath)
    : m_rootFile(std::make_shared<HostFile>(basePath))
    , m_queue(newQueue())
{
}

ContainedRoot::ContainedRoot(std::map<QString, QString> pathMapping)
    : m_rootFile(std::make_shared<MappedHostFile>(std::move(pathMapping)))
    , m_queue(newQueue())
{
}

QCoro::Task<> ContainedRoot::copyFromHost(QString hostPath, QString containerPath)
{
    co_await onQueue(copyIntoWork(m_rootFile, std::move(hostPath), std::move(containerPath)));
}

QCoro::Task<QString> ContainedRoot::copyToHost(QString containerPath, QString hostPath)
{
    co_return co_await onQueue(copyOutWork(m_rootFile, std::move(containerPath), std::move(hostPath)));
}

QCoro::Task<std::shared_ptr<FileContainerTailOperation>> ContainedRoot::tail(QString containerPath,
                                                                             std::shared_ptr<DataConsumer> consumer)
{
    // Only the path lookup runs on the queue. The tail runs until cancelled and would block all
    // later operations if it held the queue.
    const QString hostPath = co_await onQueue(hostPathWork(m_rootFile, std::move(containerPath)));
    static const HostSubprocessLauncher host;
    // "--": a path that starts with "-" is no option.
    const Subprocess tailing{QStringLiteral("/usr/bin/tail"),
                             {QStringLiteral("-c+1"), QStringLiteral("-f"), QStringLiteral("--"), hostPath},
                             SubprocessEnvironment::inherit(),
                             {}};
    // File content goes to the consumer, while tail's own messages are discarded. The returned
    // operation is the caller's handle for ending the process.
    const RunningSubprocess running = launch(tailing, host, SubprocessOutput::toConsumer(std::move(consumer)),
                                             SubprocessOutput::nullDevice(), SubprocessInput::closed(), nullptr);
    co_return std::make_shared<FileContainerTailOperation>(running);
}

QCoro::Task<> ContainedRoot::createDirectory(QString containerPath)
{
    co_await onQueue(createDirectoryWork(m_rootFile, std::move(containerPath)));
}

QCoro::Task<> ContainedRoot::move(QString from, QString to)
{
    co_await onQueue(moveWork(m_rootFile, std::move(from), std::move(to)));
}

QCoro::Task<> ContainedRoot::remove(QString containerPath)
{
    co_await onQueue(removeWork(m_rootFile, std::move(containerPath)));
}

QCoro::Task<QStringList> ContainedRoot::contentsOfDirectory(QString containerPath)
{
    co_return co_await onQueue(listWork(m_rootFile, std::move(containerPath)));
}

} // namespace radureriredad
