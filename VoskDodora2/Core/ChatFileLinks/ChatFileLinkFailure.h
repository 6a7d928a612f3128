#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk::ChatFileLink {

// Why a chat file link cannot be opened, in the sentence the transcript shows.
class Failure : public duzudevi::UserFacingError {
public:
    enum class Kind { malformed, outsideScope, missing };

    explicit Failure(Kind kind);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace vosk::ChatFileLink
