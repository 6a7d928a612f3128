/*
 * Implements the composer's send interface without any animation: calls are stored in public
 * lists, and listeners hear of state changes through a signal. beginSend turns sending on, and it
 * stays on until the test calls setSending(false); the stored finished callback and the held turn
 * starts likewise wait for the test.
 */
#pragma once

#include "Screens/ChatView/ComposerSendTransition.h"
#include "Screens/SteerFlight/SteerSendFlight.h"

#include <QObject>
#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <vector>

namespace vosk::testing {

// A send flight that records what the composer asks of it and lets the
// test decide when the flight runs and ends.
class RecordingSendTransition final : public QObject, public ComposerSendTransition {
    Q_OBJECT

public:
    struct Send {
        QString text;
        std::vector<ChatAttachment> attachments;
        int entryIndex = 0;
        std::function<void(bool)> finished;
    };
    struct Taken {
        bool accepted = false;
        int entryIndex = 0;
        qint64 generation = 0;
        bool operator==(const Taken&) const = default;
    };

    explicit RecordingSendTransition(SteerSendFlight::Schedule schedule = {}) : m_steerFlight(this, std::move(schedule)) {}

    bool isSending() const override { return m_isSending; }
    // Emits even when the value is unchanged.
    void setSending(bool sending)
    {
        m_isSending = sending;
        emit sendingChanged();
    }
    // With context as receiver, the connection ends when context is destroyed.
    QMetaObject::Connection watchSending(QObject* context, std::function<void()> changed) override
    {
        return connect(this, &RecordingSendTransition::sendingChanged, context, std::move(changed));
    }
    // The send is stored before the signal goes out, so a listener already finds it in sends.
    // Generations follow the list's size: 10, then 20.
    qint64 beginSend(const QString& text, const std::vector<ChatAttachment>& attachments, int entryIndex,
                     std::function<void(bool)> finished) override
    {
        sends.push_back({text, attachments, entryIndex, std::move(finished)});
        setSending(true);
        return qint64(sends.size()) * 10;
    }
    // Holds the turn start until the test runs it, as a flight would.
    void deferTurnStart(std::function<void()> turnStart) override { heldTurnStarts.push_back(std::move(turnStart)); }
    void runHeldTurnStarts()
    {
        // Emptying the list first lets a start defer another one without disturbing this loop; the
        // new one waits for the next call.
        for (auto& start : std::exchange(heldTurnStarts, {}))
            start();
    }
    void promptTaken(bool accepted, int entryIndex, qint64 generation) override
    {
        taken.push_back({accepted, entryIndex, generation});
    }
    SteerSendFlight& steerFlight() override { return m_steerFlight; }
    QTextEdit* sourceTextView() const override { return m_source; }
    void setSourceTextView(QTextEdit* textView) override { m_source = textView; }

    std::vector<Send> sends;
    std::vector<std::function<void()>> heldTurnStarts;
    std::vector<Taken> taken;

signals:
    void sendingChanged();

private:
    bool m_isSending = false;
    SteerSendFlight m_steerFlight;
    // Becomes null by itself when the view is destroyed.
    QPointer<QTextEdit> m_source;
};

} // namespace vosk::testing
