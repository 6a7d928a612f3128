/*
 * Builds the row of buttons for a target: the refusal first, the prominent consent last, and a
 * standing grant between them where the target offers one.
 */
#include "Core/AccessRequests/AccessRequestChoice.h"

namespace vosk {

std::vector<AccessRequestChoice> AccessRequestChoice::choicesFor(const AccessRequestTarget& target)
{
    using Action = AccessRequestChoice::Action;
    // Returns early because a bare Allow would bring no folder, which askForProjectsFolder()
    // reports as declined.
    if (std::holds_alternative<AccessRequestTarget::ProjectsFolder>(target.value))
        return {{QStringLiteral("Not Now"), false, Action::decline},
            {QStringLiteral("Choose Folder…"), true, Action::chooseFolder}};
    std::vector<AccessRequestChoice> choices{{QStringLiteral("Don't Allow"), false, Action::decline}};
    if (target.offersAlwaysAllow())
        choices.push_back({QStringLiteral("Always Allow"), false, Action::alwaysAllow});
    choices.push_back({QStringLiteral("Allow"), true, Action::allow});
    return choices;
}

} // namespace vosk
