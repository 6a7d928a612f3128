#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace vosk {

// A program that could not be started: "<executable> could not be started: "
// and the C library's text for the error number.
class SpawnError : public duzudevi::UserFacingError {
public:
    SpawnError(int code, const QString& executable);

    int code() const { return m_code; }
    const QString& executable() const { return m_executable; }

private:
    int m_code;
    QString m_executable;
};

} // namespace vosk
