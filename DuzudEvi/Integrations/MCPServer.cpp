/*
 * Joins the address and auth codecs into one record.
 */
#include "Integrations/MCPServer.h"

#include "Integrations/IntegrationUrl.h"
#include "Json/JsonReader.h"

namespace duzudevi {

MCPServer MCPServer::fromJson(const JsonObjectReader& object)
{
    // The values fill the struct in declaration order, and the braces decode the url before the
    // auth.
    return {IntegrationUrl::decode(object.required("url")), MCPAuth::decode(object.required("auth"))};
}

Json MCPServer::toJson() const
{
    return Json{{"url", IntegrationUrl::encode(url)}, {"auth", auth.toJson()}};
}

} // namespace duzudevi
