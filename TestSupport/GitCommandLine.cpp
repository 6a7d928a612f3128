/*
 * Runs git as a child process and turns failure into an exception, so set-up steps can follow one
 * another without checks.
 */
#include "GitCommandLine.h"
#include "ScopedHangGuard.h"

#include <QProcess>
#include <stdexcept>

namespace testsupport {

QString gitOutput(const QStringList& arguments)
{
    QProcess git;
    git.start(QStringLiteral("git"), arguments);
    // A git that cannot be started also makes the wait return false, so it throws just as a
    // timeout, a crash or a non-zero exit does.
    if (!git.waitForFinished(testsupport::hangLimitInMilliseconds) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        throw std::runtime_error("git " + arguments.join(u' ').toStdString()
                                 + " failed: " + git.readAllStandardError().toStdString());
    return QString::fromUtf8(git.readAllStandardOutput());
}

void runGit(const QStringList& arguments)
{
    gitOutput(arguments);
}

QString initRepository(const TemporaryFolder& folder, const QString& relativePath)
{
    const QString path = folder.makeFolder(relativePath);
    runGit({QStringLiteral("init"), QStringLiteral("-q"), path});
    return path;
}

} // namespace testsupport
