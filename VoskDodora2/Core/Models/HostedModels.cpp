/*
 * Keeps a catalogue of hosted models current and hands every published version to the code that
 * reads it. The constructor loads a catalogue; start() publishes it, and refresh() launches
 * fetch(), whose answer passes through receive() and, when usable and different, reaches
 * publish(). After construction publish() is the one place that replaces m_catalogue, and it
 * brings the provider catalogues and the snapshot in line with it. The staff flag lives in the
 * snapshot and must be exchanged before publish(), which reads it from there. Member queries work
 * on m_catalogue, the static ones on snapshot copies.
 */
#include "Core/Models/HostedModels.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/BackendAnswerDecoding.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Models/VoskProxy.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Configuration/Vidiv.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Models/HostedModelsSnapshot.h"
#include "Core/Models/HostedProviderCatalog.h"
#include "Core/Models/ModelGroups.h"
#include "Core/Models/StaffAccount.h"
#include "Settings/UserDefaults.h"

#include <algorithm>

namespace vosk {

namespace {

const QString refreshAction = QStringLiteral("hosted_models_refresh");

void logWarning(const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message, fields);
}

void logUnreadable(const QString& error)
{
    logWarning(QStringLiteral("Model list could not be read"),
               {{QStringLiteral("action"), refreshAction}, {QStringLiteral("error"), error}});
}

// The kept answer when it still reads and lists a free model.
HostedModelsCatalogue loadedCatalogue()
{
    // Applies the same two conditions as receive(): the copy must decode and must list a free
    // model. A copy that holds only premium listings therefore gives the built-in list, and the
    // object never starts without a free model.
    const std::optional<QString> stored = duzudevi::UserDefaults::shared()->string(HostedModels::storedCopyKey);
    if (!stored)
        return HostedModelsCatalogue::builtIn();
    try {
        HostedModelsCatalogue catalogue = HostedModelsCatalogue::decode(stored->toUtf8());
        if (catalogue.hasFreeListing())
            return catalogue;
    } catch (const std::exception&) {
        // An unreadable copy gives way to the built-in catalogue.
    }
    return HostedModelsCatalogue::builtIn();
}

bool currentAccountIsStaff()
{
    return StaffAccount::isStaff(VoskAuth::currentAccount());
}

QCoro::Task<> prepareSharedEndpoints()
{
    co_await VoskProxy::shared().prepare(false);
}

} // namespace

HostedModels& HostedModels::shared()
{
    // Created on the first call and never deleted, so no destructor runs while other statics are
    // torn down at exit.
    static HostedModels* const instance = new HostedModels(prepareSharedEndpoints);
    return *instance;
}

HostedModels::HostedModels(PrepareEndpoints prepareEndpoints, QObject* parent)
    : QObject(parent)
    , m_prepareEndpoints(std::move(prepareEndpoints))
    , m_catalogue(loadedCatalogue())
{
}

void HostedModels::start()
{
    // The flag goes in first because publish() takes it from the snapshot to decide whether test
    // listings join the free catalogue. The value it replaces does not matter here, as a
    // publication follows in any case.
    HostedModelsSnapshot::exchangeStaff(currentAccountIsStaff());
    publish(m_catalogue, false);
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &HostedModels::accountChanged);
    refresh();
}

void HostedModels::accountChanged()
{
    const bool isStaff = currentAccountIsStaff();
    // Test models join or leave the free catalogue and its modes at once.
    if (HostedModelsSnapshot::exchangeStaff(isStaff) != isStaff)
        publish(m_catalogue, true);
    refresh();
}

void HostedModels::refresh()
{
    if (!VoskAuth::currentAccount() || m_isFetching)
        return;
    // Set before the task starts, so a second call made while the request is under way returns
    // above. endFetch() clears it again.
    m_isFetching = true;
    // Records the attempt, so a failed fetch moves this time as well.
    m_lastAsked = duzudevi::Date::now();
    emit fetchingChanged();
    duzudevi::launchTask(this, refreshAction, [self = QPointer(this)] { return fetch(self); });
}

// Static and given a QPointer because the object can be destroyed while the request is awaited.
// Nothing before the co_await touches the object, and everything after it first checks the
// pointer.
QCoro::Task<> HostedModels::fetch(QPointer<HostedModels> self)
{
    std::optional<QByteArray> body;
    QString failure;
    try {
        VoskAPI::Request request;
        request.method = "GET";
        request.path = modelsPath;
        const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
        VoskAPI::requireSuccess(response, QStringLiteral("GET"), modelsPath);
        body = response.body;
    } catch (const std::exception& error) {
        // Only the text is kept here; it is logged after the check that the object still exists.
        failure = VoskAPI::errorLogText(error);
    }
    if (!self)
        co_return;
    if (body)
        self->receive(*body);
    else
        logUnreadable(failure);
    // Reached after a failure as well as after an answer, or m_isFetching would stay set and block
    // later refreshes. As receive() runs first, slots on listingsChanged still see isFetching()
    // return true.
    self->endFetch();
}

void HostedModels::receive(const QByteArray& body)
{
    HostedModelsCatalogue answer;
    try {
        answer = HostedModelsCatalogue::decode(body);
    } catch (const std::exception& error) {
        logUnreadable(BackendAnswerDecoding::failurePosition(error, body));
        return;
    }
    // An answer such as {"models": []} decodes without an exception, so this check is what keeps
    // it from emptying the catalogue. The logged count covers all readable listings: 0 means none
    // could be used, a higher number means that none of them is free.
    if (!answer.hasFreeListing()) {
        logWarning(QStringLiteral("The backend lists no free models; keeping the list there is"),
                   {{QStringLiteral("action"), refreshAction}, {QStringLiteral("count"), qint64(answer.listings.size())}});
        return;
    }
    // Stored only once the answer has passed both checks, so a bad answer cannot overwrite a good
    // copy. It is written before the comparison, so the copy follows the latest body even when the
    // decoded catalogue is unchanged.
    duzudevi::UserDefaults::shared()->setValue(storedCopyKey, QString::fromUtf8(body));
    // An equal catalogue causes no signals and no rebuilding of endpoints. Listings are compared
    // in order, so a mere reordering counts as a change.
    if (answer == m_catalogue)
        return;
    publish(std::move(answer), true);
}

void HostedModels::endFetch()
{
    m_isFetching = false;
    emit fetchingChanged();
}

void HostedModels::publish(HostedModelsCatalogue catalogue, bool announce)
{
    namespace AIProviderSettings = duzudevi::AIProviderSettings;
    const bool isStaff = HostedModelsSnapshot::isStaff();
    AIProviderSettings::setFreeModelCatalog(HostedProviderCatalog::make(catalogue.listings, Tier::free, isStaff));
    AIProviderSettings::setPremiumModelCatalog(HostedProviderCatalog::make(catalogue.listings, Tier::premium, isStaff));
    // The snapshot takes a copy because the catalogue is moved into m_catalogue next. Both are
    // replaced before the signals go out, so a slot reads the new values from either.
    HostedModelsSnapshot::replace(catalogue);
    m_catalogue = std::move(catalogue);
    emit limitsChanged();
    emit listingsChanged();
    // Reads m_catalogue, so it has to follow the assignment above.
    fetchIcons();
    if (announce)
        duzudevi::launchTask(this, QStringLiteral("hosted_models_prepare"), m_prepareEndpoints);
}

HostedModelsCatalogue HostedModels::exchangeCatalogueForTesting(HostedModelsCatalogue catalogue)
{
    // Copied before publish() overwrites it. Passing the returned catalogue back in restores the
    // earlier state; neither call rebuilds the endpoints.
    HostedModelsCatalogue previous = m_catalogue;
    publish(std::move(catalogue), false);
    return previous;
}

std::vector<ModelGroup> HostedModels::groups() const
{
    return ModelGroups::make(m_catalogue.listings, m_catalogue.limits, HostedModelsSnapshot::isStaff());
}

std::optional<ModelLimit> HostedModels::groupLimit(const QString& modelID) const
{
    return ModelGroups::limitOf(groups(), modelID);
}

std::vector<HostedModelListing> HostedModels::listingsOfTier(const std::vector<HostedModelListing>& listings,
                                                             Tier tier)
{
    std::vector<HostedModelListing> chosen;
    std::copy_if(listings.cbegin(), listings.cend(), std::back_inserter(chosen),
                 [tier](const HostedModelListing& listing) { return listing.tier == tier; });
    return chosen;
}

std::vector<HostedModelListing> HostedModels::premiumModels() const
{
    return listingsOfTier(m_catalogue.listings, Tier::premium);
}

std::vector<HostedModelListing> HostedModels::testModels() const
{
    if (!HostedModelsSnapshot::isStaff())
        return {};
    return listingsOfTier(m_catalogue.listings, Tier::test);
}

std::optional<QString> HostedModels::agentModel(const QString& role)
{
    // One copy serves both lookups, so the role and the listings come from the same publication.
    // In the built-in catalogue "web_inspector" gives "gpt-6-luna", which is listed as free and is
    // returned; were it listed as premium or test, the result would be none, for staff too.
    const HostedModelsCatalogue snapshot = HostedModelsSnapshot::current();
    const auto model = snapshot.agentModels.constFind(role);
    if (model == snapshot.agentModels.constEnd())
        return std::nullopt;
    const bool listedFree = std::any_of(snapshot.listings.cbegin(), snapshot.listings.cend(),
                                        [&](const HostedModelListing& listing) {
                                            return listing.id == *model && listing.tier == Tier::free;
                                        });
    return listedFree ? std::optional(*model) : std::nullopt;
}

HostedModels::ModeMap HostedModels::modeHeaders(Tier tier)
{
    const std::vector<HostedModelListing> listings = HostedModelsSnapshot::current().listings;
    ModeMap modes;
    for (const HostedModelListing& listing : listings) {
        // The staff flag matters only for a test listing when the free tier is asked for. With the
        // built-in listings the free map holds the modes m2, m10 and m8, and the premium map m7
        // and m4.
        const bool staffTest = tier == Tier::free && listing.tier == Tier::test && HostedModelsSnapshot::isStaff();
        if (listing.tier == tier || staffTest)
            modes.insert(listing.id, listing.mode);
    }
    return modes;
}

std::optional<ModelLimit> HostedModels::limit(const QString& modelID)
{
    const HostedModelsCatalogue snapshot = HostedModelsSnapshot::current();
    // Groups hold free and test listings only, so a premium model has no limit here, whatever its
    // listing names.
    return ModelGroups::limitOf(ModelGroups::make(snapshot.listings, snapshot.limits, HostedModelsSnapshot::isStaff()),
                                modelID);
}

} // namespace vosk
