#pragma once

#include "Screens/LocalRuns/LocalRunBarContent.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vosk {

class LocalRuns;

// A chat's Run bar: while the person's run starts, its name and command with
// Stop; when a run failed, what went wrong with "Ask Agent to Fix". Dismiss
// takes the bar away. Hidden while the chat has no bar.
class LocalRunBar final : public QWidget {
    Q_OBJECT

public:
    // Sends the message to the chat's agent.
    using AskAgent = std::function<void(const QString& message)>;
    // Stops the run the bar is about, given the bar's run key.
    using Stop = std::function<void(const QString& key)>;

    // Stop stops the starting run of the bar's key in the registry.
    LocalRunBar(LocalRuns& runs, QString chatID, AskAgent askAgent, QWidget* parent = nullptr);
    LocalRunBar(LocalRuns& runs, QString chatID, AskAgent askAgent, Stop stop, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* detailLabel() const { return m_detail; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* askAgentButton() const { return m_askAgent; }
    QPushButton* dismissButton() const { return m_dismiss; }

private:
    void showBar();
    void stop();
    void askAgent();
    void dismiss();

    LocalRuns& m_runs;
    const QString m_chatID;
    AskAgent m_onAskAgent;
    Stop m_onStop;
    QString m_key;
    LocalRunBarContent m_content;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_askAgent = nullptr;
    QPushButton* m_dismiss = nullptr;
};

} // namespace vosk
