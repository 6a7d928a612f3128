#pragma once

#include "Json/Json.h"
#include "Json/JsonReader.h"

#include <QString>
#include <map>
#include <optional>

namespace vosk {

// One published set of prompt-block texts, keyed by block name; a set may
// hold any of the blocks. Its stamp is also its entity tag.
struct HostedPromptSet {
    QString stamp;
    // The app version that fetched the set: a cached set serves only that version.
    QString appVersion;
    std::map<QString, QString> blocks;

    // The "blocks" object: block name to text.
    static std::map<QString, QString> blocksOf(const duzudevi::JsonObjectReader& object);
    static HostedPromptSet fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const HostedPromptSet&) const = default;
};

// The set in use, and a newer one that waits until no chat turn runs.
struct PromptSetUpdates {
    std::optional<HostedPromptSet> current;
    std::optional<HostedPromptSet> pending;

    bool operator==(const PromptSetUpdates&) const = default;
};

// Which texts a chat turn used: the hosted set's stamp, none for the shipped texts.
struct PromptSource {
    std::optional<QString> stamp;
};

} // namespace vosk
