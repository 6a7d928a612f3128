#pragma once

#include <QString>

#include <exception>

namespace vosk {

// A short text that tells failures apart in analytics without their
// details: "libgit2 <message> <code>" for a libgit2 failure, the URL-loading
// domain and code for a request that got no answer, "NSPOSIXErrorDomain"
// and the errno value for a file error, the error's type and
// code for our other errors, and the type alone for anything else.
QString analyticsErrorDetail(const std::exception& error);

} // namespace vosk
