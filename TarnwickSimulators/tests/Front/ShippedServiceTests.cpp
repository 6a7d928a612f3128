/*
 * Runs the shipped service as a separate process and speaks to it with JSON messages over its
 * connection. Malformed and unanswerable messages go first, then an attach and a rotate that each
 * must be answered with a plain refusal. At the end the connection is closed, and the process has
 * to exit by itself.
 */
#include "Support/ServiceProcess.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using duzudevi::Json;
using simtest::ServiceProcess;

namespace {

// The argument lists below follow the order of these selector parts, with the reply given as an id
// outside the list.
const QString shippedAttachSelector = QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:");
const QString shippedRotateSelector = QStringLiteral("rotateWithDevice:to:reply:");

} // namespace

TEST(ShippedService, AnswersThatSimulatorsAreNotAvailableHereAndEndsWithItsPeer)
{
    QTemporaryDir scratch;
    const QString deviceSet = scratch.path() + QStringLiteral("/Devices");
    ServiceProcess service(QStringLiteral(TARNWICK_SHIPPED_SERVICE));
    ASSERT_TRUE(service.started());

    // Garbage first: none of it may change what the service answers.
    service.send(QByteArray(70 * 1024, 'x'));
    // Besides text that is not JSON, the messages cover an unknown selector, calls for a device
    // that is not attached, and a rotate that carries no reply id.
    service.send("not json");
    service.send(R"({"kind":"call","sel":"launchRocketsWithDevice:","args":["X"]})");
    service.send(R"({"kind":"call","sel":"touchWithDevice:phase:x:y:edge:","args":["X","began",0.5,0.5,null]})");
    service.send(R"({"kind":"call","sel":"surfaceChangedWithDevice:surface:","args":["X",null]})");
    service.send(R"({"kind":"call","sel":"rotateWithDevice:to:reply:","args":["X","portrait"]})");
    service.call(QStringLiteral("keyWithDevice:usage:isDown:"), Json::array({"X", 4, true}));

    // The id 1 ties the answer to this call, so the reply is found whatever was sent before it.
    ASSERT_TRUE(service.call(shippedAttachSelector, Json::array({"X", deviceSet, "/Applications/Xcode.app/Contents/Developer"}), 1));
    const std::optional<Json> attached = service.reply(1);
    ASSERT_TRUE(attached);
    // The reply holds the surface first and the error text second, so a failed attach has null in
    // front.
    EXPECT_TRUE((*attached)["args"][0].is_null());
    EXPECT_EQ((*attached)["args"][1], "iOS simulators are not available on this computer.");
    EXPECT_FALSE(QDir(deviceSet).exists()) << "an attach that cannot work makes no folder";

    ASSERT_TRUE(service.call(shippedRotateSelector, Json::array({"X", "landscapeLeft"}), 2));
    const std::optional<Json> rotated = service.reply(2);
    ASSERT_TRUE(rotated);
    EXPECT_EQ((*rotated)["args"], Json::array({"The simulator is not attached."}));

    service.closeConnection();
    // The service is not told to stop: losing its peer is what ends it, and with exit code 0.
    EXPECT_EQ(service.waitForExit(), 0);
}
