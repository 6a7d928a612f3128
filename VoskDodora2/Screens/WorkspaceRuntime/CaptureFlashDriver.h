#pragma once

#include "Views/Animation/FrameTicker.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace vosk {

class WorkspaceState;

// Runs the capture flash on the workspace's flash opacity, one value per
// frame of the ticker while the workspace shows, and stops the ticker's
// frames once the flash is over. A new flash starts over from nothing.
class CaptureFlashDriver final : public QObject {
    Q_OBJECT

public:
    CaptureFlashDriver(WorkspaceState& state, QWidget* view, FrameTicker& ticker = FrameTicker::shared());

    void start();
    bool isRunning() const { return m_start.has_value(); }

private:
    void frame(duzudevi::Date now);

    WorkspaceState& m_state;
    QPointer<QWidget> m_view;
    FrameTicker& m_ticker;
    std::optional<duzudevi::Date> m_start;
    FrameTicker::Subscription m_frames;
};

} // namespace vosk
