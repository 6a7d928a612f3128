#pragma once

#include "Providers/AIProviderRequestFormat.h"
#include "Foundation/EnumStrings.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace vosk {

// One hosted model of the backend's catalogue.
struct HostedModelListing {
    enum class Tier { free, premium, test };

    // Sent to the gateway; the listing's identity.
    QString id;
    Tier tier = Tier::free;
    // Shown to the person.
    QString name;
    // Sent to the gateway with every request for this model.
    QString mode;
    duzudevi::AIProviderRequestFormat requestFormat = duzudevi::AIProviderRequestFormat::openAIChatCompletions;
    // In tokens.
    std::optional<qint64> contextWindow;
    bool acceptsImages = false;
    // The name of the model's mark among the application's images.
    std::optional<QString> icon;
    // Where the mark can be downloaded; always https.
    std::optional<QUrl> iconURL;
    // The default model of its tier.
    bool isDefault = false;
    // The key of the allowance tier the model's use counts against.
    std::optional<QString> limit;

    bool operator==(const HostedModelListing&) const = default;
};

} // namespace vosk

template<>
struct duzudevi::EnumStrings<vosk::HostedModelListing::Tier> {
    static constexpr std::array values{
        std::pair{vosk::HostedModelListing::Tier::free, std::string_view("free")},
        std::pair{vosk::HostedModelListing::Tier::premium, std::string_view("premium")},
        std::pair{vosk::HostedModelListing::Tier::test, std::string_view("test")},
    };
};
