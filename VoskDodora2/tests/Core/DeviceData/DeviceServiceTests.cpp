/*
 * Checks which D-Bus service each kind of device data needs and how a name is looked up on a bus.
 * The lookups run on private buses started by the test, so services of the user's own session
 * cannot change the result.
 */
#include "Core/DeviceData/DeviceService.h"

#include "Support/PrivateSessionBus.h"
#include "TemporaryFolder.h"

#include <QDBusConnectionInterface>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::device_service_tests {
namespace {

using duzudevi::DeviceIntegrationKind;

const QString sourceRegistry = QStringLiteral("org.gnome.evolution.dataserver.Sources5");

// The three kinds served by Evolution Data Server share one service on the session bus, GeoClue is
// on the system bus, and photos need none.
TEST(DeviceService, EachKindNeedsItsServiceOnItsBus)
{
    const auto eds = DeviceService{QDBusConnection::SessionBus, sourceRegistry, QStringLiteral("Evolution Data Server")};
    EXPECT_EQ(DeviceService::requiredBy(DeviceIntegrationKind::calendar), eds);
    EXPECT_EQ(DeviceService::requiredBy(DeviceIntegrationKind::reminders), eds);
    EXPECT_EQ(DeviceService::requiredBy(DeviceIntegrationKind::contacts), eds);
    EXPECT_EQ(DeviceService::requiredBy(DeviceIntegrationKind::maps),
              (DeviceService{QDBusConnection::SystemBus, QStringLiteral("org.freedesktop.GeoClue2"),
                             QStringLiteral("the GeoClue location service")}));
    EXPECT_EQ(DeviceService::requiredBy(DeviceIntegrationKind::photos), std::nullopt);
}

TEST(DeviceService, ANameIsThereWhenRunningOrActivatableAndMissingOtherwise)
{
    // Starts with neither an owner nor a service file for the name, so the first lookup must fail.
    // An ASSERT ends the test early if the bus could not be started.
    testing::PrivateSessionBus emptyBus;
    ASSERT_TRUE(emptyBus.unavailableReason().isEmpty()) << emptyBus.unavailableReason().toStdString();
    QDBusConnection empty = emptyBus.connect(QStringLiteral("device-service-empty"));
    ASSERT_TRUE(empty.isConnected());
    EXPECT_FALSE(DeviceService::isNameOnBus(empty, sourceRegistry));

    // A second connection owns the name, so the lookup sees a service that belongs to another
    // client.
    QDBusConnection owner = emptyBus.connect(QStringLiteral("device-service-owner"));
    ASSERT_TRUE(owner.registerService(sourceRegistry));
    EXPECT_TRUE(DeviceService::isNameOnBus(empty, sourceRegistry));

    const testsupport::TemporaryFolder services;
    // The program would exit at once with an error if started, so a positive answer has to come
    // from the name being listed as activatable, not from a running service.
    services.writeFile(QStringLiteral("services/") + sourceRegistry + QStringLiteral(".service"),
                       "[D-BUS Service]\nName=org.gnome.evolution.dataserver.Sources5\nExec=/bin/false\n");
    testing::PrivateSessionBus activatingBus(services.filePath(QStringLiteral("services")),
                                             QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(activatingBus.unavailableReason().isEmpty()) << activatingBus.unavailableReason().toStdString();
    QDBusConnection activating = activatingBus.connect(QStringLiteral("device-service-activating"));
    EXPECT_TRUE(DeviceService::isNameOnBus(activating, sourceRegistry));
    // Shows that the service file makes only its own name available.
    EXPECT_FALSE(DeviceService::isNameOnBus(activating, QStringLiteral("org.freedesktop.GeoClue2")));
}

// Nothing listens at this path, so the connection is never made and the lookup must answer false
// rather than fail.
TEST(DeviceService, ADisconnectedBusHasNothing)
{
    const QDBusConnection nowhere = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                  QStringLiteral("device-service-nowhere"));
    EXPECT_FALSE(DeviceService::isNameOnBus(nowhere, sourceRegistry));
    // Qt keeps a connection under its name until it is dropped, even one that failed to connect.
    QDBusConnection::disconnectFromBus(QStringLiteral("device-service-nowhere"));
}

} // namespace
} // namespace vosk::device_service_tests
