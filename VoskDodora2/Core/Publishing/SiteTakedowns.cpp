/*
 * Keeps a saved list of sites to take offline and works it off for the signed-in account. The
 * constructor loads the list; enqueue adds to it, saves and launches runPending, which awaits
 * takeDown for one site after another and calls finish for those that are offline. m_pending is
 * the working state, and the file is rewritten after a change to it. Since a run is suspended
 * while a request is under way, the list can grow and the object can go away in between, which is
 * why runPending works on a copy and holds a QPointer.
 */
#include "Core/Publishing/SiteTakedowns.h"

#include "Configuration/Vidiv.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Publishing/AccountSiteOperations.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Storage/MissingFolders.h"
#include "Storage/StateFileGuard.h"

namespace vosk {

namespace {

// Yields the whole list or throws: one element lacking an id discards the rest with it, and the
// constructor then starts with an empty queue.
QList<SiteTakedown> decodeQueue(const QByteArray& bytes)
{
    QList<SiteTakedown> queue;
    const duzudevi::Json json = duzudevi::JsonText::parse(bytes);
    for (const duzudevi::JsonValueReader& element : duzudevi::JsonValueReader(json).asArray())
        queue.append(element.as<SiteTakedown>());
    return queue;
}

QByteArray encodeQueue(const QList<SiteTakedown>& queue)
{
    duzudevi::Json json = duzudevi::Json::array();
    for (const SiteTakedown& takedown : queue)
        json.push_back(takedown.toJson());
    return duzudevi::JsonText::compact(json);
}

void logSaveFailure(const QString& description)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("Sites to take offline could not be saved"),
        {{QStringLiteral("action"), QStringLiteral("site_takedown_save")}, {QStringLiteral("error"), description}});
}

bool isNotFound(const std::exception& error)
{
    const auto* apiError = dynamic_cast<const VoskAPIError*>(&error);
    return apiError && apiError->kind() == VoskAPIError::Kind::http && apiError->status() == 404;
}

// Whether the site is offline now: taken down, or not there (404). Any other
// failure is logged and leaves it to a later run.
QCoro::Task<bool> takeDown(SiteTakedowns::Unpublish unpublish, SiteTakedown takedown)
{
    try {
        // Both parameters are copies held by the coroutine, so replacing the function with
        // setUnpublish during the request does not destroy the one being awaited.
        co_await unpublish(takedown);
    } catch (const std::exception& error) {
        if (isNotFound(error))
            co_return true;
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
            QStringLiteral("A deleted project's site is not offline yet; it is tried again later"),
            {{QStringLiteral("action"), QStringLiteral("site_takedown")},
                {QStringLiteral("error"), analyticsErrorDetail(error)}});
        co_return false;
    }
    co_return true;
}

std::optional<QString> configuredFilePath()
{
    const std::optional<QString> root = duzudevi::Vidiv::metaDirectory();
    if (!root)
        return std::nullopt;
    return duzudevi::Paths::appending(*root, SiteTakedowns::fileName);
}

} // namespace

SiteTakedowns::SiteTakedowns(std::optional<QString> filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
    , m_unpublish(&SiteTakedowns::takeSiteOffline)
    , m_signedInAccountID(&SiteTakedowns::currentAccountID)
{
    if (!m_filePath)
        return;
    m_file = std::make_unique<duzudevi::StateFileGuard>(*m_filePath);
    try {
        m_pending = m_file->load<QList<SiteTakedown>>(decodeQueue).value.value_or(QList<SiteTakedown>());
    } catch (const std::exception&) {
        // An empty queue, as for a file that does not decode.
    }
}

SiteTakedowns::~SiteTakedowns() = default;

SiteTakedowns& SiteTakedowns::shared()
{
    static SiteTakedowns* const instance = new SiteTakedowns(configuredFilePath());
    return *instance;
}

void SiteTakedowns::enqueue(const QList<SiteTakedown>& takedowns)
{
    const qsizetype before = m_pending.size();
    // Checking against the growing list also drops repeats within the argument: with A pending,
    // adding A, B, B leaves A, B, and the size going from 1 to 2 is what leads to the save.
    for (const SiteTakedown& takedown : takedowns) {
        if (!m_pending.contains(takedown))
            m_pending.append(takedown);
    }
    if (m_pending.size() == before)
        return;
    save();
    if (m_runsOnEnqueue)
        duzudevi::launchTask(this, QStringLiteral("site_takedown"), [self = QPointer(this)] { return runPending(self); });
}

QCoro::Task<> SiteTakedowns::runPending(QPointer<SiteTakedowns> self)
{
    if (!self || self->m_isRunning)
        co_return;
    const std::optional<QString> accountID = self->m_signedInAccountID();
    if (!accountID)
        co_return;
    // Set before the first suspension, so a second run started meanwhile returns at once and does
    // not request the same sites in parallel.
    self->m_isRunning = true;
    // Takedowns queued from now on wait for the next run.
    const QList<SiteTakedown> queued = self->m_pending;
    for (const SiteTakedown& takedown : queued) {
        // Other accounts' takedowns stay queued untouched.
        if (takedown.accountID != *accountID)
            continue;
        const bool offline = co_await takeDown(self->m_unpublish, takedown);
        // The object may have been destroyed during the request; its members, the running flag
        // included, must not be touched then.
        if (!self)
            co_return;
        if (offline)
            self->finish(takedown);
    }
    self->m_isRunning = false;
}

void SiteTakedowns::finish(const SiteTakedown& takedown)
{
    // Saving after each finished site means that a run over three sites, ended after two, leaves
    // just the third in the file, provided the writes succeed.
    m_pending.removeAll(takedown);
    save();
}

void SiteTakedowns::save() const
{
    if (!m_file)
        return;
    try {
        duzudevi::makeMissingFolders(duzudevi::Paths::parent(m_file->path()));
        if (const std::optional<QString> error = m_file->replace(encodeQueue(m_pending), QStringLiteral("site_takedown_save")))
            logSaveFailure(*error);
    } catch (const std::exception& error) {
        logSaveFailure(duzudevi::UserFacingError::descriptionOf(error));
    }
}

QCoro::Task<> SiteTakedowns::takeSiteOffline(SiteTakedown takedown)
{
    // The project id goes first here, the reverse of the field order in SiteTakedown; both are
    // texts, so a mix-up would compile.
    co_await AccountSites::unpublish(takedown.projectID, takedown.accountID);
}

std::optional<QString> SiteTakedowns::currentAccountID()
{
    return VoskAuth::currentAccountID();
}

} // namespace vosk
