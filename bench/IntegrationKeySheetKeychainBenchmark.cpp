// An open key sheet and the keychain: the sheet of a web API with two
// credential headers is opened over a counting in-memory keychain, then the
// model publishes changes of other integrations (Ask Before Changes flipped
// on one of 20 others, store notice and all, each followed by the event
// loop's turn). Timed per change; `keychain_calls` counts every keychain call
// made after opening, which must stay 0. `opening_reads` is what the opening
// read, and `own_change_reads` what one change of the sheet's own
// integration reads again after the timed changes, so the count is seen
// to work.

#include "Configuration/Vidiv.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "Keychain/KeychainManager.h"
#include "Screens/Integrations/IntegrationKeySheet.h"

#include "InMemoryKeychainBackend.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using testsupport::InMemoryKeychainBackend;

constexpr int otherCount = 20;
const QString keyedID = QStringLiteral("SHOP");
const QStringList keyedHeaders{QStringLiteral("X-Team"), QStringLiteral("Authorization")};

duzudevi::Integration webAPI(const QString& id, const QStringList& headers)
{
    duzudevi::Integration integration;
    integration.id = id;
    integration.slug = id.toLower();
    integration.name = id;
    integration.kind = duzudevi::IntegrationKind::http(
        {QUrl(QStringLiteral("https://%1.example/v1").arg(id.toLower())), duzudevi::MCPAuth::headers(headers),
         std::nullopt});
    return integration;
}

int keychainCalls(const InMemoryKeychainBackend& keychain)
{
    int calls = 0;
    for (const auto operation : {InMemoryKeychainBackend::Operation::read, InMemoryKeychainBackend::Operation::update,
                                 InMemoryKeychainBackend::Operation::add, InMemoryKeychainBackend::Operation::remove})
        calls += keychain.callCount(operation);
    return calls;
}

// Flips Ask Before Changes of one of the other integrations, a new one each time.
void flipAnother(vosk::IntegrationsModel& model, int change)
{
    const QString other = QStringLiteral("OTHER%1").arg(change % otherCount);
    model.setAsksBeforeChanges(!model.integration(other)->asksBeforeChanges, other);
}

class KeyedStore {
public:
    KeyedStore()
    {
        const QString app = m_root.filePath(QStringLiteral("app"));
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, app + QStringLiteral("/UserProjects"),
                                   app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), false);
        m_previousBackend = duzudevi::KeychainManager::shared().setBackend(keychain);
        store.add(webAPI(keyedID, keyedHeaders), std::nullopt, std::nullopt);
        for (const QString& header : keyedHeaders)
            duzudevi::KeychainManager::shared().save(duzudevi::IntegrationSecretStore::service,
                                                     duzudevi::IntegrationSecretStore::headerAccount(keyedID, header),
                                                     QStringLiteral("held"), true);
        for (int index = 0; index < otherCount; ++index)
            store.add(webAPI(QStringLiteral("OTHER%1").arg(index), {QStringLiteral("Authorization")}), std::nullopt,
                      std::nullopt);
        vosk::IntegrationsModelServices services;
        services.store = &store;
        services.capture = [](vosk::AnalyticsEvent, QVariantMap) {};
        services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return vosk::DeviceAccess::denied; };
        model = std::make_unique<vosk::IntegrationsModel>(services);
        QApplication::processEvents();
    }

    ~KeyedStore() { duzudevi::KeychainManager::shared().setBackend(m_previousBackend); }

    QTemporaryDir m_root;
    std::shared_ptr<InMemoryKeychainBackend> keychain = std::make_shared<InMemoryKeychainBackend>();
    duzudevi::IntegrationStore store{
        vosk::AppIntegrationStore::setupIn(m_root.filePath(QStringLiteral("ZRIntegrations")))};
    std::unique_ptr<vosk::IntegrationsModel> model;

private:
    std::shared_ptr<duzudevi::KeychainBackend> m_previousBackend;
};

void openKeySheetWhileOthersChange(benchmark::State& state)
{
    KeyedStore keyed;
    int published = 0;
    QObject::connect(keyed.model.get(), &vosk::IntegrationsModel::integrationsChanged, [&published] { ++published; });

    const int beforeOpening = keychainCalls(*keyed.keychain);
    vosk::IntegrationKeySheet sheet(keyedID, keyed.model.get());
    sheet.show();
    QApplication::processEvents();
    const int opened = keychainCalls(*keyed.keychain);
    if (sheet.fields().size() != std::size_t(keyedHeaders.size()))
        state.SkipWithError("the sheet does not show the integration's headers");

    int change = 0;
    for (auto _ : state) {
        flipAnother(*keyed.model, change++);
        QApplication::processEvents();
    }
    const int callsAfterOpening = keychainCalls(*keyed.keychain) - opened;
    if (published < change)
        state.SkipWithError("the model did not publish every change");

    const int beforeOwnChange = keychainCalls(*keyed.keychain);
    keyed.model->setAsksBeforeChanges(!keyed.model->integration(keyedID)->asksBeforeChanges, keyedID);
    QApplication::processEvents();
    state.counters["keychain_calls"] = callsAfterOpening;
    state.counters["opening_reads"] = opened - beforeOpening;
    state.counters["own_change_reads"] = keychainCalls(*keyed.keychain) - beforeOwnChange;
    state.counters["published"] = benchmark::Counter(published, benchmark::Counter::kAvgIterations);
}
BENCHMARK(openKeySheetWhileOthersChange)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The anchor: the same changes published with no sheet open.
void othersChangeWithoutASheetAnchor(benchmark::State& state)
{
    KeyedStore keyed;
    int change = 0;
    for (auto _ : state) {
        flipAnother(*keyed.model, change++);
        QApplication::processEvents();
    }
}
BENCHMARK(othersChangeWithoutASheetAnchor)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

TARNWICK_WIDGET_BENCHMARK_MAIN()
