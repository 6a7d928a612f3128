/*
 * Keeps one process-wide analytics client, crash reporter and identified account, and forwards
 * events and identity to whichever of the two sinks is set. Callers come in through the free
 * functions. These fetch a sink through a small locked getter, test it for null and call it after
 * the lock is released. An event goes to the client first and then becomes a breadcrumb, so
 * breadcrumbs are left even when no client is set. The prompt counters live in the user defaults
 * under a key per account and work only between an identify and the next reset or start.
 */
#include "Core/Analytics/ProductAnalyticsManager.h"

#include "Core/Analytics/HttpAnalyticsClient.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Projects/ProjectModel.h"
#include "Settings/UserDefaults.h"

#include <cstdio>
#include <mutex>

namespace vosk::ProductAnalyticsManager {

namespace {

// The mutex guards the three fields below it, and each access in this file takes it first. It
// isn't recursive, so code that holds it must not call the getters or other functions here that
// lock.
struct State {
    std::mutex mutex;
    std::shared_ptr<AnalyticsClient> client;
    std::shared_ptr<CrashReporter> crashReporter;
    std::optional<QString> identifiedAccountID;
};

State& state()
{
    // Built on the first call, which C++ makes thread-safe, so it doesn't depend on the order in
    // which other globals are initialized.
    static State shared;
    return shared;
}

// Hands out a copy of the pointer, so the caller uses the client without holding the lock, and the
// client stays alive even if another thread replaces it meanwhile.
std::shared_ptr<AnalyticsClient> client()
{
    std::scoped_lock lock(state().mutex);
    return state().client;
}

std::shared_ptr<CrashReporter> crashReporter()
{
    std::scoped_lock lock(state().mutex);
    return state().crashReporter;
}

// This desktop has no app-tracking authorization to ask about.
const QString trackingStatus = QStringLiteral("unknown");
const QString breadcrumbCategory = QStringLiteral("analytics");

// Folds an empty string into "none", so later tests need to ask only one question.
std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

QString kindName(RepoType type)
{
    // There is no default case, so a new repository type needs its own case here; reaching the end
    // of the function is undefined behaviour.
    switch (type) {
    case RepoType::iOSApp:
        return QStringLiteral("swiftApp");
    case RepoType::webApp:
        return QStringLiteral("reactApp");
    case RepoType::game:
        return QStringLiteral("jsGame");
    }
    Q_UNREACHABLE();
}

} // namespace

void start(const AnalyticsConfiguration& configuration)
{
    if (!configuration.isComplete()) {
        std::fprintf(stdout, "%s\n", skipLine().toUtf8().constData());
        // Pushes the line out at once, as stdout is usually buffered when it goes to a pipe or a
        // file.
        std::fflush(stdout);
        return;
    }
    start(HttpAnalyticsClient::make(configuration));
}

void start(std::shared_ptr<AnalyticsClient> client)
{
    std::scoped_lock lock(state().mutex);
    state().client = std::move(client);
    // A new client has not been told who the person is, so the account is forgotten too; the
    // prompt count reads 0 until the next identify.
    state().identifiedAccountID.reset();
}

bool isStarted()
{
    return client() != nullptr;
}

void setCrashReporter(std::shared_ptr<CrashReporter> reporter)
{
    std::scoped_lock lock(state().mutex);
    state().crashReporter = std::move(reporter);
}

void capture(AnalyticsEvent event, const QVariantMap& properties)
{
    const QString name = wireName(event);
    if (const auto analytics = client())
        analytics->capture(name, properties);
    if (const auto reporter = crashReporter())
        reporter->addBreadcrumb(duzudevi::VidivLogLevel::info, breadcrumbCategory, name, properties);
}

void captureProject(AnalyticsEvent event, const duzudevi::ProjectModel& project, QVariantMap properties)
{
    // insert replaces a value already stored under the same name, so the project's own id wins
    // over one the caller passed.
    properties.insert(QStringLiteral("project_id"), project.id());
    properties.insert(QStringLiteral("has_server_project_id"), false);
    if (const std::optional<QString> kind = projectKind(project))
        properties.insert(QStringLiteral("project_kind"), *kind);
    capture(event, properties);
}

std::optional<QString> projectKind(const duzudevi::ProjectModel& project)
{
    const std::optional<QString> folder = project.url();
    if (!folder)
        return std::nullopt;
    // The key "." stands for the project folder's own repository, as opposed to one nested below
    // it.
    const std::optional<RepositoryRunConfiguration> configuration = RunConfigurationStore::configuration(QStringLiteral("."), *folder);
    if (!configuration)
        return std::nullopt;
    return kindName(configuration->type);
}

void identify(const VoskAccount& account, std::optional<VoskAuth::Provider> provider)
{
    const std::optional<QString> email = nonEmpty(account.email);
    const std::optional<QString> name = nonEmpty(account.name);
    if (const auto analytics = client()) {
        QVariantMap person{{QStringLiteral("tracking_status"), trackingStatus}};
        if (email)
            person.insert(QStringLiteral("email"), *email);
        if (name)
            person.insert(QStringLiteral("name"), *name);
        if (provider)
            person.insert(QStringLiteral("auth_provider"), VoskAuth::rawValue(*provider));
        // An account with id 42 and an empty e-mail is identified as 42; the crash reporter below
        // gets the account id either way.
        analytics->identify(email.value_or(account.id), person);
    }
    if (const auto reporter = crashReporter())
        reporter->setUser(account.id, email, account.name);
    // Taken only now, because client() and crashReporter() above lock the same mutex. The account
    // is remembered even without a client, so prompts are counted while analytics is off.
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
    // A missing counter counts as 0: the first prompt gives 1, and a stored 4 becomes 5.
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
    // The id is copied out under the lock, and the removal runs after it. The account stays
    // identified, so its next prompt counts as 1. Call this before reset, since afterwards there
    // is no account whose counter could be removed.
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
    // A crash after sign-out is nobody's.
    if (const auto reporter = crashReporter())
        reporter->clearUser();
    // Only the link to the account goes. Its counter stays in the user defaults and carries on
    // when the same account is identified again.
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
    // The account id is part of the key, so accounts used on one machine count separately.
    // Changing the prefix would leave existing counters unread.
    return QStringLiteral("ai.vosk.analytics.promptCount.") + accountID;
}

QString skipLine()
{
    return QStringLiteral("Analytics: start skipped, the build settings carry no analytics project key or host.");
}

} // namespace vosk::ProductAnalyticsManager
