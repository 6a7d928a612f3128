#include "Core/SignIn/BrowserSignIn.h"

#include "Core/SignIn/BrowserSignInError.h"

#include <QCoreApplication>
#include <QCoroFuture>

namespace vosk::BrowserSignIn {

namespace {

std::optional<Waiting>& storage()
{
    static std::optional<Waiting> pending;
    return pending;
}

// As a task of its own on the main thread: open() has already returned its
// task to the caller, whatever the opener does.
void openLater(const QUrl& page, duzudevi::BrowserOpener openBrowser, const QUuid& id)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [page, openBrowser = std::move(openBrowser), id] {
            if (!openBrowser(page))
                finish(id, std::make_exception_ptr(BrowserSignInError::pageNotOpened()));
        },
        Qt::QueuedConnection);
}

} // namespace

QCoro::Task<std::optional<QUrl>> open(QUrl page, AnswerTest answer, duzudevi::BrowserOpener openBrowser,
                                      WaitStarted waitStarted)
{
    if (storage())
        finish(storage()->id, std::optional<QUrl>());

    auto continuation = std::make_shared<duzudevi::FirstOutcome<std::optional<QUrl>>>();
    const QFuture<std::optional<QUrl>> answered = continuation->future();
    const QUuid id = QUuid::createUuid();
    storage() = Waiting{id, std::move(answer), std::move(continuation)};
    if (waitStarted)
        waitStarted(id);
    openLater(page, std::move(openBrowser), id);

    co_return co_await answered;
}

void finish(const QUuid& id, Result result)
{
    if (!storage() || storage()->id != id)
        return;
    // Emptied before resuming: whatever the resumed flow does next (even a
    // new sign-in) finds nothing pending, and nothing resumes this one twice.
    const Waiting ended = *std::exchange(storage(), std::nullopt);
    if (const auto* link = std::get_if<std::optional<QUrl>>(&result))
        ended.continuation->settle(*link);
    else
        ended.continuation->fail(std::get<std::exception_ptr>(result));
}

const std::optional<Waiting>& waiting()
{
    return storage();
}

bool offer(const QUrl& link)
{
    if (!storage() || !storage()->isAnswer(link))
        return false;
    finish(storage()->id, std::optional<QUrl>(link));
    return true;
}

} // namespace vosk::BrowserSignIn
