#include "Support/ServiceProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using duzudevi::Json;
using simtest::ServiceProcess;

namespace {

const QString standInAttachSelector = QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:");
const QString standInPhoneType = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.Stand-In-Phone");
const QString standInRuntime = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-4");

// chmod sets the mode exactly, whereas the mode of a newly made file or folder is narrowed by the
// umask.
void openToEveryone(const QString& path)
{
    ::chmod(QFile::encodeName(path).constData(), 0777);
}

// A host root with a developer folder, a catalog of one phone and a device
// set, readable by the regular user the service runs as.
class StandInService : public ::testing::Test {
protected:
    QTemporaryDir scratch;
    QString hostRoot;
    QString catalogPath;
    QString deviceSet;

    void SetUp() override
    {
        // QTemporaryDir makes a folder for its owner alone, and another user could reach nothing
        // beneath it until it is opened.
        openToEveryone(scratch.path());
        hostRoot = scratch.path() + QStringLiteral("/root");
        const QString developer = hostRoot + QStringLiteral("/Applications/Xcode.app/Contents/Developer");
        QDir().mkpath(developer);
        QDir().mkpath(hostRoot + QStringLiteral("/var/db"));
        // The link is the record of the selected developer folder, placed where the host root's
        // /var/db would hold it.
        QFile::link(developer, hostRoot + QStringLiteral("/var/db/xcode_select_link"));
        deviceSet = scratch.path() + QStringLiteral("/Devices");
        QDir().mkpath(deviceSet);
        openToEveryone(deviceSet);

        const QJsonObject phone{{"identifier", standInPhoneType}, {"name", "Stand-In Phone"}, {"productFamilyID", 1},
                                {"widthPixels", 200},      {"heightPixels", 400},      {"scale", 2}};
        const QJsonObject current{{"identifier", standInRuntime}, {"name", "iOS 17.4"}, {"version", "17.4"}, {"build", "21E213"},
                                  {"available", true},     {"root", "/runtimes/17.4"}, {"supportedDeviceTypes", QJsonArray{standInPhoneType}}};
        const QJsonObject catalog{{"deviceTypes", QJsonArray{phone}}, {"runtimes", QJsonArray{current}},
                                  {"homeProgram", QJsonArray{QStringLiteral(TARNWICK_TEST_PHONE_APP)}},
                                  {"guestsProgram", QStringLiteral(TARNWICK_STANDIN_GUESTS)}};
        catalogPath = scratch.path() + QStringLiteral("/catalog.json");
        QFile file(catalogPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(catalog).toJson());
        // Closing writes out what is still buffered, so the service finds the whole catalog.
        file.close();
        openToEveryone(catalogPath);
        for (const QString& folder : {hostRoot, hostRoot + QStringLiteral("/var"), hostRoot + QStringLiteral("/var/db"),
                                      hostRoot + QStringLiteral("/Applications")})
            openToEveryone(folder);
    }

    // The stand-in service as the regular user when the tests run as root.
    ServiceProcess start() const
    {
        const QStringList environment{QStringLiteral("TARNWICK_STANDIN_HOST_ROOT=") + hostRoot,
                                      QStringLiteral("TARNWICK_STANDIN_CATALOG=") + catalogPath};
        // The launcher is needed only when the tests run as root; otherwise it is empty and the
        // service runs as the current user.
        return ServiceProcess(QStringLiteral(TARNWICK_STANDIN_SERVICE), environment,
                              ::geteuid() == 0 ? QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER) : QString());
    }

    // Each call needs its own id, since the reply is found by it. Without a reply the result is
    // null, which equals no expected array, so the comparison fails.
    static Json attachReply(const ServiceProcess& service, const QString& udid, const QString& set, qint64 id)
    {
        service.call(standInAttachSelector, Json::array({udid, set, "/Applications/Xcode.app/Contents/Developer"}), id);
        const std::optional<Json> reply = service.reply(id);
        return reply ? (*reply)["args"] : Json();
    }
};

} // namespace

TEST_F(StandInService, AnUnknownDeviceGetsItsTextAndTheServiceLivesOn)
{
    ServiceProcess service = start();
    ASSERT_TRUE(service.started());
    EXPECT_EQ(attachReply(service, QStringLiteral("NOT-A-DEVICE"), deviceSet, 1),
              Json::array({nullptr, "No simulator NOT-A-DEVICE in the device set."}));
    // The arguments are numbers where texts belong, and no answer to id 2 is awaited. The proper
    // answer to id 3 shows that the service is still working.
    service.send(R"({"kind":"call","sel":"attachWithDevice:deviceSet:developerDirectory:reply:","args":[1,2,3],"id":2})");
    EXPECT_EQ(attachReply(service, QStringLiteral("STILL-NOT-A-DEVICE"), deviceSet, 3),
              Json::array({nullptr, "No simulator STILL-NOT-A-DEVICE in the device set."}));
    service.closeConnection();
    EXPECT_EQ(service.waitForExit(), 0);
}
