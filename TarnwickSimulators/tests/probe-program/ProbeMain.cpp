/*
 * Turns one command line into one library call and an exit status. main queues runAndQuit on the
 * event loop, which awaits dispatch, and dispatch picks the operation by its first argument.
 * Results and error messages both go to standard output, so the status tells them apart: 0 for
 * success, 1 for a user-facing error, 2 for an unknown command.
 */
#include "RADurerirEdad/Binaries/BinaryDescriptor.h"
#include "RADurerirEdad/Bundles/BundleDescriptor.h"
#include "RADurerirEdad/CrashLogs/CrashLogInfo.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

// Runs one operation of the service's foundation on the files named on its
// command line and prints the library's own texts, so tests can check them
// from outside: describe-binary, describe-bundle, parse-crash, run-tool.
using namespace radureriredad;

namespace {

void print(const QString& text) { std::fputs(qPrintable(text + u'\n'), stdout); }

// The UUID is printed in upper case without braces, or as "none" when the binary has none, so that
// line is present either way; the rpath lines may be absent.
int describeBinary(const QString& path)
{
    const BinaryDescriptor binary = BinaryDescriptor::read(path);
    print(binary.description());
    print(QStringLiteral("UUID: ") + (binary.uuid ? binary.uuid->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("none")));
    for (const QString& runPath : binary.rpaths())
        print(QStringLiteral("rpath: ") + runPath);
    return 0;
}

int describeBundle(const QString& path)
{
    print(BundleDescriptor::read(path, false).description());
    return 0;
}

int parseCrash(const QString& path)
{
    print(CrashLogInfo::fromCrashLog(path).description());
    return 0;
}

// The parameters are taken by value because the coroutine keeps them in its frame while suspended;
// references could outlive the caller's texts.
QCoro::Task<int> runTool(QString executable, QStringList arguments)
{
    // Static, so the pointer handed to runForText stays valid across the suspension.
    static const HostSubprocessLauncher host;
    const Subprocess tool{executable, arguments, SubprocessEnvironment::dodDefault(), {}};
    const CompletedSubprocess completed = co_await runForText(tool, &host, SubprocessInput::closed(), ExitPolicy::mustExitZero(),
                                                              30.0, nullptr, duzudevi::CancellationToken());
    print(completed.outputText());
    co_return 0;
}

QCoro::Task<int> dispatch(QStringList arguments)
{
    // value() gives an empty text for an index past the end, so a missing command falls through to
    // the usage line. For "run-tool /bin/echo a b" the path is /bin/echo and mid(3) gives a and b.
    const QString command = arguments.value(1);
    const QString path = arguments.value(2);
    if (command == QStringLiteral("describe-binary"))
        co_return describeBinary(path);
    if (command == QStringLiteral("describe-bundle"))
        co_return describeBundle(path);
    if (command == QStringLiteral("parse-crash"))
        co_return parseCrash(path);
    if (command == QStringLiteral("run-tool"))
        co_return co_await runTool(path, arguments.mid(3));
    print(QStringLiteral("usage: radureriredad-probe describe-binary|describe-bundle|parse-crash|run-tool PATH [ARGUMENTS]"));
    co_return 2;
}

QCoro::Task<> runAndQuit(QStringList arguments)
{
    // Stays 1 when dispatch throws, since the assignment is then never reached.
    int status = 1;
    try {
        status = co_await dispatch(arguments);
    } catch (const duzudevi::UserFacingError& error) {
        print(error.message());
    }
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The describe and parse commands finish without suspending, and exit() does nothing before
    // the event loop runs. The zero timer therefore starts the work from inside exec().
    QTimer::singleShot(0, &application, [] { runAndQuit(QCoreApplication::arguments()); });
    return application.exec();
}
