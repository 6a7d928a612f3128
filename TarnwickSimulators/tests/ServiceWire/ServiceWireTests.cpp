/*
 * Exercises the wire between an app and a service over a real Unix socket pair, and the shared
 * pixel surfaces whose descriptors travel over it. Messages are encoded and handed to the
 * decoders, which give back either a message or a text that names the problem. The channel tests
 * send on one end and wait with testsupport::waitUntil for the signals of the other, and whoever
 * receives a descriptor has to close it. The surface tests draw through a WritableSurface and read
 * through a SharedSurface adopted from a duplicate of its descriptor.
 */
#include "ServiceWire/SharedSurface.h"
#include "ServiceWire/WireChannel.h"
#include "ServiceWire/WireMessage.h"

#include "RunTask.h"

#include "Foundation/UserFacingError.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace servicewire;
using duzudevi::Json;

namespace {

// SOCK_SEQPACKET keeps the bounds of each datagram and still reports a hang-up, and the tests need
// both. The struct closes neither end: an end given to a WireChannel is closed by that channel,
// and an end used raw is closed by the test.
struct WirePair {
    int app = -1;
    int service = -1;
    WirePair()
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            throw std::runtime_error("socketpair");
        app = ends[0];
        service = ends[1];
    }
};

// An accepted message gives a null QString, which differs from the expected texts below, so a call
// that is wrongly accepted fails the comparison too.
QString problemOf(const DecodedMessage& decoded) { return std::holds_alternative<QString>(decoded) ? std::get<QString>(decoded) : QString(); }

QByteArray call(const char* selector, const Json& arguments, std::optional<qint64> id = std::nullopt)
{
    return WireMessage{WireMessage::Kind::call, selector, arguments, id}.encode();
}

} // namespace

TEST(WireMessage, CallsAreCheckedAgainstTheContract)
{
    const DecodedMessage attach = decodeCall(call("attachWithDevice:deviceSet:developerDirectory:reply:", Json{"UDID", "/set", "/dev"}, 7), 0);
    ASSERT_TRUE(std::holds_alternative<WireMessage>(attach));
    EXPECT_EQ(std::get<WireMessage>(attach).id, 7);
    EXPECT_TRUE(std::holds_alternative<WireMessage>(decodeCall(call("touchWithDevice:phase:x:y:edge:", Json{"U", 2, 0.5, 0.25, nullptr}), 0)));

    EXPECT_EQ(problemOf(decodeCall(call("launchRockets:", Json{"U"}), 0)), "unknown selector launchRockets:");
    // The doubled colon is the last one of the selector followed by the separator of the message.
    EXPECT_EQ(problemOf(decodeCall(call("detachWithDevice:", Json{"U", "extra"}), 0)), "detachWithDevice:: 1 arguments are expected");
    // The texts count arguments from 1, so the 1.5 at index 1 of the array is argument 2.
    EXPECT_EQ(problemOf(decodeCall(call("touchWithDevice:phase:x:y:edge:", Json{"U", 1.5, 0.5, 0.5, nullptr}), 0)),
              "touchWithDevice:phase:x:y:edge:: argument 2 must be an integer");
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit integer can hold.
    EXPECT_EQ(problemOf(decodeCall(call("keyWithDevice:usage:isDown:", Json{"U", 4294967296LL, true}), 0)),
              "keyWithDevice:usage:isDown:: argument 2 must be an unsigned 32-bit integer");
    EXPECT_EQ(problemOf(decodeCall(call("rotateWithDevice:to:reply:", Json{"U", "portrait"}), 0)),
              "rotateWithDevice:to:reply:: a reply id is expected");
    // surfaceArgument(0) points at the first descriptor of the datagram, and the 0 given to
    // decodeCall says that none came with it. The channel test below decodes the same call with a
    // count of 1, and there it is accepted.
    EXPECT_EQ(problemOf(decodeCall(call("surfaceChangedWithDevice:surface:", Json{"U", surfaceArgument(0)}), 0)),
              "surfaceChangedWithDevice:surface:: argument 2 must be a surface of this datagram or null");
    EXPECT_EQ(problemOf(decodeCall("[1]", 0)), "the datagram is no JSON object");

    // A reply has an empty selector, so decodeReply must be told which call it answers. The same
    // two results fit the attach call but are one too many for the rotate call.
    const QByteArray reply = WireMessage{WireMessage::Kind::reply, {}, Json{surfaceArgument(0), nullptr}, 7}.encode();
    EXPECT_EQ(replyIdentifier(reply), 7);
    EXPECT_TRUE(std::holds_alternative<WireMessage>(decodeReply(reply, 1, "attachWithDevice:deviceSet:developerDirectory:reply:")));
    EXPECT_EQ(problemOf(decodeReply(reply, 1, "rotateWithDevice:to:reply:")), "rotateWithDevice:to:reply: reply: 1 arguments are expected");
    EXPECT_THROW(WireMessage({WireMessage::Kind::call, "pressWithDevice:button:", Json{std::string(70000, 'x'), "home"}, {}}).encode(),
                 duzudevi::UserFacingError);
}

// What a channel received, in order, and the descriptors that came with it.
class Received {
public:
    explicit Received(WireChannel& channel)
    {
        // m_listening is the context object of the connection, so the connection ends with this
        // object and the lambda never runs on a destroyed one.
        QObject::connect(&channel, &WireChannel::received, &m_listening, [this](const QByteArray& datagram, const QList<int>& passed) {
            datagrams.append(datagram);
            descriptors += passed;
        });
    }

    QList<QByteArray> datagrams;
    // Held as plain numbers that this class does not close; the test that reads them has to.
    QList<int> descriptors;

private:
    QObject m_listening;
};

TEST(WireChannel, CarriesDatagramsWithASurfaceAndEndsWithThePeer)
{
    WirePair pair;
    WireChannel app(pair.app);
    WireChannel service(pair.service);
    const Received got(service);
    bool ended = false;
    QObject::connect(&service, &WireChannel::ended, [&] { ended = true; });

    const int surface = ::memfd_create("surface", MFD_CLOEXEC);
    // The size is the mark by which the file is recognised on the far side, where the descriptor
    // may have another number.
    ASSERT_EQ(::ftruncate(surface, 4096), 0);
    // The kernel keeps its own reference to a file that is in flight, so the local descriptor can
    // be closed as soon as the send has returned.
    ASSERT_EQ(app.send(call("surfaceChangedWithDevice:surface:", Json{"U", surfaceArgument(0)}), {surface}), WireChannel::SendOutcome::sent);
    ::close(surface);
    // One datagram past 64 KiB never reaches the receiver as a message.
    ::send(pair.app, std::string(70000, 'x').data(), 70000, MSG_NOSIGNAL);
    // This call is sent after the oversized datagram, so the count below reaches 2 only if the
    // channel carries on past it.
    ASSERT_EQ(app.send(call("shakeWithDevice:", Json{"U"})), WireChannel::SendOutcome::sent);
    ASSERT_TRUE(testsupport::waitUntil([&] { return got.datagrams.size() == 2; }));
    EXPECT_TRUE(std::holds_alternative<WireMessage>(decodeCall(got.datagrams[0], 1)));
    EXPECT_TRUE(got.datagrams[1].contains("shakeWithDevice:"));
    ASSERT_EQ(got.descriptors.size(), 1);
    struct stat status {};
    ASSERT_EQ(::fstat(got.descriptors[0], &status), 0);
    EXPECT_EQ(status.st_size, 4096);
    ::close(got.descriptors[0]);

    // The app's end closing is the invalidation.
    ::shutdown(pair.app, SHUT_RDWR);
    // The hang-up is made with shutdown because app still owns the descriptor and closes it later.
    // A close here would leave app with a number that may by then belong to another file.
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended; }));
    EXPECT_EQ(service.send(QByteArray(maximumDatagramBytes + 1, 'x')), WireChannel::SendOutcome::refused);
}

// The descriptors this process has open now.
int openDescriptorCount()
{
    // The entries are links to sockets and memfds as well, which QDir lists only when System is
    // asked for. Reading the directory opens a descriptor too, so the number is good for comparing
    // with another count taken the same way, not as an absolute one.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

TEST(WireChannel, AnEmptyDatagramIsDroppedAndOnlyThePeersHangUpEndsIt)
{
    WirePair pair;
    WireChannel service(pair.service);
    QList<QByteArray> received;
    QObject::connect(&service, &WireChannel::received, [&](const QByteArray& datagram, const QList<int>& passed) {
        received.append(datagram);
        for (const int descriptor : passed)
            ::close(descriptor);
    });
    bool ended = false;
    QObject::connect(&service, &WireChannel::ended, [&] { ended = true; });
    // Counted once the channel exists. The duplicate and the memfd made below are closed again
    // before the second count, so a surplus there points to the descriptor that came with the
    // empty datagram.
    const int descriptorsBefore = openDescriptorCount();

    // An empty datagram, and one with a descriptor but no bytes.
    ASSERT_EQ(::send(pair.app, "", 0, MSG_NOSIGNAL), 0);
    {
        // The duplicate is the sender's own to close when the scope ends. pair.app stays open, so
        // the service sees no hang-up yet.
        WireChannel sender(::dup(pair.app));
        const int surface = ::memfd_create("surface", MFD_CLOEXEC);
        ASSERT_EQ(sender.send(QByteArray(), {surface}), WireChannel::SendOutcome::sent);
        ::close(surface);
    }
    ASSERT_EQ(::send(pair.app, "after", 5, MSG_NOSIGNAL), 5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0], "after");
    EXPECT_FALSE(ended);
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore) << "the empty datagram's descriptor was closed";

    // Empty datagrams around the last one, then the hang-up: the last one still arrives.
    ASSERT_EQ(::send(pair.app, "", 0, MSG_NOSIGNAL), 0);
    ASSERT_EQ(::send(pair.app, "last", 4, MSG_NOSIGNAL), 4);
    ASSERT_EQ(::send(pair.app, "", 0, MSG_NOSIGNAL), 0);
    ::close(pair.app);
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended; }));
    // Datagrams queued before the close are still readable after it, so both must have been
    // delivered by the time ended is signalled.
    EXPECT_EQ(received, (QList<QByteArray>{"after", "last"}));
}

// A non-blocking end never waits for a peer that reads nothing: the send
// that finds no room sends nothing, its descriptor included, and the same
// datagram goes out whole once `writable` says there is room.
TEST(WireChannel, ANonBlockingEndSaysWhenItIsFullAndWhenItHasRoomAgain)
{
    WirePair pair;
    // On a blocking socket a send into a full queue waits for the reader instead of returning. The
    // present flags are read first so that only O_NONBLOCK is added.
    ASSERT_EQ(::fcntl(pair.app, F_SETFL, ::fcntl(pair.app, F_GETFL) | O_NONBLOCK), 0);
    WireChannel app(pair.app);
    WireChannel service(pair.service);
    const Received got(service);
    bool writable = false;
    QObject::connect(&app, &WireChannel::writable, [&] { writable = true; });

    const QByteArray filler = call("shakeWithDevice:", Json{"U"});
    int accepted = 0;
    // How many datagrams fit depends on the socket's buffer limits, so the number is counted, not
    // assumed. The send that ends the loop is not counted, and the cap keeps the loop finite.
    while (accepted < 100000 && app.send(filler) == WireChannel::SendOutcome::sent)
        ++accepted;
    const int surface = ::memfd_create("surface", MFD_CLOEXEC);
    ASSERT_EQ(::ftruncate(surface, 4096), 0);
    const QByteArray surfaceCall = call("surfaceChangedWithDevice:surface:", Json{"U", surfaceArgument(0)});
    ASSERT_EQ(app.send(surfaceCall, {surface}), WireChannel::SendOutcome::full) << accepted << " datagrams went out";
    app.notifyWhenWritable();
    ASSERT_TRUE(testsupport::waitUntil([&] { return writable; }));
    EXPECT_GE(got.datagrams.size(), 1) << "room comes once the peer has read";
    ASSERT_EQ(app.send(surfaceCall, {surface}), WireChannel::SendOutcome::sent);
    ::close(surface);
    // The accepted fillers and one surface call: had the full send let its datagram out as well,
    // there would be one more.
    ASSERT_TRUE(testsupport::waitUntil([&] { return got.datagrams.size() == accepted + 1; }));
    EXPECT_EQ(got.datagrams.count(filler), accepted);
    EXPECT_EQ(got.datagrams.last(), surfaceCall);
    ASSERT_EQ(got.descriptors.size(), 1) << "the full send passed no descriptor";
    struct stat status {};
    ASSERT_EQ(::fstat(got.descriptors[0], &status), 0);
    EXPECT_EQ(status.st_size, 4096);
    ::close(got.descriptors[0]);
}

// A sealed memfd that holds the header, with room for its rows.
int sealedSurfaceWith(const SharedSurface::Header& header)
{
    // Without MFD_ALLOW_SEALING a memfd starts out closed to new seals, and F_ADD_SEALS below
    // would fail.
    const int memfd = ::memfd_create("surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    // With 40 bytes a row and 3 rows this is the header plus 120 bytes. The cast widens the
    // product before it is formed.
    const std::size_t length = SharedSurface::headerBytes + std::size_t(header.bytesPerRow) * header.height;
    // The seals must come last, since ftruncate can no longer change the size once F_SEAL_SHRINK
    // and F_SEAL_GROW are set. F_SEAL_SEAL then fixes the set of seals itself.
    if (memfd < 0 || ::ftruncate(memfd, off_t(length)) != 0 || ::pwrite(memfd, &header, sizeof header, 0) != ssize_t(sizeof header)
        || ::fcntl(memfd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        throw std::runtime_error("sealed surface");
    return memfd;
}

TEST(SharedSurface, RowsMustBeAMultipleOf4BytesApartSoEveryPixelIsAligned)
{
    // Ten pixels of 4 bytes need 40 bytes a row. 40 and 44 are multiples of 4 that hold them, 42
    // and 41 hold them but are no multiples, and 36 is a multiple but too short.
    const struct {
        std::uint32_t bytesPerRow;
        bool adopted;
    } cases[] = {{40, true}, {44, true}, {42, false}, {41, false}, {36, false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.bytesPerRow);
        const SharedSurface::Header header{SharedSurface::magic, SharedSurface::version, 1, 10, 3, each.bytesPerRow, 0, 0};
        const std::shared_ptr<const SharedSurface> surface = SharedSurface::adopt(sealedSurfaceWith(header));
        EXPECT_EQ(bool(surface), each.adopted);
        if (surface)
            EXPECT_TRUE(surface->frame(QSize(5, 2)));
    }
}

TEST(SharedSurface, ASmallerFrameTakesTheNearestPixelsAndNoneWhileAFrameIsHalfWritten)
{
    std::unique_ptr<WritableSurface> producer = WritableSurface::create(1, QSize(40, 80));
    ASSERT_TRUE(producer);
    QImage picture(40, 80, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    // Only the top left quarter turns red: 20 of the 40 columns and 40 of the 80 rows.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixelColor(x, y, Qt::red);
    producer->draw(picture);
    // The duplicate refers to the same memory, which is how beginFrame and endFrame of the
    // producer take effect on this reader further down.
    const std::shared_ptr<const SharedSurface> surface = SharedSurface::adopt(::dup(producer->descriptor()));
    ASSERT_TRUE(surface);

    const std::optional<QImage> smaller = surface->frame(QSize(10, 20));
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->size(), QSize(10, 20));
    // The picture shrinks to a quarter in each direction, so (2, 2) is read near (10, 10) in the
    // red part, (7, 2) near (30, 10) and (2, 15) near (10, 62), both in the blue.
    EXPECT_EQ(smaller->pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(smaller->pixelColor(7, 2), QColor(Qt::blue));
    EXPECT_EQ(smaller->pixelColor(2, 15), QColor(Qt::blue));
    EXPECT_EQ(surface->frame(QSize(400, 800))->size(), QSize(40, 80)) << "a frame never grows";
    // QSize() is an invalid size, and it gives the frame at its full size.
    EXPECT_EQ(surface->frame(QSize())->size(), QSize(40, 80));

    producer->beginFrame();
    EXPECT_FALSE(surface->frame(QSize(10, 20)));
    producer->endFrame();
    EXPECT_TRUE(surface->frame(QSize(10, 20)));
}

// Each pixel of the source holds its own column in red and row in green, so
// a smaller frame's pixel tells where it was read.
TEST(SharedSurface, EachPixelOfASmallerFrameIsTheSourcePixelUnderItsCentre)
{
    // Both sides stay below 256, so a column and a row each fit into one 8-bit colour channel.
    const QSize full(250, 200);
    std::unique_ptr<WritableSurface> producer = WritableSurface::create(1, full);
    ASSERT_TRUE(producer);
    QImage picture(full, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, 0));
    producer->draw(picture);
    const std::shared_ptr<const SharedSurface> surface = SharedSurface::adopt(::dup(producer->descriptor()));
    ASSERT_TRUE(surface);

    // 125x100 halves both sides evenly, 83x67 and 249x199 give steps that are no whole numbers,
    // 1x1 is the smallest frame, and 250x7 shrinks the rows alone.
    for (const QSize smallerSize : {QSize(125, 100), QSize(83, 67), QSize(249, 199), QSize(1, 1), QSize(250, 7)}) {
        const std::optional<QImage> smaller = surface->frame(smallerSize);
        ASSERT_TRUE(smaller);
        ASSERT_EQ(smaller->size(), smallerSize);
        int misplaced = 0;
        for (int y = 0; y < smallerSize.height(); ++y) {
            for (int x = 0; x < smallerSize.width(); ++x) {
                const QRgb read = smaller->pixel(x, y);
                // The centre of the smaller pixel in source coordinates. For x = 0 at a width of
                // 83 it is 0.5 * 250 / 83, about 1.506, which lies in column 1.
                const double centreX = (x + 0.5) * full.width() / smallerSize.width();
                const double centreY = (y + 0.5) * full.height() / smallerSize.height();
                // Source column c spans c to c + 1, so its middle is at most 0.5 from a centre
                // that falls inside it. On an exact border, such as 0.5 * 250 / 125 = 1, columns 0
                // and 1 both pass.
                misplaced += std::abs(qRed(read) + 0.5 - centreX) > 0.5 || std::abs(qGreen(read) + 0.5 - centreY) > 0.5;
            }
        }
        EXPECT_EQ(misplaced, 0) << smallerSize.width() << "x" << smallerSize.height();
    }
}
