#include "Core/ProjectTools/FolderNameCheck.h"

#include <algorithm>

namespace vosk::ProjectTools {

namespace {

// The most bytes one name of a path may have on the file systems we run on.
constexpr qsizetype longestNameBytes = 255;

// U+0000 to U+001F, U+007F and U+0080 to U+009F.
bool isControlCharacter(QChar character)
{
    return character.category() == QChar::Other_Control;
}

} // namespace

std::optional<QString> folderNameRefusal(const QString& name)
{
    if (std::any_of(name.begin(), name.end(), isControlCharacter))
        return QStringLiteral("The name holds a control character (such as a line break, a tab or a NUL byte), "
                              "which a folder name cannot: choose a name without one.");
    if (name.toUtf8().size() > longestNameBytes)
        return QStringLiteral("The name is too long for a folder: a folder name is at most %1 bytes in UTF-8. "
                              "Choose a shorter name.")
            .arg(longestNameBytes);
    return std::nullopt;
}

} // namespace vosk::ProjectTools
