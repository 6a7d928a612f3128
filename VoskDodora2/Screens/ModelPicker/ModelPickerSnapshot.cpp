/*
 * Copies what the picker's rules need out of the stores in one pass. The pick is read first
 * because the resolved model and its display name derive from it. The model lists follow, since
 * the marks and test tiers are gathered by walking them.
 */
#include "Screens/ModelPicker/ModelPickerSnapshot.h"

#include "Core/Accounts/FreeSips.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Screens/ModelPicker/ModelPickerStores.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Settings/UserDefaults.h"

namespace vosk {

namespace {

void addMarks(QHash<QString, ModelIcon>& marks, const HostedModels& models,
              const std::vector<HostedModelListing>& listings)
{
    for (const HostedModelListing& listing : listings) {
        // Listings without an icon get no entry, so a missing key means no mark. An id found in
        // several lists keeps the icon inserted last.
        if (std::optional<ModelIcon> mark = models.icon(listing))
            marks.insert(listing.id, std::move(*mark));
    }
}

} // namespace

// The four store pointers are used without a check and must be set. The backend sign-in state is
// the caller's argument; stores.isVoskSignedIn is not asked here.
ModelPickerSnapshot ModelPickerSnapshot::read(const ModelPickerStores& stores, const QString& chatID,
                                              bool isVoskSignedIn, bool isSigningInToVosk, bool hasManagePremium)
{
    namespace Settings = duzudevi::AIProviderSettings;
    ModelPickerSnapshot snapshot;
    snapshot.pick = stores.picks->pick(chatID);
    snapshot.resolvedModel = Settings::resolvedModel(snapshot.pick.provider, snapshot.pick.model);
    snapshot.currentModelName = Settings::modelDisplayName(snapshot.pick.provider, snapshot.resolvedModel);
    snapshot.isVoskSignedIn = isVoskSignedIn;
    snapshot.isSigningInToVosk = isSigningInToVosk;
    // Tested before the call because calling an empty std::function throws; an unset one counts as
    // not configured.
    snapshot.isGoogleConfigured = stores.isGoogleConfigured && stores.isGoogleConfigured();

    const HostedModels& models = *stores.hostedModels;
    snapshot.groups = models.groups();
    snapshot.premiumModels = models.premiumModels();
    snapshot.testModels = models.testModels();
    for (const ModelGroup& group : snapshot.groups)
        addMarks(snapshot.marks, models, group.models);
    addMarks(snapshot.marks, models, snapshot.premiumModels);
    addMarks(snapshot.marks, models, snapshot.testModels);
    // An entry is inserted even when the model has no tier, holding an empty optional.
    for (const HostedModelListing& listing : snapshot.testModels)
        snapshot.testModelTiers.insert(listing.id, models.groupLimit(listing.id));

    snapshot.balance = stores.freeSips->balance();
    if (snapshot.balance)
        snapshot.refillTimeText = snapshot.balance->refillTimeText();

    // Without a defaults store or a stored value, the mode keeps its initial "chatgpt".
    if (const std::shared_ptr<duzudevi::UserDefaults> defaults = duzudevi::UserDefaults::shared()) {
        if (const std::optional<QString> stored = defaults->string(Settings::authModeKey))
            snapshot.authModeRawValue = *stored;
    }
    snapshot.hasChatGPTAccount = stores.chatGPT->account().has_value();
    snapshot.isSigningInToChatGPT = stores.chatGPT->isSigningIn();
    snapshot.hasManagePremium = hasManagePremium;
    return snapshot;
}

} // namespace vosk
