#pragma once

#include "Conversation/AgentRunReference.h"
#include "Foundation/CancellationToken.h"
#include "Core/SubAgents/AgentRunTrace.h"
#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace duzudevi {
class ChatStateStore;
}

namespace vosk {

class AgentRunStepList;
class AgentRunSteps;
class AgentRunTraceUpdates;
class AgentRunsStore;
class GlassCapsuleButton;
class MarkdownText;
class NavigationStack;
class SmallProgressIndicator;
class VoskToolbarIconButton;

// The sheet on which the person reads one sub-agent run, modal in the window
// it is shown over: the brief the run was given, its steps (the last 30 at
// first, 30 more above on each "Load More") and how it ended, under the title
// "<agent>: <run title>" with a Close button. While the run goes on it shows
// the run's current step, and reads the run's trace again whenever the run's
// trace revision rises: at once the first time, 250 ms after the last of
// revisions that come close together later. The trace is read off the GUI
// thread; only the newest read is applied. Links in the texts go to the
// chat-file action placed on the sheet. The sheet never closes itself: its
// Close button calls onClose and the owner closes it; Escape or the window's
// close button close it as a swipe would.
class AgentRunSheet : public QDialog {
    Q_OBJECT

public:
    using StateStore = std::function<std::shared_ptr<duzudevi::ChatStateStore>()>;
    // Ends early with CancelledError when its token is cancelled.
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    struct Services {
        AgentRunsStore* runs;
        AgentRunSteps* steps;
        AgentRunTraceUpdates* traceUpdates;
        // Asked once for each read of the trace.
        StateStore stateStore;
        // The wait before a reload; the boot clock's unless given.
        Sleep sleep;

        // The application's stores and the configured chats folder.
        static Services application();
    };

    static constexpr int sectionSpacing = 24;
    static constexpr int padding = 16;
    static constexpr int headerSpacing = 8;
    static constexpr int spinnerSpace = 40;
    static constexpr int loadMorePadding = 4;

    // The large detent: nearly the whole window.
    static QSize largeDetentSize(const QSize& windowSize);

    AgentRunSheet(duzudevi::AgentRunReference reference, std::function<void()> onClose, Services services,
                  QWidget* window);
    ~AgentRunSheet() override;

    const duzudevi::AgentRunReference& reference() const { return m_reference; }
    const std::optional<AgentRunTrace>& trace() const { return m_trace; }
    int firstShownStep() const { return m_firstShownStep; }
    std::vector<AgentRunTrace::Step> shownSteps() const;
    bool isRunning() const;
    AgentRunSheetRules::OutcomeRow outcomeRow() const;

    NavigationStack* navigation() const { return m_navigation; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* spinner() const { return m_spinner; }
    QWidget* briefSection() const { return m_briefSection; }
    MarkdownText* briefText() const { return m_brief; }
    QWidget* stepsSection() const { return m_stepsSection; }
    QWidget* loadMoreRow() const { return m_loadMoreRow; }
    GlassCapsuleButton* loadMoreButton() const { return m_loadMore; }
    AgentRunStepList* stepList() const { return m_stepList; }
    // The outcome row's parts; only the one of the chosen row is shown.
    QWidget* runningRow() const { return m_runningRow; }
    QLabel* runningLine() const { return m_runningLine; }
    QWidget* reportSection() const { return m_reportSection; }
    MarkdownText* reportText() const { return m_report; }
    QLabel* outcomeLine() const { return m_line; }
    QWidget* failureRow() const { return m_failureRow; }
    QLabel* failureMark() const { return m_failureMark; }
    QLabel* failureLine() const { return m_failureLine; }

    // Shows 30 earlier steps and keeps the step that was first at the top.
    void loadMore();

signals:
    // A read trace was installed.
    void traceApplied();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<> load(QPointer<AgentRunSheet> sheet, duzudevi::CancellationToken cancellation);
    void startLoad();
    void apply(AgentRunTrace trace);
    void showTrace(bool fadesNewRows);
    void showOutcome();
    void runsChanged();
    void revisionChanged(const QString& runThreadID, qint64 revision);
    // Gives the content the height its width needs now, so the scroll range
    // is right before a scroll.
    void settleContent();
    void scrollToStep(int stepID);

    duzudevi::AgentRunReference m_reference;
    std::function<void()> m_onClose;
    Services m_services;

    std::optional<AgentRunTrace> m_trace;
    int m_firstShownStep = 0;
    bool m_isRunning = false;
    std::optional<qint64> m_loadedRevision;
    bool m_hasBeenShown = false;
    duzudevi::CancellationToken m_loadCancellation;

    VoskToolbarIconButton* m_close;
    NavigationStack* m_navigation;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QWidget* m_spinner;
    QWidget* m_briefSection;
    MarkdownText* m_brief;
    QWidget* m_stepsSection;
    QWidget* m_loadMoreRow;
    GlassCapsuleButton* m_loadMore;
    AgentRunStepList* m_stepList;
    QWidget* m_runningRow;
    QLabel* m_runningLine;
    QWidget* m_reportSection;
    MarkdownText* m_report;
    QLabel* m_line;
    QWidget* m_failureRow;
    QLabel* m_failureMark;
    QLabel* m_failureLine;
};

} // namespace vosk
