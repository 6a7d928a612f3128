#pragma once

#include "Core/AccessRequests/AccessRequestTarget.h"

#include <QString>

#include <vector>

namespace vosk {

// One answer button of the access request bar.
struct AccessRequestChoice {
    enum class Action {
        // Don't Allow, or Not Now.
        decline,
        alwaysAllow,
        allow,
        // Opens the folder chooser; the chosen folder answers.
        chooseFolder,
    };

    QString title;
    bool isProminent = false;
    Action action = Action::decline;

    bool operator==(const AccessRequestChoice&) const = default;

    // The buttons for a target, in their order; the prominent one last.
    static std::vector<AccessRequestChoice> choicesFor(const AccessRequestTarget& target);
};

} // namespace vosk
