/*
 * Turns one snapshot into the picker's headings, page rows and heights, without keeping state or
 * changing the snapshot. pageRows chooses a builder by heading, and the builders append to one
 * vector in display order, adding dividers as they go. Selection compares the provider and the
 * resolved model, while the used-up state comes from a tier and the balance. The row identity
 * built here must stay in the same format as ModelPickerRow::identity.
 */
#include "Screens/ModelPicker/ModelPickerRules.h"

#include "Providers/OpenAIModelOption.h"
#include "Foundation/EnumStrings.h"

#include <algorithm>

namespace vosk::ModelPickerRules {

using duzudevi::AIProvider;

namespace {

constexpr int markedDividerInset = 32;

ModelPickerRow divider(int leadingInset, int spaceAbove = 0, int spaceBelow = 0)
{
    ModelPickerRow row;
    row.kind = ModelPickerRow::Kind::divider;
    row.leadingInset = leadingInset;
    row.spaceAbove = spaceAbove;
    row.spaceBelow = spaceBelow;
    return row;
}

ModelPickerRow actionRow(QString title, ModelPickerAction action, bool enabled = true, bool destructive = false)
{
    ModelPickerRow row;
    row.kind = ModelPickerRow::Kind::action;
    row.title = std::move(title);
    row.action = action;
    row.enabled = enabled;
    row.destructive = destructive;
    return row;
}

// A model row, after a divider unless it is the first of its list.
void addModelRow(std::vector<ModelPickerRow>& rows, const ModelPickerSnapshot& snapshot, int index, QString id,
                 QString name, AIProvider provider, bool usedUp, bool showsMarks)
{
    // The divider goes before a row, not after it, so three models give five lines and none
    // trails.
    if (index >= 1)
        rows.push_back(divider(showsMarks ? markedDividerInset : 0));
    ModelPickerRow row;
    row.kind = ModelPickerRow::Kind::model;
    // Must come before the id is moved into the row below; afterwards `id` no longer holds the
    // text to compare.
    row.selected = isSelected(snapshot, provider, id);
    row.id = std::move(id);
    row.name = std::move(name);
    row.provider = provider;
    row.usedUp = usedUp;
    row.showsMarks = showsMarks;
    if (showsMarks) {
        // Looks up by row.id because `id` has been moved from. A model without an entry keeps an
        // empty mark, though showsMarks stays true.
        const auto mark = snapshot.marks.constFind(row.id);
        if (mark != snapshot.marks.constEnd())
            row.mark = *mark;
    }
    rows.push_back(std::move(row));
}

void addSignInRows(std::vector<ModelPickerRow>& rows, const ModelPickerSnapshot& snapshot)
{
    // Both rows are disabled while a sign-in is under way; the Google one also needs a configured
    // client.
    rows.push_back(actionRow(QStringLiteral("Sign in to Tarnwick with Apple"), ModelPickerAction::signInWithApple,
                             !snapshot.isSigningInToVosk));
    rows.push_back(divider(0));
    rows.push_back(actionRow(QStringLiteral("Sign in to Tarnwick with Google"), ModelPickerAction::signInWithGoogle,
                             !snapshot.isSigningInToVosk && snapshot.isGoogleConfigured));
}

void addTierSection(std::vector<ModelPickerRow>& rows, const ModelPickerSnapshot& snapshot, const ModelGroup& group,
                    int index)
{
    if (index >= 1)
        rows.push_back(divider(0, 12, 14));
    // One tier covers the whole group, so its models are all used up together or not at all.
    const bool usedUp = isUsedUp(group.limit, snapshot.balance);
    ModelPickerRow header;
    header.kind = ModelPickerRow::Kind::tierHeader;
    // A group without a limit reads "STANDARD MODELS"; a limit named "Large" would give "LARGE
    // MODELS".
    header.title = ((group.limit ? group.limit->name : QStringLiteral("Standard")) + QStringLiteral(" Models")).toUpper();
    if (usedUp && snapshot.refillTimeText)
        header.refillText = QStringLiteral("Refills ") + *snapshot.refillTimeText;
    rows.push_back(std::move(header));
    int rowIndex = 0;
    // The row index starts again at 0 in each section, so no divider falls between a header and
    // its first model.
    for (const HostedModelListing& listing : group.models)
        addModelRow(rows, snapshot, rowIndex++, listing.id, listing.name, AIProvider::freeModels, usedUp, true);
}

void addOpenAIPage(std::vector<ModelPickerRow>& rows, const ModelPickerSnapshot& snapshot)
{
    // Until a ChatGPT account exists or the mode is "api_key", the page holds just the two ways in
    // and lists no models.
    if (needsChatGPTSignIn(snapshot)) {
        rows.push_back(
            actionRow(QStringLiteral("Sign In"), ModelPickerAction::signInToChatGPT, !snapshot.isSigningInToChatGPT));
        // The other way in: the person's own key, entered in the accounts sheet.
        rows.push_back(divider(0));
        rows.push_back(actionRow(QStringLiteral("Use an API Key…"), ModelPickerAction::useAPIKey));
        return;
    }
    int index = 0;
    for (const duzudevi::OpenAIModelOption option : duzudevi::allOpenAIModelOptions)
        addModelRow(rows, snapshot, index++, duzudevi::enumToString(option), duzudevi::displayName(option),
                    AIProvider::openAI, false, false);
    // In any other mode an account must exist here, as needsChatGPTSignIn was false above, so
    // there is something to sign out of.
    if (snapshot.authModeRawValue != QLatin1String("api_key")) {
        rows.push_back(divider(0));
        rows.push_back(actionRow(QStringLiteral("Sign Out"), ModelPickerAction::signOut, true, true));
    }
}

} // namespace

std::optional<ModelPickerHeading> currentHeading(const ModelPickerSnapshot& snapshot)
{
    switch (snapshot.pick.provider) {
    case AIProvider::openAI:
        return ModelPickerHeading::openAI;
    case AIProvider::freeModels: {
        // Test models are picked under the freeModels provider too, so only the resolved id tells
        // the two headings apart.
        const bool isTestModel =
            std::any_of(snapshot.testModels.cbegin(), snapshot.testModels.cend(),
                        [&](const HostedModelListing& listing) { return listing.id == snapshot.resolvedModel; });
        return isTestModel ? ModelPickerHeading::test : ModelPickerHeading::free;
    }
    case AIProvider::premiumModels:
        if (snapshot.isVoskSignedIn)
            return ModelPickerHeading::premium;
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<ModelPickerHeading> headings(const ModelPickerSnapshot& snapshot)
{
    // Free and OpenAI are listed in every state. Signed in with test models, the order is free,
    // premium, OpenAI, test; signed out, it is free, OpenAI.
    std::vector<ModelPickerHeading> listed{ModelPickerHeading::free};
    if (snapshot.isVoskSignedIn)
        listed.push_back(ModelPickerHeading::premium);
    listed.push_back(ModelPickerHeading::openAI);
    if (snapshot.isVoskSignedIn && !snapshot.testModels.empty())
        listed.push_back(ModelPickerHeading::test);
    return listed;
}

int panelHeight(std::optional<ModelPickerHeading> page, int rootHeight,
                const QHash<ModelPickerHeading, int>& pageHeights)
{
    // A page not measured yet counts as 320 high. A measured 700 is cut to 520, and a root list of
    // 30 is raised to 44.
    const int height = page ? pageHeights.value(*page, unmeasuredPageHeight) : rootHeight;
    return std::clamp(height, minimumPanelHeight, maximumPanelHeight);
}

bool isUsedUp(const std::optional<ModelLimit>& tier, const std::optional<SipsBalance>& balance)
{
    // A model without a tier has no allowance to spend, so it never shows as used up.
    if (!tier || !balance)
        return false;
    return balance->isLimitUsedUp(tier->key);
}

bool isSelected(const ModelPickerSnapshot& snapshot, AIProvider provider, const QString& id)
{
    // Compares with the resolved model, not the raw pick. The provider must match as well, so the
    // same id under another provider is not marked.
    return snapshot.pick.provider == provider && snapshot.resolvedModel == id;
}

QString currentRowIdentity(const ModelPickerSnapshot& snapshot)
{
    // Built from the same two parts and separator as ModelPickerRow::identity; changing one alone
    // would stop the page from finding its row.
    return duzudevi::enumToString(snapshot.pick.provider) + QLatin1Char(':') + snapshot.resolvedModel;
}

bool needsChatGPTSignIn(const ModelPickerSnapshot& snapshot)
{
    // Only the exact text "api_key" means key mode; any other stored text is treated as ChatGPT
    // mode and needs an account.
    return snapshot.authModeRawValue != QLatin1String("api_key") && !snapshot.hasChatGPTAccount;
}

std::vector<ModelPickerRow> pageRows(ModelPickerHeading heading, const ModelPickerSnapshot& snapshot)
{
    std::vector<ModelPickerRow> rows;
    switch (heading) {
    case ModelPickerHeading::free:
        // Signed out, the page offers the sign-in rows in place of the models, even if the
        // snapshot holds groups.
        if (!snapshot.isVoskSignedIn) {
            addSignInRows(rows, snapshot);
            break;
        }
        {
            int index = 0;
            for (const ModelGroup& group : snapshot.groups) {
                // The index advances only for groups that have models. With an empty group
                // followed by two filled ones, the first filled group gets index 0 and so no
                // divider above it.
                if (!group.models.empty())
                    addTierSection(rows, snapshot, group, index++);
            }
        }
        break;
    case ModelPickerHeading::premium: {
        int index = 0;
        for (const HostedModelListing& listing : snapshot.premiumModels)
            addModelRow(rows, snapshot, index++, listing.id, listing.name, AIProvider::premiumModels, false, true);
        if (snapshot.hasManagePremium) {
            rows.push_back(divider(0));
            rows.push_back(actionRow(QStringLiteral("Manage"), ModelPickerAction::manage));
        }
        break;
    }
    case ModelPickerHeading::openAI:
        addOpenAIPage(rows, snapshot);
        break;
    case ModelPickerHeading::test: {
        int index = 0;
        for (const HostedModelListing& listing : snapshot.testModels) {
            // Unlike the free page, each row is checked against its own tier. An id with no stored
            // tier yields an empty one, which counts as not used up.
            const bool usedUp = isUsedUp(snapshot.testModelTiers.value(listing.id), snapshot.balance);
            addModelRow(rows, snapshot, index++, listing.id, listing.name, AIProvider::freeModels, usedUp, true);
        }
        break;
    }
    }
    return rows;
}

int pageBottomSpace(ModelPickerHeading heading, const ModelPickerSnapshot& snapshot)
{
    // Only the tier sections of the signed-in free page get 12; the sign-in rows shown in their
    // place get 8.
    return heading == ModelPickerHeading::free && snapshot.isVoskSignedIn ? 12 : 8;
}

duzudevi::ModelChoice choice(AIProvider provider, const QString& id)
{
    return duzudevi::ModelChoice(provider, id.trimmed());
}

QVariantMap openedEventProperties(const ModelPickerSnapshot& snapshot)
{
    // The "plan" is the provider's text, and the count includes groups that have no models and so
    // show no section.
    return {{QStringLiteral("plan"), duzudevi::enumToString(snapshot.pick.provider)},
            {QStringLiteral("group_count"), int(snapshot.groups.size())}};
}

} // namespace vosk::ModelPickerRules
