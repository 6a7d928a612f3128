/*
 * Reads and writes an attachment as a JSON object.
 */
#include "Tools/ToolAttachment.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

ToolAttachment ToolAttachment::fromJson(const JsonObjectReader& reader)
{
    // The values are positional and must follow the order of the struct's fields.
    return {reader.get<Kind>("kind"), reader.get<QByteArray>("data"), reader.getOptional<QString>("caption")};
}

Json ToolAttachment::toJson() const
{
    return JsonObjectWriter().put("kind", kind).put("data", data).putIfPresent("caption", caption).take();
}

} // namespace duzudevi
