#pragma once

#include "Core/Publishing/PublishWire.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;

namespace vosk {

class ProminentButton;

// The screen of a failed publish, go-live or unpublish: "It didn't
// publish", the failure's own message, the failed step, the build server's
// last error lines, and "Ask Agent to Fix" where the agent can mend it and
// a hand-off is given. Main thread.
class PublishFailureView final : public QWidget {
    Q_OBJECT

public:
    // Hands the prompt to the agent.
    using AskAgent = std::function<void(const QString& prompt)>;

    PublishFailureView(PublishFailure failure, AskAgent onAskAgent, QWidget* parent = nullptr);

    const PublishFailure& failure() const { return m_failure; }
    QLabel* heading() const { return m_heading; }
    QLabel* message() const { return m_message; }
    // None without a step.
    QLabel* stepLine() const { return m_stepLine; }
    // None without error lines.
    QPlainTextEdit* errorLines() const { return m_errorLines; }
    // None where no fix by the agent is offered.
    ProminentButton* askAgentButton() const { return m_askAgent; }

private:
    PublishFailure m_failure;
    AskAgent m_onAskAgent;
    QLabel* m_heading;
    QLabel* m_message;
    QLabel* m_stepLine = nullptr;
    QPlainTextEdit* m_errorLines = nullptr;
    ProminentButton* m_askAgent = nullptr;
};

} // namespace vosk
