/*
 * Creates a new text file for the model and refuses to replace an existing one. createFile first
 * settles the target and whether it may be written, then looks at what is already there, and only
 * then makes the parent folders and writes. A repeat with equivalent text succeeds without
 * touching the file, so a call can be sent again without harm. Refusals and failures come back as
 * answers with success false.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Text/CanonicalText.h"
#include "Text/StrictTextCodecs.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/ToolTargetPath.h"
#include "ToolEngine/ToolWriteReach.h"

#include <QFile>

#include <sys/stat.h>

namespace duzudevi {

namespace {

const QString createToolName = QStringLiteral("create_file");

ToolExecutionResult createAnswer(bool success, const QString& message, std::optional<QString> affected = std::nullopt)
{
    return ToolExecutionResult::text(createToolName, success, message, std::move(affected));
}

// lstat does not follow a final link, so a link that leads nowhere still counts as an item. Any
// lstat error counts as nothing found, and the creation that follows then meets the real cause.
bool createFindsItemAt(const QString& path)
{
    struct stat item {};
    return ::lstat(QFile::encodeName(path).constData(), &item) == 0;
}

// Only a regular file is read: a pipe or device there would block or never end.
bool holdsEquivalentText(const QString& path, const QString& content)
{
    // Here stat follows links, so a link to a regular file with equivalent text also counts as a
    // match.
    struct stat item {};
    if (::stat(QFile::encodeName(path).constData(), &item) != 0 || !S_ISREG(item.st_mode))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Bytes that are not valid UTF-8 give no text and so match no content.
    const std::optional<QString> text = StrictTextCodecs::decodeUtf8(file.readAll());
    return text && CanonicalText::equivalent(*text, content);
}

} // namespace

ToolExecutionResult VidivToolManager::createFile(const Json& parameters, const AgentScope& scope,
                                                 const QStringList& allowedFolders)
{
    const std::optional<QString> pathText = ToolTargetPath::stringArgument(parameters, "file_path");
    const std::optional<QString> content = ToolTargetPath::stringArgument(parameters, "content");
    if (!pathText || !content)
        return createAnswer(false, QStringLiteral("Missing required parameters"));
    const std::optional<ToolTargetPath::Target> target = ToolTargetPath::withinReach(*pathText, scope);
    if (!target)
        return createAnswer(false, reachRefusal(*pathText, scope));
    // This comes before any look at the file, so a refused call tells nothing about whether the
    // file exists, and no folder is made for it.
    if (const std::optional<QString> refusal = ToolWriteReach(scope, allowedFolders).targetRefusal(*target, *pathText))
        return createAnswer(false, *refusal);

    if (createFindsItemAt(target->acting)) {
        if (holdsEquivalentText(target->acting, *content))
            return createAnswer(true, QStringLiteral("No-op: file already exists with identical content at ") + *pathText,
                                target->resolved);
        // Looks a second time because the item may have gone while it was being compared. If so,
        // the call carries on and creates the file instead of reporting one that is no longer
        // there.
        if (createFindsItemAt(target->acting))
            return createAnswer(false, QStringLiteral("File already exists at ") + *pathText
                                           + QStringLiteral(". Use modify_file to change content."));
    }

    std::optional<QString> failure = ToolFileWrites::makeFolders(Paths::parent(target->acting));
    // Runs only once the folders exist. The bytes are taken from the JSON string itself rather
    // than turned back from the QString, and at() finds the key because content was read from it
    // above.
    if (!failure)
        failure = ToolFileWrites::createExclusively(target->acting, QByteArray::fromStdString(parameters.at("content").get<std::string>()));
    if (failure) {
        Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("create_file tool failed"),
                             {{QStringLiteral("action"), QStringLiteral("tool_create_file")},
                              {QStringLiteral("tool"), createToolName},
                              {QStringLiteral("error"), *failure},
                              {QStringLiteral("file_path"), *pathText}});
        return createAnswer(false, QStringLiteral("Failed to create ") + *pathText + QStringLiteral(": ") + *failure);
    }
    return createAnswer(true, QStringLiteral("Successfully created ") + *pathText, target->resolved);
}

} // namespace duzudevi
