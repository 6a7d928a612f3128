#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// A failed libgit2 call. Its text is
// "libgit2 <operation> failed (<code>): <libgit2's message>".
class LibGit2Error : public UserFacingError {
public:
    // operation is the call's name without "git_", as "repository_open".
    // Passwords of URLs in libgit2's text are hidden: the text reaches the
    // model and the log.
    LibGit2Error(int libgit2Code, const QString& libgit2Message, QString operation);

    // What the call returned: a negative libgit2 error code, or 0 when it
    // reported success without giving back what was asked for.
    int libgit2Code() const { return m_libgit2Code; }
    // libgit2's last error text at the failure, "unknown error" when it had none.
    const QString& libgit2Message() const { return m_libgit2Message; }
    const QString& operation() const { return m_operation; }

    // Reads libgit2's last error of this thread; call it right after the
    // failed call, before any other libgit2 call.
    static LibGit2Error fromLastError(int libgit2Code, const QString& operation);

private:
    struct Redacted {
    };
    LibGit2Error(int libgit2Code, QString operation, QString redactedMessage, Redacted);

    int m_libgit2Code;
    QString m_libgit2Message;
    QString m_operation;
};

} // namespace duzudevi
