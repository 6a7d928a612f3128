#pragma once

#include "Core/ChatSession/ChatResponseStream.h"
#include "Core/ChatSession/ToolActionLine.h"

#include <QObject>

#include <vector>

namespace vosk {

// What a running turn shows while it streams: its live log and the answer of
// the current round. Every assignment is published. Main thread only.
class ChatTurnActivity : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The activity of rows that show no live turn; nobody writes it.
    static const ChatTurnActivity& idle();

    const std::vector<ToolActionLine>& progressLog() const { return m_progressLog; }
    void setProgressLog(std::vector<ToolActionLine> lines);

    const ChatResponseStream& responseStream() const { return m_responseStream; }
    void setResponseStream(ChatResponseStream stream);

signals:
    void progressLogChanged();
    void responseStreamChanged();

private:
    std::vector<ToolActionLine> m_progressLog;
    ChatResponseStream m_responseStream;
};

} // namespace vosk
