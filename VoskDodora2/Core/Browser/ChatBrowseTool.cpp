/*
 * Carries one browse call from its raw parameters to a worded result. run wraps runCall, which
 * checks the parameters, answers the foreground action without a page, and for open first settles
 * which link to load; drive then finds the chat's page and hands actAndPicture to
 * WebPageCapture::drive as the work to do on it. Errors from that work are worded by
 * failureOutcome, while a cancellation thrown outside it is turned into an outcome by run. The
 * page is held in a QPointer across suspensions, since it can be destroyed while a coroutine
 * waits.
 */
#include "Core/Browser/ChatBrowseTool.h"

#include "Configuration/Vidiv.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageCapture.h"
#include "Core/Browser/BrowseResultText.h"
#include "Core/Browser/WebPageSession.h"

#include <QPointer>

#include <exception>

namespace vosk {

namespace {

using duzudevi::CancellationToken;
using Services = ChatBrowseTool::Services;

// Only "phone" selects the phone; other text means desktop. No choice stays none, so that an
// existing page keeps the viewport it has.
std::optional<WebPageViewport> viewportChoice(const BrowseCall& call)
{
    if (!call.viewport)
        return std::nullopt;
    return *call.viewport == u"phone" ? WebPageViewport::phone : WebPageViewport::desktop;
}

// Rethrows the stored error to sort it by type. The handler for std::exception must stay last: the
// kinds above it are expected and go unlogged, and placed first it would take those that derive
// from it.
PackToolOutcome failureOutcome(const std::exception_ptr& error, BrowseAction action)
{
    try {
        std::rethrow_exception(error);
    } catch (const WebPageFailure& failure) {
        return PackToolOutcome::failure(BrowseResultText::failureText(failure));
    } catch (const ToolFailure& refusal) {
        return refusal.outcome();
    } catch (const duzudevi::CancelledError&) {
        return PackToolOutcome::failure(QStringLiteral("Stopped."));
    } catch (const std::exception& unexpected) {
        const QString description = duzudevi::UserFacingError::descriptionOf(unexpected);
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("The browser failed unexpectedly"),
            {{QStringLiteral("action"), QStringLiteral("browse")},
                {QStringLiteral("browse_action"), duzudevi::enumToString(action)},
                {QStringLiteral("error"), description}});
        return PackToolOutcome::failure(QStringLiteral("The browser failed: ") + description);
    }
}

// The mode is passed in instead of read from the session because the caller prefers the mode the
// picture was made in.
BrowseResultText::Page describedPage(const WebPageSession& session, WebPageMode mode)
{
    return {session.url(), session.title(), mode == WebPageMode::staticPage,
        session.viewport() == WebPageViewport::phone, session.isLandscape(), QSizeF(session.pageSize())};
}

// What the action did and the picture of the page after it (none for read).
struct BrowseOutcome {
    BrowseStep step;
    std::optional<WebPageCapture::Rendering> rendering;
};

// Each note brings its own leading line break, so the result can be appended directly to the page
// description; it is empty when there is nothing to note.
QString pictureNotes(const WebPageCapture::Rendering& picture)
{
    QString notes;
    if (picture.mode == WebPageMode::staticPage)
        notes += u'\n' + BrowseResultText::staticRendering();
    if (picture.isBlank)
        notes += u'\n' + BrowseResultText::flatPicture();
    if (!picture.console.isEmpty())
        notes += QStringLiteral("\n\n") + picture.console;
    return notes;
}

PackToolOutcome successOutcome(WebPageSession& session, const BrowseOutcome& done)
{
    const BrowseStep& step = done.step;
    const std::optional<WebPageCapture::Rendering>& picture = done.rendering;
    // With a picture, its own mode counts, so the text matches what the agent is shown; a read has
    // no picture and takes the session's.
    const WebPageMode mode = picture ? picture->mode : session.mode();
    QString text;
    // The mode last told to the agent is kept on the session, across calls. The first result has
    // none to compare with and says nothing; if a later one turns static, its text opens with the
    // change, and the next static result does not repeat it.
    if (session.lastReportedMode && *session.lastReportedMode != mode)
        text = BrowseResultText::modeChange(mode == WebPageMode::staticPage) + u'\n';
    session.lastReportedMode = mode;
    text += step.note + BrowseResultText::pageDescription(describedPage(session, mode));
    if (picture) {
        // Console text arrives with the picture. A read has none, so the session's log is asked
        // directly, and an empty report adds no blank lines.
        text += pictureNotes(*picture);
    } else if (const QString uncaught = session.log().report(0); !uncaught.isEmpty()) {
        text += QStringLiteral("\n\n") + uncaught;
    }
    if (step.details)
        text += QStringLiteral("\n\n") + *step.details;
    PackToolOutcome outcome = PackToolOutcome::plain(true, text);
    if (picture)
        outcome.attachments.push_back(duzudevi::ToolAttachment::image(picture->image));
    return outcome;
}

WebPageSession* pageFor(const Services& services, const BrowseCall& call, const ToolCallContext& context)
{
    // Only open may make a page or change its viewport and orientation; the other actions have to
    // find one already there.
    if (call.action == BrowseAction::open)
        return services.openSession(context, viewportChoice(call), call.landscape);
    return services.existingSession(context);
}

// The action and, for every action but read, the picture the agent gets,
// with the action's note as the page's note on it.
QCoro::Task<BrowseOutcome> actAndPicture(QPointer<WebPageSession> session, BrowseCall call, QUrl load,
    qint64 partSize, CancellationToken cancellation, BrowsePageActions::Timing timing)
{
    QCoro::Task<BrowseStep> acting = BrowsePageActions::act(call, session, load, partSize, cancellation, timing);
    BrowseOutcome done;
    done.step = co_await std::move(acting);
    // The picture is taken after the action has finished, so it shows the action's effect, and the
    // action's note is known by then.
    if (call.action != BrowseAction::read) {
        QCoro::Task<WebPageCapture::Rendering> picturing
            = timing.capture->render(session, true, done.step.note, std::move(cancellation));
        done.rendering = co_await std::move(picturing);
    }
    co_return done;
}

QCoro::Task<PackToolOutcome> drive(
    Services services, BrowseCall call, QUrl load, ToolCallContext context, CancellationToken cancellation)
{
    WebPageSession* found = pageFor(services, call, context);
    // A blank page is refused for every action but open, which is about to load something into it.
    // A missing page for open falls through to the next check, where it means that none could be
    // made.
    if (call.action != BrowseAction::open && (!found || found->isBlank()))
        co_return PackToolOutcome::failure(BrowseResultText::noPageOpen());
    if (!found)
        co_return PackToolOutcome::failure(QStringLiteral("The browser failed: the chat's page could not be made."));
    const QPointer<WebPageSession> session = found;
    const qint64 partSize = services.readLimit(context.chatThreadID);
    const BrowsePageActions::Timing timing = services.timing;
    // Everything is captured by value, and actAndPicture takes its parameters by value too. The
    // coroutine therefore owns its copies and does not depend on this lambda staying alive.
    WebPageCapture::Work<BrowseOutcome> work = [call, load, partSize, cancellation, timing](
                                                   QPointer<WebPageSession> page) {
        return actAndPicture(std::move(page), call, load, partSize, cancellation, timing);
    };
    std::optional<BrowseOutcome> done;
    std::exception_ptr error;
    try {
        QCoro::Task<BrowseOutcome> driving = WebPageCapture::drive(session, std::optional(context), std::move(work));
        done = co_await std::move(driving);
    } catch (...) {
        // Stored so that a thrown error and a page lost on the way leave through the same wording
        // below.
        error = std::current_exception();
    }
    // The page may have been ended while the work ran, even if the work itself raised nothing.
    // That reads as "Stopped."; an error already caught keeps its own text.
    if (!error && (!session || session->isTornDown()))
        error = std::make_exception_ptr(duzudevi::CancelledError());
    if (error)
        co_return failureOutcome(error, call.action);
    // Both dereferences rest on the checks above: without an error the work has set its result and
    // the page still exists.
    co_return successOutcome(*session, *done);
}

// Open's address once more, with every address its host leads to, and the
// link to load for it.
QCoro::Task<std::variant<QUrl, ToolFailure>> addressToLoad(Services services, BrowseCall call, ToolCallContext context)
{
    QCoro::Task<BrowseTool::CheckedURL> checking
        = BrowseTool::reachableURL(call.url.toString(QUrl::FullyEncoded), services.addresses);
    const BrowseTool::CheckedURL reachable = co_await std::move(checking);
    // A refused address ends here, before pageToOpen is asked for a link.
    if (const auto* refusal = std::get_if<ToolFailure>(&reachable))
        co_return *refusal;
    QCoro::Task<QUrl> opening = services.pageToOpen(std::get<QUrl>(reachable), context.chatThreadID);
    co_return co_await std::move(opening);
}

QCoro::Task<PackToolOutcome> runCall(
    Services services, duzudevi::AgentTool call, ToolCallContext context, CancellationToken cancellation)
{
    const BrowseCall::Checked checked = BrowseCall::checked(call.parameters);
    if (const auto* refusal = std::get_if<ToolFailure>(&checked))
        co_return refusal->outcome();
    const BrowseCall browse = std::get<BrowseCall>(checked);
    // Answered before any page is looked up, so it works in a chat without one and does not
    // restart a page's expiry.
    if (browse.action == BrowseAction::foreground) {
        QCoro::Task<QString> answering = services.foreground.answer(browse.message, cancellation);
        co_return PackToolOutcome::plain(true, co_await std::move(answering));
    }
    QUrl load;
    // The address is settled before drive is entered, so a refused one neither makes a page nor
    // disturbs the one the chat has. For other actions the link stays empty.
    if (browse.action == BrowseAction::open) {
        QCoro::Task<std::variant<QUrl, ToolFailure>> finding = addressToLoad(services, browse, context);
        const std::variant<QUrl, ToolFailure> found = co_await std::move(finding);
        if (const auto* refusal = std::get_if<ToolFailure>(&found))
            co_return refusal->outcome();
        load = std::get<QUrl>(found);
    }
    // addressToLoad is given no cancellation token, so a stop during the address check is first
    // noticed here, before a page is made or driven. The exception ends up in run.
    cancellation.throwIfCancelled();
    QCoro::Task<PackToolOutcome> driving = drive(services, browse, load, context, cancellation);
    co_return co_await std::move(driving);
}

} // namespace

// Only the two page lookups are filled in; the other services keep the defaults given in the
// struct. The shared registry is fetched on each call, not when the services are built.
ChatBrowseTool::Services ChatBrowseTool::standardServices()
{
    Services services;
    services.openSession = [](const ToolCallContext& context, std::optional<WebPageViewport> viewport,
                               std::optional<bool> landscape) {
        return BrowserSessions::shared().openSession(context, viewport, landscape);
    };
    services.existingSession = [](const ToolCallContext& context) {
        return BrowserSessions::shared().existingSession(context);
    };
    return services;
}

ChatBrowseTool::ChatBrowseTool(Services services)
    : m_services(std::move(services))
{
}

std::optional<QString> ChatBrowseTool::progressText(const duzudevi::AgentTool& call, bool completed) const
{
    // Calls to other tools get no text from here.
    if (call.name != u"browse")
        return std::nullopt;
    return BrowseCall::statusLine(call.parameters, completed);
}

QCoro::Task<PackToolOutcome> ChatBrowseTool::run(
    duzudevi::AgentTool call, ToolCallContext context, CancellationToken cancellation)
{
    // runCall takes the services by value, so a call under way works on its own copy.
    QCoro::Task<PackToolOutcome> running = runCall(m_services, std::move(call), std::move(context), cancellation);
    // Catches cancellations that drive does not see, such as the check before it, and gives them
    // the same "Stopped." that failureOutcome uses.
    try {
        co_return co_await std::move(running);
    } catch (const duzudevi::CancelledError&) {
        co_return PackToolOutcome::failure(QStringLiteral("Stopped."));
    }
}

} // namespace vosk
