/*
 * Converts an operation and its parameters to JSON and back. Each toJson writes the keys its
 * fromJson reads, so a key renamed on one side must be renamed on the other.
 */
#include "OpenAPI/HTTPOperation.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

HTTPOperation::Parameter HTTPOperation::Parameter::fromJson(const JsonObjectReader& object)
{
    return {
        .name = object.get<QString>("name"),
        .location = object.get<QString>("location"),
        .argument = object.get<QString>("argument"),
    };
}

Json HTTPOperation::Parameter::toJson() const
{
    return JsonObjectWriter().put("name", name).put("location", location).put("argument", argument).take();
}

HTTPOperation HTTPOperation::fromJson(const JsonObjectReader& object)
{
    // Designated initializers have to follow the order in which the header declares the fields.
    return {
        .method = object.get<QString>("method"),
        .path = object.get<QString>("path"),
        .parameters = object.get<std::vector<Parameter>>("parameters"),
        .bodyContentType = object.getOptional<QString>("bodyContentType"),
    };
}

Json HTTPOperation::toJson() const
{
    // The body type is the one optional member, matching getOptional in fromJson.
    return JsonObjectWriter()
        .put("method", method)
        .put("path", path)
        .put("parameters", parameters)
        .putIfPresent("bodyContentType", bodyContentType)
        .take();
}

} // namespace duzudevi
