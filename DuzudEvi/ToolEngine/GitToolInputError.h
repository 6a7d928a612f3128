#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// A git tool's refusal of its arguments; its message is the whole text the
// model reads, saying what to pass instead.
class GitToolInputError : public UserFacingError {
public:
    explicit GitToolInputError(QString description);

    const QString& description() const { return message(); }
};

} // namespace duzudevi
