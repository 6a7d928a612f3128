#pragma once

#include "Core/Accounts/SipsBalance.h"
#include "Providers/ModelChoice.h"
#include "Core/Models/HostedModelListing.h"
#include "Core/Models/ModelGroup.h"
#include "Core/Models/ModelIcon.h"
#include "Core/Models/ModelLimit.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

struct ModelPickerStores;

// Everything the model picker's rules look at, read from the stores at one
// moment; the rules are pure functions of it.
struct ModelPickerSnapshot {
    // The chat's pick (its own, else the app-wide choice) and its model as
    // a request would use it.
    duzudevi::ModelChoice pick{duzudevi::AIProvider::freeModels, QString()};
    QString resolvedModel;
    // The name shown for the resolved model.
    QString currentModelName;

    bool isVoskSignedIn = false;
    bool isSigningInToVosk = false;
    bool isGoogleConfigured = false;

    std::vector<ModelGroup> groups;
    std::vector<HostedModelListing> premiumModels;
    std::vector<HostedModelListing> testModels;
    // By listing id: the mark beside its name, when it has one.
    QHash<QString, ModelIcon> marks;
    // By test listing id: the tier its group draws on.
    QHash<QString, std::optional<ModelLimit>> testModelTiers;

    std::optional<SipsBalance> balance;
    // The refill time of the balance in the locale's style.
    std::optional<QString> refillTimeText;

    // The stored "selectedOpenAIAuthMode" text, as stored.
    QString authModeRawValue = QStringLiteral("chatgpt");
    bool hasChatGPTAccount = false;
    bool isSigningInToChatGPT = false;

    // The owner offers a plan sheet.
    bool hasManagePremium = false;

    static ModelPickerSnapshot read(const ModelPickerStores& stores, const QString& chatID, bool isVoskSignedIn,
                                    bool isSigningInToVosk, bool hasManagePremium);
};

} // namespace vosk
