#include "Integrations/HTTPOperation.h"

#include "Json/JsonReader.h"

namespace duzudevi {

HTTPOperation::Parameter HTTPOperation::Parameter::fromJson(const JsonObjectReader& object)
{
    return {object.get<QString>("name"), object.get<QString>("location"), object.get<QString>("argument")};
}

Json HTTPOperation::Parameter::toJson() const
{
    return Json{{"name", name}, {"location", location}, {"argument", argument}};
}

HTTPOperation HTTPOperation::fromJson(const JsonObjectReader& object)
{
    HTTPOperation operation;
    operation.method = object.get<QString>("method");
    operation.path = object.get<QString>("path");
    operation.parameters = object.get<std::vector<Parameter>>("parameters");
    operation.bodyContentType = object.getOptional<QString>("bodyContentType");
    return operation;
}

Json HTTPOperation::toJson() const
{
    Json json{{"method", method}, {"path", path}, {"parameters", encodeJson(parameters)}};
    if (bodyContentType)
        json["bodyContentType"] = *bodyContentType;
    return json;
}

} // namespace duzudevi
