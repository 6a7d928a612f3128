#include "Foundation/UserFacingError.h"

namespace duzudevi {

UserFacingError::UserFacingError(QString message, QString code)
    : m_message(std::move(message))
    , m_code(std::move(code))
    , m_utf8Message(m_message.toUtf8())
{
}

} // namespace duzudevi
