#pragma once

#include "Core/Templates/ProjectTemplate.h"

#include <QString>

namespace vosk {

// What a new project starts as: an empty folder, a folder holding an empty
// repository, or one of the built-in templates.
struct NewProjectKind {
    enum class Kind { folder, repository, projectTemplate };

    Kind kind = Kind::folder;
    // Of projectTemplate only.
    ProjectTemplate projectTemplate = ProjectTemplate::iOSApp;

    static NewProjectKind folder() { return {Kind::folder}; }
    static NewProjectKind repository() { return {Kind::repository}; }
    static NewProjectKind fromTemplate(ProjectTemplate projectTemplate) { return {Kind::projectTemplate, projectTemplate}; }

    // "Creates an empty folder, ...": what the creation makes, in a sentence.
    QString summary() const;
    // "New Folder", "New Repository", "New Game", "New iOS App".
    QString title() const;
    // "iOS App", "Game".
    static QString templateTitle(ProjectTemplate projectTemplate);

    bool operator==(const NewProjectKind& other) const
    {
        return kind == other.kind && (kind != Kind::projectTemplate || projectTemplate == other.projectTemplate);
    }
};

} // namespace vosk
