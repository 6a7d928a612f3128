#pragma once

#include "Foundation/UserFacingError.h"
#include "Core/ToolResults/PackToolOutcome.h"

#include <QString>

namespace vosk {

// A refusal or failure worded for the model: pack tools answer it as a
// failed outcome with this message, and the backend's pinned requests fail
// with it when the account changed under them.
class ToolFailure : public duzudevi::UserFacingError {
public:
    explicit ToolFailure(QString message);

    PackToolOutcome outcome() const { return PackToolOutcome::failure(message()); }
};

} // namespace vosk
