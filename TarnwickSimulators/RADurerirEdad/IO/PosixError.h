#pragma once

#include "Foundation/UserFacingError.h"

namespace radureriredad {

// A failed system call: its errno value and the system's text for it.
class PosixError : public duzudevi::UserFacingError {
public:
    explicit PosixError(int code);

    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace radureriredad
