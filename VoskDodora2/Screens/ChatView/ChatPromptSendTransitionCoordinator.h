#pragma once

#include "Core/Application/DeferredWork.h"
#include "Core/ChatAttachments/ChatAttachment.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QTextEdit;

namespace vosk {

class FlightLabel;
class FlightOutline;
class SteerSendFlight;
class TimedSpring;

// The send flight of one chat screen: when the person sends, a copy of the
// prompt's text lifts off the composer inside a bubble outline and flies to
// where the transcript lays out the new prompt bubble, which stays hidden
// (keeping its size) until the copy lands. It also sequences the send: the
// composer hands it the turn start, which it runs once the flight has begun,
// so the transcript does not jump under the copy in the air.
//
// The flight is cosmetic: every way of giving it up still runs the held turn
// start, shows the entry and brings the composer's text back. Every delayed
// step carries the send's generation and is bound to this object (and the
// text view's fade to the text view), so a step of an older send, or of a
// screen that is gone, does nothing. Frames are in the coordinates of the
// window that holds the composer; the copy and its outline are raised
// children of that window. Main thread only.
class ChatPromptSendTransitionCoordinator final : public QObject {
    Q_OBJECT

public:
    // The prompt in flight, shown by the transcript until the chat stores it.
    struct PendingPrompt {
        // The history index the prompt will take: the history's count when sent.
        int entryIndex = 0;
        // Without white space or line breaks at either end.
        QString text;
        std::vector<ChatAttachment> attachments;
    };

    enum class State {
        // No send runs.
        idle,
        // A send runs; the copy (if any) waits over the composer.
        sending,
        // The copy moves towards the bubble.
        flying,
    };

    using Schedule = DeferredWork::Schedule;
    // Time since some fixed start that never jumps (the system's uptime).
    using Uptime = std::function<std::chrono::milliseconds()>;
    using Completion = std::function<void(bool finished)>;

    static constexpr std::chrono::milliseconds fallbackDelay{1500};
    static constexpr std::chrono::milliseconds heldTurnStartDelay{250};
    static constexpr std::chrono::milliseconds unpositionedDelay{400};
    static constexpr std::chrono::milliseconds positionSettle{200};
    static constexpr std::chrono::milliseconds longestStartDelay{40};
    static constexpr std::chrono::milliseconds launchDuration{420};
    static constexpr double launchDampingRatio = 0.68;
    static constexpr std::chrono::milliseconds retargetDuration{300};
    static constexpr double retargetDampingRatio = 0.86;
    static constexpr std::chrono::milliseconds revealDuration{160};
    static constexpr std::chrono::milliseconds cancelDuration{200};
    static constexpr std::chrono::milliseconds textRestoreDuration{150};
    static constexpr double outlineBorderAlpha = 0.15;
    static constexpr double startBubbleHeight = 44;
    static constexpr double smallestBubbleHeight = 44;
    static constexpr double largestBubbleHeight = 220;
    static constexpr double smallestDestinationWidth = 40;
    static constexpr double smallestDestinationHeight = 8;

    // Without a schedule the delays run on Qt's timers, without an uptime
    // on the steady clock.
    explicit ChatPromptSendTransitionCoordinator(QObject* parent = nullptr, Schedule schedule = {}, Uptime uptime = {});
    // Takes the copy off the window at once, shows the composer's text again
    // and still runs a held turn start, so that a prompt whose screen closed
    // mid-flight is sent all the same.
    ~ChatPromptSendTransitionCoordinator() override;

    // Ends a send still running, then starts one; returns its generation.
    qint64 beginSend(const QString& text, std::vector<ChatAttachment> attachments, int entryIndex,
                     Completion completion);
    // Runs the turn start now, or holds it until the flight starts (at most
    // 0.25 s).
    void deferTurnStart(std::function<void()> start);
    // The chat stored the prompt at that index, or refused it.
    void promptTaken(bool accepted, int entryIndex, qint64 generation);
    // The transcript scrolled the pending prompt into place.
    void promptPositioned();
    // Where the transcript lays out the bubble of that entry, in window
    // coordinates.
    void reportDestination(const QString& text, int entryIndex, const QRectF& frame);
    // Abandons the send: the pending prompt goes, the completion hears false.
    void cancelSend();
    // Ends everything at once (the chat changed or its screen went away).
    void reset();

    // The composer's text view, which the copy lifts off.
    QTextEdit* sourceTextView() const;
    void setSourceTextView(QTextEdit* textView);
    // Forgets the text view only if it is the one registered.
    void clearSourceTextView(QTextEdit* textView);

    const std::optional<PendingPrompt>& pendingPrompt() const { return m_pendingPrompt; }
    std::optional<int> hiddenEntryIndex() const { return m_hiddenEntryIndex; }
    bool isSending() const { return m_isSending; }
    int sendRevision() const { return m_sendRevision; }
    double pendingBubbleHeight() const { return m_pendingBubbleHeight; }
    std::optional<int> takenEntryIndex() const { return m_takenEntryIndex; }
    bool isTaken() const { return m_isTaken; }
    bool hasLanded() const { return m_hasLanded; }
    qint64 transitionGeneration() const { return m_transitionGeneration; }
    SteerSendFlight* steerFlight() const { return m_steerFlight; }

    State state() const;
    FlightLabel* transferLabel() const;
    FlightOutline* transferBubbleView() const;
    QRectF latestDestinationFrame() const { return m_latestDestinationFrame; }
    QRectF flightDestinationFrame() const { return m_flightDestinationFrame; }

    static bool isUsableDestination(const QRectF& frame);

signals:
    // Each carries how long the views take to follow (zero: at once).
    void pendingPromptChanged(std::chrono::milliseconds animation);
    void hiddenEntryIndexChanged(std::chrono::milliseconds animation);
    void isSendingChanged();
    void sendRevisionChanged();

private:
    void after(std::chrono::milliseconds delay, std::function<void()> work);
    bool makeTransfer(const QString& text);
    void scheduleFlightStart();
    void startFlight();
    void retargetFlight();
    void fly(const QRectF& target, std::chrono::milliseconds duration, double dampingRatio);
    void land(const TimedSpring* animator);
    void landWithoutFlight();
    void completeIfDone();
    void tearDownTransfer();
    void restoreSourceAlpha();
    void runHeldTurnStart();
    void finishWith(bool finished);
    void stopAnimator();
    void setPendingPrompt(std::optional<PendingPrompt> prompt, std::chrono::milliseconds animation);
    void setHiddenEntryIndex(std::optional<int> index, std::chrono::milliseconds animation);
    void setIsSending(bool sending);

    Schedule m_schedule;
    Uptime m_uptime;
    std::optional<PendingPrompt> m_pendingPrompt;
    std::optional<int> m_hiddenEntryIndex;
    bool m_isSending = false;
    int m_sendRevision = 0;
    double m_pendingBubbleHeight = startBubbleHeight;
    std::optional<int> m_takenEntryIndex;
    QPointer<QTextEdit> m_sourceTextView;
    SteerSendFlight* m_steerFlight;
    QPointer<FlightLabel> m_transferLabel;
    QPointer<FlightOutline> m_transferBubbleView;
    // The text view whose text the send hid, with its opacity before.
    QPointer<QTextEdit> m_hiddenTextView;
    std::optional<double> m_sourceTextViewAlpha;
    // A fade back that is due but has not begun, with its number.
    QPointer<QTextEdit> m_restoringTextView;
    std::optional<double> m_restoringAlpha;
    qint64 m_restoreRequest = 0;
    QPointer<TimedSpring> m_transferAnimator;
    std::optional<QString> m_expectedText;
    QRectF m_latestDestinationFrame;
    QRectF m_flightDestinationFrame;
    std::optional<std::chrono::milliseconds> m_positionedAt;
    qint64 m_transitionGeneration = 0;
    qint64 m_destinationRevision = 0;
    bool m_hasLanded = false;
    bool m_isTaken = false;
    Completion m_onFinished;
    std::function<void()> m_pendingTurnStart;
};

} // namespace vosk
