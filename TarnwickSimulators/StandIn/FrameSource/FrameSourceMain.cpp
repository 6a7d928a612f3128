// The frame source of a booted stand-in device, a process of the device as
// a simulator's own framebuffer is: it reads the device's X display into a
// sealed memfd surface through MIT-SHM (the X server writes the pixels into
// the surface's memory directly) whenever DAMAGE reports a change, rings the
// surface's doorbell, and hands the surface and the doorbell to whoever
// connects to its socket. When RANDR reports that the display took a new
// size, the frame source reads it into a new surface of that size (the next
// identifier) and hands that one to every peer still connected. The display
// comes from DISPLAY and XAUTHORITY.
//   standin-frame-source --socket PATH --surface-id N

#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"
#include "ServiceWire/SharedSurface.h"

#include <QByteArray>
#include <QString>

#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace SeqPacketSocket = riduzudidoduravavi::SeqPacketSocket;

namespace {

int fail(const char* why)
{
    std::fprintf(stderr, "standin-frame-source: %s\n", why);
    return 1;
}

struct Options {
    QString socketPath;
    std::uint64_t surfaceID = 1;
};

bool readOptions(int argc, char** argv, Options& options)
{
    for (int index = 1; index + 1 < argc; index += 2) {
        const QByteArray option = argv[index];
        if (option == "--socket")
            options.socketPath = QString::fromLocal8Bit(argv[index + 1]);
        else if (option == "--surface-id")
            options.surfaceID = std::strtoull(argv[index + 1], nullptr, 10);
        else
            return false;
    }
    return argc % 2 == 1 && !options.socketPath.isEmpty();
}

// What the X server reported since the last look.
struct DisplayChanges {
    bool damaged = false;
    std::optional<QSize> resized;
};

// The device's display, its surface in the X server's reach, its damage and its size.
class DisplayReader {
public:
    bool open(std::uint64_t surfaceID)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        return takeSize(QSize(m_root->width_in_pixels, m_root->height_in_pixels), surfaceID) && watchDamage() && watchSize();
    }

    int xcbDescriptor() const { return xcb_get_file_descriptor(m_connection); }
    int surfaceDescriptor() const { return m_surface->descriptor(); }

    // Leaves the surface of the old size to the peers that hold it and makes one of the new size.
    bool takeSize(QSize size, std::uint64_t surfaceID)
    {
        if (m_surface)
            xcb_shm_detach(m_connection, m_segment);
        m_surface = servicewire::WritableSurface::create(surfaceID, size);
        return m_surface && attachSurface();
    }

    // Reads the whole display once into the surface; false when the server refused.
    bool readFrame()
    {
        const QSize size = m_surface->size();
        m_surface->beginFrame();
        xcb_shm_get_image_cookie_t cookie =
            xcb_shm_get_image(m_connection, m_root->root, 0, 0, std::uint16_t(size.width()), std::uint16_t(size.height()), ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, servicewire::SharedSurface::headerBytes);
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(m_connection, cookie, nullptr);
        const bool read = reply != nullptr;
        std::free(reply);
        if (read)
            makeOpaque();
        m_surface->endFrame();
        return read;
    }

    // What DAMAGE and RANDR reported since the last call; false when the server went away.
    bool drainEvents(DisplayChanges& changes)
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == m_damageEvent + XCB_DAMAGE_NOTIFY)
                changes.damaged = true;
            if (type == m_randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
                const auto* screen = reinterpret_cast<const xcb_randr_screen_change_notify_event_t*>(event);
                const QSize size(screen->width, screen->height);
                changes.resized = size != m_surface->size() ? std::optional<QSize>(size) : std::nullopt;
            }
            std::free(event);
        }
        if (changes.damaged)
            xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
        xcb_flush(m_connection);
        return !xcb_connection_has_error(m_connection);
    }

private:
    bool attachSurface()
    {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
        if (!shm || !shm->present)
            return false;
        m_segment = xcb_generate_id(m_connection);
        // The server maps its own copy of the descriptor and writes frames into it.
        xcb_void_cookie_t attached = xcb_shm_attach_fd_checked(m_connection, m_segment, ::dup(m_surface->descriptor()), 0);
        xcb_generic_error_t* error = xcb_request_check(m_connection, attached);
        std::free(error);
        return error == nullptr;
    }

    bool watchDamage()
    {
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return false;
        m_damageEvent = damage->first_event;
        std::free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        m_damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, m_damage, m_root->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_connection);
        return true;
    }

    bool watchSize()
    {
        const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
        if (!randr || !randr->present)
            return false;
        m_randrEvent = randr->first_event;
        std::free(xcb_randr_query_version_reply(m_connection, xcb_randr_query_version(m_connection, 1, 2), nullptr));
        xcb_randr_select_input(m_connection, m_root->root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        xcb_flush(m_connection);
        return true;
    }

    // A 24-bit display leaves the fourth byte of each pixel unset; the surface is opaque BGRA.
    void makeOpaque()
    {
        const QSize size = m_surface->size();
        uchar* row = m_surface->pixels();
        for (int y = 0; y < size.height(); ++y, row += m_surface->bytesPerRow()) {
            for (int x = 0; x < size.width(); ++x)
                row[x * 4 + 3] = 0xff;
        }
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_root = nullptr;
    std::unique_ptr<servicewire::WritableSurface> m_surface;
    xcb_shm_seg_t m_segment = 0;
    xcb_damage_damage_t m_damage = 0;
    std::uint8_t m_damageEvent = 0;
    std::uint8_t m_randrEvent = 0;
};

// The peers that took the surface and stay to hear of the next one; a peer
// only listens, so anything it sends or its hang-up ends it.
class Peers {
public:
    void admit(int listener, int surface, int doorbell)
    {
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0)
            handOver(peer, surface, doorbell);
    }

    void handOverToAll(int surface, int doorbell)
    {
        std::vector<int> peers;
        peers.swap(m_peers);
        for (const int peer : peers)
            handOver(peer, surface, doorbell);
    }

    // The listener, the X connection and every peer, for one poll.
    std::vector<pollfd> watched(int xcb, int listener) const
    {
        std::vector<pollfd> watched{{xcb, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const int peer : m_peers)
            watched.push_back({peer, POLLIN, 0});
        return watched;
    }

    void dropEnded(const std::vector<pollfd>& watched)
    {
        for (std::size_t index = 2; index < watched.size(); ++index) {
            if (watched[index].revents != 0) {
                ::close(watched[index].fd);
                std::erase(m_peers, watched[index].fd);
            }
        }
    }

private:
    void handOver(int peer, int surface, int doorbell)
    {
        if (SeqPacketSocket::send(peer, QByteArrayLiteral("surface"), {surface, doorbell}))
            m_peers.push_back(peer);
        else
            ::close(peer);
    }

    std::vector<int> m_peers;
};

void ring(int doorbell)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(doorbell, &one, sizeof one);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, options))
        return fail("usage: standin-frame-source --socket PATH --surface-id N");
    DisplayReader reader;
    if (!reader.open(options.surfaceID))
        return fail("the display offers no MIT-SHM descriptor attach or no DAMAGE");
    const int doorbell = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (doorbell < 0 || !reader.readFrame())
        return fail("the first frame could not be read");
    const int listener = SeqPacketSocket::listenAt(options.socketPath);
    if (listener < 0)
        return fail("the socket cannot be made");
    Peers peers;
    std::uint64_t surfaceID = options.surfaceID;
    int pollTimeout = -1;
    while (true) {
        std::vector<pollfd> watched = peers.watched(reader.xcbDescriptor(), listener);
        if (::poll(watched.data(), watched.size(), pollTimeout) < 0)
            continue;
        peers.dropEnded(watched);
        if (watched[1].revents & POLLIN)
            peers.admit(listener, reader.surfaceDescriptor(), doorbell);
        DisplayChanges changes;
        if (!reader.drainEvents(changes))
            return 0;
        if (changes.resized) {
            if (!reader.takeSize(*changes.resized, ++surfaceID) || !reader.readFrame())
                return fail("the display's new size could not be read");
            peers.handOverToAll(reader.surfaceDescriptor(), doorbell);
            ring(doorbell);
        } else if (changes.damaged && reader.readFrame()) {
            ring(doorbell);
        }
        // A change reported while the frame was read waits in xcb's own queue,
        // where poll does not see it, and DAMAGE reports no more until it is
        // subtracted: look again at once.
        pollTimeout = changes.damaged || changes.resized ? 0 : -1;
    }
}
