#include "Core/Browser/HeldPageHosts.h"

#include "Foundation/LoopbackNames.h"

#include <QThread>

#include <memory>

namespace vosk {

namespace {

using Addresses = HeldPageHosts::Addresses;

// Whatever a lookup fails with, the name counts as not found and its
// request is refused; nothing escapes, which would leave the lookup's event
// loop running for ever.
QCoro::Task<std::optional<Addresses>> answerOf(duzudevi::WebAddressPolicy::Resolver resolve, QString host)
{
    try {
        QCoro::Task<Addresses> lookup = resolve(host);
        co_return co_await std::move(lookup);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

HeldPageHosts::HeldPageHosts(duzudevi::WebAddressPolicy policy, std::chrono::milliseconds lookupWait)
    : m_policy(std::move(policy))
    , m_lookupWait(lookupWait)
    , m_ownThread(QThread::currentThread())
{
}

HeldPageHosts::~HeldPageHosts() = default;

std::optional<Addresses> HeldPageHosts::addressesOf(const QString& host)
{
    Q_ASSERT(QThread::currentThread() == m_ownThread);
    const QHostAddress written(host);
    if (!written.isNull())
        return Addresses{written};
    if (duzudevi::LoopbackNames::contains(host))
        return duzudevi::LoopbackNames::addresses();
    const QString key = host.toLower();
    auto found = m_answers.find(key);
    if (found == m_answers.end())
        found = m_answers.insert(key, startLookup(key));
    if (found->wait_for(m_lookupWait) != std::future_status::ready)
        return std::nullopt;
    const Answer answer = found->get();
    // A name not found is not pinned: it may be found later.
    if (!answer)
        m_answers.erase(found);
    return answer;
}

std::shared_future<HeldPageHosts::Answer> HeldPageHosts::startLookup(const QString& host)
{
    auto promise = std::make_shared<std::promise<Answer>>();
    std::shared_future<Answer> answer = promise->get_future().share();
    duzudevi::WebAddressPolicy::Resolver resolve = m_policy.resolve;
    // The lookup's thread runs an event loop of its own until the answer.
    m_lookups.start([promise, resolve, host] { promise->set_value(QCoro::waitFor(answerOf(resolve, host))); });
    return answer;
}

} // namespace vosk
