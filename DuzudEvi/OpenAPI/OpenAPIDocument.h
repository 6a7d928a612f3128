#pragma once

#include "Foundation/CancellationToken.h"
#include "Integrations/CatalogTool.h"
#include "Integrations/ExcludedTool.h"
#include "Integrations/IntegrationCatalog.h"
#include "Integrations/OpenAPIReadError.h"
#include "Json/Json.h"
#include "MCP/MCPAuthChallenge.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <variant>
#include <vector>

namespace duzudevi {

class HttpClient;

// A web API's OpenAPI 3 JSON document, read into the tools it offers. A plain
// value: read when the API is added or its catalog refreshed, never stored.
struct OpenAPIDocument {
    using ReadError = OpenAPIReadError;
    // One operation turned into a tool, or left out with the reason.
    using OperationOutcome = std::variant<CatalogTool, ExcludedTool>;

    std::optional<QString> title;
    std::optional<QString> version;
    // As written, not trimmed.
    std::optional<QString> description;
    // The first server's https address; absent when missing or not https.
    std::optional<QUrl> serverURL;
    // In reading order: paths by name, then methods in their fixed order.
    std::vector<CatalogTool> tools;
    std::vector<ExcludedTool> excluded;

    // Reads the document's bytes. documentURL is where it came from (relative
    // server addresses resolve against it); reservedNames are tool names no
    // operation may take. Throws ReadError. Synchronous; no network.
    static OpenAPIDocument read(const QByteArray& data, const QUrl& documentURL, QSet<QString> reservedNames);

    // Follows a chain of local references from value; an unresolvable or
    // circular one leaves the object holding it. The result lies in value or
    // in document.
    static const Json& resolve(const Json& value, const Json& document);

    // The value a local reference ("#/a/b") names, or none.
    static const Json* lookUp(const QString& reference, const Json& document);

    // A copy of schema with every local reference replaced by what it names.
    // followed holds the references being expanded further up; a reference met
    // again on the way down, or one past the schema's node budget, becomes an
    // object with only the referring object's description.
    static Json inlined(const Json& schema, const QSet<QString>& followed, const Json& document);

    // Nodes one inlined schema may hold: a document whose schemas each refer
    // to the next twice would otherwise double at every step.
    static constexpr qsizetype inliningNodeBudget = 20000;

    // The https address of one server object, or none.
    static std::optional<QUrl> readServerURL(const Json& server, const QUrl& documentURL);

    // Converts one operation. method is upper case; pathParameters is the path
    // item's "parameters" array or null. Always takes a name from
    // reservedNames and adds it there, even when the operation is left out.
    static OperationOutcome operationTool(const QString& method, const QString& path, const Json& operation,
                                          const Json& pathParameters, const Json& document,
                                          QSet<QString>& reservedNames);

    // method in lower case, then "_" and each run of letters and digits of the path.
    static QString derivedToolName(const QString& method, const QString& path);

    // The body media type to send, chosen from a request body's media type names.
    static std::optional<QString> chooseContentType(const QStringList& mediaTypes);

    // What one plain GET of an address of the API said about signing in.
    struct SignInProbe {
        bool answered401 = false;
        // The Bearer challenge of a 401 answer's "www-authenticate" header, when it has one.
        std::optional<MCPAuthChallenge> challenge;

        bool operator==(const SignInProbe&) const = default;
    };

    // Asks address once, through the MCP HTTP transport on session, whether the
    // API demands sign-in. Never throws: a failed, timed-out or cancelled probe
    // reads as no 401.
    static QCoro::Task<SignInProbe> signInChallenge(QUrl address, HttpClient* session,
                                                    CancellationToken cancellation = {});

    // The catalog of a web API: its request tool and the document's tools.
    static IntegrationCatalog catalog(const std::optional<OpenAPIDocument>& document, const QString& apiName,
                                      const QUrl& baseURL);

    // "path", "query", "header", "cookie": case-sensitive.
    static const QStringList& parameterLocations();
    // Header parameters the tools never expose, in lower case.
    static const QStringList& reservedHeaderParameters();
    static const QStringList& readOnlyMethods();
};

} // namespace duzudevi
