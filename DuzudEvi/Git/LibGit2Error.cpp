#include "Git/LibGit2Error.h"

#include <git2.h>

namespace duzudevi {

LibGit2Error::LibGit2Error(int libgit2Code, QString libgit2Message, QString operation)
    : UserFacingError(QStringLiteral("libgit2 ") + operation + QStringLiteral(" failed (")
                          + QString::number(libgit2Code) + QStringLiteral("): ") + libgit2Message,
                      QStringLiteral("libgit2_failed"))
    , m_libgit2Code(libgit2Code)
    , m_libgit2Message(std::move(libgit2Message))
    , m_operation(std::move(operation))
{
}

LibGit2Error LibGit2Error::fromLastError(int libgit2Code, const QString& operation)
{
    const git_error* last = git_error_last();
    const QString message = last != nullptr && last->message != nullptr ? QString::fromUtf8(last->message)
                                                                       : QStringLiteral("unknown error");
    return LibGit2Error(libgit2Code, message, operation);
}

} // namespace duzudevi
