/*
 * Shows one run from two sources: the live running set and current step held by two shared stores,
 * and an outcome read from the run thread's files in the background. The constructor builds the
 * widgets, subscribes to both stores and starts the first read; when this run starts or stops,
 * another read follows. Signals and finished reads all end in showState, which redraws from the
 * state held at that moment, so their order of arrival doesn't matter. A generation number keeps
 * an overtaken read from replacing the result of a newer one.
 */
#include "SubAgents/AgentRunSheet.h"

#include "Controls/VoskToolbarIconButton.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"
#include "Markdown/MarkdownText.h"
#include "Storage/ChatStateStore.h"
#include "Style/TextStyles.h"
#include "SubAgents/AgentRunSteps.h"
#include "SubAgents/AgentRunsStore.h"
#include "Symbols/StandardColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

constexpr int sideMargin = 40;
constexpr int topMargin = 24;
constexpr int widest = 760;
constexpr int smallestWidth = 360;
constexpr int smallestHeight = 320;

QLabel* plainLabel(TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(style));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// A stored resumable request outranks the history: it means failed or in progress, depending on
// its pause reason, even if the history already ends in a response. Without a request, the last
// history entry decides. An agent response there is the report; an empty history or another kind
// of last entry gives ended.
AgentRunSheet::StoredOutcome AgentRunSheet::readOutcome(
    const QString& runThreadID, const duzudevi::ChatStateStore& store)
{
    using duzudevi::ConversationEntry;
    if (const auto request = store.loadResumableChatRequest(runThreadID)) {
        if (request->pauseReason == duzudevi::ResumableChatPauseReason::failed)
            return {StoredOutcome::Kind::failed, request->pauseMessage.value_or(QString())};
        return {StoredOutcome::Kind::inProgress, {}};
    }
    const std::vector<ConversationEntry> history = store.loadConversationHistory(runThreadID);
    if (!history.empty()) {
        if (const auto* response = history.back().as<ConversationEntry::AgentResponse>())
            return {StoredOutcome::Kind::finished, response->content};
    }
    return {StoredOutcome::Kind::ended, {}};
}

QSize AgentRunSheet::largeDetentSize(const QSize& windowSize)
{
    // The lower bounds win over the window's size. A window of 1000 by 800 gives 760 by 776, while
    // one of 400 by 300 gives 360 by 320, which is taller than the window itself.
    return {std::clamp(windowSize.width() - 2 * sideMargin, smallestWidth, widest),
        std::max(windowSize.height() - topMargin, smallestHeight)};
}

AgentRunSheet::AgentRunSheet(duzudevi::AgentRunReference reference, std::function<void()> onClose, AgentRunsStore& runs,
    AgentRunSteps& steps, StateStore stateStore, QWidget* window)
    : QDialog(window)
    , m_reference(std::move(reference))
    , m_onClose(std::move(onClose))
    , m_runs(runs)
    , m_steps(steps)
    , m_stateStore(std::move(stateStore))
    , m_status(plainLabel(TextStyle::Subheadline, this))
    , m_report(new MarkdownText(this))
    , m_close(new VoskToolbarIconButton(
          tr("Close"), QStringLiteral("xmark"), false, false, false, false, [this] { m_onClose(); }, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(m_reference.title);
    if (window)
        resize(largeDetentSize(window->window()->size()));

    auto* title = plainLabel(TextStyle::Headline, this);
    title->setText(m_reference.title);
    auto* agent = plainLabel(TextStyle::Footnote, this);
    agent->setText(m_reference.agentName);
    QPalette secondary = agent->palette();
    secondary.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette()));
    agent->setPalette(secondary);
    m_status->setPalette(secondary);

    auto* header = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->addWidget(title);
    names->addWidget(agent);
    header->addLayout(names, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(m_status);
    m_report->setParent(body);
    bodyLayout->addWidget(m_report);
    bodyLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(scroll, 1);

    // Taken before connecting, so the first signal is compared with the state the sheet opened in.
    m_wasRunning = m_runs.isRunning(m_reference.runThreadID);
    connect(&m_runs, &AgentRunsStore::runningChanged, this, [this] {
        // The signal fires for changes to other runs too. Files are read again only when this
        // run's own state flips, since that is when the stored outcome can have a new meaning for
        // the sheet.
        const bool running = m_runs.isRunning(m_reference.runThreadID);
        if (running != m_wasRunning) {
            m_wasRunning = running;
            reload();
        }
        showState();
    });
    connect(&m_steps, &AgentRunSteps::currentStepsChanged, this, &AgentRunSheet::showState);
    reload();
}

void AgentRunSheet::reload()
{
    // The old outcome is dropped before the read starts, so a stopped run shows a blank status
    // rather than an outdated one until the new result arrives.
    m_outcome.reset();
    showState();
    const quint64 generation = ++m_loadGeneration;
    duzudevi::launchTask(this, QStringLiteral("load_agent_run_report"),
        [sheet = QPointer<AgentRunSheet>(this), id = m_reference.runThreadID, store = m_stateStore(), generation] {
            return load(sheet, id, store, generation);
        });
}

// Static, with a guarded pointer instead of this, because the sheet may be destroyed while the
// read is under way. The shared store pointer is captured by the work and keeps the store alive
// until the read is done.
QCoro::Task<> AgentRunSheet::load(QPointer<AgentRunSheet> sheet, QString runThreadID,
    std::shared_ptr<duzudevi::ChatStateStore> store, quint64 generation)
{
    std::function<StoredOutcome()> work = [runThreadID, store] { return readOutcome(runThreadID, *store); };
    StoredOutcome outcome = co_await duzudevi::runInBackground(std::move(work));
    // Two reloads in a row get generations 1 and 2. If read 1 ends last, 1 no longer equals
    // m_loadGeneration and its outcome is discarded, without a redraw or an outcomeLoaded signal.
    if (!sheet || sheet->m_loadGeneration != generation)
        co_return;
    sheet->m_outcome = std::move(outcome);
    sheet->showState();
    emit sheet->outcomeLoaded();
}

// The live state comes first: while the run is in the running set, a stored outcome is ignored and
// the current step is shown, or "Starting..." before there is one. If the run isn't running and
// nothing has been loaded, both texts stay empty and the report is hidden.
void AgentRunSheet::showState()
{
    QString status;
    QString report;
    if (m_runs.isRunning(m_reference.runThreadID)) {
        status = m_steps.currentStep(m_reference.runThreadID).value_or(tr("Starting..."));
    } else if (m_outcome) {
        using Kind = StoredOutcome::Kind;
        switch (m_outcome->kind) {
        case Kind::finished:
            status = tr("Finished");
            report = m_outcome->text;
            break;
        case Kind::failed:
            status = tr("Failed");
            report = m_outcome->text;
            break;
        case Kind::inProgress:
            status = tr("Paused, resumes with the chat");
            break;
        case Kind::ended:
            status = tr("Ended without a report");
            break;
        }
    }
    m_status->setText(status);
    m_report->setContent(report);
    m_report->setVisible(!report.isEmpty());
}

} // namespace vosk
