#pragma once

#include "Conversation/AgentRunReference.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace duzudevi {
class ChatStateStore;
}

namespace vosk {

class AgentRunSteps;
class AgentRunsStore;
class MarkdownText;
class VoskToolbarIconButton;

// The sheet of one sub-agent run, modal in the window it is shown over: the
// run's title and sub-agent, what it is doing while it runs, and how it
// ended once it stopped, with its report. Links in the report open through
// the chat-file action placed on the sheet. The sheet never closes itself:
// its close button calls onClose and the owner closes it; Escape or the
// window's close button close it as a swipe would.
class AgentRunSheet : public QDialog {
    Q_OBJECT

public:
    using StateStore = std::function<std::shared_ptr<duzudevi::ChatStateStore>()>;

    // How the run's files say it stopped, and the text that goes with it:
    // the report of a finished run, the failure of a failed one.
    struct StoredOutcome {
        enum class Kind { finished, failed, inProgress, ended };
        Kind kind = Kind::ended;
        QString text;

        bool operator==(const StoredOutcome&) const = default;
    };

    // Blocking reads of the run thread's files; call it off the GUI thread.
    static StoredOutcome readOutcome(const QString& runThreadID, const duzudevi::ChatStateStore& store);

    // The large detent: nearly the whole window.
    static QSize largeDetentSize(const QSize& windowSize);

    AgentRunSheet(duzudevi::AgentRunReference reference, std::function<void()> onClose, AgentRunsStore& runs,
        AgentRunSteps& steps, StateStore stateStore, QWidget* window);

    const duzudevi::AgentRunReference& reference() const { return m_reference; }
    QLabel* statusLabel() const { return m_status; }
    MarkdownText* reportText() const { return m_report; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    // Whether the stored outcome has been read since the sheet opened or the run
    // last started or stopped.
    bool hasLoaded() const { return m_outcome.has_value(); }

signals:
    void outcomeLoaded();

private:
    static QCoro::Task<> load(QPointer<AgentRunSheet> sheet, QString runThreadID,
        std::shared_ptr<duzudevi::ChatStateStore> store, quint64 generation);
    void reload();
    void showState();

    duzudevi::AgentRunReference m_reference;
    std::function<void()> m_onClose;
    AgentRunsStore& m_runs;
    AgentRunSteps& m_steps;
    StateStore m_stateStore;
    QLabel* m_status;
    MarkdownText* m_report;
    VoskToolbarIconButton* m_close;
    std::optional<StoredOutcome> m_outcome;
    bool m_wasRunning = false;
    quint64 m_loadGeneration = 0;
};

} // namespace vosk
