/*
 * Moves work to a new chat in another project and reports whether that chat started. The chat's
 * start callback and a timed wait share one StartSignal, and the hand-off stays suspended until
 * the first of them settles it. The calling chat only gets a record of the hand-off and a text
 * telling its agent to stop.
 */
#include "Core/ProjectTools/ProjectHandOff.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Storage/ChatModel.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Models/ChatModelPicks.h"
#include "Projects/ProjectModel.h"
#include "Storage/ChatStore.h"

#include <QCoreApplication>
#include <QCoroFuture>

namespace vosk::ProjectTools {

namespace {

// The wait's report: not started. The wait is never cancelled, so the
// signal lives until it ends; when the chat reported first, this does nothing.
QCoro::Task<> reportNotStartedAfterWait(std::shared_ptr<StartSignal> signal, HandOffWait wait)
{
    try {
        QCoro::Task<> sleeping = wait.sleep(wait.duration, duzudevi::CancellationToken());
        co_await std::move(sleeping);
    } catch (const duzudevi::CancelledError&) {
        // An early end of the wait reports the same.
    }
    // After a start was reported this changes nothing, as the signal keeps its first outcome.
    signal->resume(false);
}

} // namespace

// Sleeps for real unless the caller replaces the function; the duration keeps its default of 30
// seconds.
HandOffWait::HandOffWait()
    : sleep(duzudevi::sleepFor)
{
}

StartSignal::StartSignal()
    : m_continuation(std::make_shared<duzudevi::FirstOutcome<bool>>())
{
}

StartSignal::~StartSignal() = default;

QFuture<bool> StartSignal::continuation() const
{
    return m_continuation->future();
}

void StartSignal::resume(bool started)
{
    m_continuation->settle(started);
}

// The model pick is copied and the brief placed in the draft before the prompt is sent, so the
// first turn already runs with both.
QCoro::Task<HandOff> handOff(std::shared_ptr<duzudevi::ProjectModel> project, QString brief, QString fromChat,
                             HandOffWait wait)
{
    const QString projectName = project->name();
    const std::shared_ptr<duzudevi::ChatModel> chat =
        duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Chat"));
    ChatModelPicks::shared().setPick(chat->id(), ChatModelPicks::shared().pick(fromChat));
    // The calling chat is in its agent's turn: the row waits for that turn to end.
    if (const std::shared_ptr<ChatViewModel> caller = ChatSessionStore::shared().viewModel(fromChat))
        caller->recordHandoff(duzudevi::ChatHandoffReference{chat->id(), project->id(), projectName});
    const std::shared_ptr<ChatViewModel> newChat = ChatSessionStore::shared().makeViewModel(chat);
    newChat->draft().setText(brief);

    auto signal = std::make_shared<StartSignal>();
    const QFuture<bool> reported = signal->continuation();
    // The callback holds a share of the signal, so a report that comes after the hand-off has
    // returned still finds it alive.
    ChatViewModel::PromptCompletion onStart = [signal](bool started) { signal->resume(started); };
    newChat->sendPrompt(std::nullopt, {}, PromptOrigin::handoff, std::move(onStart));
    std::function<QCoro::Task<>()> waitForStart = [signal, wait] { return reportNotStartedAfterWait(signal, wait); };
    // Runs beside the chat's own start, launched on the application object rather than on either
    // chat. If the chat never calls back, this is what ends the await below, after 30 seconds by
    // default.
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("handoff_start_wait"), std::move(waitForStart));

    bool started = false;
    try {
        started = co_await reported;
    } catch (const duzudevi::AbandonedError&) {
        // Neither source could report: the chat did not start.
    }
    co_return HandOff{projectName, started};
}

// A false start covers both a chat that reported it could not start and one that had not reported
// when the wait ended. The instruction to stop is the same in both cases.
QString handOffText(const QString& projectName, bool started)
{
    const QString state = started
        ? QStringLiteral(" has taken over with your brief and is working on it now.")
        : QStringLiteral(" has your brief ready, but could not start right now; it starts when the user opens it "
                         "and sends it.");
    return QStringLiteral("It is not part of this chat's project. A new chat in ") + projectName + state
        + QStringLiteral(" Stop here: tell the user the work continues in ") + projectName
        + QStringLiteral("; a row that opens that chat appears under your reply.");
}

} // namespace vosk::ProjectTools
