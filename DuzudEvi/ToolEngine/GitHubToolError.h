#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// A GitHub tool's refusal; its message is the whole sentence the model reads,
// saying what to tell the person and which tool or action comes next.
class GitHubToolError : public UserFacingError {
public:
    explicit GitHubToolError(QString description);

    const QString& description() const { return message(); }
};

} // namespace duzudevi
