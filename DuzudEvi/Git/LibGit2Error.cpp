/*
 * Turns a failed libgit2 call into an exception. Either way in, the message passes through the
 * password redaction before it is stored or built into the text.
 */
#include "Git/LibGit2Error.h"

#include "Git/URLPasswordRedaction.h"

#include <git2.h>

namespace duzudevi {

LibGit2Error::LibGit2Error(int libgit2Code, const QString& libgit2Message, QString operation)
    : LibGit2Error(libgit2Code, std::move(operation), withURLPasswordsRedacted(libgit2Message), Redacted{})
{
}

// The empty Redacted tag tells this overload from the public one. The base is initialised first
// and copies the message into its text, so moving it into the member afterwards is fine.
LibGit2Error::LibGit2Error(int libgit2Code, QString operation, QString redactedMessage, Redacted)
    : UserFacingError(QStringLiteral("libgit2 ") + operation + QStringLiteral(" failed (") + QString::number(libgit2Code)
                          + QStringLiteral("): ") + redactedMessage,
                      QStringLiteral("libgit2_failed"))
    , m_libgit2Code(libgit2Code)
    , m_libgit2Message(std::move(redactedMessage))
    , m_operation(std::move(operation))
{
}

LibGit2Error LibGit2Error::fromLastError(int libgit2Code, const QString& operation)
{
    // libgit2 owns this error and may replace it on its next call, so the text is copied at once.
    const git_error* last = git_error_last();
    const QString message = last != nullptr && last->message != nullptr ? QString::fromUtf8(last->message)
                                                                       : QStringLiteral("unknown error");
    return LibGit2Error(libgit2Code, message, operation);
}

} // namespace duzudevi
