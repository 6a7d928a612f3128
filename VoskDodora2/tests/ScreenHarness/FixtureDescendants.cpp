#include "ScreenHarness/FixtureDescendants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vosk::screens {

namespace {

// Reaps every child that has ended; true when no child is left.
bool reapEnded()
{
    for (;;) {
        const pid_t ended = ::waitpid(-1, nullptr, WNOHANG);
        if (ended > 0)
            continue;
        return ended < 0 && errno == ECHILD;
    }
}

// "pid (command)" of each child of this process, from its tasks' lists.
QStringList children()
{
    QStringList named;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks + u'/' + task + QStringLiteral("/children"));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : list.readAll().split(' ')) {
            if (pid.trimmed().isEmpty())
                continue;
            QFile command(QStringLiteral("/proc/") + QString::fromLatin1(pid.trimmed()) + QStringLiteral("/comm"));
            const QByteArray name = command.open(QIODevice::ReadOnly) ? command.readAll().trimmed() : QByteArray();
            named.append(QString::fromLatin1(pid.trimmed()) + QStringLiteral(" (") + QString::fromLocal8Bit(name) + u')');
        }
    }
    return named;
}

} // namespace

void FixtureDescendants::adoptOrphans()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

QStringList FixtureDescendants::awaitAll(std::chrono::milliseconds limit)
{
    QElapsedTimer waited;
    waited.start();
    while (!reapEnded() && waited.elapsed() < limit.count())
        QThread::msleep(20);
    // What still runs at the limit is named and killed, and so is what it leaves in turn.
    const QStringList left = children();
    for (QStringList running = left; !running.isEmpty(); running = children()) {
        for (const QString& child : running)
            ::kill(pid_t(child.section(u' ', 0, 0).toInt()), SIGKILL);
        QThread::msleep(20);
        reapEnded();
    }
    return left;
}

} // namespace vosk::screens
