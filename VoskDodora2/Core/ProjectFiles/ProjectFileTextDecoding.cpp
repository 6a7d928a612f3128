#include "Core/ProjectFiles/ProjectFileTextDecoding.h"

namespace vosk {

std::optional<QString> decodeProjectFileText(const QByteArray& bytes)
{
    Q_UNUSED(bytes);
    return std::nullopt;
}

} // namespace vosk
