#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

struct xcb_connection_t;
struct xcb_randr_get_screen_resources_current_reply_t;

namespace standinguests {

// Changes the size of the stand-in device's display while it runs, through
// the X server's RANDR extension, as a display of other dimensions would
// appear. Xvfb keeps the framebuffer it started with, so the display may
// take any size up to that one.
class GuestDisplayResizer {
public:
    // Null when the display cannot be reached or has no RANDR 1.2.
    static std::unique_ptr<GuestDisplayResizer> connect(const QString& displayName, const QString& authorityFile);
    ~GuestDisplayResizer();

    GuestDisplayResizer(const GuestDisplayResizer&) = delete;
    GuestDisplayResizer& operator=(const GuestDisplayResizer&) = delete;

    // Why the display did not take the size; none when it did.
    std::optional<QString> resize(QSize pixels);

private:
    explicit GuestDisplayResizer(xcb_connection_t* connection);

    // The mode of the size on the output, made and offered there when it has none yet.
    std::optional<std::uint32_t> modeOfSize(const xcb_randr_get_screen_resources_current_reply_t& resources, std::uint32_t output,
                                            QSize pixels);

    std::mutex m_mutex;
    xcb_connection_t* const m_connection;
    const std::uint32_t m_root;
};

} // namespace standinguests
