#pragma once

#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Storage/ScopeLayout.h"
#include "Tools/ToolExecutionResult.h"
#include "VidivToolManager/GlobPattern.h"

#include <QString>
#include <QUrl>
#include <array>
#include <optional>

class QHostAddress;

namespace duzudevi {

// The agent library's tool engine. For now it holds the rules the tools
// share for their arguments (paths within a chat's reach, whole numbers, the
// repository a git tool acts on) and the tools that need nothing else.
class VidivToolManager {
public:
    // The standardized absolute path the model's path text names, or none
    // when it lies outside the chat's reach. Only the reach test looks
    // through symbolic links; the path handed back is not resolved.
    static std::optional<QString> resolvePath(const QString& path, const AgentScope& scope);
    // Why resolvePath gave nothing, and what the chat can reach instead; the
    // path is quoted exactly as the model sent it.
    static QString reachRefusal(const QString& path, const AgentScope& scope);
    // A whole number from an argument: an integer, a number cut toward zero,
    // or a string of decimal digits with one optional sign and surrounding
    // blanks or tabs. None for anything else, and for values past 64 bits.
    static std::optional<qint64> integerArgument(const std::optional<Json>& value);

    // The "repository" argument normalized; none when absent, not a string, or ".".
    static std::optional<QString> repositoryArgument(const Json& parameters);
    // The folder a git or GitHub tool acts on. Throws ToolRepositoryError
    // naming the repositories the chat reaches when the choice is ambiguous
    // or impossible. forInit lets git_init name a folder that is no
    // repository yet.
    static QString chooseRepository(const Json& parameters, const AgentScope& scope, bool forInit);
    static QString reachedRepositoriesSentence(const std::vector<ScopeLayout::Repository>& repositories);
    static QString separateRepositoriesRefusal(const std::vector<ScopeLayout::Repository>& repositories, bool forInit);

    // Checks the questions of an ask_user call; the loop raises the cards.
    static ToolExecutionResult askUser(const Json& input);

    // The file tools. Each takes the call's parameters and the chat's scope,
    // runs on the batch's thread under the claims the engine took for it,
    // and turns every failure into a failed result: none throws.
    static ToolExecutionResult listFiles(const Json& parameters, const AgentScope& scope);
    // The glob of a list_files call compiled; none when it cannot be used.
    static std::optional<GlobPattern> globRegex(const QString& glob);
    static ToolExecutionResult readFile(const Json& parameters, const AgentScope& scope);
    static ToolExecutionResult modifyFile(const Json& parameters, const AgentScope& scope);
    static ToolExecutionResult createFile(const Json& parameters, const AgentScope& scope);
    static ToolExecutionResult deleteFile(const Json& parameters, const AgentScope& scope);
    static ToolExecutionResult moveFile(const Json& parameters, const AgentScope& scope);
    static ToolExecutionResult searchFiles(const Json& parameters, const AgentScope& scope);

    // What the web tools may reach: the public internet over https only.
    // The public https URL the model's text names (a bare host and path
    // becomes https, http is upgraded), or none when it names anything else.
    static std::optional<QUrl> publicHTTPSURL(const QString& text);
    // Whether a host must be refused by its text: a local or private name,
    // IPv4 or IPv6 address, or an address written in an unusual form.
    static bool isPrivateHost(const QString& host);
    static bool isPrivateIPv4(const std::array<quint8, 4>& octets);
    // Whether an address a host name was looked up to must be refused.
    static bool isPrivateAddress(const QHostAddress& address);
    // Whether a parsed URL's host is private in its displayed form or in the
    // ASCII form the network uses (a full-width or IDN name may hide one).
    static bool isPrivateURLHost(const QUrl& url);
};

} // namespace duzudevi
