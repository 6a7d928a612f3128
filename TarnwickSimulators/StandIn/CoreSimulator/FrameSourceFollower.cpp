/*
 * Connects to a frame source's socket and turns each pair of descriptors it sends into a surface
 * object. The first surface is read while connecting, so a follower exists only once it has one.
 * Later surfaces are read on a thread that follow starts and the destructor ends.
 */
#include "StandIn/CoreSimulator/FrameSourceFollower.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimDisplayRenderable.h"
#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include <sys/socket.h>
#include <unistd.h>

namespace SeqPacketSocket = riduzudidoduravavi::SeqPacketSocket;

namespace standin {

namespace {

constexpr qsizetype announcementBytes = 64;

// The next surface and doorbell the frame source hands over; none when it ended or sent something else.
std::shared_ptr<radureriredad::RuntimeObject> receiveSurface(int socket, bool& ended)
{
    // A surface takes two descriptors: 0 becomes the surface and 1 its doorbell.
    SeqPacketSocket::Received received = SeqPacketSocket::receive(socket, announcementBytes, 2);
    // Reported apart from the result, so that the reader can tell the source's end from a message
    // that merely held no surface.
    ended = received.outcome == SeqPacketSocket::Received::Outcome::ended;
    if (received.outcome != SeqPacketSocket::Received::Outcome::datagram || received.descriptors.size() != 2) {
        // Descriptors that arrived now belong to this process and would leak if a refused message
        // left them open.
        for (const int descriptor : received.descriptors)
            ::close(descriptor);
        return nullptr;
    }
    riduzudidoduravavi::IOSurface surface = servicewire::SharedSurface::adopt(received.descriptors[0], received.descriptors[1]);
    if (!surface)
        return nullptr;
    return std::make_shared<riduzudidoduravavi::coresim::IOSurfaceObject>(std::move(surface));
}

} // namespace

std::unique_ptr<FrameSourceFollower> FrameSourceFollower::connect(const QString& socketPath)
{
    const int socket = SeqPacketSocket::connectTo(socketPath);
    if (socket < 0)
        return nullptr;
    bool ended = false;
    std::shared_ptr<radureriredad::RuntimeObject> first = receiveSurface(socket, ended);
    if (!first) {
        ::close(socket);
        return nullptr;
    }
    return std::unique_ptr<FrameSourceFollower>(new FrameSourceFollower(socket, std::move(first)));
}

FrameSourceFollower::FrameSourceFollower(int socket, std::shared_ptr<radureriredad::RuntimeObject> firstSurface)
    : m_socket(socket)
    , m_firstSurface(std::move(firstSurface))
{
}

FrameSourceFollower::~FrameSourceFollower()
{
    // The reader wakes from its receive as from the frame source's end.
    ::shutdown(m_socket, SHUT_RDWR);
    // The descriptor is closed only after the join; closed earlier, its number could be reused
    // while the reader still receives on it.
    if (m_reader.joinable())
        m_reader.join();
    ::close(m_socket);
}

void FrameSourceFollower::follow(SurfaceChanged changed)
{
    // A second call is ignored, because assigning to a joinable std::thread would terminate the
    // program.
    if (m_reader.joinable())
        return;
    m_reader = std::thread([socket = m_socket, changed = std::move(changed)] {
        bool ended = false;
        while (!ended) {
            if (const std::shared_ptr<radureriredad::RuntimeObject> surface = receiveSurface(socket, ended))
                changed(surface);
        }
    });
}

} // namespace standin
