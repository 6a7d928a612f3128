#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// Why a git or GitHub tool call has no repository to act on; its message is
// the whole text the model reads, naming what it may pass instead.
class ToolRepositoryError : public UserFacingError {
public:
    explicit ToolRepositoryError(QString description);

    const QString& description() const { return message(); }
};

} // namespace duzudevi
