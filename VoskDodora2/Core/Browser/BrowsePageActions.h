#pragma once

#include "Core/Browser/BrowseCall.h"
#include "Core/Browser/BrowseStep.h"
#include "Core/Browser/TimeoutRace.h"
#include "Core/Browser/WebPageCapture.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>

namespace vosk {

class WebPageSession;

// What a browse action does inside the chat's page: its page script, its
// time limits and the wait for a load it starts, and the sentence that
// says what happened. Throws WebPageFailure for page failures and time-outs,
// ToolFailure for refusals and duzudevi::CancelledError when the call is
// cancelled or the page ends. GUI thread.
class BrowsePageActions {
public:
    static constexpr std::chrono::milliseconds scriptLimit{10'000};
    static constexpr std::chrono::milliseconds loadLimit{20'000};

    struct Timing {
        // How the time limits wait; tests end them when they choose.
        TimeoutRacers::Sleep sleep = duzudevi::sleepFor;
        // Loads and pictures the page within their own limits.
        WebPageCapture* capture = &WebPageCapture::shared();
    };

    // Performs the call's action. For open, `load` is the address to load
    // (a signed preview link, or the checked address) while the note names
    // the checked address. `partSize` bounds read parts and the lists of
    // candidates that click and type give back.
    static QCoro::Task<BrowseStep> act(BrowseCall call, QPointer<WebPageSession> session, QUrl load, qint64 partSize,
        duzudevi::CancellationToken cancellation, Timing timing);
    // The page, while it has not ended; throws duzudevi::CancelledError
    // once it has, as nothing is left to act on.
    static WebPageSession& livePage(const QPointer<WebPageSession>& session);
    // Runs a script body with its arguments within the script limit and
    // gives its answer when its "ok" is true.
    static QCoro::Task<QVariantMap> runScript(QString body, QVariantMap arguments, QPointer<WebPageSession> session,
        duzudevi::CancellationToken cancellation, Timing timing);
};

} // namespace vosk
