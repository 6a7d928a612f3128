/*
 * Carries out one checked browse call on a page and reports it as a BrowseStep. Opening and going
 * back drive the page's navigation directly; the other page actions run a script through
 * runScript, and a click or typed entry then waits for a load it may have started. Scripts, going
 * back and that wait race against a time limit and the caller's cancellation. The session is held
 * weakly because it can be closed during any suspension, so code that resumes passes through
 * livePage before touching it again.
 */
#include "Core/Browser/BrowsePageActions.h"

#include "Core/Browser/BrowseResultText.h"
#include "Core/Browser/BrowseScripts.h"
#include "Core/Browser/BrowseTool.h"
#include "Core/Browser/WebPageSession.h"

#include <QJsonObject>
#include <QJsonValue>

namespace vosk {

namespace {

using duzudevi::CancellationToken;

// The same script answer can arrive as a variant map, a JSON object or a JSON value, and all three
// become one map; anything else, a JSON array included, gives none.
std::optional<QVariantMap> dictionaryOf(const QVariant& answer)
{
    switch (answer.typeId()) {
    case QMetaType::QVariantMap:
        return answer.toMap();
    case QMetaType::QJsonObject:
        return answer.toJsonObject().toVariantMap();
    case QMetaType::QJsonValue:
        if (answer.toJsonValue().isObject())
            return answer.toJsonValue().toObject().toVariantMap();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// A missing key and a value that is not a string both give an empty string, so numbers are not
// turned into text.
QString stringOf(const QVariantMap& answer, const char* key)
{
    const QVariant value = answer.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The load a click or a typed entry may have started, within the load limit.
QCoro::Task<> waitForLoadAfter(
    QPointer<WebPageSession> session, CancellationToken cancellation, BrowsePageActions::Timing timing)
{
    // Read before the race, since the timeout failure that names the mode is built up front, while
    // the page is known to be there.
    const WebPageMode mode = BrowsePageActions::livePage(session).mode();
    // The lambda holds the weak pointer and not a reference, so a session that closes before it
    // runs ends in a cancellation.
    TimeoutRacers::Operation<void> wait = [session](CancellationToken operationCancellation) {
        return BrowsePageActions::livePage(session).waitForCurrentLoad(std::move(operationCancellation));
    };
    QCoro::Task<> racing = withTimeout<void>(BrowsePageActions::loadLimit, WebPageFailure::loadTimedOut(mode),
        std::move(wait), std::move(cancellation), std::move(timing.sleep));
    co_await std::move(racing);
    // Called for its check alone: a page closed while the load was awaited ends the action here,
    // before a success is reported.
    BrowsePageActions::livePage(session);
}

// The page is sent to one address and the report names the other, so the two may differ.
QCoro::Task<BrowseStep> open(
    QPointer<WebPageSession> session, QUrl load, QUrl named, CancellationToken cancellation, BrowsePageActions::Timing timing)
{
    if (named.isEmpty())
        throw ToolFailure(QStringLiteral("url is required."));
    // Cleared before the load, so that entries from the page before do not mix with those of the
    // new one.
    BrowsePageActions::livePage(session).log().clear();
    QCoro::Task<> loading = timing.capture->load(session, load, std::move(cancellation));
    co_await std::move(loading);
    BrowsePageActions::livePage(session).syncPageState();
    co_return BrowseStep{QStringLiteral("Opened ") + BrowseResultText::shownAddress(named) + u'.', std::nullopt};
}

QCoro::Task<BrowseStep> back(
    QPointer<WebPageSession> session, CancellationToken cancellation, BrowsePageActions::Timing timing)
{
    const WebPageMode mode = BrowsePageActions::livePage(session).mode();
    // The operation ignores the token it is given, because goBackAndWait takes none; the limit and
    // the caller's token go to withTimeout.
    TimeoutRacers::Operation<void> goingBack = [session](CancellationToken) {
        return BrowsePageActions::livePage(session).goBackAndWait();
    };
    QCoro::Task<> racing = withTimeout<void>(BrowsePageActions::loadLimit, WebPageFailure::loadTimedOut(mode),
        std::move(goingBack), std::move(cancellation), std::move(timing.sleep));
    co_await std::move(racing);
    BrowsePageActions::livePage(session);
    co_return BrowseStep{QStringLiteral("Went back."), std::nullopt};
}

// Text and links are joined first and cut into parts afterwards, so an offset counts through the
// joined body and not through the page's text alone.
QString readDetails(const QVariantMap& answer, qint64 offset, qint64 partSize)
{
    QStringList links;
    for (const QVariant& link : answer.value(QStringLiteral("links")).toList())
        links.append(link.toString());
    return BrowseTool::pagedText(BrowseTool::readBody(stringOf(answer, "text"), links), offset, partSize);
}

// Keeps the sentence whole when the script does not say what it acted on: "Clicked it."
QString whatOr(const QVariantMap& answer, const QString& fallback)
{
    const QString what = stringOf(answer, "what");
    return what.isEmpty() ? fallback : what;
}

// The step of an action that ran its page script, from the script's answer.
QCoro::Task<BrowseStep> scripted(BrowseCall call, QPointer<WebPageSession> session, qint64 partSize,
    CancellationToken cancellation, BrowsePageActions::Timing timing)
{
    // The token and the timing are copied here, not moved, because the click and type cases need
    // them again for the second wait.
    QCoro::Task<QVariantMap> running = BrowsePageActions::runScript(
        BrowseScripts::script(call.action), BrowseScripts::arguments(call, partSize), session, cancellation, timing);
    // An answer that gets this far has "ok" set to true; refusals and unreadable answers have left
    // as exceptions.
    const QVariantMap answer = co_await std::move(running);
    const QString viewport = BrowseResultText::viewportText(answer);
    switch (call.action) {
    case BrowseAction::look:
        co_return BrowseStep{QStringLiteral("The page as it is now") + viewport + u'.', std::nullopt};
    case BrowseAction::scroll:
        co_return BrowseStep{QStringLiteral("Scrolled ") + stringOf(answer, "what") + viewport + u'.', std::nullopt};
    case BrowseAction::read:
        co_return BrowseStep{
            QStringLiteral("Read the page") + viewport + u'.', readDetails(answer, call.offset, partSize)};
    case BrowseAction::click: {
        // The wait comes after the script, which is what may start a load; the step is reported
        // only once that load has ended in time.
        QCoro::Task<> waiting = waitForLoadAfter(session, cancellation, timing);
        co_await std::move(waiting);
        co_return BrowseStep{QStringLiteral("Clicked ") + whatOr(answer, QStringLiteral("it")) + u'.', std::nullopt};
    }
    case BrowseAction::type: {
        QCoro::Task<> waiting = waitForLoadAfter(session, cancellation, timing);
        co_await std::move(waiting);
        const QString submitted = call.submit ? QStringLiteral(" and submitted") : QString();
        co_return BrowseStep{
            QStringLiteral("Typed into ") + whatOr(answer, QStringLiteral("the field")) + submitted + u'.', std::nullopt};
    }
    // The function act sends open and back elsewhere and refuses foreground, so these cases only
    // complete the switch and end in the failure below.
    case BrowseAction::open:
    case BrowseAction::back:
    case BrowseAction::foreground:
        break;
    }
    throw ToolFailure(QStringLiteral("The page refused the action."));
}

} // namespace

// Gives the session, or throws CancelledError when it has been destroyed or torn down. The
// reference holds only until the next suspension, so fetch it anew after each co_await instead of
// keeping it.
WebPageSession& BrowsePageActions::livePage(const QPointer<WebPageSession>& session)
{
    if (!session || session->isTornDown())
        throw duzudevi::CancelledError();
    return *session;
}

// Runs a script in the page and returns its answer only if the page reports success. A script that
// overruns its limit or answers with no readable map raises a WebPageFailure, while a page that
// says no raises a ToolFailure with the page's own words.
QCoro::Task<QVariantMap> BrowsePageActions::runScript(QString body, QVariantMap arguments,
    QPointer<WebPageSession> session, CancellationToken cancellation, Timing timing)
{
    const WebPageMode mode = BrowsePageActions::livePage(session).mode();
    // Body and arguments are captured by value, so the operation does not depend on this
    // coroutine's frame for them.
    TimeoutRacers::Operation<QVariant> evaluation = [session, body, arguments](CancellationToken) {
        return BrowsePageActions::livePage(session).evaluate(body, arguments);
    };
    QCoro::Task<QVariant> racing = withTimeout<QVariant>(scriptLimit, WebPageFailure::scriptTimedOut(mode),
        std::move(evaluation), std::move(cancellation), std::move(timing.sleep));
    const QVariant answer = co_await std::move(racing);
    BrowsePageActions::livePage(session);
    const std::optional<QVariantMap> dictionary = dictionaryOf(answer);
    if (!dictionary)
        throw WebPageFailure::scriptFailed(QStringLiteral("The page answered with something the browser could not read."));
    const QVariant ok = dictionary->value(QStringLiteral("ok"));
    // Only a real boolean true counts; a missing "ok", the number 1 or the string "true" is
    // handled as a refusal.
    if (ok.typeId() == QMetaType::Bool && ok.toBool())
        co_return *dictionary;
    const QString refusal = stringOf(*dictionary, "error");
    throw ToolFailure(refusal.isEmpty() ? QStringLiteral("The page refused the action.") : refusal);
}

// Chooses the path for one call. The address to load is used by open alone, and the part size by
// the scripted actions.
QCoro::Task<BrowseStep> BrowsePageActions::act(BrowseCall call, QPointer<WebPageSession> session, QUrl load,
    qint64 partSize, CancellationToken cancellation, Timing timing)
{
    switch (call.action) {
    case BrowseAction::open: {
        // The task is kept in a local and then moved into the co_await, the pattern used for the
        // awaited tasks throughout this code.
        QCoro::Task<BrowseStep> opening = open(session, load, call.url, cancellation, timing);
        co_return co_await std::move(opening);
    }
    case BrowseAction::back: {
        QCoro::Task<BrowseStep> goingBack = back(session, cancellation, timing);
        co_return co_await std::move(goingBack);
    }
    case BrowseAction::foreground:
        throw ToolFailure(QStringLiteral("foreground does not act on the page."));
    case BrowseAction::look:
    case BrowseAction::click:
    case BrowseAction::type:
    case BrowseAction::scroll:
    case BrowseAction::read:
        break;
    }
    // The call can be moved here because the switch above has finished with it; the scripted step
    // owns it from now on.
    QCoro::Task<BrowseStep> acting = scripted(std::move(call), session, partSize, cancellation, timing);
    co_return co_await std::move(acting);
}

} // namespace vosk
