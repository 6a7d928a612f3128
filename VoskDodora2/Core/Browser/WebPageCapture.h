#pragma once

#include "Core/Browser/WebPageMode.h"
#include "Core/Browser/WebPageViewport.h"
#include "Core/ToolCalls/ToolCallContext.h"
#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vosk {

class WebPageSession;

// Page work for callers without a screen: loading an address within a time
// limit, picturing a page as JPEG with its title, address, size, a
// one-colour check and its console, running the agent's work on a page
// while the page is busy and held, and a whole hidden capture of an address
// in a page the person never sees. Every wait is bounded; a page that goes
// away meanwhile ends the work with duzudevi::CancelledError. GUI thread.
class WebPageCapture {
public:
    struct Request {
        QUrl url;
        // Turns only a phone page.
        bool isLandscape = false;
        WebPageViewport viewport = WebPageViewport::desktop;
        // The tool call on whose behalf the page is loaded.
        std::optional<ToolCallContext> origin;
    };

    struct Rendering {
        // JPEG at quality 95.
        QByteArray image;
        // Static when the page was in no window as the picture began.
        WebPageMode mode = WebPageMode::full;
        QString title;
        // Absolute; empty when the page has none.
        QString url;
        QSize pageSize;
        // Every pixel of the picture has one colour.
        bool isBlank = false;
        // The page console's report; empty when there is nothing to report.
        QString console;
    };

    using SessionMaker = std::function<std::unique_ptr<WebPageSession>(WebPageViewport viewport, bool landscape)>;
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;
    // Work on a page; it checks the page after each suspension, as the page
    // may end meanwhile.
    template<class T>
    using Work = std::function<QCoro::Task<T>(QPointer<WebPageSession> page)>;

    static constexpr std::chrono::seconds loadLimit{20};
    static constexpr std::chrono::seconds settleLimit{8};
    static constexpr std::chrono::seconds pictureLimit{10};
    // Pixels per point of a page picture.
    static constexpr double pictureScale = 2;
    // Console entries in a full report; uncaught errors always come.
    static constexpr int consoleEntries = 200;

    // `makePage` makes the hidden pages of capture(); none makes no page.
    explicit WebPageCapture(SessionMaker makePage = {}, Sleep sleep = {});

    // The application's, given the real browser's page maker at launch.
    static WebPageCapture& shared();
    void setSessionMaker(SessionMaker makePage) { m_makePage = std::move(makePage); }

    // Loads the address into a fresh page nobody sees, pictures it and tears
    // the page down, whatever happened. Nothing is retried.
    QCoro::Task<Rendering> capture(Request request, duzudevi::CancellationToken cancellation = {});
    // Loads the address into a fresh page nobody sees, until the load ends,
    // fails or takes longer than the load limit, and tears the page down:
    // what the page leaves in the browser's profile (its cookies) stays, its
    // history goes. Gives whether the load ended well; throws only
    // duzudevi::CancelledError.
    QCoro::Task<bool> visit(QUrl url, duzudevi::CancellationToken cancellation = {});
    // Loads the address, plainly (no hold check), until the load ends or
    // fails (WebPageFailure::loadFailed); loadTimedOut after 20 seconds.
    QCoro::Task<> load(QPointer<WebPageSession> page, QUrl url, duzudevi::CancellationToken cancellation = {});
    // Lets the page settle (at most 8 seconds, failures ignored), pictures it
    // at twice its width (snapshotFailed after 10 seconds or when the
    // picture does not encode), keeps the picture as the page's latest frame
    // and reads the page. With `uncaughtOnly` the console holds only
    // uncaught errors.
    QCoro::Task<Rendering> render(QPointer<WebPageSession> page, bool uncaughtOnly, QString note,
                                  duzudevi::CancellationToken cancellation = {});

    // Runs the work while the page is busy and held for the agent; after it,
    // whatever its end, the page is released from busy, its state is read,
    // the agent's action is noted and the page is placed again.
    template<class T>
    static QCoro::Task<T> drive(QPointer<WebPageSession> page, std::optional<ToolCallContext> actor, Work<T> work)
    {
        beginDriving(page, std::move(actor));
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await work(page);
            } catch (...) {
                failure = std::current_exception();
            }
            endDriving(page, failure);
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await work(page));
            } catch (...) {
                failure = std::current_exception();
            }
            endDriving(page, failure);
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

private:
    static void beginDriving(const QPointer<WebPageSession>& page, std::optional<ToolCallContext> actor);
    static void endDriving(const QPointer<WebPageSession>& page, const std::exception_ptr& failure);
    QCoro::Task<Rendering> loadAndRender(QPointer<WebPageSession> page, QUrl url,
                                         duzudevi::CancellationToken cancellation);

    SessionMaker m_makePage;
    Sleep m_sleep;
};

} // namespace vosk
