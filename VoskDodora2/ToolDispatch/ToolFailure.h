#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// The error a tool fails with to give the model a text: the message is what
// the model reads.
class ToolFailure : public duzudevi::UserFacingError {
public:
    explicit ToolFailure(QString message);
};

} // namespace vosk
