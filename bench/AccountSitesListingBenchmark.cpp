// The account's published sites: 20 live sites listed over 300 local
// projects, each of whose publish state maps a repository to one of 30
// server projects for the signed-in account (and one to another account's).
// The backend answers "sites" and "projects" on loopback at once.
//
// - `Listing`: AccountSites::fetchListing whole: both requests, the decoding
//   and the local projects of every row. The goal is 100 ms or less, with
//   each project's "publish-projects.json" read once per listing.
// - `LocalProjectsPerSite` (the anchor): the local projects of the 20 sites
//   looked up one site at a time, which reads every store file once per site.
//
// Both print `storeReadsPerFile`, the opens of each store file per listing
// counted through inotify.

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Publishing/AccountSites.h"
#include "Core/Publishing/PublishProjectStore.h"

#include "FileOpenCounter.h"
#include "InMemoryKeychainBackend.h"
#include "LoopbackHttpServer.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Date.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Logging/VidivLogger.h"
#include "Settings/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

namespace {

using duzudevi::Json;

constexpr int localProjectCount = 300;
constexpr int siteCount = 20;
constexpr int serverProjectCount = 30;
const QString accountID = QStringLiteral("7");

QString serverProjectID(int index)
{
    return QStringLiteral("p-%1").arg(index);
}

class SilentLogger final : public duzudevi::VidivLogger {
public:
    void log(duzudevi::VidivLogLevel, const QString&, const duzudevi::LogFields&) override { }
    void breadcrumb(const QString&, const QString&, duzudevi::VidivLogLevel,
                    const std::optional<duzudevi::LogFields>&) override
    {
    }
};

QByteArray sitesAnswer()
{
    Json sites = Json::array();
    for (int index = 0; index < siteCount; ++index) {
        const QString id = QStringLiteral("s%1").arg(index);
        sites.push_back({{"id", id.toStdString()}, {"project_id", serverProjectID(index).toStdString()},
                         {"slug", id.toStdString()}, {"url", QStringLiteral("https://%1.example").arg(id).toStdString()},
                         {"status", "active"}, {"live_version", index + 1}});
    }
    return duzudevi::JsonText::compact(Json{{"sites", sites}});
}

QByteArray projectsAnswer()
{
    Json projects = Json::array();
    for (int index = 0; index < serverProjectCount; ++index)
        projects.push_back({{"id", serverProjectID(index).toStdString()},
                            {"name", QStringLiteral("Site %1").arg(index).toStdString()}});
    return duzudevi::JsonText::compact(projects);
}

// The signed-in account, the backend on loopback and the local projects'
// publish state, set up once for the whole program.
class ListingWorld {
public:
    ListingWorld()
    {
        duzudevi::Vidiv::configure(std::make_shared<SilentLogger>(), m_folder.filePath("app"),
                                   m_folder.filePath("app/UserProjects"), m_folder.filePath("app/Meta"),
                                   m_folder.filePath("app/Chats"), false);
        duzudevi::UserDefaults::setSharedForTesting(m_defaults);
        signIn();
        serveBackend();
        writeLocalProjects();
    }

    std::map<QString, int> opens() { return m_opens.counts(); }


private:
    void signIn()
    {
        using namespace vosk::VoskAuth::SessionStore;
        const auto keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
        keychain->putItem(keychainService, accessTokenKey, "access-token");
        keychain->putItem(keychainService, refreshTokenKey, "refresh-token");
        duzudevi::KeychainManager::shared().setBackend(keychain);
        m_defaults->setValue(expiresAtKey, duzudevi::Date::now().addingSeconds(24 * 3600).secondsSinceReference());
        m_defaults->setValue(accountKey, QStringLiteral(R"({"id":"7"})"));
    }

    void serveBackend()
    {
        const QByteArray sites = sitesAnswer();
        const QByteArray projects = projectsAnswer();
        m_backend.route("GET", "/sites", [sites](const testsupport::HttpRequest&, auto responder) {
            responder->respondJson(200, sites);
        });
        m_backend.route("GET", "/projects", [projects](const testsupport::HttpRequest&, auto responder) {
            responder->respondJson(200, projects);
        });
        vosk::BackendConfiguration configuration = vosk::BackendConfiguration::fromBuild();
        configuration.baseURLText = m_backend.url().toString();
        vosk::setBackendConfiguration(configuration);
    }

    void writeLocalProjects()
    {
        for (int index = 0; index < localProjectCount; ++index) {
            const Json repositories{{"Site", {{accountID.toStdString(), serverProjectID(index % serverProjectCount).toStdString()}}},
                                    {"Docs", {{"8", serverProjectID(index % 7).toStdString()}}}};
            const Json state{{"links", Json::object()}, {"previews", Json::object()}, {"repositories", repositories}};
            const QString path = m_folder.writeFile(QStringLiteral("app/Meta/Project %1/publish-projects.json").arg(index),
                                                    duzudevi::JsonText::pretty(state));
            if (!m_opens.watch(path))
                std::abort();
        }
    }

    testsupport::TemporaryFolder m_folder;
    std::shared_ptr<duzudevi::UserDefaults> m_defaults
        = std::make_shared<duzudevi::UserDefaults>(m_folder.filePath(QStringLiteral("Tarnwick.json")));
    testsupport::LoopbackHttpServer m_backend;
    testsupport::FileOpenCounter m_opens;
};

ListingWorld& world()
{
    static ListingWorld shared;
    return shared;
}

// The opens of each store file per pass since the counts given, the most
// that any file had.
double mostReadsPerFile(ListingWorld& listing, const std::map<QString, int>& before, qint64 passes)
{
    int most = 0;
    for (const auto& [path, count] : listing.opens())
        most = std::max(most, count - before.at(path));
    return passes > 0 ? double(most) / double(passes) : 0;
}

// Counts the pass's opens outside the measured time, before inotify's queue
// can overflow and drop them.
void drainOpens(benchmark::State& state, ListingWorld& listing)
{
    state.PauseTiming();
    listing.opens();
    state.ResumeTiming();
}

void BM_Listing(benchmark::State& state)
{
    ListingWorld& listing = world();
    const std::map<QString, int> before = listing.opens();
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<vosk::AccountSiteRow> listed = testsupport::runTask(vosk::AccountSites::fetchListing());
        rows = listed.size();
        if (rows != siteCount || listed.front().localProjects.size() != localProjectCount / serverProjectCount)
            std::abort();
        drainOpens(state, listing);
    }
    state.counters["rows"] = double(rows);
    state.counters["storeReadsPerFile"] = mostReadsPerFile(listing, before, state.iterations());
}
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond);

void BM_LocalProjectsPerSite(benchmark::State& state)
{
    ListingWorld& listing = world();
    const std::map<QString, int> before = listing.opens();
    for (auto _ : state) {
        for (int index = 0; index < siteCount; ++index)
            benchmark::DoNotOptimize(vosk::PublishProjectStore::localProjects(serverProjectID(index), accountID));
        drainOpens(state, listing);
    }
    state.counters["storeReadsPerFile"] = mostReadsPerFile(listing, before, state.iterations());
}
BENCHMARK(BM_LocalProjectsPerSite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The backend on loopback and the listing's coroutines run on this thread's event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    world();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
