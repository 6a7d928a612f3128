#pragma once

#include "Core/Application/DeferredWork.h"
#include "Screens/ChatView/ChatTranscriptSnapshot.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QScrollArea;
class QScrollBar;
class QVariantAnimation;

namespace vosk {

class AppState;

// What the transcript's scroll area shows of its content, in pixels.
struct TranscriptViewport {
    double offset = 0;
    double visibleHeight = 0;
    double contentHeight = 0;
    double lowestOffset = 0;
    double bottomInset = 0;

    // The offset that shows the end, and the largest offset allowed.
    double end() const { return contentHeight + bottomInset - visibleHeight; }
    double top() const { return std::max(end(), lowestOffset); }
    bool isAtEnd() const { return offset + visibleHeight >= contentHeight - 2; }

    bool operator==(const TranscriptViewport&) const = default;
};

// Decides where the chat's transcript is scrolled: it settles at the end
// after a chat opens, pulls an over-scrolled transcript back, keeps the
// visible bottom in place while the visible height changes (the composer
// grows or shrinks), restores the place after the app was inactive, and
// scrolls to the end after content changes unless the person scrolled
// away. The person is interacting while the scroll bar's slider is held or
// a wheel turned in the last 150 ms. Offsets are set only when they move by
// more than half a pixel. Every deferred step is bound to this object and
// carries a generation, so a stale one does nothing. GUI thread only.
class TranscriptScrollController final : public QObject {
    Q_OBJECT

public:
    enum class Phase { idle, tracking, interacting, decelerating, animating };

    // What the controller asks of the screen.
    struct Screen {
        // The screen's state as it is now.
        std::function<ChatTranscriptSnapshot()> snapshot;
        // The person tapped the transcript or started scrolling it.
        std::function<void()> onTranscriptInteraction;
        // A send: the response stage is sized for the coming bubble.
        std::function<void(double height)> setLatestUserTurnHeight;
        // A send: the chat's latest reply no longer waits for its ad.
        std::function<void()> forgetLatestReply;
        // The flight's calls.
        std::function<void()> promptPositioned;
        std::function<void()> cancelSend;
        // Whether the visible height changes because the composer does.
        std::function<bool()> isComposerResizing;
    };

    struct Environment {
        DeferredWork::Schedule schedule;
        // Seconds of a monotonic clock.
        std::function<double()> uptime;
        AppState* appState = nullptr;
    };

    static constexpr std::chrono::milliseconds settleInterval{100};
    static constexpr double settleStableSeconds = 0.3;
    static constexpr double settleLongestSeconds = 1.5;
    static constexpr std::chrono::milliseconds wheelWindow{150};
    static constexpr std::chrono::milliseconds reactionDelay{80};
    static constexpr int holdReleaseMilliseconds = 380;
    static constexpr int scrollAnimationMilliseconds = 200;

    TranscriptScrollController(QScrollArea* area, Screen screen, Environment environment, QObject* parent = nullptr);
    ~TranscriptScrollController() override;

    // The chat shown; a new one starts a new settle run.
    void setChatID(const QString& chatID);
    // A new settle run, as for a newly opened chat.
    void requestSettle();
    // Ends a settle run: the person chose another place to read, as when
    // they take over the scrolling.
    void endSettleRun();
    // The person may not scroll (a locked transcript, a hidden bubble).
    void setUserScrollLocked(bool locked);

    // Reactions to the screen's changes.
    void historyCountChanged(qsizetype from, qsizetype to);
    void processingChanged(bool was, bool is);
    void progressLineCountChanged();
    void pausedAtChanged();
    void sendRevisionChanged();

    // Scrolls to the end after the delay unless a bubble is hidden, an
    // answer streams or the person scrolled away.
    void scrollToBottom(bool animated, std::chrono::milliseconds delay);
    // Scrolls so that the end shows now, without animation.
    void scrollToEnd();

    Phase phase() const { return m_phase; }
    bool isAtEnd() const { return m_isAtEnd; }
    bool isLeftAwayFromEnd() const { return m_isLeftAwayFromEnd; }
    bool isSettlingAtEnd() const { return m_isSettlingAtEnd; }
    double transcriptVisibleHeight() const { return m_visibleHeight; }
    const std::optional<TranscriptViewport>& viewport() const { return m_viewport; }
    std::optional<double> heldEndDistance() const { return m_heldEndDistance; }
    // The viewport as the scroll area shows it now.
    TranscriptViewport currentViewport() const;

signals:
    void transcriptVisibleHeightChanged(double height);
    void settlingChanged(bool isSettling);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isBusy() const;
    void setPhase(Phase phase);
    void setSettling(bool settling);
    void observe();
    void anchorSizeChange(const TranscriptViewport& old, TranscriptViewport& now);
    void snapToEnd(const TranscriptViewport& viewport);
    void applyViewportChange(const TranscriptViewport& old, const TranscriptViewport& now);
    void releaseEndHold(quint64 generation);
    void settleAtEnd();
    void settleStep(quint64 run, double startedAt);
    void rememberBeforeInactive();
    void restoreAfterActive();
    void setOffset(double offset);
    void animateOffset(double offset, int milliseconds);
    void stopAnimation();
    void later(std::chrono::milliseconds delay, std::function<void()> work);
    double uptime() const;
    bool isAppActive() const;
    QScrollBar* bar() const;

    QPointer<QScrollArea> m_area;
    Screen m_screen;
    Environment m_environment;

    Phase m_phase = Phase::idle;
    bool m_sliderDown = false;
    quint64 m_wheelGeneration = 0;
    bool m_isAtEnd = true;
    bool m_isLeftAwayFromEnd = false;
    double m_contentHeightChangedAt = 0;
    std::optional<double> m_offsetBeforeInactive;
    bool m_wasPinnedBeforeInactive = false;
    bool m_wasAtEndBeforeInactive = false;
    std::optional<TranscriptViewport> m_viewport;
    std::optional<double> m_heldEndDistance;
    double m_heldOffset = 0;
    quint64 m_endHoldGeneration = 0;

    bool m_isSettlingAtEnd = true;
    quint64 m_settleRun = 0;
    std::optional<QString> m_chatID;
    double m_visibleHeight = 0;
    bool m_locked = false;
    bool m_observing = false;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace vosk
