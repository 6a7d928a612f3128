#include "Core/RunConfiguration/AssetNamespace.h"

#include <algorithm>

namespace vosk::AssetNamespace {
namespace {

// The longest file name the usual Linux file systems take, in bytes.
constexpr qsizetype maximumNameBytes = 255;

bool isUnsafeCharacter(QChar character)
{
    return character == u'/' || character == u'\\' || character.category() == QChar::Other_Control;
}

} // namespace

std::optional<QString> pathComponent(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty() || *stored == u"." || *stored == u"..")
        return std::nullopt;
    if (std::any_of(stored->begin(), stored->end(), isUnsafeCharacter) || stored->toUtf8().size() > maximumNameBytes)
        return std::nullopt;
    return stored;
}

} // namespace vosk::AssetNamespace
