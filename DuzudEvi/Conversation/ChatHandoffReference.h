#pragma once

#include "Json/JsonReader.h"

#include <QString>

namespace duzudevi {

// A chat that work was handed to, with its project's id and name.
struct ChatHandoffReference {
    QString chatID;
    QString projectID;
    QString projectName;

    static ChatHandoffReference fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const ChatHandoffReference&) const = default;
};

} // namespace duzudevi
