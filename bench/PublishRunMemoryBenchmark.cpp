// How much memory one publish takes beyond the largest file it sends: a site
// of an index page and one large file, published end to end against the
// loopback fakes of the tests (the backend's publishing routes and the
// storage behind the upload slots, which hashes what arrives and keeps
// nothing). 99 MiB leaves the index page room under the site's 100 MiB. The figure is the peak resident size during the publish
// (VmHWM, reset through /proc/self/clear_refs first) less the resident size
// before it, less the large file's size; the goal is under 20 MB.

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Publishing/PublishRun.h"
#include "Foundation/Date.h"
#include "Keychain/KeychainManager.h"

#include "FakePublishingBackend.h"
#include "FakeSiteStorage.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

using namespace std::chrono_literals;

constexpr qint64 mebibyte = 1024 * 1024;

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
qint64 statusBytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// From here on VmHWM counts from the present resident size.
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Written a mebibyte at a time, each different, so no page is shared.
void writeLargeFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(mebibyte, Qt::Uninitialized);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        std::fill(block.begin(), block.end(), char(written / mebibyte));
        file.write(block.left(std::min<qint64>(block.size(), bytes - written)));
    }
}

QCoro::Task<> ignorePhase(vosk::PublishPhase)
{
    co_return;
}

void signIn(testsupport::FakeVoskBackend& backend, testsupport::InMemoryKeychainBackend& keychain,
            testsupport::ScopedUserDefaults& defaults)
{
    namespace Store = vosk::VoskAuth::SessionStore;
    const testsupport::FakeVoskBackend::Tokens tokens = backend.issueTokens();
    keychain.putItem(Store::keychainService, Store::accessTokenKey, tokens.accessToken.toUtf8());
    keychain.putItem(Store::keychainService, Store::refreshTokenKey, tokens.refreshToken.toUtf8());
    defaults->setValue(Store::expiresAtKey, duzudevi::Date::now().addingSeconds(1800).secondsSinceReference());
    defaults->setValue(Store::accountKey, QStringLiteral(R"({"id":"7"})"));
}

void publishWithOneLargeFile(benchmark::State& state)
{
    const qint64 largest = state.range(0) * mebibyte;
    testsupport::TemporaryFolder site;
    site.writeFile(QStringLiteral("index.html"), "<html>large</html>");
    site.makeFolder(QStringLiteral("media"));
    writeLargeFile(site.filePath(QStringLiteral("media/large.bin")), largest);
    testsupport::ScopedUserDefaults defaults;
    const auto keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    const auto previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
    const vosk::BackendConfiguration previousConfiguration = vosk::backendConfiguration();

    qint64 worstAbove = std::numeric_limits<qint64>::min();
    for (auto _ : state) {
        state.PauseTiming();
        // A new storage each time, so every publish sends the large file.
        testsupport::FakeSiteStorage storage;
        storage.setKeepsBodies(false);
        testsupport::FakePublishingBackend backend(storage);
        vosk::BackendConfiguration configuration = vosk::BackendConfiguration::fromBuild();
        configuration.baseURLText = backend.baseURL().toString();
        vosk::setBackendConfiguration(configuration);
        signIn(backend, *keychain, defaults);
        const QString projectID = backend.addProject(QStringLiteral("Large"));
        if (!resetPeak()) {
            state.SkipWithError("/proc/self/clear_refs cannot be written");
            break;
        }
        const vosk::PublishSource source{site.path(), std::nullopt};
        const qint64 before = statusBytes("VmRSS");
        state.ResumeTiming();

        const vosk::PublishPhase end = testsupport::runTask(
            vosk::runPublish(source, projectID, std::nullopt, ignorePhase, std::make_shared<vosk::FingerprintBox>()),
            10min);

        state.PauseTiming();
        const qint64 peak = statusBytes("VmHWM");
        const QList<testsupport::FakeSiteStorage::Upload> uploads = storage.uploads();
        const bool sentWhole = std::any_of(uploads.begin(), uploads.end(), [largest](const auto& upload) {
            return upload.size == largest;
        });
        if (end.kind() != vosk::PublishPhase::Kind::ready || !sentWhole) {
            const QString why = end.failure() ? end.failure()->message : QStringLiteral("the large file was not sent");
            state.SkipWithError(("the publish did not end ready: " + why).toStdString().c_str());
            break;
        }
        worstAbove = std::max(worstAbove, peak - before - largest);
        state.ResumeTiming();
    }
    vosk::setBackendConfiguration(previousConfiguration);
    duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    state.counters["largest_MB"] = double(largest) / 1e6;
    state.counters["peak_above_largest_MB"] = double(worstAbove) / 1e6;
    state.counters["goal_MB"] = 20;
}

} // namespace

BENCHMARK(publishWithOneLargeFile)->ArgName("MiB")->Arg(99)->Arg(25)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The fakes, the requests and the run all go through this thread's event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
