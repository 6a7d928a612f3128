// git_remote: the remotes of a repository listed, added, removed and pointed
// elsewhere.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerRemotes.h"
#include "Git/URLPasswordRedaction.h"
#include "GitHub/GitHubRepository.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitToolInputError.h"

namespace duzudevi {

namespace {

// An address shown to the model keeps its password hidden.
QString shownAddress(const QString& url)
{
    return withURLPasswordsRedacted(url);
}

// Gives "name  url", with " (push: ...)" added only when a separate push address is set. Both
// addresses pass through shownAddress, since either one can carry a password.
QString remoteLine(const GitRemote& remote)
{
    QString line = remote.name + QStringLiteral("  ") + shownAddress(remote.url);
    if (remote.pushURL)
        line += QStringLiteral(" (push: ") + shownAddress(*remote.pushURL) + QStringLiteral(")");
    return line;
}

QString remoteListText(const std::vector<GitRemote>& remotes)
{
    if (remotes.empty())
        return QStringLiteral("No remotes. Add one with action add, e.g. name origin and an https://")
            + GitHubRepository::webHost() + QStringLiteral("/owner/repo.git URL.");
    QStringList lines;
    for (const GitRemote& remote : remotes)
        lines.append(remoteLine(remote));
    return lines.join(QLatin1Char('\n'));
}

// trimmedGitParameter has already turned a blank name into nullopt, so testing for presence is
// enough. The action opens the message, as in "remove needs a name."
QString requiredName(const QString& action, const std::optional<QString>& name)
{
    if (!name)
        throw GitToolInputError(action + QStringLiteral(" needs a name."));
    return *name;
}

struct NamedAddress {
    QString name;
    QString url;
};

// The name, then the address in an accepted form.
NamedAddress requiredNameAndURL(const QString& action, const std::optional<QString>& name,
                                const std::optional<QString>& url)
{
    // The name is checked before the address, so a call that lacks both is told about the name
    // first.
    const QString named = requiredName(action, name);
    if (!url)
        throw GitToolInputError(action + QStringLiteral(" needs a url."));
    VidivToolManager::checkRemoteURL(*url);
    return {named, *url};
}

} // namespace

// Throws unless the address begins with one of the accepted forms; what follows that beginning is
// not examined here. A relative path such as "../repo.git" matches none of them and is refused,
// while "/srv/repo.git" passes.
void VidivToolManager::checkRemoteURL(const QString& url)
{
    const QString host = GitHubRepository::webHost();
    const QStringList acceptedForms{QStringLiteral("https://"),
                                    QStringLiteral("http://"),
                                    QStringLiteral("file://"),
                                    QStringLiteral("/"),
                                    QStringLiteral("git@") + host + QStringLiteral(":"),
                                    QStringLiteral("ssh://git@") + host + QStringLiteral("/")};
    const QString lowered = url.toLower();
    const bool accepted = std::any_of(acceptedForms.begin(), acceptedForms.end(),
                                      [&lowered](const QString& form) { return lowered.startsWith(form); });
    // The refused address is quoted back to the model, so it is redacted here too.
    if (!accepted)
        throw GitToolInputError(QStringLiteral("'") + shownAddress(url)
                                + QStringLiteral("' cannot be reached from here: only HTTPS remotes (and GitHub SSH "
                                                 "URLs, used over HTTPS) are supported."));
}

QCoro::Task<QString> VidivToolManager::gitRemote(Json parameters, QString repository, QStringList writableFolders)
{
    const Json* actionValue = UntypedJson::member(parameters, "action");
    if (!actionValue || !actionValue->is_string())
        throw GitToolInputError(QStringLiteral("Missing required parameter: action (list, add, remove or set_url)"));
    // The action is compared exactly, including case: "List" ends up at the unknown action error
    // at the bottom.
    const QString action = UntypedJson::text(*actionValue);
    // Both are read up front but required only by the branches that use them: list ignores both,
    // and remove ignores the url.
    const std::optional<QString> name = trimmedGitParameter(UntypedJson::member(parameters, "name"));
    const std::optional<QString> url = trimmedGitParameter(UntypedJson::member(parameters, "url"));

    if (action == QStringLiteral("list")) {
        const std::vector<GitRemote> remotes = co_await GitManager::remotes(repository);
        co_return remoteListText(remotes);
    }
    if (action == QStringLiteral("add")) {
        // The arguments are checked before the first co_await of this branch, so a refused name or
        // address never reaches GitManager.
        const NamedAddress added = requiredNameAndURL(action, name, url);
        co_await GitManager::addRemote(repository, added.name, added.url, writableFolders);
        // addRemote was given the full address, password included; only the answer shows the
        // redacted form.
        co_return QStringLiteral("Added remote '") + added.name + QStringLiteral("' at ") + shownAddress(added.url)
            + QStringLiteral(".");
    }
    if (action == QStringLiteral("remove")) {
        const QString removed = requiredName(action, name);
        co_await GitManager::removeRemote(repository, removed);
        co_return QStringLiteral("Removed remote '") + removed + QStringLiteral("'.");
    }
    if (action == QStringLiteral("set_url")) {
        // The same checks as for add, so an address that could not be added cannot be set on an
        // existing remote either.
        const NamedAddress changed = requiredNameAndURL(action, name, url);
        co_await GitManager::setRemoteURL(repository, changed.name, changed.url, writableFolders);
        co_return QStringLiteral("Remote '") + changed.name + QStringLiteral("' now points at ")
            + shownAddress(changed.url) + QStringLiteral(".");
    }
    // Reached only by a string that matched none of the branches above, as each of them returns.
    throw GitToolInputError(QStringLiteral("Unknown action '") + action
                            + QStringLiteral("'. Use list, add, remove or set_url."));
}

} // namespace duzudevi
