/*
 * Checks the data exchanged with the CoreDevice service at the level of XPC dictionaries, without
 * a running service. CoreDeviceVersion is parsed from text or from the installed framework's
 * property list, a request carrying it is encoded, and replies built by hand are decoded through
 * Envelope. Failures arrive as SimulatorCoreDeviceError, whose kind separates an unavailable
 * service, an unsupported feature and a malformed reply.
 */
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReply.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReplyReading.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceRequest.h"
#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"

#include "Support/FakeHostTools.h"

#include "Foundation/PropertyList.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;
using CoreDeviceReply::CoreDeviceEmptyOutput;
using CoreDeviceReply::Envelope;

namespace {

// Returns the error for closer checks. If the work succeeds, a test failure is recorded, and the
// timed-out error merely gives the function something to return.
template<class Work>
SimulatorCoreDeviceError coreDeviceFailure(Work work)
{
    try {
        work();
    } catch (const SimulatorCoreDeviceError& error) {
        return error;
    }
    ADD_FAILURE() << "no SimulatorCoreDeviceError";
    return SimulatorCoreDeviceError::timedOut();
}

// An argument that is not given leaves its key out entirely, which lets a test tell a missing
// output apart from one of the wrong type.
XPCObject reply(std::optional<XPCObject> error, std::optional<XPCObject> output)
{
    XPCObject dictionary = XPCObject::dictionary();
    if (error)
        dictionary.setValue("CoreDevice.error", *error);
    if (output)
        dictionary.setValue("CoreDevice.output", *output);
    return dictionary;
}

// Leaving out the code makes the provider's error itself undecodable, which is a different failure
// from the one it would report.
XPCObject providerError(bool withCode)
{
    XPCObject error = XPCObject::dictionary();
    error.setValue("domain", XPCObject::string("Provider.Domain"));
    if (withCode)
        error.setValue("code", XPCObject::int64(3));
    return error;
}

} // namespace

TEST(CoreDeviceVersion, PartsMustAllBeUnsignedDecimals)
{
    EXPECT_EQ(CoreDeviceVersion::parse(QStringLiteral("17.1")).components, (std::vector<quint64>{17, 1}));
    // A leading plus sign is accepted and does not show in the components.
    EXPECT_EQ(CoreDeviceVersion::parse(QStringLiteral("+17.1")).components, (std::vector<quint64>{17, 1}));
    // The largest unsigned 64-bit value still fits. The list below has the number one higher,
    // which must be refused instead of wrapping to 0.
    EXPECT_EQ(CoreDeviceVersion::parse(QStringLiteral("18446744073709551615")).components, (std::vector<quint64>{18446744073709551615u}));
    // One bad part spoils the whole version: an empty part, a letter, a minus sign or a space
    // inside a part. The error quotes the text as it was given.
    for (const QString& text : {QStringLiteral("17..1"), QStringLiteral("17.1."), QString(), QStringLiteral("17.x"),
                                QStringLiteral("18446744073709551616"), QStringLiteral("-1"), QStringLiteral("1 .2")}) {
        const SimulatorCoreDeviceError error = coreDeviceFailure([&] { CoreDeviceVersion::parse(text); });
        EXPECT_EQ(error.kind(), SimulatorCoreDeviceError::Kind::unavailable);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Simulator CoreDevice service unavailable: Invalid CoreDevice version ") + text);
    }
}

TEST(CoreDeviceVersion, TheInstalledVersionIsTheFrameworksBundleVersion)
{
    simtest::FakeHostTools host;
    // The fake host root has no CoreDevice framework yet, so there is no property list to read a
    // version from.
    const SimulatorCoreDeviceError missing = coreDeviceFailure([] { CoreDeviceVersion::installed(); });
    EXPECT_EQ(missing, SimulatorCoreDeviceError::unsupported(QStringLiteral("CoreDevice version metadata")));
    EXPECT_EQ(missing.errorDescription(), QStringLiteral("Simulator CoreDevice capability not supported: CoreDevice version metadata"));

    const QString resources = host.root() + QStringLiteral("/Library/Developer/PrivateFrameworks/CoreDevice.framework/Resources");
    QDir().mkpath(resources);
    QFile plist(resources + QStringLiteral("/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    // The key is present but holds the integer 17, not a string. That counts as unsupported, the
    // same as having no file, and is not converted.
    duzudevi::PropertyList::Dictionary info{{QStringLiteral("CFBundleVersion"), duzudevi::PropertyList(qint64(17))}};
    plist.write(duzudevi::PropertyList(info).xml());
    plist.close();
    EXPECT_EQ(coreDeviceFailure([] { CoreDeviceVersion::installed(); }).kind(), SimulatorCoreDeviceError::Kind::unsupported);

    // Truncating drops the first document before the new one is written, so no remains of it can
    // follow the new one.
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
    info[QStringLiteral("CFBundleVersion")] = duzudevi::PropertyList(QStringLiteral("420.2.1"));
    plist.write(duzudevi::PropertyList(info).xml());
    plist.close();
    // The original text is kept beside its parts: "420.2.1" gives 420, 2 and 1.
    EXPECT_EQ(CoreDeviceVersion::installed(), (CoreDeviceVersion{QStringLiteral("420.2.1"), {420, 2, 1}}));
}

TEST(CoreDeviceRequest, CarriesTheSixKeysAndTheVersionDictionary)
{
    const CoreDeviceRequest<CoreDeviceEmptyInput> request{QStringLiteral("action.one"), QStringLiteral("DEVICE"),
                                                          CoreDeviceVersion::parse(QStringLiteral("17.1")), CoreDeviceEmptyInput(),
                                                          QStringLiteral("INVOCATION")};
    const XPCObject encoded = XPCEncoder::encode(request);
    std::vector<QByteArray> keys;
    // Returning true lets the walk go on to the next entry. The comparison that follows covers the
    // order of the keys as well as their names.
    encoded.forEach([&keys](const QByteArray& key, const XPCObject&) {
        keys.push_back(key);
        return true;
    });
    EXPECT_EQ(keys, (std::vector<QByteArray>{"CoreDevice.actionIdentifier", "CoreDevice.deviceIdentifier",
                                             "CoreDevice.invocationIdentifier", "CoreDevice.CoreDeviceDDIProtocolVersion",
                                             "CoreDevice.coreDeviceVersion", "CoreDevice.input"}));
    EXPECT_EQ(encoded.value("CoreDevice.actionIdentifier").stringBytes(), QByteArray("action.one"));
    // The protocol version is not among the values given to the request; encoding adds it as 1.
    EXPECT_EQ(encoded.value("CoreDevice.CoreDeviceDDIProtocolVersion").int64Value(), 1);
    // An input without fields is still sent, as an empty dictionary, instead of being left out.
    EXPECT_EQ(encoded.value("CoreDevice.input").type(), XPCType::dictionary);
    EXPECT_EQ(encoded.value("CoreDevice.input").count(), 0u);
    const XPCObject version = encoded.value("CoreDevice.coreDeviceVersion");
    // "17.1" travels in three forms: the parts 17 and 1 as unsigned numbers, their count 2 as a
    // signed one, and the text itself.
    EXPECT_EQ(version.value("components").count(), 2u);
    EXPECT_EQ(version.value("components").at(0).uint64Value(), 17u);
    EXPECT_EQ(version.value("components").at(1).uint64Value(), 1u);
    EXPECT_EQ(version.value("originalComponentsCount").int64Value(), 2);
    EXPECT_EQ(version.value("stringValue").stringBytes(), QByteArray("17.1"));
}

TEST(CoreDeviceReply, TheProviderErrorWinsAndUndecodableRepliesAreMalformed)
{
    using Motion = Envelope<MotionCapabilities>;
    // One of the two capabilities is set. The absent one reads as no value, not as false, and does
    // not make the reply malformed.
    XPCObject motion = XPCObject::dictionary();
    motion.setValue("hingeAngle", XPCObject::boolean(true));
    EXPECT_EQ(CoreDeviceReplyReading::read<Motion>(reply(std::nullopt, motion)).output, (MotionCapabilities{true, std::nullopt}));
    EXPECT_NO_THROW(CoreDeviceReplyReading::read<Envelope<CoreDeviceEmptyOutput>>(reply(std::nullopt, XPCObject::dictionary())));

    // Pairs a whole reply with the exact error that reading it must give.
    struct Case {
        XPCObject reply;
        SimulatorCoreDeviceError expected;
    };
    XPCObject badMotion = XPCObject::dictionary();
    badMotion.setValue("deviceMotionState", XPCObject::int64(1));
    // The provider's error is reported even when a valid output lies beside it, with its code in
    // brackets: "Provider.Domain (3)". If that error lacks its code, the reply is malformed and
    // the output is not used instead. Malformed messages begin with the path to the value at
    // fault, such as CoreDevice.output.deviceMotionState, except when the reply itself has the
    // wrong type and there is no path to name.
    const std::vector<Case> cases{
        {reply(providerError(true), motion), SimulatorCoreDeviceError::unavailable(QStringLiteral("Provider.Domain (3)"))},
        {reply(std::nullopt, std::nullopt),
         SimulatorCoreDeviceError::malformed(QStringLiteral("CoreDevice.output: Missing key CoreDevice.output"))},
        {reply(providerError(false), motion),
         SimulatorCoreDeviceError::malformed(QStringLiteral("CoreDevice.error.code: Missing key code"))},
        {reply(std::nullopt, badMotion),
         SimulatorCoreDeviceError::malformed(QStringLiteral("CoreDevice.output.deviceMotionState: Expected bool, found int64"))},
        {XPCObject::array(), SimulatorCoreDeviceError::malformed(QStringLiteral("Expected dictionary, found array"))},
    };
    for (const Case& each : cases)
        EXPECT_EQ(coreDeviceFailure([&] { CoreDeviceReplyReading::read<Motion>(each.reply); }), each.expected)
            << each.expected.errorDescription().toStdString();
    // An output without fields must still be a dictionary, so a string is refused although there
    // is nothing to read from it.
    EXPECT_EQ(coreDeviceFailure([] {
                  CoreDeviceReplyReading::read<Envelope<CoreDeviceEmptyOutput>>(reply(std::nullopt, XPCObject::string("x")));
              }),
              SimulatorCoreDeviceError::malformed(QStringLiteral("CoreDevice.output: Expected dictionary, found string")));
}
