// Keeps one stand-in device booted for a process that cannot (the tests'
// fake simctl, which ends after each command): it boots the device as the
// stand-in back end does, says "booted" or the failure on descriptor 3,
// then holds the device's display, home program, frame source and guests
// until SIGTERM, when it shuts the device down.
//   standin-device-keeper --set FOLDER --udid UDID --catalog FILE
// While it runs, "<device>/keeper.json" names its pid and the display, so
// the fake simctl can end it and start apps on that display.

#include "StandIn/CoreSimulator/StandInCoreSimulator.h"
#include "StandIn/CoreSimulator/StandInDevice.h"
#include "StandIn/CoreSimulator/StandInDeviceSet.h"
#include "StandIn/DeviceSets/DeviceCatalog.h"

#include "Foundation/UserFacingError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QUuid>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct KeeperArguments {
    QString set;
    QString udid;
    QString catalog;
};

std::optional<KeeperArguments> keeperArguments(const QStringList& arguments)
{
    KeeperArguments parsed;
    for (qsizetype index = 0; index + 1 < arguments.size(); index += 2) {
        if (arguments[index] == QLatin1String("--set"))
            parsed.set = arguments[index + 1];
        else if (arguments[index] == QLatin1String("--udid"))
            parsed.udid = arguments[index + 1];
        else if (arguments[index] == QLatin1String("--catalog"))
            parsed.catalog = arguments[index + 1];
        else
            return std::nullopt;
    }
    if (parsed.set.isEmpty() || parsed.udid.isEmpty() || parsed.catalog.isEmpty())
        return std::nullopt;
    return parsed;
}

// The boot's answer goes to descriptor 3, which the starter reads up to the
// first line break; the device's processes never inherit it.
constexpr int answerDescriptor = 3;

void answer(const QByteArray& line)
{
    static bool answered = false;
    if (answered)
        return;
    answered = true;
    const QByteArray text = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(answerDescriptor, text.constData(), size_t(text.size()));
    ::close(answerDescriptor);
}

QString keeperFile(const standin::StandInDeviceSet& set, const QString& udid)
{
    return QDir(set.folder().deviceFolder(udid)).filePath(QStringLiteral("keeper.json"));
}

void writeKeeperFile(const QString& path, const standin::StandInDisplayInfo& display)
{
    const QJsonObject keeper{{QStringLiteral("pid"), qint64(::getpid())},
                             {QStringLiteral("display"), display.displayName},
                             {QStringLiteral("cookie"), display.cookiePath}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(keeper).toJson()) < 0 || !file.commit())
        throw duzudevi::UserFacingError(QStringLiteral("The keeper's file cannot be written."), QStringLiteral("keeper_unwritable"));
}

// SIGTERM as a readable descriptor, so the event loop hears it. A handler
// that writes to a pipe, not a blocked signal: the device's processes would
// inherit a blocked SIGTERM and outlive their own end.
int terminationPipe[2] = {-1, -1};

void noteTermination(int)
{
    const char byte = 't';
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

int terminationDescriptor()
{
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    struct sigaction action {};
    action.sa_handler = noteTermination;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    return terminationPipe[0];
}

QCoro::Task<std::shared_ptr<standin::StandInDevice>> boot(KeeperArguments arguments)
{
    const auto catalog = std::make_shared<simulatordevicesets::DeviceCatalog>(simulatordevicesets::DeviceCatalog::read(arguments.catalog));
    standin::StandInCoreSimulator::install(catalog);
    const std::shared_ptr<standin::StandInDeviceSet> set = standin::StandInCoreSimulator::deviceSet(arguments.set);
    const std::shared_ptr<standin::StandInDevice> device = set->standInDevice(QUuid::fromString(arguments.udid));
    if (!device)
        throw duzudevi::UserFacingError(QStringLiteral("Invalid device: ") + arguments.udid, QStringLiteral("no_device"));
    const riduzudidoduravavi::coresim::SimDeviceBootOptions options;
    co_await device->bootAsync(options);
    writeKeeperFile(keeperFile(*set, arguments.udid), *device->displayInfo());
    co_return device;
}

QCoro::Task<> bootAndAnswer(KeeperArguments arguments, std::shared_ptr<std::shared_ptr<standin::StandInDevice>> kept)
{
    try {
        *kept = co_await boot(std::move(arguments));
        answer("booted");
    } catch (const std::exception& error) {
        answer(duzudevi::UserFacingError::descriptionOf(error).toUtf8());
        QCoreApplication::exit(1);
    }
}

QCoro::Task<> shutDownAndQuit(KeeperArguments arguments, std::shared_ptr<standin::StandInDevice> device)
{
    int status = 0;
    try {
        QFile::remove(keeperFile(*standin::StandInCoreSimulator::deviceSet(arguments.set), arguments.udid));
        if (device)
            co_await device->shutdownAsync();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The device did not shut down: %s\n", error.what());
        status = 1;
    }
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const std::optional<KeeperArguments> arguments = keeperArguments(application.arguments().mid(1));
    if (!arguments) {
        std::fputs("usage: standin-device-keeper --set FOLDER --udid UDID --catalog FILE\n", stderr);
        return 2;
    }
    // The device's sockets and folders are reached by the stand-in service,
    // which the tests run as another user than this one.
    ::umask(0);
    ::fcntl(answerDescriptor, F_SETFD, FD_CLOEXEC);
    // Booted, the device is held here until SIGTERM.
    auto kept = std::make_shared<std::shared_ptr<standin::StandInDevice>>();
    QSocketNotifier terminated(terminationDescriptor(), QSocketNotifier::Read);
    QObject::connect(&terminated, &QSocketNotifier::activated, &application, [&terminated, &arguments, kept] {
        terminated.setEnabled(false);
        shutDownAndQuit(*arguments, *kept);
    });
    QTimer::singleShot(0, &application, [&arguments, kept] { bootAndAnswer(*arguments, kept); });
    return application.exec();
}
