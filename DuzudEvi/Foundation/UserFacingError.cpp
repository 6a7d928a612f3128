/*
 * Keeps a UTF-8 copy of the sentence so that the pointer what() returns lives as long as the
 * error, and finds that sentence again by dynamic type.
 */
#include "Foundation/UserFacingError.h"

namespace duzudevi {

UserFacingError::UserFacingError(QString message, QString code)
    : m_message(std::move(message))
    , m_code(std::move(code))
    , m_utf8Message(m_message.toUtf8())
{
}

QString UserFacingError::descriptionOf(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const UserFacingError*>(&error))
        return ours->message();
    return QString::fromUtf8(error.what());
}

} // namespace duzudevi
