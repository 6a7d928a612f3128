/*
 * Checks how a guest's answer becomes a typed value or a worded DEVurazeError, with no socket
 * involved: frames are byte literals and answers are built in place. messageOf turns the error a
 * step throws into its text, and failureOf builds the failures whose wording is checked. Many
 * texts are compared in full, so a change of wording in the code under test must be made here as
 * well.
 */
#include "RIDuzudidodUravavi/Accessibility/AXDeviceSettingResponse.h"
#include "RIDuzudidodUravavi/Accessibility/DEVurazeReply.h"
#include "RIDuzudidodUravavi/Accessibility/DEVurazeResponse.h"
#include "RIDuzudidodUravavi/Context/SimulatorAccessibilityTiming.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include <gtest/gtest.h>

#include <sys/un.h>

using namespace riduzudidoduravavi;
using namespace simulatorbridgeprotocol;

namespace {

// The request shared by the frame tests. Their expected texts name its verb, hittest; none of them
// mentions its point or client type.
const BridgeAXRequest hitTest{BridgeAXRequest::HitTest{1, 2, std::nullopt, BridgeAXClientType::xctest, std::nullopt, std::nullopt}};

// A step that throws nothing gives a fixed text, so the comparison fails and shows why. An
// exception of another type passes through and GoogleTest reports it as a failure of the test.
QString messageOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DEVurazeError& error) {
        return error.message();
    }
    return QStringLiteral("no DEVurazeError");
}

// The pid here is the one the guest reports, apart from the pid a caller passes when the failure
// is worded. A null message leaves the field unset, which has a wording of its own in the table
// below.
BridgeAXFailure failureOf(std::optional<BridgeAXWire::ErrorKind> kind, std::optional<qint32> pid, const char* message)
{
    BridgeAXFailure failure;
    failure.kind = kind;
    failure.pid = pid;
    if (message)
        failure.message = BridgeText(QString::fromUtf8(message));
    return failure;
}

} // namespace

TEST(DEVurazeReply, FramesDecodeOrFailNamingTheVerb)
{
    const QByteArray frame = R"({"write":{"response":{"written":{"pid":7}}}})";
    const DEVurazeReply reply = DEVurazeReply::fromFrame(frame, hitTest);
    EXPECT_EQ(reply.frameBytes, frame.size());
    EXPECT_EQ(reply.answer, BridgeAXAnswer{BridgeAXWriteResponse::written(7)});
    // Equality covers the byte count too: the same answer with one byte more must differ. The
    // extra parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_NE(reply, (DEVurazeReply{reply.answer, reply.frameBytes + 1}));

    // An empty frame, text that is not JSON, and JSON with two top-level members must all get the
    // same wording. The reason between the parentheses is left open here; the next check pins it
    // for the two-member frame.
    for (const QByteArray& bad : {QByteArray(), QByteArray("not json"), QByteArray(R"({"tree": {}, "failure": {}})")}) {
        const QString text = messageOf([&bad] { DEVurazeReply::fromFrame(bad, hitTest); });
        EXPECT_TRUE(text.startsWith("The devuraze guest failed: hittest: unparseable guest response (")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(')'));
    }
    // The same bad frame with another request shows that the verb in the text comes from the
    // request.
    EXPECT_TRUE(messageOf([] { DEVurazeReply::fromFrame(R"({"tree": {}, "failure": {}})", BridgeAXRequest::displays()); })
                    .contains("displays: unparseable guest response (The data could not be read: Invalid number of keys found, expected one.)"));
    // Only decoding failures are reworded.
    EXPECT_THROW(DEVurazeReply::decoding(hitTest, []() -> int { throw std::runtime_error("other"); }), std::runtime_error);
    EXPECT_EQ(DEVurazeReply::decoding(hitTest, [] { return 3; }), 3);
}

// outcome gives a guest's failure back as a value, while decode throws it as an error. Both throw
// when the answer holds another type than the one asked for, naming the two types after the label
// passed in.
TEST(DEVurazeResponse, OutcomesByExpectedType)
{
    const BridgeAXAnswer setting{BridgeAXSettingResponse{true}};
    const BridgeAXAnswer failure{failureOf(BridgeAXWire::ErrorKind::runtimeFailed, std::nullopt, "broken")};
    EXPECT_EQ(DEVurazeResponse::outcome<BridgeAXDisplayInventory>(failure, QStringLiteral("display inventory")),
              BridgeAXOutcome<BridgeAXDisplayInventory>::failure(std::get<BridgeAXFailure>(failure.payload)));
    EXPECT_EQ(messageOf([&setting] { DEVurazeResponse::outcome<BridgeAXDisplayInventory>(setting, QStringLiteral("display inventory")); }),
              "The devuraze guest failed: display inventory: the guest answered with BridgeAXSettingResponse where "
              "BridgeAXDisplayInventory was expected");
    const BridgeAXAnswer tree{BridgeAXTreeResponse{}};
    EXPECT_EQ(messageOf([&tree] { DEVurazeResponse::decode<BridgeAXSettingResponse>(tree, QStringLiteral("read")); }),
              "The devuraze guest failed: read: the guest answered with BridgeAXTreeResponse where BridgeAXSettingResponse was expected");
    EXPECT_EQ(DEVurazeResponse::decode<BridgeAXSettingResponse>(setting, QStringLiteral("x")), BridgeAXSettingResponse{true});
    // The failure carries no pid, so the 42 in the text is the one the caller passed; the label
    // "x" does not appear.
    EXPECT_EQ(messageOf([&failure] { DEVurazeResponse::decode<BridgeAXSettingResponse>(failure, QStringLiteral("x"), 42); }),
              "The devuraze guest failed: pid 42: broken");

    EXPECT_TRUE(AXDeviceSettingResponse::fromAnswer(setting).enabled);
    // fromAnswer takes no label, so "device setting" in the text is its own.
    const BridgeAXAnswer inventory{BridgeAXDisplayInventory{}};
    EXPECT_EQ(messageOf([&inventory] { AXDeviceSettingResponse::fromAnswer(inventory); }),
              "The devuraze guest failed: device setting: the guest answered with BridgeAXDisplayInventory where "
              "BridgeAXSettingResponse was expected");
    // This kind has a wording of its own, with neither the reported pid 3 nor the "device setting"
    // label in it.
    EXPECT_EQ(messageOf([] {
                  AXDeviceSettingResponse::fromAnswer(BridgeAXAnswer{failureOf(BridgeAXWire::ErrorKind::readerUnavailable, 3, "no runtime")});
              }),
              "The devuraze guest reader could not bind the simulator's accessibility runtime: no runtime");
}

TEST(DEVurazeResponse, FailuresWordedByKind)
{
    using Kind = BridgeAXWire::ErrorKind;
    // failure is what the guest sent, pid and method are what the caller knows, and text is the
    // whole message expected from the three.
    struct Row {
        BridgeAXFailure failure;
        std::optional<qint32> pid;
        std::optional<BridgeAXFrontmostMethod> method;
        QString text;
    };
    // Which pid is worded depends on the kind. For runtimeFailed it is the caller's: 42 appears,
    // but a reported 9 without a caller's pid does not. For applicationUnavailable the reported
    // one wins, 8 over 7, and the caller's 7 serves when the guest gave none. frontmostUnresolved
    // names a strategy only when a method is passed, and otherwise falls back to the general
    // wording.
    const std::vector<Row> rows{
        {failureOf(Kind::runtimeFailed, std::nullopt, "it broke"), 42, std::nullopt, "The devuraze guest failed: pid 42: it broke"},
        {failureOf(Kind::runtimeFailed, 9, "it broke"), std::nullopt, std::nullopt, "The devuraze guest failed: it broke"},
        {failureOf(std::nullopt, std::nullopt, nullptr), std::nullopt, std::nullopt,
         "The devuraze guest failed: the guest reported a failure with no message"},
        {failureOf(Kind::badRequest, std::nullopt, "no"), 1, std::nullopt, "The devuraze guest failed: pid 1: no"},
        {failureOf(Kind::capabilityUnavailable, std::nullopt, "no"), std::nullopt, std::nullopt, "The devuraze guest failed: no"},
        {failureOf(Kind::applicationUnavailable, std::nullopt, "x"), 7, std::nullopt, "The devuraze guest found no readable application with pid 7"},
        {failureOf(Kind::applicationUnavailable, 8, "x"), 7, std::nullopt, "The devuraze guest found no readable application with pid 8"},
        {failureOf(Kind::applicationUnavailable, std::nullopt, "x"), std::nullopt, std::nullopt,
         "The devuraze guest found no readable application at that point"},
        {failureOf(Kind::applicationNotResponding, std::nullopt, "x"), 5, std::nullopt,
         "The application with pid 5 did not respond to an accessibility request before it timed out"},
        {failureOf(Kind::frontmostUnresolved, std::nullopt, "none on top"), 5, BridgeAXFrontmostMethod::runningBoard,
         "devuraze could not resolve the frontmost application using the runningboard strategy: none on top"},
        {failureOf(Kind::frontmostUnresolved, std::nullopt, "none on top"), 5, std::nullopt, "The devuraze guest failed: none on top"},
        {failureOf(Kind::assertionFailed, std::nullopt, "label differs"), 5, std::nullopt, "The devuraze guest refused the write: label differs"},
    };
    // EXPECT rather than ASSERT, so that one wrong row does not hide the rows after it.
    for (const Row& row : rows)
        EXPECT_EQ(DEVurazeResponse::failure(row.failure, row.pid, row.method).message(), row.text);
}

TEST(DEVurazeError, TransportTexts)
{
    // The accented letter takes two bytes in UTF-8, so this path of 16 characters counts as 17
    // bytes, the number expected in the socketPathTooLong text.
    const QString path = QStringLiteral("/tmp/ser\u00e9/socket");
    // The arguments after the pid are the signal and the exit code. Signal 9 is worded even though
    // a code is given, signal 0 lets the code 1 be worded, and with neither the text says no
    // status was recorded.
    EXPECT_EQ(DEVurazeError::guestDiedBeforeBinding(12, 9, 1, path).message(),
              "The devuraze guest (pid 12) was killed by signal 9 before binding its serve socket at " + path);
    EXPECT_EQ(DEVurazeError::guestDiedBeforeBinding(12, 0, 1, path).message(),
              "The devuraze guest (pid 12) exited with code 1 before binding its serve socket at " + path);
    EXPECT_EQ(DEVurazeError::guestDiedBeforeBinding(12, std::nullopt, std::nullopt, path).message(),
              "The devuraze guest (pid 12) is gone, with no exit status recorded before binding its serve socket at " + path);
    // Taken from the platform's own structure rather than written as a number. The path is shorter
    // than this limit, so the call only words the two sizes and does not compare them.
    const qint64 limit = qint64(sizeof(sockaddr_un::sun_path));
    EXPECT_EQ(DEVurazeError::socketPathTooLong(path, limit).message(),
              QStringLiteral("The devuraze serve socket path is 17 bytes, over the %1-byte sockaddr_un limit, so no guest can be "
                             "reached at it: ").arg(limit) + path);
    // A whole number of seconds is still written with one decimal, 2 as 2.0s.
    EXPECT_EQ(DEVurazeError::guestNotAnswering(2).message(), "The devuraze guest did not answer within 2.0s");
    EXPECT_EQ(DEVurazeError::bridgeUnavailable().message(),
              "The VidevurazArivuduzoVevezo guest binary was not found in the companion Resources directory");
    EXPECT_EQ(SimulatorAccessibilityTiming::defaultTiming(), (SimulatorAccessibilityTiming{5, 10}));
}

TEST(DEVurazeReply, EveryCutOrAlteredFrameIsWordedAsUnparseable)
{
    // Holds an escaped slash, the largest unsigned 64-bit number, a nested child and fractions, so
    // that the cuts and replacements below fall inside each of them.
    const QByteArray frame =
        R"({"tree":{"response":{"pid":3,"truncated":true,"tree":{"XC_kAXXCAttributeLabel":"a\/b","XC_kAXXCAttributeChildren":[{"Traits":18446744073709551615,"XC_kAXXCAttributeFrame":{"X":1.5}}]},"phases":{"traverse_ms":2.0}}}})";
    // The intact frame must decode first; otherwise the altered ones could fail for a reason that
    // has nothing to do with the alteration.
    ASSERT_NO_THROW(DEVurazeReply::fromFrame(frame, hitTest));
    // An altered frame may still decode, for example when x replaces the a in the label, or when
    // the replacement equals the byte already there, so no throw is accepted. What is ruled out is
    // another wording, or another exception type, which would leave this lambda and fail the test.
    const auto expectUnparseable = [](const QByteArray& altered) {
        try {
            DEVurazeReply::fromFrame(altered, hitTest);
        } catch (const DEVurazeError& error) {
            EXPECT_TRUE(error.message().startsWith("The devuraze guest failed: hittest: unparseable guest response ("))
                << altered.toStdString();
        }
    };
    // Runs from the empty frame to the one lacking only its last brace; the whole frame is left
    // out.
    for (qsizetype length = 0; length < frame.size(); ++length)
        expectUnparseable(frame.left(length));
    // Each byte in turn replaced by a character that changes a value's type or the text's shape.
    for (qsizetype position = 0; position < frame.size(); ++position) {
        for (const char replacement : {'"', '{', ']', '-', '.', 'x'}) {
            // A fresh copy for each replacement, so exactly one position is touched at a time;
            // writing to it detaches it and leaves frame as it was.
            QByteArray altered = frame;
            altered[position] = replacement;
            expectUnparseable(altered);
        }
    }
}
