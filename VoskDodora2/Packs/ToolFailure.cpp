/*
 * Stores the UTF-8 bytes beside the message, because what() returns a pointer into them.
 */
#include "Packs/ToolFailure.h"

namespace vosk {

ToolFailure::ToolFailure(QString message)
    : m_message(std::move(message))
    , m_utf8Message(m_message.toUtf8())
{
}

} // namespace vosk
