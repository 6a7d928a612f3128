#include "Core/LocalRuns/LocalRuns.h"

namespace vosk {

LocalRuns::LocalRuns(QObject* parent)
    : QObject(parent)
{
}

LocalRuns::~LocalRuns() = default;

LocalRuns& LocalRuns::shared()
{
    static LocalRuns* const registry = new LocalRuns();
    return *registry;
}

std::optional<duzudevi::Json> LocalRuns::runAppDefinition(const QStringList&)
{
    return std::nullopt;
}

QCoro::Task<PackToolOutcome> LocalRuns::runApp(duzudevi::AgentTool call, duzudevi::AgentScope, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

std::optional<RunBar> LocalRuns::bar(const QString& chatID) const
{
    const auto found = m_bars.find(chatID);
    if (found == m_bars.end())
        return std::nullopt;
    return found->second;
}

void LocalRuns::setBar(const QString& chatID, std::optional<RunBar> bar)
{
    if (bar)
        m_bars.insert_or_assign(chatID, std::move(*bar));
    else if (m_bars.erase(chatID) == 0)
        return;
    emit barsChanged(chatID);
}

void LocalRuns::showFailure(const RunFailure& failure, const QString& key, const QString& chatID)
{
    setBar(chatID, RunBar{QUuid::createUuid(), key, failure.repositoryName, RunBar::Failed{failure}});
}

void LocalRuns::clearBar(const QString& key, const QString& chatID)
{
    const std::optional<RunBar> current = bar(chatID);
    if (current && current->key == key)
        setBar(chatID, std::nullopt);
}

void LocalRuns::stopRunsInside(const QString&) { }

} // namespace vosk
