#include "ScreenHarness/ScreenDisplay.h"

#include <QFile>
#include <QWidget>

namespace vosk::screens {

namespace {
ScreenDisplay* current = nullptr;
} // namespace

ScreenDisplay::ScreenDisplay()
{
    current = this;
    if (!m_display.unavailableReason().isEmpty()) {
        m_unavailableReason = m_display.unavailableReason();
    } else {
        m_bus = std::make_unique<testing::PrivateSessionBus>();
        m_unavailableReason = m_bus->unavailableReason();
    }
    if (!m_unavailableReason.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", m_display.name().toUtf8());
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    // Screenshots are compared pixel by pixel: one device pixel per pixel and
    // point sizes measured at the same resolution on every machine.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_FONT_DPI", "96");
    // Qt wants a private runtime folder; the person's own stays untouched.
    QFile::setPermissions(m_runtimeFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtimeFolder.path().toUtf8());
}

ScreenDisplay::~ScreenDisplay()
{
    current = nullptr;
}

QString ScreenDisplay::unavailableReason()
{
    return current ? current->m_unavailableReason : QStringLiteral("the screen tests' display was not started");
}

testing::XvfbDisplay& ScreenDisplay::display()
{
    return current->m_display;
}

std::optional<QRect> ScreenDisplay::shownFrame(const QWidget* window)
{
    return current->m_display.shownFrame(QStringLiteral("0x%1").arg(window->winId(), 0, 16));
}

} // namespace vosk::screens
