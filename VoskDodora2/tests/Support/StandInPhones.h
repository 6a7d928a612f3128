#pragma once

#include "Core/LocalSimulators/DeviceSetFolder.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"

#include "TestLocations.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPromise>
#include <QSize>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace vosk::tests {

// Stand-in phones for the app's local iOS runs on the fake developer tools:
// the fake simulator tool boots the app's device set from a catalog whose
// phones run on their own Xvfb showing a home screen (the tests' phone app
// with "--home", none of the app's pattern), over which a launched app shows;
// the app's simulator service client starts the stand-in service, as the
// regular user when the tests run as root, to attach them. Ends the devices
// booted here.
class StandInPhones {
public:
    static inline const QString phoneType = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.iPhone-17-Pro");
    static inline const QString phoneRuntime = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-26-0");
    static inline const QSize phonePixels{200, 400};

    // `hostRoot`, the fake tools' folder, stands for the computer's root;
    // `developer` is the developer folder of the Xcode they select.
    StandInPhones(QString hostRoot, const QString& developer)
        : m_root(std::move(hostRoot))
    {
        for (const auto& [framework, version] : {std::pair{"CoreDevice", "420.2.1"}, std::pair{"CoreSimulator", "1160"}}) {
            const QString resources = m_root + QStringLiteral("/Library/Developer/PrivateFrameworks/%1.framework/Resources").arg(framework);
            write(resources + QStringLiteral("/Info.plist"), frameworkVersionPlist(QString::fromLatin1(version)));
            openPathToEveryone(resources);
        }
        QDir().mkpath(m_root + QStringLiteral("/var/db"));
        QFile::link(developer, m_root + QStringLiteral("/var/db/xcode_select_link"));
        write(catalogPath(), catalog());
        const QString set = DeviceSetFolder::ensured();
        write(set + QStringLiteral("/.stand-in-catalog"), catalogPath().toUtf8());
        openPathToEveryone(set);
        openPathToEveryone(developer);
        write(launcherPath(), serviceLauncher());
        ::chmod(QFile::encodeName(launcherPath()).constData(), 0755);
        SimulatorServiceClient::shared().setServices({launcherPath(), attachNeverTimesOut});
    }
    ~StandInPhones()
    {
        SimulatorServiceClient::shared().setServices(SimulatorServiceClient::Services::application());
        // Ends the keepers of the devices booted here, and with them their displays.
        QProcess::execute(QStringLiteral(TARNWICK_FAKE_SIMCTL),
                          {QStringLiteral("--set"), DeviceSetFolder::path(), QStringLiteral("shutdown"), QStringLiteral("all")});
    }
    StandInPhones(const StandInPhones&) = delete;
    StandInPhones& operator=(const StandInPhones&) = delete;

    // What the guests of the booted device noted, one JSON object a line.
    static QString guestsJournal(const QString& udid)
    {
        return DeviceSetFolder::path() + u'/' + udid + QStringLiteral("/guests-journal.jsonl");
    }

private:
    QString catalogPath() const { return m_root + QStringLiteral("/catalog.json"); }
    QString launcherPath() const { return m_root + QStringLiteral("/bin/stand-in-service"); }

    static QCoro::Task<> attachNeverTimesOut(std::chrono::milliseconds)
    {
        QPromise<void> never;
        never.start();
        const QFuture<void> passed = never.future();
        co_await passed;
    }

    static void write(const QString& path, const QByteArray& contents)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(contents);
    }

    // The folders from the path up to the temporary folder, opened so that
    // the regular user the service runs as reaches them.
    static void openPathToEveryone(const QString& path)
    {
        QString walked = path;
        while (walked.size() > 1 && walked != QDir::tempPath()) {
            ::chmod(QFile::encodeName(walked).constData(), 0755);
            walked = QFileInfo(walked).path();
        }
    }

    static QByteArray frameworkVersionPlist(const QString& version)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>CFBundleVersion</key>\n\t<string>"
            + version.toUtf8() + "</string>\n</dict>\n</plist>\n";
    }

    static QByteArray catalog()
    {
        const QJsonObject phone{{"identifier", phoneType}, {"name", "iPhone 17 Pro"}, {"productFamilyID", 1},
                                {"widthPixels", phonePixels.width()}, {"heightPixels", phonePixels.height()}, {"scale", 2}};
        const QJsonObject runtime{{"identifier", phoneRuntime}, {"name", "iOS 26.0"}, {"version", "26.0"}, {"build", "23A1"},
                                  {"available", true}, {"root", "/runtimes/26.0"}, {"supportedDeviceTypes", QJsonArray{phoneType}}};
        return QJsonDocument(QJsonObject{{"deviceTypes", QJsonArray{phone}},
                                         {"runtimes", QJsonArray{runtime}},
                                         {"homeProgram", QJsonArray{QStringLiteral(TARNWICK_TEST_PHONE_APP), QStringLiteral("--home")}},
                                         {"guestsProgram", QStringLiteral(TARNWICK_STANDIN_GUESTS)}})
            .toJson();
    }

    // The stand-in service with this host root and catalog.
    QByteArray serviceLauncher() const
    {
        const QByteArray environment = "export TARNWICK_STANDIN_HOST_ROOT='" + m_root.toUtf8() + "' TARNWICK_STANDIN_CATALOG='"
            + catalogPath().toUtf8() + "'\n";
        const QByteArray launcher = ::geteuid() == 0 ? QByteArrayLiteral("sh '" TARNWICK_RUN_AS_REGULAR_USER "' ") : QByteArray();
        return "#!/bin/sh\n" + environment + "exec " + launcher + "'" TARNWICK_STANDIN_SERVICE "'\n";
    }

    QString m_root;
};

} // namespace vosk::tests
