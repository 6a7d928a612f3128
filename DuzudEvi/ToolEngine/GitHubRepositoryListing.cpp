// github_repo list and owners: what the signed-in GitHub account can reach,
// and where a new repository can go.
#include "ToolEngine/VidivToolManager.h"

#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIError.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubToolError.h"

#include <algorithm>

namespace duzudevi {

namespace {

// At 100 repositories a page, ten pages cap one search at 1000 repositories, however few of them
// match.
constexpr int repositoryPageLimit = 10;
// Used twice: the search stops once it holds this many matches, and the answer prints at most this
// many. The sentence about "these 100" in listGitHubRepositories spells the number out, so the two
// must change together.
constexpr qsizetype shownRepositoryLimit = 100;

// Any one of these is enough to read memberships, because on GitHub the write and admin scopes
// include the read scope.
const QStringList organizationScopes{QStringLiteral("read:org"), QStringLiteral("write:org"),
                                     QStringLiteral("admin:org")};

bool isTrue(const Json& object, std::string_view key)
{
    // A missing key or a value that is not a boolean counts as false. The type test has to come
    // before get<bool>(), which throws on another type.
    const Json* value = UntypedJson::member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

QString ownerRefusal(const QString& login)
{
    // The signed-in login doubles as the example, so the sentence shows a name that really exists.
    return QStringLiteral("owner must be a GitHub account or organization name, such as ") + login
        + QStringLiteral(".");
}

// The role word of the first permission the account holds.
std::optional<QString> roleWord(const Json& repository)
{
    const Json* permissions = UntypedJson::objectMember(repository, "permissions");
    if (!permissions)
        return std::nullopt;
    // Ordered from strongest to weakest, and the first true flag wins. GitHub also sets the weaker
    // flags for a stronger role, so a maintainer with maintain, push, triage and pull all true
    // must come out as "maintain", not "read". The words for push and pull become "write" and
    // "read".
    const std::pair<std::string_view, const char*> roles[] = {
        {"admin", "admin"}, {"maintain", "maintain"}, {"push", "write"}, {"triage", "triage"}, {"pull", "read"}};
    for (const auto& [permission, word] : roles) {
        if (isTrue(*permissions, permission))
            return QString::fromLatin1(word);
    }
    return std::nullopt;
}

QString visibilityTag(const Json& repository)
{
    // The string is preferred because it can also say "internal", which the private flag cannot
    // express. Without it the flag decides, and a repository with neither is tagged public.
    if (const auto visibility = UntypedJson::stringMember(repository, "visibility"))
        return *visibility;
    return isTrue(repository, "private") ? QStringLiteral("private") : QStringLiteral("public");
}

std::optional<QString> pushedTag(const Json& repository)
{
    const auto pushedAt = UntypedJson::stringMember(repository, "pushed_at");
    if (!pushedAt)
        return std::nullopt;
    // The first 16 characters of GitHub's ISO timestamp run up to the minutes, so the seconds and
    // the zone letter fall away and the T between day and time becomes a space.
    const QString minute = pushedAt->left(16).replace(u'T', u' ');
    if (minute.isEmpty())
        return std::nullopt;
    return QStringLiteral("pushed ") + minute;
}

QStringList topics(const Json& repository)
{
    // Entries that are not strings are skipped, and a repository without a topics array gives an
    // empty list.
    QStringList texts;
    if (const Json* listed = UntypedJson::arrayMember(repository, "topics")) {
        for (const Json& topic : *listed) {
            if (topic.is_string())
                texts << UntypedJson::text(topic);
        }
    }
    return texts;
}

// The granted scopes are known and hold none that reads organizations.
bool lacksOrganizationScopes(const std::optional<QSet<QString>>& scopes)
{
    // Unknown scopes give false, so nobody is told to sign in again on a guess. A known but empty
    // set gives true.
    return scopes && std::none_of(organizationScopes.begin(), organizationScopes.end(),
                                  [&scopes](const QString& scope) { return scopes->contains(scope); });
}

// What a search hands back. The matches can number more than 100, because a page is always
// filtered to its end: 60 matches on the first page and 70 on the second give 130. The fetched
// count is taken before filtering, and the flag describes the last page read.
struct RepositorySearch {
    std::vector<Json> matches;
    qint64 fetched = 0;
    bool furtherPagesRemain = false;
};

QMap<QString, QString> listQuery(int page, const std::optional<QString>& visibility)
{
    // Only visibility is filtered by GitHub. Owner and search text are not sent, so
    // searchRepositories applies them to each page itself. The sort by push time is what lets the
    // answer claim "most recently pushed first".
    QMap<QString, QString> query{{QStringLiteral("affiliation"), QStringLiteral("owner,collaborator,organization_member")},
                                 {QStringLiteral("sort"), QStringLiteral("pushed")},
                                 {QStringLiteral("per_page"), QStringLiteral("100")},
                                 {QStringLiteral("page"), QString::number(page)}};
    if (visibility)
        query.insert(QStringLiteral("visibility"), *visibility);
    return query;
}

// Reads pages, most recently pushed first, until 100 match, the list ends or
// the page limit is reached. A failed page ends the search with its error.
QCoro::Task<RepositorySearch> searchRepositories(QString login, std::optional<QString> owner,
                                                 std::optional<QString> visibility, std::optional<QString> query,
                                                 CancellationToken cancellation)
{
    const QString what = QStringLiteral("the repositories @") + login + QStringLiteral(" can reach");
    const QString path = QStringLiteral("/user/repos");
    const QString method = QStringLiteral("GET");
    RepositorySearch search;
    for (int page = 1;; ++page) {
        const QMap<QString, QString> pageQuery = listQuery(page, visibility);
        const GitHubAPI::Response response =
            co_await GitHubAPI::request(method, path, pageQuery, std::nullopt, what, std::nullopt, cancellation);
        // An answer that is not an array of objects is treated as an empty page, which ends the
        // search below instead of failing it.
        const Json repositories = UntypedJson::arrayOfObjects(response.data).value_or(Json::array());
        search.fetched += qint64(repositories.size());
        for (const Json& repository : repositories) {
            if (VidivToolManager::repositoryMatches(repository, owner, query))
                search.matches.push_back(repository);
        }
        // An empty page ends the search even when the response names a next one. The flag is set
        // before the limits are tested, so the caller can tell a finished list from one that was
        // cut short.
        search.furtherPagesRemain = !repositories.empty() && GitHubAPI::hasNextPage(response.http);
        const bool wantMore = qsizetype(search.matches.size()) < shownRepositoryLimit;
        // Stopping at a limit leaves furtherPagesRemain true. With 40 matches after page ten and
        // an eleventh page on offer, the search returns those 40 and the caller says that older
        // repositories were not searched.
        if (!search.furtherPagesRemain || !wantMore || page >= repositoryPageLimit)
            co_return search;
    }
}

QString listHeader(qsizetype matchCount, const QString& login, const std::optional<QString>& owner,
                   const std::optional<QString>& visibility, const std::optional<QString>& query)
{
    // Builds a phrase that fits after either "No " or a count, such as: private repositories
    // @login can reach under some-owner matching "cli". Zero takes the plural.
    QString header = visibility ? *visibility + u' ' : QString();
    header += matchCount == 1 ? QStringLiteral("repository") : QStringLiteral("repositories");
    header += QStringLiteral(" @") + login + QStringLiteral(" can reach");
    if (owner)
        header += QStringLiteral(" under ") + *owner;
    if (query)
        header += QStringLiteral(" matching \"") + *query + u'"';
    return header;
}

QString unapprovedOrganizationsNote()
{
    return QStringLiteral("An organization that restricts third-party apps and has not approved Tarnwick, or that "
                          "requires SAML single sign-on Tarnwick is not authorized for, leaves its private "
                          "repositories out of this list without saying so. If a repository the user expects is "
                          "missing, that is the likely reason: an owner of the organization approves Tarnwick once, "
                          "and the user can request that at ")
        + GitHubAPI::oauthAppSettingsAddress() + u'.';
}

QString membershipLine(const Json& membership, const QString& login)
{
    const Json* organization = UntypedJson::objectMember(membership, "organization");
    // Name and role are both needed for a line. An empty result, also given for a role other than
    // admin or member, tells listGitHubOwners to leave the membership out.
    const std::optional<QString> name = organization ? UntypedJson::stringMember(*organization, "login") : std::nullopt;
    const std::optional<QString> role = UntypedJson::stringMember(membership, "role");
    if (!name || !role)
        return {};
    if (*role == u"admin")
        return QStringLiteral("  ") + *name + QStringLiteral(" (organization; @") + login + QStringLiteral(" is an owner)");
    if (*role == u"member")
        return QStringLiteral("  ") + *name + QStringLiteral(" (organization; @") + login
            + QStringLiteral(" is a member, so it depends on whether ") + *name
            + QStringLiteral(" lets members create repositories)");
    return {};
}

// A sign-in made before organization memberships were asked for cannot read
// them; other refusals (a rate limit among them) stand as GitHub gave them.
bool isMissingOrganizationPermission(const GitHubAPIError& error)
{
    // The status alone does not settle it, since GitHub also answers 403 for rate limits. The
    // message must not mention one, and the granted scopes must be known to lack organization
    // access; otherwise the error is passed on as it came.
    const bool refused = error.status() == 403 || error.status() == 404;
    return refused && !error.githubMessage().toLower().contains(QLatin1StringView("rate limit"))
        && lacksOrganizationScopes(error.grantedScopes());
}

QString missingOrganizationPermissionRefusal(const QString& login)
{
    return QStringLiteral("The app's GitHub sign-in cannot read which organizations @") + login
        + QStringLiteral(" belongs to: it was made before Tarnwick asked for that permission. Tell the user that "
                         "signing out of GitHub and in again in the app's settings fixes it. Until then a repository "
                         "can still be created under @")
        + login + QStringLiteral("'s own account, or under an organization the user names as owner.");
}

} // namespace

bool VidivToolManager::repositoryMatches(const Json& repository, const std::optional<QString>& owner,
                                         const std::optional<QString>& query)
{
    // Both filters must pass. The owner has to equal the login apart from case, and a repository
    // without an owner login compares as empty, so it fails against a real name.
    if (owner) {
        const Json* account = UntypedJson::objectMember(repository, "owner");
        const QString login = account ? UntypedJson::stringMemberOrEmpty(*account, "login") : QString();
        if (login.compare(*owner, Qt::CaseInsensitive) != 0)
            return false;
    }
    if (!query)
        return true;
    // The search text is looked for as a substring in each topic, the full name and the
    // description separately, so a match cannot span two of them. "cli" finds the topic
    // "CLI-tools".
    QStringList texts = topics(repository);
    for (std::string_view key : {std::string_view("full_name"), std::string_view("description")}) {
        if (const auto text = UntypedJson::stringMember(repository, key))
            texts << *text;
    }
    return std::any_of(texts.begin(), texts.end(),
                       [&query](const QString& text) { return text.contains(*query, Qt::CaseInsensitive); });
}

QStringList VidivToolManager::repositoryLines(const Json& repository)
{
    // The tags keep a fixed order and those without a value drop out, giving for example
    // "octo/app: private, write, fork, C++, default main". The visibility tag is always present,
    // so the part after the colon has at least one tag.
    QStringList tags{visibilityTag(repository)};
    if (const auto role = roleWord(repository))
        tags << *role;
    const std::pair<std::string_view, const char*> flags[] = {
        {"fork", "fork"}, {"archived", "archived"}, {"is_template", "template"}};
    for (const auto& [key, tag] : flags) {
        if (isTrue(repository, key))
            tags << QString::fromLatin1(tag);
    }
    if (const auto language = UntypedJson::stringMember(repository, "language"))
        tags << *language;
    if (const auto branch = UntypedJson::stringMember(repository, "default_branch"))
        tags << QStringLiteral("default ") + *branch;
    if (const auto pushed = pushedTag(repository))
        tags << *pushed;

    QStringList lines{UntypedJson::stringMemberOr(repository, "full_name", QStringLiteral("?")) + QStringLiteral(": ")
                      + tags.join(QStringLiteral(", "))};
    // Trimming first means a description of nothing but spaces adds no second line. A repository
    // therefore takes one line or two.
    const QString description = UntypedJson::stringMemberOrEmpty(repository, "description").trimmed();
    if (!description.isEmpty())
        lines << QStringLiteral("  ") + description;
    return lines;
}

QCoro::Task<QString> VidivToolManager::listGitHubRepositories(Json arguments, CancellationToken cancellation)
{
    // Comes before the arguments are looked at, so a call without a sign-in fails as not signed in
    // whatever else is wrong with it.
    const QString login = requireGitHubLogin();
    std::optional<QString> owner = stringParameter(arguments, "owner");
    if (owner) {
        // The @ has to go before the check, because isValidOwnerName does not accept that
        // character: "@octo" becomes "octo".
        owner = ownerWithoutAt(*owner);
        if (!isValidOwnerName(*owner))
            throw GitHubToolError(ownerRefusal(login));
    }
    std::optional<QString> visibility = stringParameter(arguments, "visibility");
    if (visibility) {
        // Lower case lets "Private" through, and the same lowered word goes into GitHub's query
        // and the header.
        visibility = visibility->toLower();
        if (*visibility != u"private" && *visibility != u"public")
            throw GitHubToolError(
                QStringLiteral("visibility for list must be private or public; leave it out for both."));
    }
    const std::optional<QString> query = stringParameter(arguments, "query");

    const RepositorySearch search = co_await searchRepositories(login, owner, visibility, query, cancellation);
    const qsizetype matchCount = qsizetype(search.matches.size());
    const QString header = listHeader(matchCount, login, owner, visibility, query);
    QStringList lines;
    if (matchCount == 0) {
        lines << QStringLiteral("No ") + header + u'.';
    } else {
        const qsizetype shown = std::min(matchCount, shownRepositoryLimit);
        lines << QString::number(shown) + u' ' + header + QStringLiteral(", most recently pushed first:");
        for (qsizetype index = 0; index < shown; ++index)
            lines << repositoryLines(search.matches[size_t(index)]);
    }
    // Separates matches left out from repositories never searched. With 130 matches, or exactly
    // 100 and further pages, there is more to show. Exactly 100 on a list that has ended adds no
    // note. Fewer than 100 with pages remaining means the page limit stopped the search, so the
    // number read is given instead.
    if (matchCount > shownRepositoryLimit || (search.furtherPagesRemain && matchCount == shownRepositoryLimit)) {
        lines << QStringLiteral("There are more beyond these 100. Narrow the list with owner, visibility or query.");
    } else if (search.furtherPagesRemain) {
        lines << QStringLiteral("Only the ") + QString::number(search.fetched)
                + QStringLiteral(" most recently pushed repositories @") + login
                + QStringLiteral(" can reach were searched; older ones may match too.");
    }
    // Added to every answer, even one with matches, since GitHub gives no sign that an
    // organization was held back.
    lines << unapprovedOrganizationsNote();
    co_return lines.join(u'\n');
}

QCoro::Task<QString> VidivToolManager::listGitHubOwners(CancellationToken cancellation)
{
    const QString login = requireGitHubLogin();
    const QString what = QStringLiteral("the organizations @") + login + QStringLiteral(" belongs to");
    // The active state leaves out invitations not yet accepted. One page of 100 is read; a further
    // page is only mentioned in the answer.
    const QMap<QString, QString> query{{QStringLiteral("state"), QStringLiteral("active")},
                                       {QStringLiteral("per_page"), QStringLiteral("100")}};
    const QString method = QStringLiteral("GET");
    const QString path = QStringLiteral("/user/memberships/orgs");
    // Optional so that it can be filled inside the try block and read after it. Both catch paths
    // throw, so it holds a response from there on.
    std::optional<GitHubAPI::Response> response;
    try {
        response = co_await GitHubAPI::request(method, path, query, std::nullopt, what, std::nullopt, cancellation);
    } catch (const GitHubAPIError& error) {
        if (isMissingOrganizationPermission(error))
            throw GitHubToolError(missingOrganizationPermissionRefusal(login));
        // Rethrows the same exception object, so the caller still sees GitHub's status and
        // message.
        throw;
    }

    QStringList lines{QStringLiteral("Signed in to GitHub as @") + login
                          + QStringLiteral(". A new repository can go under:"),
                      QStringLiteral("  ") + login + QStringLiteral(" (the user's own account)")};
    bool listsOrganization = false;
    const Json memberships = UntypedJson::arrayOfObjects(response->data).value_or(Json::array());
    for (const Json& membership : memberships) {
        const QString line = membershipLine(membership, login);
        if (!line.isEmpty()) {
            lines << line;
            listsOrganization = true;
        }
    }
    if (GitHubAPI::hasNextPage(response->http))
        lines << QStringLiteral("  ... and more organizations than are listed here; one the user names can be passed "
                                "as owner.");
    // A request that succeeds can still give an incomplete list, so the scopes are checked here
    // too. This test must come before the one for an empty list: otherwise a sign-in that cannot
    // see memberships would be reported as belonging to no organizations.
    if (lacksOrganizationScopes(GitHubAPI::grantedScopes(response->http))) {
        lines << QStringLiteral("The app's GitHub sign-in was made before Tarnwick asked to read organization "
                                "memberships, so organizations may be missing here. Signing out of GitHub and in "
                                "again in the app's settings fixes it.");
    } else if (!listsOrganization) {
        lines << u'@' + login + QStringLiteral(" belongs to no organizations, so a new repository goes under ") + login
                + u'.';
    }
    co_return lines.join(u'\n');
}

} // namespace duzudevi
