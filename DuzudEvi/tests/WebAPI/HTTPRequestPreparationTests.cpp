/*
 * Checks prepare, which turns a tool, its JSON arguments and an HTTPAPI into a Prepared request
 * with method, address, headers and optional body. A tool without an operation reads these from
 * the arguments, while a tool with one takes the method, path template and body type from the
 * operation and fills in its parameters. Refusals are thrown as HTTPRequestError, which refusal
 * catches so that tables can compare them as values. The last test covers method and changesData,
 * which work from the same tool and arguments.
 */
#include "WebAPI/HTTPRequestPreparation.h"

#include "Integrations/HTTPRequestError.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using HTTPIntegrations::Prepared;

namespace duzudevi {

// GoogleTest looks this up through the argument's type, so it has to live in the namespace of
// HTTPRequestError and not in the unnamed one below.
void PrintTo(const HTTPRequestError& error, std::ostream* out)
{
    *out << error.message().toStdString();
}

} // namespace duzudevi

namespace {

// Objects at this level are initialised from top to bottom, so base has to stand above the two
// HTTPAPI constants, which are built from it.
const QUrl base("https://api.example.com/api");
// Has to stay the same address as base, since the outsideBase errors are compared with this text
// in them.
const QString baseText = QStringLiteral("https://api.example.com/api");

HTTPAPI apiSigningWith(MCPAuth auth)
{
    return HTTPAPI{base, std::move(auth), std::nullopt};
}

const HTTPAPI openAPI = apiSigningWith(MCPAuth::none());
// The named header belongs to the application's signing, so neither kind of tool may set it,
// whatever its case.
const HTTPAPI keyedAPI = apiSigningWith(MCPAuth::headers({QStringLiteral("X-Api-Key")}));

// The general request tool: a tool without an operation.
CatalogTool requestTool()
{
    CatalogTool tool;
    tool.name = QStringLiteral("request");
    return tool;
}

// The http member is what tells the two kinds of tool apart: prepare reads the method and path
// from it when it is set.
CatalogTool operationTool(HTTPOperation operation)
{
    CatalogTool tool;
    tool.name = QStringLiteral("operation");
    tool.http = std::move(operation);
    return tool;
}

// Hands the thrown error back as a value. If prepare succeeds, the test is marked as failed and an
// error with an empty message is returned, so the calling loop still goes on to its next row.
HTTPRequestError refusal(const CatalogTool& tool, const JSONValue& arguments, const HTTPAPI& api = openAPI)
{
    try {
        const Prepared prepared = HTTPIntegrations::prepare(tool, arguments, api);
        ADD_FAILURE() << "prepared " << prepared.url.toString().toStdString();
    } catch (const HTTPRequestError& error) {
        return error;
    }
    return HTTPRequestError::badArgument({});
}

struct RefusalCase {
    const char* name;
    JSONValue arguments;
    HTTPRequestError error;
    // Most rows need no signing; the row about the key header names keyedAPI, without which
    // x-api-key would be an ordinary header.
    HTTPAPI api = openAPI;
};

// TRACE is not in this list, so the request tool refuses it, though an operation may still use it.
const QString methodList = QStringLiteral("method must be one of GET, POST, PUT, PATCH, DELETE, HEAD, OPTIONS.");

} // namespace

TEST(HTTPRequestToolPreparation, SendsTheMethodPathQueryHeadersAndBody)
{
    // A list in query gives one item for each element, null gives an empty value and an empty list
    // gives nothing. The items follow the path's own query in name order: expand=teams, then a=,
    // b=1, b=2 and b=true.
    const JSONValue arguments = JSONValue::object({
        {"method", "patch"},
        {"path", "/users/42?expand=teams"},
        {"query", JSONValue::object({{"b", JSONValue::array({"1", 2, true})}, {"a", nullptr}, {"e", JSONValue::array({})}})},
        {"headers", JSONValue::object({{"X-Trace", 3.0}, {"Accept", "text/csv"}})},
        {"body", JSONValue::object({{"b", 1}, {"a", JSONValue::array({1, 2})}})},
    });
    const Prepared prepared = HTTPIntegrations::prepare(requestTool(), arguments, keyedAPI);
    EXPECT_EQ(prepared.method, "PATCH");
    EXPECT_EQ(prepared.url.toString(QUrl::FullyEncoded), "https://api.example.com/api/users/42?expand=teams&a=&b=1&b=2&b=true");
    // No argument names a Content-Type here; it comes from encoding the object body. The number
    // 3.0 is sent as 3, by the same rule as other parameter text.
    const std::map<QString, QString> headers{
        {"Accept", "text/csv"}, {"Content-Type", "application/json"}, {"X-Trace", "3"}};
    EXPECT_EQ(prepared.headers, headers);
    EXPECT_EQ(prepared.body, QByteArray(R"({"a":[1,2],"b":1})"));
}

TEST(HTTPRequestToolPreparation, DefaultsToAGetWithoutBody)
{
    // A method that is not text is ignored instead of refused, so 7 and a list holding POST both
    // give GET. The null entry stands for no method at all: it is left out of the members below.
    for (const JSONValue& method : {JSONValue(nullptr), JSONValue(7), JSONValue::array({"POST"})}) {
        JSONValue::Object members{{"path", "/x"}, {"body", nullptr}};
        if (!method.isNull())
            members.emplace("method", method);
        const Prepared prepared = HTTPIntegrations::prepare(requestTool(), JSONValue(members), openAPI);
        // The body argument was null, which counts as no body, so the header map stays empty and
        // no Content-Type is added.
        EXPECT_EQ(prepared, (Prepared{"GET", QUrl("https://api.example.com/api/x"), {}, std::nullopt}));
    }
}

TEST(HTTPRequestToolPreparation, TextBodiesAndTheCallersContentType)
{
    const Prepared text = HTTPIntegrations::prepare(
        requestTool(), JSONValue::object({{"method", "POST"}, {"path", "/n"}, {"body", "hello"}}), openAPI);
    EXPECT_EQ(text.body, QByteArray("hello"));
    EXPECT_EQ(text.headers.at("Content-Type"), "text/plain; charset=utf-8");

    // Here content_type decides how the body is encoded, so the text is quoted as JSON, while the
    // caller's own header decides what is declared. That header is matched in any case; an exact
    // match would add a second Content-Type beside it, as the map's keys are case-sensitive.
    const Prepared given = HTTPIntegrations::prepare(
        requestTool(),
        JSONValue::object({{"method", "POST"}, {"path", "/n"}, {"body", "plain"}, {"content_type", "application/json"},
                           {"headers", JSONValue::object({{"content-type", "text/weird"}})}}),
        openAPI);
    EXPECT_EQ(given.body, QByteArray("\"plain\""));
    EXPECT_EQ(given.headers, (std::map<QString, QString>{{"content-type", "text/weird"}}));
}

TEST(HTTPRequestToolPreparation, RefusesInTheOrderMethodPathAddressHeadersBody)
{
    // Rows with two faults pin the order of the checks: the first has a bad method and a climbing
    // path and reports the method, and the one above the base also sets Host but reports the
    // address. A method is upper-cased but not trimmed, so a leading space fails. Arguments that
    // are no object count as having no path. Errors quote the path or header name as the caller
    // wrote it, spaces and line breaks included.
    const RefusalCase cases[] = {
        {"trace", JSONValue::object({{"method", "TRACE"}, {"path", "../x"}}), HTTPRequestError::badArgument(methodList)},
        {"trimmed method", JSONValue::object({{"method", " get"}, {"path", "/x"}}), HTTPRequestError::badArgument(methodList)},
        {"no path", JSONValue::object({}), HTTPRequestError::missingArgument("path")},
        {"not an object", JSONValue("GET /x"), HTTPRequestError::missingArgument("path")},
        {"blank path", JSONValue::object({{"path", "   "}}), HTTPRequestError::missingArgument("path")},
        {"path as a number", JSONValue::object({{"path", 1}}), HTTPRequestError::missingArgument("path")},
        {"above the base", JSONValue::object({{"path", " ../admin"}, {"headers", JSONValue::object({{"Host", "x"}})}}),
         HTTPRequestError::outsideBase(" ../admin", baseText)},
        {"another host", JSONValue::object({{"path", "https://evil.example/api"}}),
         HTTPRequestError::outsideBase("https://evil.example/api", baseText)},
        {"authorization", JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"Authorization", "Bearer t"}})}}),
         HTTPRequestError::reservedHeader("Authorization")},
        {"cookie in capitals", JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"COOKIE", "a=1"}})}}),
         HTTPRequestError::reservedHeader("COOKIE")},
        {"length", JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"Content-Length", 1}})}}),
         HTTPRequestError::reservedHeader("Content-Length")},
        {"key header", JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"x-api-key", "k"}})}}),
         HTTPRequestError::reservedHeader("x-api-key"), keyedAPI},
        {"a name with a space",
         JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"X Forwarded", "1"}})}}),
         HTTPRequestError::badArgument(
             "X Forwarded is not a header name: a header's name holds only letters, digits and !#$%&'*+-.^_`|~.")},
        {"a name ending in a line break",
         JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"X-A:\r\n", "1"}})}}),
         HTTPRequestError::badArgument(
             "X-A:\r\n is not a header name: a header's name holds only letters, digits and !#$%&'*+-.^_`|~.")},
        {"a value that adds a header",
         JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"X-A", "1\r\nHost: evil"}})}}),
         HTTPRequestError::badArgument(
             "The value of the header X-A holds a line break or a NUL character, which no header may carry.")},
        {"a NUL in a value",
         JSONValue::object({{"path", "/x"}, {"headers", JSONValue::object({{"X-A", QString(QChar(0))}})}}),
         HTTPRequestError::badArgument(
             "The value of the header X-A holds a line break or a NUL character, which no header may carry.")},
        {"a content type that adds a header",
         JSONValue::object({{"path", "/x"}, {"body", "b"}, {"content_type", "text/plain\nX-B: 1"}}),
         HTTPRequestError::badArgument(
             "The value of the header Content-Type holds a line break or a NUL character, which no header may carry.")},
        {"a form that is no object",
         JSONValue::object({{"path", "/x"}, {"body", JSONValue::array({})}, {"content_type", "application/x-www-form-urlencoded"}}),
         HTTPRequestError::badArgument("A form's body is an object of its fields.")},
    };
    for (const RefusalCase& sample : cases)
        EXPECT_EQ(refusal(requestTool(), sample.arguments, sample.api), sample.error) << sample.name;
}

TEST(HTTPOperationPreparation, FillsPathQueryHeaderAndCookieParameters)
{
    // A parameter holds its name in the request, the place it goes and the argument that fills it.
    // The name and the argument differ so that two parameters with one name, such as X-Request,
    // can take their values from separate arguments.
    HTTPOperation operation{"DELETE",
                            "/users/{id}/keys/{id}",
                            {{"id", "path", "path_id"},
                             {"tag", "query", "tag"},
                             {"X-Request", "header", "request_id"},
                             {"X-Request", "header", "request_id_2"},
                             {"a", "cookie", "a"},
                             {"b", "cookie", "b"},
                             {"other", "matrix", "other"},
                             {"unused", "query", "unused"}},
                            std::nullopt};
    // The value a/b becomes a%2Fb in both placeholders, so it stays one path segment. The list
    // gives tag twice, the cookies are joined into one header, and the later X-Request replaces
    // the earlier. A parameter with an unknown place is skipped, and a null query parameter sends
    // nothing, unlike a null in the request tool's query, which sends an empty value.
    const JSONValue arguments = JSONValue::object({
        {"path_id", "a/b"},
        {"tag", JSONValue::array({"x", 2})},
        {"request_id", "first"},
        {"request_id_2", "second"},
        {"a", 1},
        {"b", 2},
        {"other", "ignored"},
        {"unused", nullptr},
        {"body", "sent nowhere"},
    });
    const Prepared prepared = HTTPIntegrations::prepare(operationTool(operation), arguments, openAPI);
    EXPECT_EQ(prepared.method, "DELETE");
    EXPECT_EQ(prepared.url.toString(QUrl::FullyEncoded), "https://api.example.com/api/users/a%2Fb/keys/a%2Fb?tag=x&tag=2");
    EXPECT_EQ(prepared.headers, (std::map<QString, QString>{{"Cookie", "a=1; b=2"}, {"X-Request", "second"}}));
    // The operation declares no body type, so the body argument is dropped without an error.
    EXPECT_FALSE(prepared.body);
}

TEST(HTTPOperationPreparation, SendsTheBodyAsTheOperationsTypeAndKeepsItsMethod)
{
    // An operation's method is not checked against the request tool's list, so TRACE goes through
    // here. Its body type plays the part of content_type and selects the form encoding.
    const HTTPOperation operation{"TRACE", "/forms", {}, "application/x-www-form-urlencoded"};
    const Prepared prepared = HTTPIntegrations::prepare(
        operationTool(operation), JSONValue::object({{"body", JSONValue::object({{"q", "a b"}, {"n", 2}})}}), openAPI);
    EXPECT_EQ(prepared.method, "TRACE");
    EXPECT_EQ(prepared.body, QByteArray("n=2&q=a%20b"));
    EXPECT_EQ(prepared.headers, (std::map<QString, QString>{{"Content-Type", "application/x-www-form-urlencoded"}}));
}

TEST(HTTPOperationPreparation, LeavesOutHeaderParametersTheApplicationSignsWith)
{
    // Where the request tool throws for a reserved header, an operation drops the parameter
    // quietly, so the call still goes out with its other headers. x-api-key is dropped because
    // keyedAPI signs with X-Api-Key; Host and Authorization are reserved under openAPI too.
    const HTTPOperation operation{"GET",
                                  "/x",
                                  {{"Host", "header", "host"},
                                   {"Authorization", "header", "auth"},
                                   {"x-api-key", "header", "key"},
                                   {"X-Kept", "header", "kept"}},
                                  std::nullopt};
    const JSONValue arguments =
        JSONValue::object({{"host", "evil.example"}, {"auth", "Bearer x"}, {"key", "k"}, {"kept", "yes"}});
    const Prepared prepared = HTTPIntegrations::prepare(operationTool(operation), arguments, keyedAPI);
    EXPECT_EQ(prepared.headers, (std::map<QString, QString>{{"X-Kept", "yes"}}));
}

TEST(HTTPOperationPreparation, Refusals)
{
    const HTTPOperation user{"GET",
                             "/users/{id}",
                             {{"id", "path", "path_id"}, {"s", "cookie", "session"}, {"X-Note", "header", "note"}},
                             std::nullopt};
    // A path placeholder has no default, so an absent or null value throws, and the error names
    // the argument, path_id, instead of the placeholder, id. Cookies pass two checks: a semicolon
    // or comma would start another cookie and is refused first, while a value with a line break
    // but neither of these is caught when the joined Cookie header is checked.
    const RefusalCase cases[] = {
        {"no placeholder value", JSONValue::object({}), HTTPRequestError::missingArgument("path_id")},
        {"a null placeholder value", JSONValue::object({{"path_id", nullptr}}), HTTPRequestError::missingArgument("path_id")},
        {"a cookie that adds a cookie", JSONValue::object({{"path_id", 1}, {"session", "x; admin=1"}}),
         HTTPRequestError::badArgument("The cookie s cannot hold \";\" or \",\" in its name or value.")},
        {"a cookie with a comma", JSONValue::object({{"path_id", 1}, {"session", "x,y"}}),
         HTTPRequestError::badArgument("The cookie s cannot hold \";\" or \",\" in its name or value.")},
        {"a cookie with a line break", JSONValue::object({{"path_id", 1}, {"session", "x\r\nHost: y"}}),
         HTTPRequestError::badArgument(
             "The value of the header Cookie holds a line break or a NUL character, which no header may carry.")},
        {"a header value with a line break", JSONValue::object({{"path_id", 1}, {"note", "a\nb"}}),
         HTTPRequestError::badArgument(
             "The value of the header X-Note holds a line break or a NUL character, which no header may carry.")},
    };
    for (const RefusalCase& sample : cases)
        EXPECT_EQ(refusal(operationTool(user), sample.arguments, sample.api), sample.error) << sample.name;

    // Each value is a single step, but filled in they give /../.., which climbs above the base.
    // The address therefore has to be checked after the placeholders are filled, and the error
    // quotes the filled path.
    const HTTPOperation climbing{"GET", "/{a}/{b}", {{"a", "path", "a"}, {"b", "path", "b"}}, std::nullopt};
    EXPECT_EQ(refusal(operationTool(climbing), JSONValue::object({{"a", ".."}, {"b", ".."}})),
              HTTPRequestError::outsideBase("/../..", baseText));
}

TEST(HTTPRequestMethod, IsTheOperationsOrTheUpperCasedArgumentOrGet)
{
    EXPECT_EQ(HTTPIntegrations::method(requestTool(), JSONValue::object({})), "GET");
    EXPECT_EQ(HTTPIntegrations::method(requestTool(), JSONValue::object({{"method", "delete"}})), "DELETE");
    // method itself does not refuse anything; the list of permitted methods is applied in prepare.
    EXPECT_EQ(HTTPIntegrations::method(requestTool(), JSONValue::object({{"method", "trace"}})), "TRACE");
    EXPECT_EQ(HTTPIntegrations::method(requestTool(), JSONValue("method")), "GET");
    // The operation's method wins over a method argument, so a caller cannot change it.
    EXPECT_EQ(HTTPIntegrations::method(operationTool({"PUT", "/x", {}, std::nullopt}), JSONValue::object({{"method", "GET"}})),
              "PUT");

    // GET and HEAD count as reading, and the argument is upper-cased before it is judged. Null
    // arguments fall back to GET and so change nothing.
    EXPECT_FALSE(HTTPIntegrations::changesData(requestTool(), JSONValue::object({{"method", "head"}})));
    EXPECT_FALSE(HTTPIntegrations::changesData(requestTool(), JSONValue(nullptr)));
    EXPECT_TRUE(HTTPIntegrations::changesData(requestTool(), JSONValue::object({{"method", "POST"}})));
    EXPECT_TRUE(HTTPIntegrations::changesData(operationTool({"DELETE", "/x", {}, std::nullopt}), JSONValue::object({})));
}
