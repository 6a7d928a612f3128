/*
 * Resolves the browser suite's server names without a real name server and builds the policy that
 * the engine's one proxy judges connections by. A scoped object swaps that policy for a test and
 * ends by setting the suite's.
 */
#include "BrowserTestNames.h"

#include "Core/WebProxy/EngineConnections.h"
#include "Core/WebProxy/WebConnectionProxy.h"

#include <QCoroTask>

namespace vosk::testing {

namespace {

QCoro::Task<QList<QHostAddress>> answerOf(QHash<QString, QList<QHostAddress>> answers, QString host)
{
    // Only the host is lowercased, so the table's keys must be lowercase: "Proxied.Test" finds
    // "proxied.test".
    const QString name = host.toLower();
    if (const auto found = answers.constFind(name); found != answers.constEnd())
        co_return *found;
    if (name.endsWith(u".test"))
        co_return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
    const duzudevi::WebAddressPolicy system = duzudevi::WebAddressPolicy::publicOnly();
    QCoro::Task<QList<QHostAddress>> lookup = system.resolve(host);
    co_return co_await std::move(lookup);
}

} // namespace

duzudevi::WebAddressPolicy::Resolver namesUnderDotTest(QHash<QString, QList<QHostAddress>> answers)
{
    // The coroutine takes the table by value, so a suspended lookup does not depend on this
    // resolver staying alive.
    return [answers = std::move(answers)](QString host) { return answerOf(answers, std::move(host)); };
}

duzudevi::WebAddressPolicy suiteConnectionPolicy()
{
    return duzudevi::WebAddressPolicy{namesUnderDotTest(), duzudevi::WebAddressPolicy::publicOnly().mayConnectTo};
}

ScopedConnectionPolicy::ScopedConnectionPolicy(duzudevi::WebAddressPolicy policy)
{
    EngineConnections::proxy().setAddressPolicy(std::move(policy));
}

ScopedConnectionPolicy::~ScopedConnectionPolicy()
{
    // Nested scopes would lose the outer policy here.
    EngineConnections::proxy().setAddressPolicy(suiteConnectionPolicy());
}

} // namespace vosk::testing
