/*
 * Resizes a running X display through RANDR, on a connection the object owns and closes. resize
 * checks the size against the server's limits, gets a mode for it from modeOfSize, turns the
 * output off, sets the screen size and turns the output on again with the new mode. Each step
 * depends on the one before, and the first that fails ends the call with its reason as text. The
 * replies are held in ReplyPointer, so the early returns free them too.
 */
#include "StandInGuests/GuestDisplayResizer.h"

#include "StandInGuests/GuestDisplayConnection.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace standinguests {

namespace {

// xcb's replies are malloc'ed.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template<class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// X reports a display's physical size; a phone's pixels are about 0.1 mm apart.
constexpr double millimetresPerPixel = 0.1;

bool hasRandR12(xcb_connection_t* connection)
{
    // A server that answers 1.1 is refused, while 1.2 and 2.0 are accepted; no reply counts as no
    // RANDR.
    const ReplyPointer<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 2), nullptr));
    return version && (version->major_version > 1 || version->minor_version >= 2);
}

bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t request)
{
    // Waits for the server's verdict on a request sent in its checked form; a null error means
    // that it was carried out.
    const ReplyPointer<xcb_generic_error_t> error(xcb_request_check(connection, request));
    return !error;
}

bool crtcSet(xcb_connection_t* connection, xcb_randr_set_crtc_config_cookie_t request)
{
    // RANDR reports a refused configuration as a status inside an ordinary reply, so a missing
    // reply and a status other than success both count as failure.
    const ReplyPointer<xcb_randr_set_crtc_config_reply_t> reply(xcb_randr_set_crtc_config_reply(connection, request, nullptr));
    return reply && reply->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

} // namespace

std::unique_ptr<GuestDisplayResizer> GuestDisplayResizer::connect(const QString& displayName, const QString& authorityFile)
{
    xcb_connection_t* connection = connectToGuestDisplay(displayName, authorityFile);
    if (!connection)
        return nullptr;
    if (!hasRandR12(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<GuestDisplayResizer>(new GuestDisplayResizer(connection));
}

GuestDisplayResizer::GuestDisplayResizer(xcb_connection_t* connection)
    : m_connection(connection)
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
{
}

GuestDisplayResizer::~GuestDisplayResizer()
{
    xcb_disconnect(m_connection);
}

std::optional<QString> GuestDisplayResizer::resize(QSize pixels)
{
    // Held for the whole sequence, so a second resize cannot step in while the output is off.
    std::scoped_lock lock(m_mutex);
    const ReplyPointer<xcb_randr_get_screen_size_range_reply_t> range(
        xcb_randr_get_screen_size_range_reply(m_connection, xcb_randr_get_screen_size_range(m_connection, m_root), nullptr));
    if (!range)
        return QStringLiteral("the display reports no size range");
    // Both limits are inclusive. They are 16-bit values in the reply, so a size that passes also
    // fits the 16-bit fields modeOfSize fills.
    if (pixels.width() < range->min_width || pixels.height() < range->min_height || pixels.width() > range->max_width
        || pixels.height() > range->max_height)
        return QStringLiteral("the display takes sizes from %1x%2 to %3x%4")
            .arg(range->min_width)
            .arg(range->min_height)
            .arg(range->max_width)
            .arg(range->max_height);
    const ReplyPointer<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        m_connection, xcb_randr_get_screen_resources_current(m_connection, m_root), nullptr));
    if (!resources || resources->num_crtcs < 1 || resources->num_outputs < 1)
        return QStringLiteral("the display has no output");
    // The first crtc and the first output stand for the whole display. The arrays lie inside the
    // reply, but the ids are copied out of it.
    const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources.get())[0];
    const xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    // The mode is settled before anything is switched, so a size without a mode leaves the output
    // on as it was.
    const std::optional<std::uint32_t> mode = modeOfSize(*resources, output, pixels);
    if (!mode)
        return QStringLiteral("the display offers no mode of that size");
    // The output stays off while the screen changes size, since it may not lie outside the screen.
    const xcb_timestamp_t configured = resources->config_timestamp;
    // A crtc is turned off by giving it no mode and an empty list of outputs.
    if (!crtcSet(m_connection, xcb_randr_set_crtc_config(m_connection, crtc, XCB_CURRENT_TIME, configured, 0, 0, XCB_NONE,
                                                         XCB_RANDR_ROTATION_ROTATE_0, 0, nullptr)))
        return QStringLiteral("the display's output cannot be turned off");
    // The physical size is cut to whole millimetres: 1170x2532 pixels are reported as 117x253 mm.
    if (!succeeded(m_connection, xcb_randr_set_screen_size_checked(m_connection, m_root, pixels.width(), pixels.height(),
                                                                   std::uint32_t(pixels.width() * millimetresPerPixel),
                                                                   std::uint32_t(pixels.height() * millimetresPerPixel))))
        return QStringLiteral("the display refused the size");
    if (!crtcSet(m_connection, xcb_randr_set_crtc_config(m_connection, crtc, XCB_CURRENT_TIME, configured, 0, 0, *mode,
                                                         XCB_RANDR_ROTATION_ROTATE_0, 1, &output)))
        return QStringLiteral("the display's output cannot show the size");
    return std::nullopt;
}

std::optional<std::uint32_t> GuestDisplayResizer::modeOfSize(const xcb_randr_get_screen_resources_current_reply_t& resources,
                                                             std::uint32_t output, QSize pixels)
{
    // Only width and height are compared, and the first match wins. A mode made for an earlier
    // resize is found here again, so returning to a size does not create a second mode of the same
    // name, which RANDR would refuse.
    const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(&resources);
    for (int index = 0; index < resources.num_modes; ++index) {
        if (modes[index].width == pixels.width() && modes[index].height == pixels.height())
            return modes[index].id;
    }
    const QByteArray name = QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height()).toLatin1();
    // The fields not set below stay zero, the clock and sync timings among them. name_len has to
    // match the name sent with the request, 9 for "1170x2532".
    xcb_randr_mode_info_t info = {};
    info.width = std::uint16_t(pixels.width());
    info.height = std::uint16_t(pixels.height());
    info.name_len = std::uint16_t(name.size());
    const ReplyPointer<xcb_randr_create_mode_reply_t> created(
        xcb_randr_create_mode_reply(m_connection, xcb_randr_create_mode(m_connection, m_root, info, name.size(), name.constData()), nullptr));
    if (!created)
        return std::nullopt;
    // Creating a mode only makes it known to the server; an output can show it once it has been
    // added there.
    if (!succeeded(m_connection, xcb_randr_add_output_mode_checked(m_connection, output, created->mode)))
        return std::nullopt;
    return created->mode;
}

} // namespace standinguests
