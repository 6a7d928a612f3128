#pragma once

#include "Foundation/Date.h"
#include "Json/JsonReader.h"

#include <QString>
#include <QUuid>

namespace vosk {

// A message the person typed while the agent was working on a turn.
// Stored with its id as upper-case hexadecimal in the 36-character form.
struct ChatSteer {
    QUuid id;
    QString text;
    duzudevi::Date sentAt;

    static ChatSteer fromJson(const duzudevi::JsonObjectReader& reader);
    duzudevi::Json toJson() const;

    bool operator==(const ChatSteer&) const = default;
};

} // namespace vosk
