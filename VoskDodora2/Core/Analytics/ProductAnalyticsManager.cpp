#include "Core/Analytics/ProductAnalyticsManager.h"

#include "Projects/ProjectModel.h"
#include "Settings/UserDefaults.h"

#include <mutex>

namespace vosk::ProductAnalyticsManager {

namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<AnalyticsClient> client;
    std::optional<QString> identifiedAccountID;
};

State& state()
{
    static State shared;
    return shared;
}

std::shared_ptr<AnalyticsClient> client()
{
    std::scoped_lock lock(state().mutex);
    return state().client;
}

// This desktop has no app-tracking authorization to ask about.
const QString trackingStatus = QStringLiteral("unknown");

} // namespace

void start(std::shared_ptr<AnalyticsClient> client)
{
    std::scoped_lock lock(state().mutex);
    state().client = std::move(client);
    state().identifiedAccountID.reset();
}

bool isStarted()
{
    return client() != nullptr;
}

void capture(AnalyticsEvent event, const QVariantMap& properties)
{
    if (const auto analytics = client())
        analytics->capture(wireName(event), properties);
}

void captureProject(AnalyticsEvent event, const duzudevi::ProjectModel& project, QVariantMap properties)
{
    properties.insert(QStringLiteral("project_id"), project.id());
    capture(event, properties);
}

void identify(const VoskAccount& account, std::optional<VoskAuth::Provider> provider)
{
    const auto analytics = client();
    if (analytics) {
        const bool hasEmail = account.email && !account.email->isEmpty();
        QVariantMap person{{QStringLiteral("tracking_status"), trackingStatus}};
        if (account.email)
            person.insert(QStringLiteral("email"), *account.email);
        if (account.name)
            person.insert(QStringLiteral("name"), *account.name);
        if (provider)
            person.insert(QStringLiteral("auth_provider"), VoskAuth::rawValue(*provider));
        analytics->identify(hasEmail ? *account.email : account.id, person);
    }
    std::scoped_lock lock(state().mutex);
    state().identifiedAccountID = account.id;
}

qint64 incrementPromptCount()
{
    // The lock spans the read and the write, so two prompts never share an ordinal.
    std::scoped_lock lock(state().mutex);
    if (!state().identifiedAccountID)
        return 0;
    const QString key = promptCountKey(*state().identifiedAccountID);
    const qint64 count = duzudevi::UserDefaults::shared()->integer(key).value_or(0) + 1;
    duzudevi::UserDefaults::shared()->setValue(key, count);
    return count;
}

qint64 promptCount()
{
    std::scoped_lock lock(state().mutex);
    if (!state().identifiedAccountID)
        return 0;
    return duzudevi::UserDefaults::shared()->integer(promptCountKey(*state().identifiedAccountID)).value_or(0);
}

void resetPromptCount()
{
    std::optional<QString> accountID;
    {
        std::scoped_lock lock(state().mutex);
        accountID = state().identifiedAccountID;
    }
    if (accountID)
        duzudevi::UserDefaults::shared()->remove(promptCountKey(*accountID));
}

void reset()
{
    if (const auto analytics = client())
        analytics->reset();
    std::scoped_lock lock(state().mutex);
    state().identifiedAccountID.reset();
}

void setPersonProperties(const QVariantMap& personProperties)
{
    if (const auto analytics = client())
        analytics->setPersonProperties(personProperties);
}

void flush()
{
    if (const auto analytics = client())
        analytics->flush();
}

std::optional<QString> deviceID()
{
    const auto analytics = client();
    if (!analytics)
        return std::nullopt;
    const QString id = analytics->deviceID();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QString distinctID()
{
    const auto analytics = client();
    return analytics ? analytics->distinctID() : QString();
}

QString promptCountKey(const QString& accountID)
{
    return QStringLiteral("ai.vosk.analytics.promptCount.") + accountID;
}

} // namespace vosk::ProductAnalyticsManager
