#pragma once

#include "Core/Simulators/SimulatorPick.h"
#include "Core/Simulators/SimulatorSessionControls.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSizeF>

#include <optional>

namespace vosk {

// One simulator of the app's device set that the simulator service has
// attached to a chat's run: its live screen, the display rotation and size
// the service last reported, why the screen ended, and what may be done to
// the device (the runtime toolbar's buttons among it). The simulator
// service client writes the screen's state; screens read and watch it.
// Main thread.
class LocalSimulatorSession : public QObject, public SimulatorSessionControls {
    Q_OBJECT

public:
    explicit LocalSimulatorSession(QString device = {}, QObject* parent = nullptr);

    // The device's UDID.
    const QString& device() const { return m_device; }
    // The simulator the run uses.
    virtual SimulatorPick pick() const = 0;

    // The screen as the service shares it, read-only; none while there is no surface.
    const std::optional<QImage>& surface() const { return m_surface; }
    // "rot0", "rot90", "rot180" or "rot270".
    const QString& rotation() const { return m_rotation; }
    QSizeF pointSize() const { return m_pointSize; }
    // Why the screen stopped; none while it is live.
    const std::optional<QString>& endedReason() const { return m_endedReason; }
    bool isLive() const { return m_surface.has_value() && !m_endedReason; }
    // The service's sentence on the last quarter turn that failed, until the screen changes.
    const std::optional<QString>& rotationFailure() const { return m_rotationFailure; }
    // The eventfd the simulator rings after each new frame of the surface,
    // or -1 when nothing rings (the surface then changes only as a whole).
    virtual int doorbell() const { return -1; }
    // One whole frame of the surface, never one the simulator is still
    // writing, no larger than the size asks (an empty size: full size);
    // none without a surface or while frames keep coming torn.
    virtual std::optional<QImage> wholeFrame(QSize atMost) const;

    void setSurface(std::optional<QImage> surface);
    void applyScreen(const QString& rotation, QSizeF pointSize);
    void setEndedReason(std::optional<QString> reason);
    void setRotationFailure(QString failure);

    // A HID keyboard usage, down or up. Nothing waits for it.
    virtual void key(quint32 usage, bool isDown) = 0;
    // Puts the text on the simulator's own pasteboard; returns when that ended, whatever came of it.
    virtual QCoro::Task<> paste(QString text) = 0;
    // The screen as it shows now, turned upright; none while the screen has no surface.
    virtual QCoro::Task<std::optional<QImage>> snapshot() = 0;
    // Erases the device, its apps and their data with them.
    virtual QCoro::Task<> erase() = 0;

signals:
    void screenChanged();

private:
    QString m_device;
    std::optional<QImage> m_surface;
    QString m_rotation = QStringLiteral("rot0");
    QSizeF m_pointSize{0, 0};
    std::optional<QString> m_endedReason;
    std::optional<QString> m_rotationFailure;
};

} // namespace vosk
