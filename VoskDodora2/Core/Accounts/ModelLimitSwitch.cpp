/*
 * Decides whether a chat on a free model has to move to another one, and carries out the move.
 * switchIfUsedUp asks the injected blocking-tier function about the chat's model and passes a
 * spent tier to switchModel, which looks for a replacement in the catalogue. Every refusal comes
 * before the first write, so a false result leaves selection, pick and notices as they were.
 */
#include "Core/Accounts/ModelLimitSwitch.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"

#include <algorithm>

namespace vosk {

namespace {

using duzudevi::AIProvider;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

} // namespace

ModelLimitSwitch& ModelLimitSwitch::shared()
{
    // Never deleted, so no destructor runs at exit while the catalogue and picks it refers to may
    // be going away.
    static ModelLimitSwitch* const instance =
        new ModelLimitSwitch(HostedModels::shared(), ChatModelPicks::shared(),
                             [](const QString& modelID) { return FreeSips::shared().blockingTier(modelID); });
    return *instance;
}

ModelLimitSwitch::ModelLimitSwitch(HostedModels& catalogue, ChatModelPicks& picks, BlockingTier blockingTier,
                                   QObject* parent)
    : QObject(parent)
    , m_catalogue(catalogue)
    , m_picks(picks)
    , m_blockingTier(std::move(blockingTier))
{
}

std::optional<HostedModelListing> ModelLimitSwitch::alternative(const std::vector<ModelGroup>& groups)
{
    // Only the first group without a limit is considered; if it is empty there is no alternative,
    // whatever later groups hold.
    const auto unlimited =
        std::find_if(groups.cbegin(), groups.cend(), [](const ModelGroup& group) { return !group.limit; });
    if (unlimited == groups.cend() || unlimited->models.empty())
        return std::nullopt;
    const std::vector<HostedModelListing>& models = unlimited->models;
    const auto marked =
        std::find_if(models.cbegin(), models.cend(), [](const HostedModelListing& listing) { return listing.isDefault; });
    return marked != models.cend() ? *marked : models.front();
}

std::optional<QString> ModelLimitSwitch::resolvedFreeModel(const QString& chatID) const
{
    const duzudevi::ModelChoice pick = m_picks.pick(chatID);
    // A chat on another provider gives none, which both switching methods take as nothing to do.
    if (pick.provider != AIProvider::freeModels)
        return std::nullopt;
    return AIProviderSettings::resolvedModel(AIProvider::freeModels, pick.model);
}

bool ModelLimitSwitch::switchIfUsedUp(const QString& chatID)
{
    const std::optional<QString> model = resolvedFreeModel(chatID);
    if (!model)
        return false;
    const std::optional<ModelLimit> spent = m_blockingTier(*model);
    return spent && switchModel(chatID, *spent);
}

bool ModelLimitSwitch::switchModel(const QString& chatID, const ModelLimit& spent)
{
    const std::optional<QString> model = resolvedFreeModel(chatID);
    if (!model)
        return false;
    // This method can be called directly, so the tier is checked against the chat's present model.
    // After a switch to a model without a tier, a second call for the same spent tier finds none
    // here and returns false.
    const std::optional<ModelLimit> tier = m_catalogue.groupLimit(*model);
    if (!tier || *tier != spent)
        return false;
    const std::optional<HostedModelListing> replacement = alternative(m_catalogue.groups());
    if (!replacement || replacement->id == *model)
        return false;

    const QString newModel = replacement->id.trimmed();
    // The shared selection and the chat's own pick are both set, with the same trimmed id.
    AIProviderSettings::setSelectedFreeModel(newModel);
    AIProviderSettings::setSelectedProvider(AIProvider::freeModels);
    m_picks.setPick(chatID, duzudevi::ModelChoice(AIProvider::freeModels, newModel));
    // Inserting replaces an earlier notice of the same chat, which keeps it to one.
    m_notices.insert(chatID, Notice{spent, replacement->name});
    emit noticesChanged();
    ProductAnalyticsManager::capture(AnalyticsEvent::planSwitched, {{QStringLiteral("plan"), QStringLiteral("free")},
                                                                    {QStringLiteral("previous_plan"), QStringLiteral("free")},
                                                                    {QStringLiteral("model"), replacement->id},
                                                                    {QStringLiteral("previous_model"), *model},
                                                                    {QStringLiteral("entry_point"), QStringLiteral("model_limit_used_up")},
                                                                    {QStringLiteral("limit"), spent.key}});
    return true;
}

void ModelLimitSwitch::clearNotice(const QString& chatID)
{
    // The signal is sent only when a notice was really removed, so clearing a chat without one
    // stays silent.
    if (m_notices.remove(chatID) > 0)
        emit noticesChanged();
}

} // namespace vosk
