/*
 * Stores long results as private text files in a chat's folder and loads them again by id.
 * keepOutput draws an id, skips names already taken and writes the file; keptOutputMessage then
 * tells the agent that id and how to read on. readKeptOutput takes the id back from the agent, so
 * it checks its characters before a path is built. Writing reports problems by throwing, while
 * reading answers every problem with an empty result.
 */
#include "Core/Integrations/Calls/KeptOutput.h"

#include "Core/Integrations/Calls/KeptOutputError.h"
#include "Core/Integrations/Calls/PluralWord.h"
#include "Storage/ChatStateStore.h"
#include "Storage/PrivateStorage.h"
#include "Storage/StateFile.h"
#include "Text/CharacterLimit.h"

#include <QFileInfo>
#include <QLocale>
#include <QUuid>

namespace vosk::IntegrationTools {

namespace {

const QString keptOutputFolderName = QStringLiteral("integration-output");
const QString keptOutputSuffix = QStringLiteral(".txt");
// Eight hexadecimal digits make a repeat rare; a few draws make it vanish.
constexpr int idDraws = 16;

// Puts the id into the path as it stands, so an id from outside has to pass isInvalidOutputID
// first. The id out-1a2b3c4d gives the file out-1a2b3c4d.txt in the folder.
QString keptOutputPath(const QString& folder, const QString& id)
{
    return folder + QLatin1Char('/') + id + keptOutputSuffix;
}

bool isOutputPathTaken(const QString& path)
{
    const QFileInfo file(path);
    // A dangling link is taken too: writing through it would land elsewhere.
    return file.exists() || file.isSymLink();
}

// Dots, slashes, underscores and spaces all fall to the default and are refused, so an accepted id
// is a single file name that cannot lead to another folder.
bool isIDCharacter(char32_t codePoint)
{
    if (codePoint == U'-')
        return true;
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> outputDirectory(const QString& chatID, const std::optional<QString>& chatsFolder)
{
    const QString chats = chatsFolder.value_or(duzudevi::ChatStateStore::current()->directoryURL());
    return duzudevi::ChatStateStore::chatFileIn(chats, chatID, keptOutputFolderName);
}

QString newOutputID()
{
    // Leaving out the braces matters: with them, the first eight characters would include "{" and
    // only seven digits.
    return QStringLiteral("out-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

bool isInvalidOutputID(const QString& id)
{
    // The test below holds for an empty list, so an empty id has to be caught here.
    if (id.isEmpty())
        return true;
    // A lone surrogate reads as U+FFFD, a symbol, so it is refused as well.
    const QList<uint> codePoints = id.toUcs4();
    // Works on whole code points, so a letter beyond the 16-bit range is judged as one letter and
    // not as two surrogates.
    return !std::all_of(codePoints.begin(), codePoints.end(), [](uint codePoint) { return isIDCharacter(codePoint); });
}

QString keepOutput(const QString& text, const QString& chatID, const std::optional<QString>& chatsFolder,
                   OutputIDSource drawID)
{
    const std::optional<QString> folder = outputDirectory(chatID, chatsFolder);
    if (!folder)
        throw KeptOutputError(QStringLiteral("the chat has no folder."));
    if (const std::error_code error = duzudevi::PrivateStorage::makeFolder(*folder))
        throw KeptOutputError(QString::fromStdString(error.message()));
    // Only a taken name leads to another draw. A failed write throws at once.
    for (int draw = 0; draw < idDraws; ++draw) {
        const QString id = drawID();
        const QString path = keptOutputPath(*folder, id);
        if (isOutputPathTaken(path))
            continue;
        if (const std::optional<QString> error = duzudevi::StateFile::writeAtomically(path, text.toUtf8()))
            throw KeptOutputError(*error);
        return id;
    }
    // Reached when every draw gave a taken name, as with an id source that keeps returning the
    // same one.
    throw KeptOutputError(QStringLiteral("no unused name was found."));
}

// Numbers are grouped by the default locale, and the text's size is given in characters as
// characterCount sees them, which need not equal the string's length.
QString keptOutputMessage(const QString& id, const QString& text, const QString& subject)
{
    const QLocale locale;
    // Pieces between newlines, so a final newline counts one more (empty) line.
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    return subject + QStringLiteral(" returned ") + locale.toString(qint64(duzudevi::characterCount(text)))
        + QStringLiteral(" characters in ") + locale.toString(qint64(lines)) + QLatin1Char(' ')
        + pluralWord(QStringLiteral("line"), lines)
        + QStringLiteral(", too many for the context, so the result is kept as output ") + id + QStringLiteral(". ")
        + QStringLiteral("Read it with read_integration_output: id ") + id
        + QStringLiteral(", and offset (the line to start from) to read on, or pattern to find the lines that match.");
}

// A bad id, a chat without a folder and an unreadable file all give the same empty result, so the
// caller cannot tell them apart.
std::optional<QString> readKeptOutput(const QString& id, const QString& chatID, const std::optional<QString>& chatsFolder)
{
    if (isInvalidOutputID(id))
        return std::nullopt;
    const std::optional<QString> folder = outputDirectory(chatID, chatsFolder);
    if (!folder)
        return std::nullopt;
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(keptOutputPath(*folder, id));
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return std::nullopt;
    // Invalid UTF-8 turns into U+FFFD.
    return QString::fromUtf8(read.bytes);
}

} // namespace vosk::IntegrationTools
