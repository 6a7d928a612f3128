// The simulator tool of the fake developer tools: it keeps a device set as
// one folder per device with a "device.json" (name, device type, runtime,
// state), as the stand-in devices do. Booting only marks the state. A file
// ".fail-<command>" in the set makes that command print the file and exit 1.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <cstdio>
#include <iostream>
#include <optional>

#include <unistd.h>

namespace {

int say(const QByteArray& text, int status = 0)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), status == 0 ? stdout : stderr);
    return status;
}

QString devicePath(const QString& set, const QString& udid)
{
    return set + u'/' + udid + QStringLiteral("/device.json");
}

std::optional<QJsonObject> readDevice(const QString& set, const QString& udid)
{
    QFile file(devicePath(set, udid));
    if (udid.isEmpty() || udid.contains(u'/') || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeDevice(const QString& set, const QString& udid, const QJsonObject& device)
{
    QDir().mkpath(set + u'/' + udid);
    QFile file(devicePath(set, udid));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(device).toJson());
}

QStringList deviceIDs(const QString& set)
{
    QStringList ids;
    for (const QString& entry : QDir(set).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFile::exists(devicePath(set, entry)))
            ids.append(entry);
    }
    return ids;
}

QString newUDID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

int invalidDevice(const QString& udid)
{
    return say("Invalid device: " + udid.toUtf8() + '\n', 164);
}

int listDevices(const QString& set)
{
    QJsonObject runtimes;
    for (const QString& udid : deviceIDs(set)) {
        const QJsonObject device = *readDevice(set, udid);
        const QString runtime = device.value(QStringLiteral("runtime")).toString();
        QJsonArray list = runtimes.value(runtime).toArray();
        list.append(QJsonObject{{QStringLiteral("udid"), udid},
                                {QStringLiteral("name"), device.value(QStringLiteral("name"))},
                                {QStringLiteral("state"), device.value(QStringLiteral("state"))},
                                {QStringLiteral("isAvailable"), true},
                                {QStringLiteral("deviceTypeIdentifier"), device.value(QStringLiteral("deviceType"))}});
        runtimes.insert(runtime, list);
    }
    return say(QJsonDocument(QJsonObject{{QStringLiteral("devices"), runtimes}}).toJson());
}

int listRuntimes()
{
    QFile fixture(qEnvironmentVariable("DEVELOPER_DIR") + QStringLiteral("/simctl-runtimes.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        return say("{\"runtimes\": []}\n");
    return say(fixture.readAll());
}

int setState(const QString& set, const QString& udid, const QString& state)
{
    std::optional<QJsonObject> device = readDevice(set, udid);
    if (!device)
        return invalidDevice(udid);
    device->insert(QStringLiteral("state"), state);
    writeDevice(set, udid, *device);
    return 0;
}

int appearance(const QString& set, const QStringList& arguments)
{
    std::optional<QJsonObject> device = readDevice(set, arguments.value(1));
    if (!device || arguments.value(2) != QStringLiteral("appearance"))
        return invalidDevice(arguments.value(1));
    if (arguments.size() < 4)
        return say(device->value(QStringLiteral("appearance")).toString(QStringLiteral("light")).toUtf8() + '\n');
    device->insert(QStringLiteral("appearance"), arguments[3]);
    writeDevice(set, arguments[1], *device);
    return 0;
}

int copyToPasteboard(const QString& set, const QString& udid)
{
    if (!readDevice(set, udid))
        return invalidDevice(udid);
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
    QFile installed(set + u'/' + udid + QStringLiteral("/installed-app"));
    installed.open(QIODevice::WriteOnly | QIODevice::Truncate);
    installed.write(app.toUtf8());
    return 0;
}

// Becomes the installed app's "run" program, so that its output and its
// end are the launch's, as with a console tied to the launch.
int launch(const QString& set, const QStringList& arguments)
{
    const QString udid = arguments.value(arguments.size() - 2);
    QFile installed(set + u'/' + udid + QStringLiteral("/installed-app"));
    if (!installed.open(QIODevice::ReadOnly))
        return say("An application is not installed on the device.\n", 1);
    const QByteArray program = installed.readAll() + "/run";
    execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
    return say("The app could not be opened.\n", 1);
}

int runOnSet(const QString& set, const QStringList& arguments)
{
    const QString command = arguments.value(0);
    QFile failure(set + QStringLiteral("/.fail-") + command);
    if (failure.open(QIODevice::ReadOnly))
        return say(failure.readAll(), 1);
    if (command == QStringLiteral("list") && arguments.value(1) == QStringLiteral("devices"))
        return listDevices(set);
    if (command == QStringLiteral("create") && arguments.size() == 4) {
        const QString udid = newUDID();
        writeDevice(set, udid,
                    QJsonObject{{QStringLiteral("name"), arguments[1]},
                                {QStringLiteral("deviceType"), arguments[2]},
                                {QStringLiteral("runtime"), arguments[3]},
                                {QStringLiteral("state"), QStringLiteral("Shutdown")}});
        return say(udid.toUtf8() + '\n');
    }
    if (command == QStringLiteral("clone") && arguments.size() == 3) {
        std::optional<QJsonObject> device = readDevice(set, arguments[1]);
        if (!device)
            return invalidDevice(arguments[1]);
        const QString udid = newUDID();
        device->insert(QStringLiteral("name"), arguments[2]);
        device->insert(QStringLiteral("state"), QStringLiteral("Shutdown"));
        writeDevice(set, udid, *device);
        return say(udid.toUtf8() + '\n');
    }
    if (command == QStringLiteral("boot"))
        return setState(set, arguments.value(1), QStringLiteral("Booted"));
    if (command == QStringLiteral("bootstatus")) {
        const std::optional<QJsonObject> device = readDevice(set, arguments.value(1));
        if (!device)
            return invalidDevice(arguments.value(1));
        return device->value(QStringLiteral("state")).toString() == QStringLiteral("Booted") ? 0 : say("Not booted\n", 1);
    }
    if (command == QStringLiteral("shutdown") && arguments.value(1) == QStringLiteral("all")) {
        for (const QString& udid : deviceIDs(set))
            setState(set, udid, QStringLiteral("Shutdown"));
        return 0;
    }
    if (command == QStringLiteral("shutdown"))
        return setState(set, arguments.value(1), QStringLiteral("Shutdown"));
    if (command == QStringLiteral("erase"))
        return readDevice(set, arguments.value(1)) ? 0 : invalidDevice(arguments.value(1));
    if (command == QStringLiteral("delete")) {
        if (!readDevice(set, arguments.value(1)))
            return invalidDevice(arguments.value(1));
        QDir(set + u'/' + arguments[1]).removeRecursively();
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
    if (arguments.value(0) == QStringLiteral("list") && arguments.value(1) == QStringLiteral("runtimes"))
        return listRuntimes();
    if (arguments.value(0) != QStringLiteral("--set") || arguments.size() < 3)
        return say("fake simctl: --set <folder> <command> expected\n", 64);
    return runOnSet(arguments[1], arguments.mid(2));
}
