/*
 * Takes browser pages through loading, settling, picturing and encoding, then reads their state
 * into a Rendering. capture() runs all of it on a hidden page inside drive(), while visit() only
 * loads one; both tear their page down before they report the outcome. Loading, settling and
 * picturing each run in withTimeout(), which races them against m_sleep and the caller's token.
 * Pages travel as QPointers and go through alive() again after a wait, since a page can end while
 * a coroutine is suspended.
 */
#include "Core/Browser/WebPageCapture.h"

#include "Configuration/Vidiv.h"
#include "Core/Browser/PagePictureEncoding.h"
#include "Core/Browser/TimeoutRace.h"
#include "Core/Browser/WebPageFailure.h"
#include "Core/Browser/WebPageSession.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/Date.h"
#include "Foundation/EnumStrings.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>

namespace vosk {

namespace {

// Turns a deleted or torn-down page into a cancellation. The reference holds only until the next
// suspension; after a co_await, ask again instead of keeping it.
WebPageSession& alive(const QPointer<WebPageSession>& page)
{
    if (!page || page->isTornDown())
        throw duzudevi::CancelledError();
    return *page;
}

QCoro::Task<> loadPage(QPointer<WebPageSession> page, QUrl url)
{
    // Holds the QPointer, not a reference, because awaitLoad decides when to call it; with the
    // page gone it does nothing.
    std::function<void()> start = [page, url] {
        if (page)
            page->startLoad(url);
    };
    co_await alive(page).navigation().awaitLoad(std::move(start));
}

QCoro::Task<> settlePage(QPointer<WebPageSession> page)
{
    co_await alive(page).settle();
}

QCoro::Task<QImage> picturePage(QPointer<WebPageSession> page)
{
    co_return co_await alive(page).snapshot(WebPageCapture::pictureScale);
}

QString failureName(WebPageFailure::Kind kind)
{
    // Without a default label, compilers that check switches over enums can point out a new kind
    // that has no name here.
    switch (kind) {
    case WebPageFailure::Kind::loadFailed:
        return QStringLiteral("loadFailed");
    case WebPageFailure::Kind::loadTimedOut:
        return QStringLiteral("loadTimedOut");
    case WebPageFailure::Kind::snapshotFailed:
        return QStringLiteral("snapshotFailed");
    case WebPageFailure::Kind::scriptFailed:
        return QStringLiteral("scriptFailed");
    case WebPageFailure::Kind::scriptTimedOut:
        return QStringLiteral("scriptTimedOut");
    }
    return {};
}

// Time-outs and pictures that failed while the page was in no window: the
// page could not draw, which the log should show apart from real faults.
void logUnfinishedInBackground(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WebPageFailure& pageFailure) {
        const bool timedOutOrPicture = pageFailure.kind() == WebPageFailure::Kind::loadTimedOut
            || pageFailure.kind() == WebPageFailure::Kind::snapshotFailed
            || pageFailure.kind() == WebPageFailure::Kind::scriptTimedOut;
        // Failures without a mode leave here too, as an empty optional never equals staticPage;
        // the dereference of mode() below relies on that.
        if (!timedOutOrPicture || pageFailure.mode() != WebPageMode::staticPage)
            return;
        duzudevi::Vidiv::logger()->log(
            duzudevi::VidivLogLevel::info, QStringLiteral("A web page could not be finished in the background"),
            {{QStringLiteral("action"), QStringLiteral("web_page_render")},
             {QStringLiteral("failure"), failureName(pageFailure.kind()) + u'('
                  + duzudevi::enumToString(*pageFailure.mode()) + u')'}});
    } catch (...) {
    }
}

} // namespace

WebPageCapture::WebPageCapture(SessionMaker makePage, Sleep sleep)
    : m_makePage(std::move(makePage))
    , m_sleep(sleep ? std::move(sleep) : Sleep(duzudevi::sleepFor))
{
}

// Made on the first call without a page maker: until setSessionMaker() is given one, visit() gives
// false and capture() throws loadFailed.
WebPageCapture& WebPageCapture::shared()
{
    static WebPageCapture capture;
    return capture;
}

// drive() calls this outside its try block, so for a page that is already gone the CancelledError
// leaves at once and endDriving() does not run.
void WebPageCapture::beginDriving(const QPointer<WebPageSession>& page, std::optional<ToolCallContext> actor)
{
    alive(page).beginAgentAction(std::move(actor));
}

void WebPageCapture::endDriving(const QPointer<WebPageSession>& page, const std::exception_ptr& failure)
{
    // Logged before the page is checked, so a failure is recorded even when the page has gone.
    if (failure)
        logUnfinishedInBackground(failure);
    if (!page)
        return;
    page->setBusy(false);
    // A page ended meanwhile stays where its end left it.
    if (page->isTornDown())
        return;
    page->syncPageState();
    page->noteAgentAction();
    page->updatePlacement();
}

QCoro::Task<> WebPageCapture::load(QPointer<WebPageSession> page, QUrl url, duzudevi::CancellationToken cancellation)
{
    // Read before the wait, so the time-out carries the mode the page had at the start and needs
    // no living page.
    const WebPageMode mode = alive(page).mode();
    // The race's own token is ignored: after a time-out the load may go on, and its late outcome
    // is dropped.
    TimeoutRacers::Operation<void> loading = [page, url](duzudevi::CancellationToken) { return loadPage(page, url); };
    co_await withTimeout<void>(loadLimit, WebPageFailure::loadTimedOut(mode), std::move(loading), cancellation,
                               m_sleep);
}

QCoro::Task<WebPageCapture::Rendering> WebPageCapture::render(QPointer<WebPageSession> page, bool uncaughtOnly,
                                                              QString note, duzudevi::CancellationToken cancellation)
{
    const WebPageMode mode = alive(page).mode();
    TimeoutRacers::Operation<void> settling = [page](duzudevi::CancellationToken) { return settlePage(page); };
    try {
        // This snapshotFailed never reaches the caller, as the catch drops it. A page that ended
        // while settling is dropped there too, and then stops the picture step in alive().
        co_await withTimeout<void>(settleLimit, WebPageFailure::snapshotFailed(mode), std::move(settling),
                                   cancellation, m_sleep);
    } catch (...) {
        // A page that does not settle is pictured as it is.
        cancellation.throwIfCancelled();
    }
    TimeoutRacers::Operation<QImage> picturing = [page](duzudevi::CancellationToken) { return picturePage(page); };
    const QImage picture = co_await withTimeout<QImage>(pictureLimit, WebPageFailure::snapshotFailed(mode),
                                                        std::move(picturing), cancellation, m_sleep);
    const std::optional<EncodedPagePicture> encoded = co_await PagePictureEncoding::encodeInBackground(picture);
    if (!encoded)
        throw WebPageFailure::snapshotFailed(mode);

    // The page may have ended during the encoding; the finished picture is then discarded with a
    // CancelledError. Nothing suspends below, so the reference stays good to the end.
    WebPageSession& session = alive(page);
    session.setLatestFrame(WebPageSession::Frame{picture, note, duzudevi::Date::now()});
    session.syncPageState();
    Rendering rendering;
    rendering.image = encoded->jpeg;
    rendering.mode = mode;
    rendering.title = session.title();
    rendering.url = session.url() ? session.url()->toString() : QString();
    rendering.pageSize = session.pageSize();
    rendering.isBlank = encoded->isBlank;
    // A limit of 0 leaves just the uncaught errors, which the report includes whatever the limit.
    rendering.console = session.log().report(uncaughtOnly ? 0 : consoleEntries);
    co_return rendering;
}

QCoro::Task<WebPageCapture::Rendering> WebPageCapture::loadAndRender(QPointer<WebPageSession> page, QUrl url,
                                                                     duzudevi::CancellationToken cancellation)
{
    // The limits add up: 20 seconds to load, 8 to settle and 10 to picture, so up to 38 before
    // encoding.
    co_await load(page, url, cancellation);
    co_return co_await render(page, false, QString(), cancellation);
}

QCoro::Task<bool> WebPageCapture::visit(QUrl url, duzudevi::CancellationToken cancellation)
{
    std::unique_ptr<WebPageSession> made = m_makePage ? m_makePage(WebPageViewport::desktop, false) : nullptr;
    if (!made)
        co_return false;
    bool loaded = false;
    try {
        co_await load(QPointer<WebPageSession>(made.get()), url, cancellation);
        loaded = true;
    } catch (...) {
        // How the load failed is the caller's concern only as "not loaded".
    }
    // Torn down first, so a load that lost its race finds the page ended in alive(); deletion
    // waits for the event loop because such work may still be using it.
    made->tearDown();
    made.release()->deleteLater();
    // The catch above swallowed cancellation as well, so it is raised again here, after the
    // cleanup.
    cancellation.throwIfCancelled();
    co_return loaded;
}

QCoro::Task<WebPageCapture::Rendering> WebPageCapture::capture(Request request,
                                                               duzudevi::CancellationToken cancellation)
{
    // The hidden pages are the GUI thread's widgets.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    std::unique_ptr<WebPageSession> made = m_makePage ? m_makePage(request.viewport, request.isLandscape) : nullptr;
    if (!made)
        throw WebPageFailure::loadFailed(QStringLiteral("The in-app browser is not available on this computer."));
    const QPointer<WebPageSession> page(made.get());
    const QUrl url = request.url;
    Work<Rendering> work = [this, url, cancellation](QPointer<WebPageSession> page) {
        return loadAndRender(page, url, cancellation);
    };
    // Kept instead of thrown straight through, so that the teardown below runs on success and
    // failure alike.
    std::exception_ptr failure;
    std::optional<Rendering> rendering;
    try {
        rendering.emplace(co_await drive<Rendering>(page, request.origin, std::move(work)));
    } catch (...) {
        failure = std::current_exception();
    }
    made->tearDown();
    // Work that lost a race may still hold the page until its next turn.
    made.release()->deleteLater();
    if (failure)
        std::rethrow_exception(failure);
    // With no failure, the emplace above has completed, so the optional holds a value.
    co_return std::move(*rendering);
}

} // namespace vosk
