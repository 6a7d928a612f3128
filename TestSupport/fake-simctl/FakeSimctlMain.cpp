// The simulator tool of the fake developer tools: it keeps a device set in
// the stand-in devices' format (SimulatorDeviceSets), so the stand-in
// service attaches the devices it boots. Booting only marks the state, unless
// the set names a stand-in catalog in ".stand-in-catalog": then the device
// boots as a stand-in device (its own Xvfb, home program, frame source and
// guests), held by a standin-device-keeper beside the catalog's guests
// program, and an app launched on it shows on its display. A file
// ".fail-<command>" in the set makes that command print the file and exit 1.

#include "StandIn/DeviceSets/DeviceCatalog.h"
#include "StandIn/DeviceSets/DeviceScratchFolders.h"
#include "StandIn/DeviceSets/DeviceSetFolder.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThread>
#include <QUuid>

#include <cstdio>
#include <iostream>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

using simulatordevicesets::DeviceRecord;
using simulatordevicesets::DeviceSetFolder;

// The numbers stored in a device's record. This program writes only the shut down and booted ones;
// the two in between are just recognised when a record holds them.
constexpr quint64 shutdownState = 1;
constexpr quint64 bootingState = 2;
constexpr quint64 bootedState = 3;
constexpr quint64 shuttingDownState = 4;
// Bounds the wait for a keeper to shut its device down: one minute.
constexpr qint64 keeperLimitMilliseconds = 60000;

// Returns the status it was given, so a command can print and end in one return statement. Zero
// prints to standard output, anything else to standard error.
int say(const QByteArray& text, int status = 0)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), status == 0 ? stdout : stderr);
    return status;
}

QString stateName(quint64 state)
{
    switch (state) {
    case bootingState:
        return QStringLiteral("Booting");
    case bootedState:
        return QStringLiteral("Booted");
    case shuttingDownState:
        return QStringLiteral("Shutting Down");
    // Covers shutdownState and also any number that has no name here.
    default:
        return QStringLiteral("Shutdown");
    }
}

std::optional<DeviceRecord> readDevice(const QString& set, const QString& udid)
{
    // Each read makes a new DeviceSetFolder, so the polling in waitForState carries no folder
    // object from one look to the next.
    return DeviceSetFolder(set).device(udid);
}

void writeDevice(const QString& set, const DeviceRecord& device)
{
    DeviceSetFolder(set).write(device);
}

QString newUDID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The shared answer for a UDID the set does not hold: the message on standard error and exit
// status 164.
int invalidDevice(const QString& udid)
{
    return say("Invalid device: " + udid.toUtf8() + '\n', 164);
}

int listDevices(const QString& set)
{
    QJsonObject runtimes;
    for (const DeviceRecord& device : DeviceSetFolder(set).devices()) {
        // value() hands out a copy, empty for a runtime not met before, so the longer list has to
        // be inserted again below. With two devices of one runtime, the second pass takes a list
        // of one and puts back a list of two.
        QJsonArray list = runtimes.value(device.runtime).toArray();
        list.append(QJsonObject{{QStringLiteral("udid"), device.udid},
                                {QStringLiteral("name"), device.name},
                                {QStringLiteral("state"), stateName(device.state)},
                                {QStringLiteral("isAvailable"), true},
                                {QStringLiteral("deviceTypeIdentifier"), device.deviceType}});
        runtimes.insert(device.runtime, list);
    }
    return say(QJsonDocument(QJsonObject{{QStringLiteral("devices"), runtimes}}).toJson());
}

int listRuntimes()
{
    // Runtimes come from a fixture in the developer folder, not from a device set. Without the
    // fixture the answer is an empty list and still a success.
    QFile fixture(qEnvironmentVariable("DEVELOPER_DIR") + QStringLiteral("/simctl-runtimes.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        return say("{\"runtimes\": []}\n");
    return say(fixture.readAll());
}

// Rewrites the device's record with only its state changed. It does not check whether the change
// makes sense; boot does that before calling.
int setState(const QString& set, const QString& udid, quint64 state)
{
    std::optional<DeviceRecord> device = readDevice(set, udid);
    if (!device)
        return invalidDevice(udid);
    device->state = state;
    writeDevice(set, *device);
    return 0;
}

// The stand-in catalog the set's devices boot with, when the test named one.
std::optional<QString> standInCatalog(const QString& set)
{
    QFile named(set + QStringLiteral("/.stand-in-catalog"));
    if (!named.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Trimmed, so that a newline at the end of the file does not become part of the path.
    return QString::fromUtf8(named.readAll().trimmed());
}

QString keeperFile(const QString& set, const QString& udid)
{
    return DeviceSetFolder(set).deviceFolder(udid) + QStringLiteral("/keeper.json");
}

std::optional<QJsonObject> keeperOf(const QString& set, const QString& udid)
{
    QFile file(keeperFile(set, udid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Text that is not a JSON object gives an empty object, not none. Its pid then reads as 0,
    // which shutdown treats like having no keeper.
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Polls the record every 20 ms until it shows the state. A device that has disappeared also ends
// the wait as a success; false means the time ran out.
bool waitForState(const QString& set, const QString& udid, quint64 state)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < keeperLimitMilliseconds) {
        const std::optional<DeviceRecord> device = readDevice(set, udid);
        if (!device || device->state == state)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Starts the device's keeper in a session of its own (so it outlives this
// command and holds none of its output) and waits for its answer.
int bootStandIn(const QString& set, const QString& udid, const QString& catalogPath)
{
    simulatordevicesets::DeviceCatalog catalog;
    try {
        catalog = simulatordevicesets::DeviceCatalog::read(catalogPath);
    } catch (const std::exception& error) {
        return say(QByteArray("The stand-in catalog could not be read: ") + error.what() + '\n', 1);
    }
    // The keeper is looked up in the folder of the catalog's guests program: for "/opt/x/guests"
    // it is "/opt/x/standin-device-keeper".
    const QByteArray keeper = QFileInfo(catalog.guestsProgram).dir().filePath(QStringLiteral("standin-device-keeper")).toLocal8Bit();
    const QByteArray log = (DeviceSetFolder(set).deviceFolder(udid) + QStringLiteral("/keeper.log")).toLocal8Bit();
    int answer[2];
    // Close-on-exec keeps both original ends out of the keeper. It gets only the copy made on
    // descriptor 3 below, since duplicating a descriptor clears that flag on the copy.
    if (::pipe2(answer, O_CLOEXEC) != 0)
        return say("No pipe for the device's keeper.\n", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added, so the log must be open as 1 before 2 is made a
    // copy of it. The log is appended to, which keeps the output of earlier boots.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_adddup2(&actions, answer[1], 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // argv points into these arrays, so they need names and must live until posix_spawn has
    // returned.
    QByteArray setArgument = set.toLocal8Bit();
    QByteArray udidArgument = udid.toLocal8Bit();
    QByteArray catalogArgument = catalogPath.toLocal8Bit();
    char* argv[] = {const_cast<char*>(keeper.constData()), const_cast<char*>("--set"), setArgument.data(),
                    const_cast<char*>("--udid"), udidArgument.data(), const_cast<char*>("--catalog"),
                    catalogArgument.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, keeper.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(answer[1]);
    if (spawned != 0) {
        ::close(answer[0]);
        return say("The device's keeper did not start: " + keeper + '\n', 1);
    }
    // This process has closed its own write end by now. A keeper that ends without answering
    // therefore gives end of file here, instead of leaving the read waiting on a pipe this process
    // still holds open.
    QByteArray line;
    char byte = 0;
    while (::read(answer[0], &byte, 1) == 1 && byte != '\n')
        line.append(byte);
    ::close(answer[0]);
    // "booted" is the one answer that means success; any other line is passed on as the reason. An
    // answer of "no display" prints "Unable to boot device: no display", and an empty one says
    // that the keeper ended.
    if (line == "booted")
        return 0;
    return say("Unable to boot device: " + (line.isEmpty() ? QByteArray("its keeper ended") : line) + '\n', 1);
}

int boot(const QString& set, const QString& udid)
{
    const std::optional<DeviceRecord> device = readDevice(set, udid);
    if (!device)
        return invalidDevice(udid);
    // Only a shut down device boots, so a second boot of the same device is refused with status
    // 149 and the text "current state: Booted".
    if (device->state != shutdownState)
        return say("Unable to boot device in current state: " + stateName(device->state).toUtf8() + '\n', 149);
    // On this path the command does not write the booted state itself; without a catalog the
    // record goes straight to booted, with no booting state between.
    if (const std::optional<QString> catalog = standInCatalog(set))
        return bootStandIn(set, udid, *catalog);
    return setState(set, udid, bootedState);
}

// Ends the device's keeper, which shuts it down, when one holds it.
int shutdown(const QString& set, const QString& udid)
{
    if (!readDevice(set, udid))
        return invalidDevice(udid);
    const std::optional<QJsonObject> keeper = keeperOf(set, udid);
    // The pid stays 0 without a keeper file or a pid in it. The check for a positive pid matters
    // because kill with 0 or a negative number signals whole process groups.
    const pid_t pid = keeper ? pid_t(keeper->value(QStringLiteral("pid")).toInteger()) : 0;
    if (pid > 0 && ::kill(pid, SIGTERM) == 0)
        return waitForState(set, udid, shutdownState) ? 0 : say("The device did not shut down.\n", 1);
    // Reached with no keeper, or when the signal could not be sent, for example because the
    // process is gone. Nobody else would then change the record, so it is written here.
    return setState(set, udid, shutdownState);
}

// The appearance is kept beside the device's file, which holds no such field.
int appearance(const QString& set, const QStringList& arguments)
{
    const QString udid = arguments.value(1);
    if (!readDevice(set, udid) || arguments.value(2) != QStringLiteral("appearance"))
        return invalidDevice(udid);
    QFile kept(DeviceSetFolder(set).deviceFolder(udid) + QStringLiteral("/appearance"));
    // The arguments include the command itself: "ui <udid> appearance" is three and asks for the
    // value, while a fourth sets it. A device whose appearance was never set answers "light".
    if (arguments.size() < 4) {
        const QByteArray current = kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray("light");
        return say(current + '\n');
    }
    kept.open(QIODevice::WriteOnly | QIODevice::Truncate);
    kept.write(arguments[3].toUtf8());
    return 0;
}

int copyToPasteboard(const QString& set, const QString& udid)
{
    if (!readDevice(set, udid))
        return invalidDevice(udid);
    // Reads standard input to its end, and the new text replaces the whole pasteboard.
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    QFile pasteboard(set + u'/' + udid + QStringLiteral("/pasteboard"));
    pasteboard.open(QIODevice::WriteOnly | QIODevice::Truncate);
    pasteboard.write(input.readAll());
    return 0;
}

// The app's bundle path, kept with the device; one app per device.
int install(const QString& set, const QString& udid, const QString& app)
{
    if (!readDevice(set, udid))
        return invalidDevice(udid);
    // Only the path is kept, not a copy of the bundle, so the bundle must still be in place when
    // launch reads this file. A second install replaces the first.
    QFile installed(set + u'/' + udid + QStringLiteral("/installed-app"));
    installed.open(QIODevice::WriteOnly | QIODevice::Truncate);
    installed.write(app.toUtf8());
    return 0;
}

// Becomes the installed app's "run" program, so that its output and its
// end are the launch's, as with a console tied to the launch; on a device a
// keeper holds, it shows on the device's display.
int launch(const QString& set, const QStringList& arguments)
{
    // The UDID is taken as the argument before the last, which skips any options in front of it:
    // in "launch --console U x" it is U. The last argument is not looked at, as a device has one
    // app.
    const QString udid = arguments.value(arguments.size() - 2);
    QFile installed(set + u'/' + udid + QStringLiteral("/installed-app"));
    if (!installed.open(QIODevice::ReadOnly))
        return say("An application is not installed on the device.\n", 1);
    // The environment has to be complete before execl, which hands the app whatever this process
    // holds at that moment.
    if (const std::optional<QJsonObject> keeper = keeperOf(set, udid)) {
        qputenv("DISPLAY", keeper->value(QStringLiteral("display")).toString().toLocal8Bit());
        qputenv("XAUTHORITY", keeper->value(QStringLiteral("cookie")).toString().toLocal8Bit());
    }
    for (const auto& [variable, folder] : simulatordevicesets::scratchFoldersBeneath(set + u'/' + udid))
        qputenv(variable.toLatin1().constData(), QFile::encodeName(folder));
    // An installed path of "/tmp/Demo" runs "/tmp/Demo/run".
    const QByteArray program = installed.readAll() + "/run";
    // On success this call does not return, because the app has replaced this process; the line
    // after it is reached only on failure.
    execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
    return say("The app could not be opened.\n", 1);
}

int runOnSet(const QString& set, const QStringList& arguments)
{
    const QString command = arguments.value(0);
    // Looked at before any command runs, so a forced failure leaves the set unchanged. With
    // ".fail-boot" present, boot prints that file and the device keeps its state.
    QFile failure(set + QStringLiteral("/.fail-") + command);
    if (failure.open(QIODevice::ReadOnly))
        return say(failure.readAll(), 1);
    if (command == QStringLiteral("list") && arguments.value(1) == QStringLiteral("devices"))
        return listDevices(set);
    // The count includes the command, so create needs exactly three values after it. Any other
    // number falls through to the unknown subcommand answer.
    if (command == QStringLiteral("create") && arguments.size() == 4) {
        const QString udid = newUDID();
        writeDevice(set, DeviceRecord{udid, arguments[1], arguments[2], arguments[3], shutdownState});
        return say(udid.toUtf8() + '\n');
    }
    if (command == QStringLiteral("clone") && arguments.size() == 3) {
        std::optional<DeviceRecord> device = readDevice(set, arguments[1]);
        if (!device)
            return invalidDevice(arguments[1]);
        // The record read above is a copy, so giving it a new UDID writes a second device and
        // leaves the source alone. The clone starts shut down even when its source is booted.
        device->udid = newUDID();
        device->name = arguments[2];
        device->state = shutdownState;
        writeDevice(set, *device);
        return say(device->udid.toUtf8() + '\n');
    }
    if (command == QStringLiteral("boot"))
        return boot(set, arguments.value(1));
    if (command == QStringLiteral("bootstatus")) {
        const std::optional<DeviceRecord> device = readDevice(set, arguments.value(1));
        if (!device)
            return invalidDevice(arguments.value(1));
        // Answers from the state at this moment and does not wait for a boot to finish.
        return device->state == bootedState ? 0 : say("Not booted\n", 1);
    }
    // Must come before the plain shutdown below, which would look for a device with the UDID
    // "all".
    if (command == QStringLiteral("shutdown") && arguments.value(1) == QStringLiteral("all")) {
        for (const DeviceRecord& device : DeviceSetFolder(set).devices())
            shutdown(set, device.udid);
        return 0;
    }
    if (command == QStringLiteral("shutdown"))
        return shutdown(set, arguments.value(1));
    // Checks only that the device exists; its record and files stay as they are.
    if (command == QStringLiteral("erase"))
        return readDevice(set, arguments.value(1)) ? 0 : invalidDevice(arguments.value(1));
    if (command == QStringLiteral("delete")) {
        // Checked first, so that an unknown UDID gets the usual invalid device answer.
        if (!readDevice(set, arguments.value(1)))
            return invalidDevice(arguments.value(1));
        DeviceSetFolder(set).remove(arguments[1]);
        return 0;
    }
    if (command == QStringLiteral("ui"))
        return appearance(set, arguments);
    if (command == QStringLiteral("install"))
        return install(set, arguments.value(1), arguments.value(2));
    if (command == QStringLiteral("launch"))
        return launch(set, arguments);
    if (command == QStringLiteral("pbcopy"))
        return copyToPasteboard(set, arguments.value(1));
    return say("Unknown subcommand: " + command.toUtf8() + '\n', 64);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromUtf8(argv[index]));
    // The one command accepted without "--set", since the runtimes do not belong to a set.
    if (arguments.value(0) == QStringLiteral("list") && arguments.value(1) == QStringLiteral("runtimes"))
        return listRuntimes();
    // Three arguments are the least that work: "--set", the folder and a command.
    if (arguments.value(0) != QStringLiteral("--set") || arguments.size() < 3)
        return say("fake simctl: --set <folder> <command> expected\n", 64);
    // Turns an exception from a command into a message and exit status 1.
    try {
        return runOnSet(arguments[1], arguments.mid(2));
    } catch (const std::exception& error) {
        return say(QByteArray(error.what()) + '\n', 1);
    }
}
