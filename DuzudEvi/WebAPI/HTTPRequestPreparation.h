#pragma once

#include "Integrations/CatalogTool.h"
#include "Integrations/HTTPAPI.h"
#include "Integrations/HTTPOperation.h"
#include "Values/JSONValue.h"
#include "WebAPI/HTTPIntegrationsPrepared.h"

#include <QString>

namespace duzudevi::HTTPIntegrations {

// Turns a call of a web API tool into one request under the API's base
// address. Pure and synchronous; a refusal throws HTTPRequestError, whose
// message the model reads. Arguments that are not an object count as an
// empty one. A tool with an operation goes by it, any other by the rules of
// the general request tool.
//
// Headers from outside (arguments, operation parameters, a content type)
// must have token names and values without CR, LF or NUL, and cookie
// parameters no ";" or ","; operation header parameters that name a header
// the application sets itself, or one of the API's key headers, are left out.
Prepared prepare(const CatalogTool& tool, const JSONValue& arguments, const HTTPAPI& api);

Prepared prepareOperation(const HTTPOperation& operation, const JSONValue::Object& arguments, const HTTPAPI& api);

// The method a call would use: the operation's, else the "method" argument
// upper-cased when it is text, else GET. Not checked against the allowed list.
QString method(const CatalogTool& tool, const JSONValue& arguments);

// Whether the call's method is not one that only reads.
bool changesData(const CatalogTool& tool, const JSONValue& arguments);

} // namespace duzudevi::HTTPIntegrations
