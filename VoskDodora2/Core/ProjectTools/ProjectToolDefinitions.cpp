/*
 * Builds the JSON descriptions of the four project tools that the agent reads to decide when to
 * call one and with which arguments. Small helpers shape one schema property each, definition
 * wraps a set of them into a whole tool, and toolDefinitions builds the list once and hands out
 * the same list afterwards. The texts are instructions to the agent, so a change of wording
 * changes how it calls the tools. They take nothing from a chat or a project, which is what lets
 * one list serve all.
 */
#include "Core/ProjectTools/ProjectTools.h"

#include "GitHub/GitHubRepository.h"

namespace vosk::ProjectTools {

namespace {

using duzudevi::Json;

// The description is the only guidance on the value: the schema itself accepts whatever string
// comes, so the tool has to check the content when it runs.
Json stringProperty(const QString& description)
{
    return {{"type", "string"}, {"description", description}};
}

// The values are the exact words the agent has to send, so each must be one the tool's own reading
// of the argument knows.
Json enumProperty(const std::vector<std::string>& values, const QString& description)
{
    return {{"type", "string"}, {"enum", values}, {"description", description}};
}

Json booleanProperty(const QString& description)
{
    return {{"type", "boolean"}, {"description", description}};
}

// Puts the arguments under input_schema as one object. A property that is not named in required
// may be left out by the agent, so its description has to say what happens then. For use_project
// this gives properties with the single key "name" and required as ["name"].
Json definition(const char* name, const QString& description, Json properties, std::vector<std::string> required)
{
    return {{"name", name},
            {"description", description},
            {"input_schema", {{"type", "object"}, {"properties", std::move(properties)}, {"required", required}}}};
}

// Where a made or cloned work goes. The guard refuses making anything inside
// a project that is or lies in a git repository, so the text never promises
// to restructure one.
Json placementProperty()
{
    // The two values stand for Placement::inThisProject and Placement::separate. Placement::none
    // has no word here, because it follows from the chat being in no project and is not the
    // agent's to choose. Neither tool lists placement as required, since a schema cannot say "only
    // in a project's chat"; the text has to carry that condition.
    return enumProperty(
        {"in_this_project", "separate"},
        QStringLiteral("Needed in a chat that is in a project; left out in a chat that is in none, which moves into "
                       "what is made. in_this_project when it belongs to this project's work (a package or service "
                       "its app uses, a related repository the user wants beside it): it goes inside this project's "
                       "folder, so they stay one project; in a project whose folder is a git repository, or part of "
                       "one, only separate works. separate when it is unrelated to this project: it becomes a "
                       "project of its own, and a new chat there takes over with brief."));
}

Json briefProperty()
{
    // Tied to placement separate in words only; the schema would accept a brief with the other
    // placement too. The new chat starts without this chat's messages, so whatever the brief omits
    // is unknown there.
    return stringProperty(
        QStringLiteral("With placement separate: what the new chat is to do, written as the user's request, with "
                       "everything it needs to know, since it sees nothing of this chat."));
}

Json pathProperty()
{
    // Its absence is meaningful: newProjectFolder then falls back to the remembered folder, or to
    // asking the person. The text therefore tells the agent to fill it only when the user named a
    // place, not to guess one.
    return stringProperty(
        QStringLiteral("On this computer, the folder the new project goes in (~/Desktop, ~/code), only when the user "
                       "names a place: the user is asked first. Left out, it goes where the last new project went, "
                       "and the first ever asks the user where. Not with placement in_this_project."));
}

Json listProjectsDefinition()
{
    // Takes no arguments, so properties is an empty object and required an empty list; the schema
    // keeps the same shape as the other tools'.
    return definition(
        "list_projects",
        QStringLiteral("List the projects on this device by name: whether each is a git repository or a plain "
                       "folder, its repo type, and whether it is this chat's project or one its project uses. It says "
                       "nothing about their files. Use it to find a project the user names before asking for it with "
                       "use_project."),
        Json::object(), {});
}

Json createProjectDefinition()
{
    // Only name is required, so a call with just {"name": "Recipe Box"} is complete in a chat
    // without a project and asks for an empty git repository. The defaults of template and git are
    // stated in their descriptions, not as schema defaults, so the tool must apply the same ones
    // when the keys are missing.
    Json properties{
        {"name",
         stringProperty(QStringLiteral("What the user would call it, in words (Flappy Bird, Recipe Box). It becomes "
                                       "the folder's name and, for the iOS App template, the Xcode project, the "
                                       "app's name and its bundle id."))},
        {"template",
         enumProperty({"ios_app", "game"},
                      QStringLiteral("Left out, an empty repository: the default for anything that is not a game or "
                                     "an iOS app the user asked for. ios_app only when the user's request asks for "
                                     "an iOS app by name (an iOS, iPhone or iPad app, or a Swift or SwiftUI app): "
                                     "Tarnwick's SwiftUI app template. An app the user did not call one of those is "
                                     "not one. game for any game, 2D or 3D: an empty repository you then set up with "
                                     "create_game."))},
        {"git",
         booleanProperty(QStringLiteral("Without a template: a git repository (true, the default), or a plain folder "
                                        "(false), for a project that holds several repositories side by side, or "
                                        "for something that is not code. A template is always a git repository."))},
        {"placement", placementProperty()},
        {"brief", briefProperty()},
        {"path", pathProperty()},
    };
    return definition(
        "create_project",
        QStringLiteral("Create a project, or a repository inside this chat's project: a git repository unless git is "
                       "false, made from a template when one fits. The user is asked only where a new project goes. "
                       "A chat that is not in a project moves into the new project. In a project's chat, placement "
                       "says where it goes: inside this project (in_this_project), or a project of its own "
                       "(separate), whose new chat takes over with brief while this chat stops. Never create one for "
                       "a question, research or browsing."),
        std::move(properties), {"name"});
}

Json cloneRepositoryDefinition()
{
    // The host in the example address comes from GitHubRepository::webHost, the same value
    // isGitHubAddress compares with, so the text and the check cannot drift apart. Only url is
    // required. placement, brief and path come from the helpers create_project uses too, which
    // keeps the rules worded alike in both tools.
    Json properties{
        {"url",
         stringProperty(QStringLiteral("The repository: an HTTPS URL (https://")
                        + duzudevi::GitHubRepository::webHost()
                        + QStringLiteral("/owner/repo), or owner/repo for GitHub. SSH URLs are not supported."))},
        {"name",
         stringProperty(
             QStringLiteral("The folder's name. The repository's own when left out; numbered (repo 2) when taken."))},
        {"placement", placementProperty()},
        {"brief", briefProperty()},
        {"path", pathProperty()},
    };
    return definition(
        "clone_repository",
        QStringLiteral("Clone a git repository onto this device, once the user allows it: a bar asks them, and the "
                       "call waits for their answer. A chat that is not in a project moves into the clone, a project "
                       "of its own. In a project's chat, placement says where it goes: inside this project "
                       "(in_this_project), or a project of its own (separate), whose new chat takes over with brief "
                       "while this chat stops. If the user does not allow it, that stands until they write again: do "
                       "not ask again before. Private GitHub repositories need the app's GitHub sign-in."),
        std::move(properties), {"url"});
}

Json useProjectDefinition()
{
    // One argument carries either a name or a path. findProject tells them apart by the first
    // character, which is why the text asks for a folder's whole path: a relative one such as
    // code/app would be searched for as a name.
    Json properties{
        {"name",
         stringProperty(QStringLiteral("The project's name, as list_projects gives it, or a folder's whole path: for "
                                       "two projects that share a name, or a folder on this computer that is not a "
                                       "project yet."))},
    };
    return definition(
        "use_project",
        QStringLiteral("Ask the user to let this chat reach another project on this computer, named as list_projects "
                       "names it, or a folder that is not a project yet, by its whole path, which then becomes a "
                       "project where it is, nothing moved: a bar asks them, and the call waits for their answer. "
                       "With Allow, a chat that is not in a project moves into it; a chat in a project gets its "
                       "folder as one of its project's folders, reached by its path by every chat of that project. If "
                       "they do not allow it, that stands until they write again: do not ask again before."),
        std::move(properties), {"name"});
}

} // namespace

// The tool names in these definitions are written out again, apart from the constants in
// ProjectTools.cpp. The two must match letter for letter: a tool offered under a name that route
// does not know is answered as an unknown tool. A new tool needs its definition added here as well
// as its name and runner there.
const std::vector<Json>& toolDefinitions()
{
    // Long constant texts, shared by every chat's requests.
    static const std::vector<Json> definitions{listProjectsDefinition(), createProjectDefinition(),
                                               cloneRepositoryDefinition(), useProjectDefinition()};
    // A reference to the static list, valid until the program ends; callers need no copy.
    return definitions;
}

} // namespace vosk::ProjectTools
