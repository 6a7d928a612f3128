// Opening the composer's model picker over a large hosted catalogue: 100
// free models in five allowance tiers, the chat on one of the last ones, so
// that the panel opens on the Free Models page with every row built. From
// creating the panel in its popover to the popover's first painted frame,
// offscreen; the goal is 30 ms or less.

#include "Core/Accounts/FreeSips.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Views/Controls/AnchoredPopover.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/UnreachableKeychainBackend.h"
#include "Screens/ModelPicker/ModelPickerPage.h"
#include "Screens/ModelPicker/ModelPickerPanel.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Settings/UserDefaults.h"

#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using duzudevi::AIProvider;
using duzudevi::ModelChoice;
using vosk::HostedModelListing;

// With these numbers each tier gets 20 models, since the listings are dealt out to the tiers in
// turn.
constexpr int models = 100;
constexpr int tiers = 5;

// The co_return makes this a coroutine, one that finishes without doing any work.
QCoro::Task<> noPreparation()
{
    co_return;
}

vosk::HostedModelsCatalogue largeCatalogue()
{
    vosk::HostedModelsCatalogue catalogue{{}, vosk::HostedModelsCatalogue::builtInAgentModels(), {}};
    for (int tier = 0; tier < tiers; ++tier)
        catalogue.limits.push_back({QStringLiteral("tier-%1").arg(tier), QStringLiteral("Tier %1").arg(tier)});
    for (int index = 0; index < models; ++index) {
        HostedModelListing listing;
        listing.id = QStringLiteral("model-%1").arg(index);
        listing.name = QStringLiteral("Hosted Model %1").arg(index);
        listing.mode = QStringLiteral("m");
        // The remainder names one of the limits added above, so no listing points at a missing
        // tier: model-97 goes to tier-2, as 97 % 5 is 2.
        listing.limit = QStringLiteral("tier-%1").arg(index % tiers);
        listing.isDefault = index == 0;
        catalogue.listings.push_back(listing);
    }
    return catalogue;
}

void openPanel(benchmark::State& state)
{
    // Declared first so that the directory, removed by its destructor, outlasts the shared
    // settings that point into it.
    QTemporaryDir settings;
    duzudevi::UserDefaults::setSharedForTesting(
        std::make_shared<duzudevi::UserDefaults>(settings.filePath(QStringLiteral("Tarnwick.json"))));
    // The backend that was set before is kept, to be put back at the end.
    const auto previousKeychain =
        duzudevi::KeychainManager::shared().setBackend(std::make_shared<duzudevi::UnreachableKeychainBackend>());
    {
        // The inner scope destroys the window and the stores before the keychain backend and the
        // shared settings are switched back.
        vosk::HostedModels hostedModels(noPreparation);
        hostedModels.exchangeCatalogueForTesting(largeCatalogue());
        vosk::ChatModelPicks picks;
        vosk::ChatGPTAccountState chatGPT;
        vosk::FreeSips freeSips;
        // It holds plain pointers to the locals above, so they have to outlive every panel made
        // from it.
        vosk::ModelPickerStores stores;
        stores.hostedModels = &hostedModels;
        stores.picks = &picks;
        stores.chatGPT = &chatGPT;
        stores.freeSips = &freeSips;
        stores.isVoskSignedIn = [] { return true; };
        stores.isGoogleConfigured = [] { return true; };
        const QString chat = QStringLiteral("chat-1");
        // The number in the identifier must stay below `models`, or the pick names no listing in
        // the catalogue.
        picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("model-97")));

        // Made and shown once before the loop, so the window's own cost is not timed.
        QWidget window;
        window.resize(700, 900);
        window.show();
        int rows = 0;
        for (auto _ : state) {
            auto* popover = new vosk::AnchoredPopover(&window);
            auto* panel = new vosk::ModelPickerPanel(chat, vosk::ModelPickerPanelActions{}, false, stores);
            popover->setContent(panel);
            popover->present();
            // repaint() paints at once, where update() would leave the first frame to the event
            // loop and outside the timed part.
            popover->repaint();
            // Counting the rows, deleting the popover and handling the events left over are kept
            // out of the time; the rows are counted before the deletion.
            state.PauseTiming();
            rows = int(panel->currentPage()->rows().size());
            delete popover;
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        state.counters["rows"] = rows;
    }
    duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    duzudevi::UserDefaults::setSharedForTesting(nullptr);
}

} // namespace

BENCHMARK(openPanel)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
