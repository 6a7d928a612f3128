// The rules the GitHub tools share: the cap on an answer's length, the
// signed-in account, and the owner names they accept.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerIdentity.h"
#include "GitHub/GitHubAPIError.h"
#include "Json/UntypedJson.h"
#include "Text/CharacterLimit.h"

namespace duzudevi {

namespace {

constexpr qsizetype toolOutputCharacterLimit = 60000;
constexpr qsizetype ownerNameLengthLimit = 39;

// Accepts ASCII only. A general letter test would also let through accented letters and other
// alphabets.
bool isOwnerNameCharacter(uint scalar)
{
    return (scalar >= U'a' && scalar <= U'z') || (scalar >= U'A' && scalar <= U'Z') || (scalar >= U'0' && scalar <= U'9')
        || scalar == U'-';
}

} // namespace

QString VidivToolManager::capToolOutput(const QString& text)
{
    if (!hasMoreCharactersThan(text, toolOutputCharacterLimit))
        return text;
    // The notice is added after the cut, so a shortened answer is slightly longer than the limit
    // itself.
    return firstCharacters(text, toolOutputCharacterLimit) + QStringLiteral("\n... output cut at ") + QString::number(toolOutputCharacterLimit)
        + QStringLiteral(" characters.");
}

QString VidivToolManager::requireGitHubLogin()
{
    const std::shared_ptr<GitHubCredentialsSource> credentials = GitManager::gitHubCredentials();
    // No credentials source, no token, and a missing or empty login all end in the same error, so
    // callers can use the returned name without checking it.
    if (!credentials || !credentials->token())
        throw GitHubAPIError::notSignedIn();
    const std::optional<QString> login = credentials->accountLogin();
    if (!login || login->isEmpty())
        throw GitHubAPIError::notSignedIn();
    return *login;
}

bool VidivToolManager::isValidOwnerName(const QString& owner)
{
    if (owner.isEmpty() || owner.size() > ownerNameLengthLimit)
        return false;
    // Compares whole code points, so a character outside the basic plane is tested once rather
    // than as two surrogate halves.
    const QList<uint> scalars = owner.toUcs4();
    return std::all_of(scalars.begin(), scalars.end(), isOwnerNameCharacter);
}

std::optional<QString> VidivToolManager::stringParameter(const Json& arguments, const char* key)
{
    return trimmedGitParameter(UntypedJson::member(arguments, key));
}

QString VidivToolManager::ownerWithoutAt(const QString& owner)
{
    // Removes a single @. "@@octo" keeps one and is then refused by isValidOwnerName.
    return owner.startsWith(u'@') ? owner.mid(1) : owner;
}

} // namespace duzudevi
