#pragma once

#include "Core/Simulators/LocalSimulatorSession.h"

#include <QCoroFuture>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>

namespace vosk::tests {

// A simulator attached to a chat's run, as no real one can be here: its
// screen is a picture the test sets (none: no surface), a test may hold
// each snapshot until it releases it, and erasing and presses are counted.
class FakeLocalSimulatorSession final : public LocalSimulatorSession {
public:
    // The screen is also the surface the stage shows, a point to a pixel.
    explicit FakeLocalSimulatorSession(SimulatorPick pick, std::optional<QImage> screen = std::nullopt, QString device = {})
        : LocalSimulatorSession(std::move(device))
        , m_pick(std::move(pick))
        , m_screen(std::move(screen))
    {
        setSurface(m_screen);
        if (m_screen)
            applyScreen(QStringLiteral("rot0"), QSizeF(m_screen->size()));
    }

    SimulatorPick pick() const override { return m_pick; }

    QCoro::Task<std::optional<QImage>> snapshot() override
    {
        ++m_snapshotsTaken;
        if (m_gate) {
            const QFuture<void> opened = m_gate->future();
            co_await opened;
        }
        // A copy: the task's result is moved out of what it returns.
        std::optional<QImage> shown = m_screen;
        co_return shown;
    }

    QCoro::Task<> erase() override
    {
        ++m_erases;
        co_return;
    }

    void key(quint32 usage, bool isDown) override
    {
        m_presses.append(QStringLiteral("key %1 %2").arg(usage).arg(isDown ? QStringLiteral("down") : QStringLiteral("up")));
    }
    void press(const QString& button) override { m_presses.append(button); }
    QCoro::Task<> paste(QString text) override
    {
        m_presses.append(QStringLiteral("paste ") + text);
        co_return;
    }
    void shake() override { m_presses.append(QStringLiteral("shake")); }
    QCoro::Task<std::optional<QString>> rotate() override
    {
        m_presses.append(QStringLiteral("rotate"));
        std::optional<QString> failure = m_rotationFailure;
        if (failure)
            setRotationFailure(*failure);
        co_return failure;
    }
    // What the rotations answer from now on.
    void answerRotations(std::optional<QString> failure) { m_rotationFailure = std::move(failure); }
    bool isDark() const override { return m_isDark; }
    QCoro::Task<> setDark(bool dark) override
    {
        m_isDark = dark;
        co_return;
    }

    int doorbell() const override { return m_doorbell; }
    std::optional<QImage> wholeFrame(QSize atMost) const override
    {
        return m_liveFrame ? m_liveFrame : LocalSimulatorSession::wholeFrame(atMost);
    }
    // The descriptor the stage watches for new frames (the test owns it).
    void setDoorbell(int doorbell) { m_doorbell = doorbell; }
    // What the shared surface holds now, as the simulator drew it without a word.
    void drawLive(QImage frame) { m_liveFrame = std::move(frame); }

    // The picture snapshots answer and the surface shown.
    void setScreen(std::optional<QImage> screen)
    {
        m_screen = std::move(screen);
        setSurface(m_screen);
    }
    // Snapshots wait from now on until release().
    void holdSnapshots()
    {
        m_gate = std::make_shared<QPromise<void>>();
        m_gate->start();
    }
    // Lets every waiting snapshot answer, and the later ones at once.
    void release()
    {
        if (m_gate)
            m_gate->finish();
        m_gate.reset();
    }

    int snapshotsTaken() const { return m_snapshotsTaken; }
    int erases() const { return m_erases; }
    const QStringList& presses() const { return m_presses; }

private:
    SimulatorPick m_pick;
    std::optional<QImage> m_screen;
    std::shared_ptr<QPromise<void>> m_gate;
    int m_snapshotsTaken = 0;
    int m_erases = 0;
    QStringList m_presses;
    bool m_isDark = false;
    std::optional<QString> m_rotationFailure;
    int m_doorbell = -1;
    std::optional<QImage> m_liveFrame;
};

} // namespace vosk::tests
