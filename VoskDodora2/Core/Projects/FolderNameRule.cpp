#include "Core/Projects/FolderNameRule.h"

#include <algorithm>

namespace vosk::ProjectIntake {

namespace {

// The most bytes one name of a path may have on the file systems we run on.
constexpr qsizetype longestNameBytes = 255;

// The marks that turn the direction of the text after them: a name holding
// one shows its characters in another order than they are stored in.
bool isBidiControl(char16_t character)
{
    return character == 0x061c || character == 0x200e || character == 0x200f
        || (character >= 0x202a && character <= 0x202e) || (character >= 0x2066 && character <= 0x2069);
}

// U+0000 to U+001F, U+007F and U+0080 to U+009F; the line and paragraph
// separators, which break a name's line as a line feed does; the
// direction marks.
bool isControlCharacter(QChar character)
{
    const QChar::Category category = character.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph || isBidiControl(character.unicode());
}

} // namespace

std::optional<IntakeError::Kind> folderNameFault(const QString& name)
{
    if (std::any_of(name.begin(), name.end(), isControlCharacter))
        return IntakeError::Kind::folderNameHasControlCharacter;
    if (name.toUtf8().size() > longestNameBytes)
        return IntakeError::Kind::folderNameTooLong;
    return std::nullopt;
}

std::optional<QString> folderNameRefusal(const QString& name)
{
    if (const std::optional<IntakeError::Kind> fault = folderNameFault(name))
        return IntakeError(*fault).message();
    return std::nullopt;
}

} // namespace vosk::ProjectIntake
