#pragma once

#include "Conversation/ResumableChatProgressLineKind.h"
#include "Json/JsonReader.h"

#include <QString>

namespace duzudevi {

// One line shown while a request runs, kept so a reopened chat shows it again.
struct ResumableChatProgressLine {
    QString text;
    ResumableChatProgressLineKind kind = ResumableChatProgressLineKind::response;

    static ResumableChatProgressLine fromJson(const JsonObjectReader& reader);
    Json toJson() const;
};

} // namespace duzudevi
