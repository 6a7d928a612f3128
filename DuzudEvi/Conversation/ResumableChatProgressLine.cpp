/*
 * Converts a progress line to and from an object with the keys "text" and "kind"; fromJson fills
 * the fields by position.
 */
#include "Conversation/ResumableChatProgressLine.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

ResumableChatProgressLine ResumableChatProgressLine::fromJson(const JsonObjectReader& reader)
{
    return {reader.get<QString>("text"), reader.get<ResumableChatProgressLineKind>("kind")};
}

Json ResumableChatProgressLine::toJson() const
{
    return JsonObjectWriter().put("text", text).put("kind", kind).take();
}

} // namespace duzudevi
