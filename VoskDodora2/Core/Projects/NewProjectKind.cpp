/*
 * Supplies the title and the one-sentence summary for each kind of new project. Folders and
 * repositories are answered straight from the switch; a template leaves it and is told apart by
 * projectTemplate, a field the other kinds ignore.
 */
#include "Core/Projects/NewProjectKind.h"

namespace vosk {

QString NewProjectKind::summary() const
{
    switch (kind) {
    case Kind::folder:
        return QStringLiteral("Creates an empty folder, with no git repository in it.");
    case Kind::repository:
        return QStringLiteral("Creates a folder with an empty git repository on main, and no commits yet.");
    case Kind::projectTemplate:
        break;
    }
    // Any template other than game gets the iOS text below, whereas templateTitle() calls any
    // template other than iOSApp a game. A further template needs its own branch in both.
    if (projectTemplate == ProjectTemplate::game)
        return QStringLiteral("Creates a folder with an empty git repository on main. Its repo type is Game. "
                              "Describe the game in your first message: the agent sets it up with Phaser for a 2D "
                              "game or Three.js for a 3D one, and Run opens it in a web view.");
    return QStringLiteral("Creates a folder with a SwiftUI app for iOS, with an API key manager, in a git repository "
                          "on main with it all in an initial commit. Its repo type is iOS App, so Run builds it and "
                          "opens it on a simulator.");
}

QString NewProjectKind::title() const
{
    switch (kind) {
    case Kind::folder:
        return QStringLiteral("New Folder");
    case Kind::repository:
        return QStringLiteral("New Repository");
    case Kind::projectTemplate:
        break;
    }
    // For the game template this gives "New Game".
    return QStringLiteral("New ") + templateTitle(projectTemplate);
}

QString NewProjectKind::templateTitle(ProjectTemplate projectTemplate)
{
    return projectTemplate == ProjectTemplate::iOSApp ? QStringLiteral("iOS App") : QStringLiteral("Game");
}

} // namespace vosk
