#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

struct xcb_connection_t;

namespace standinguests {

// The stand-in device's display taking input as its hardware would give it:
// one pointer and the keyboard, through the X server's XTEST extension.
// Points are fractions of the display at its size of the moment; a press held
// when the input ends is released. Safe to use from the services' threads.
class GuestDisplayInput {
public:
    // Null when the display cannot be reached or has no XTEST.
    static std::unique_ptr<GuestDisplayInput> connect(const QString& displayName, const QString& authorityFile);
    ~GuestDisplayInput();

    GuestDisplayInput(const GuestDisplayInput&) = delete;
    GuestDisplayInput& operator=(const GuestDisplayInput&) = delete;

    // A finger down at the point: the first presses, the next ones drag.
    void touchDown(QPointF fraction);
    // The finger lifted at the point; nothing when none is down.
    void touchUp(QPointF fraction);
    // The key of an X key code pressed or released.
    void key(std::uint8_t keycode, bool isDown);
    // Lifts a held finger where it last was.
    void releaseHeld();

private:
    GuestDisplayInput(xcb_connection_t* connection, std::uint32_t root);

    void moveTo(QPointF fraction);
    // The display's size now: it changes while the device runs.
    QSize currentSize();
    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0);
    // Waits until the server has taken what was sent, so events keep their order across clients.
    void settle();

    std::mutex m_mutex;
    xcb_connection_t* const m_connection;
    const std::uint32_t m_root;
    bool m_pressed = false;
};

} // namespace standinguests
