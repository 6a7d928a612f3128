#pragma once

#include "Core/Simulators/LocalSimulatorSession.h"
#include "Json/Json.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace vosk {


// The live screen of an attached simulator: the frames of the session's
// shared surface, turned with the device's rotation, repainted when the
// simulator rings that a frame is done and only while the stage shows. The
// mouse is a finger on the screen (with Alt, two fingers mirrored through
// its centre), the wheel a finger's drag and the keyboard the simulator's
// keyboard; Ctrl chords stay with the app but for Home (Ctrl+Shift+H),
// Rotate (Ctrl+Right), Lock (Ctrl+L) and Paste. Main thread only.
class LocalSimulatorStage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        // A one-way message to the simulator service.
        std::function<void(const QString& selector, duzudevi::Json arguments)> send;

        static Services application();
    };

    // How long the wheel rests before its drag lifts.
    static constexpr int scrollQuietMilliseconds = 150;
    // How far one notch of a wheel drags, in the stage's pixels.
    static constexpr double notchDistance = 40;

    LocalSimulatorStage(LocalSimulatorSession* session, Services services, QWidget* parent = nullptr);
    ~LocalSimulatorStage() override;

    LocalSimulatorSession* session() const { return m_session; }
    // While false no touch, drag or key goes to the simulator; a touch under way lifts.
    void setTakesInput(bool takes);
    bool takesInput() const { return m_takesInput; }
    // The frame painted last, brought down to the stage's pixels; none while the session has no surface.
    const std::optional<QImage>& shownFrame() const { return m_frame; }
    // Whether the simulator's rings repaint the stage now.
    bool listensToDoorbell() const;

signals:
    // A frame of the simulator's reached the stage's painting.
    void framePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Phase { began = 0, moved = 1, ended = 2 };

    void followSession();
    void watchDoorbell();
    void doorbellRang();
    void takeFrame();
    void sendTouch(Phase phase, QPointF unit, std::optional<QString> edge = std::nullopt);
    void sendFingers(Phase phase, QPointF unit);
    void sendKey(quint32 usage, bool down);
    void endTouch(QPointF unit);
    void endScroll();
    // Home, Rotate, Lock and Paste; true when the key was one of them.
    bool runCommand(const QKeyEvent& event);
    static bool isCommand(const QKeyEvent& event);
    void paste();
    QPointF unitOf(QPointF location) const;
    QSizeF framePlace() const;

    QPointer<LocalSimulatorSession> m_session;
    Services m_services;
    bool m_takesInput = true;
    std::optional<QImage> m_frame;
    qint64 m_surfaceKey = 0;
    int m_doorbell = -1;
    std::unique_ptr<QSocketNotifier> m_doorbellNotifier;
    bool m_touching = false;
    bool m_pinching = false;
    QPointF m_lastTouch;
    std::optional<QPointF> m_scrollStart;
    QPointF m_scrollTranslation;
    QTimer m_scrollQuiet;
    QSet<quint32> m_downKeys;
    bool m_addedShift = false;
};

} // namespace vosk
