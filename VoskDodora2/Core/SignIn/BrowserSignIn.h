#pragma once

#include "ChatGPTAuth/BrowserOpener.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QUrl>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// A sign-in whose page opens in the person's browser, outside the
// application, and whose answer comes back as a link the application is
// asked to open (or, for a loopback redirect, as the address a local
// listener received). At most one waits at a time. Main thread only.
namespace vosk::BrowserSignIn {

// Accepts the link that answers one sign-in.
using AnswerTest = std::function<bool(const QUrl&)>;

// How a wait ends: the answering link (none: stop waiting without one), or
// an error that open() throws.
using Result = std::variant<std::optional<QUrl>, std::exception_ptr>;

struct Waiting {
    QUuid id;
    AnswerTest isAnswer;
    std::shared_ptr<duzudevi::FirstOutcome<std::optional<QUrl>>> continuation;
};

// Told the new sign-in's id as soon as it waits, before the browser opens:
// a flow whose answer arrives elsewhere ends the wait with finish(id, ...).
using WaitStarted = std::function<void(const QUuid& id)>;

// Ends a pending sign-in (its open() returns none), waits for this one's
// answer and opens the page with the opener once the event loop runs. Returns
// the answering link, or none when a newer sign-in replaced this one. Throws
// BrowserSignInError::pageNotOpened when the opener could not open the page.
// The wait has no time limit and outlives whoever awaits it.
QCoro::Task<std::optional<QUrl>> open(QUrl page, AnswerTest answer, duzudevi::BrowserOpener openBrowser,
                                      WaitStarted waitStarted = {});

// Ends the pending sign-in with the result when it has this id; does
// nothing otherwise, so a late report about a replaced sign-in is ignored.
void finish(const QUuid& id, Result result);

// The pending sign-in, if any.
const std::optional<Waiting>& waiting();

// Offers a link the application was asked to open: true when the pending
// sign-in accepts it, which ends that sign-in with it (the link is then
// consumed). False leaves everything as it was.
bool offer(const QUrl& link);

} // namespace vosk::BrowserSignIn
