#pragma once

#include "Json/Json.h"
#include "Core/Models/HostedModelListing.h"
#include "Core/Models/ModelLimit.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <vector>

namespace vosk {

// What the backend lists under "auth/models": the hosted models in its
// order, the model of each agent role and the allowance tiers.
struct HostedModelsCatalogue {
    std::vector<HostedModelListing> listings;
    // Agent role name to model id.
    QMap<QString, QString> agentModels;
    std::vector<ModelLimit> limits;

    // The five models and the web inspector's role this build knows before
    // the backend was asked.
    static HostedModelsCatalogue builtIn();
    static QMap<QString, QString> builtInAgentModels();

    // Reads an answer. Throws when it is no object or its "models" is no
    // array; a listing that cannot be read is left out by itself, malformed
    // "limits" give no tiers, malformed "agents" the built-in roles.
    static HostedModelsCatalogue decode(const QByteArray& body);
    // One element of "models", its member names already converted. Throws
    // JsonDecodeError with the reason it cannot be used.
    static HostedModelListing decodeListing(const duzudevi::Json& element);

    bool hasFreeListing() const;

    bool operator==(const HostedModelsCatalogue&) const = default;
};

} // namespace vosk
