#pragma once

#include "Support/PrivateSessionBus.h"
#include "Support/XvfbDisplay.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QWidget;

namespace vosk::screens {

// The desktop the screen tests run on, one per test process: an X server
// and a session bus of their own, made before the application object so
// that it connects to them, at a scale of one and a fixed font resolution.
// Without them the application falls back to the offscreen platform and
// every screen test skips with the reason.
class ScreenDisplay {
public:
    static constexpr QSize screenSize{1440, 900};

    ScreenDisplay();
    ~ScreenDisplay();

    ScreenDisplay(const ScreenDisplay&) = delete;
    ScreenDisplay& operator=(const ScreenDisplay&) = delete;

    // Why the tests cannot run here; empty when they can. Read it only
    // while the display of this process exists.
    static QString unavailableReason();
    static testing::XvfbDisplay& display();
    // The window's frame as the X server shows it; none while it is not mapped.
    static std::optional<QRect> shownFrame(const QWidget* window);

private:
    testing::XvfbDisplay m_display{screenSize};
    std::unique_ptr<testing::PrivateSessionBus> m_bus;
    QTemporaryDir m_runtimeFolder;
    QString m_unavailableReason;
};

} // namespace vosk::screens
