/*
 * Maps a hand-off reference to and from a flat JSON object of three strings; both directions must
 * keep using the same three keys.
 */
#include "Conversation/ChatHandoffReference.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

ChatHandoffReference ChatHandoffReference::fromJson(const JsonObjectReader& reader)
{
    return {reader.get<QString>("chatID"), reader.get<QString>("projectID"), reader.get<QString>("projectName")};
}

Json ChatHandoffReference::toJson() const
{
    return JsonObjectWriter().put("chatID", chatID).put("projectID", projectID).put("projectName", projectName).take();
}

} // namespace duzudevi
