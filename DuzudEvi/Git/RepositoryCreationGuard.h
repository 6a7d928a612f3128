#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// What the git layer asks of the app before it makes a ".git" in a folder (an
// init or a clone). The app's confined commands are kept out of the ".git"
// entries they find in their folders when they start; one made while a
// command that can write its folder runs, or starts, would be open to it.
class RepositoryCreationGuard {
public:
    virtual ~RepositoryCreationGuard() = default;

    // Called on the repository's queue, with the folder as given. Answers
    // the sentence that refuses a ".git" there, or claims the folder: then
    // no command that could write in it starts until it is released.
    virtual std::optional<QString> claim(const QString& folder) = 0;
    // Ends a claim that `claim` granted for the same folder.
    virtual void release(const QString& folder) = 0;
};

} // namespace duzudevi
