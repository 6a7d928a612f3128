/*
 * Edits a text file for the model by reading it, changing the decoded text in memory and writing
 * it back in the encoding it was read in. The steps before the write can each end the call with a
 * refusal, and the file is then untouched. Masked secrets are put back twice, in the text to look
 * for before the edit and in the full result after it, both times from the text as read. The write
 * takes a check that judges the opened file once more, and its refusal outranks a failure of the
 * write.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Json/UntypedJson.h"
#include "Text/TextFileEncoding.h"
#include "ToolEngine/FileToolFailureLog.h"
#include "ToolEngine/MaskedSecretWriteBack.h"
#include "ToolEngine/ModifyFileEdit.h"
#include "ToolEngine/RegularFileRead.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/ToolTargetPath.h"
#include "ToolEngine/ToolWriteReach.h"

#include <cerrno>

namespace duzudevi {

namespace {

const QString modifyFileToolName = QStringLiteral("modify_file");

ToolExecutionResult modifyFileResult(bool success, QString message)
{
    ToolExecutionResult result;
    result.toolName = modifyFileToolName;
    result.success = success;
    result.message = std::move(message);
    return result;
}

// The model reads description, while detail goes to the log. The two-value arg fills both places
// in one pass, so a "%2" in the path is not taken for a placeholder.
ToolExecutionResult modifyFileFailure(const QString& path, const QString& description, const QString& detail)
{
    logFileToolFailure(modifyFileToolName, detail, path);
    return modifyFileResult(false, QStringLiteral("Failed to modify %1: %2").arg(path, description));
}

// Nothing comes back when action or new_content is missing, while old_content may still be absent
// at this point. replace_all counts only as a JSON true: the string "true" or the number 1 leaves
// it false.
std::optional<ModifyFileEdit::Request> modifyFileRequest(const Json& parameters)
{
    const std::optional<QString> action = UntypedJson::stringMember(parameters, "action");
    const std::optional<QString> newContent = UntypedJson::stringMember(parameters, "new_content");
    if (!action || !newContent)
        return std::nullopt;
    const Json* replaceAll = UntypedJson::member(parameters, "replace_all");
    return ModifyFileEdit::Request{*action, UntypedJson::nonEmptyStringMember(parameters, "old_content"), *newContent,
                                   replaceAll && replaceAll->is_boolean() && replaceAll->get<bool>()};
}

// The read's refusal or failure; nothing when the text may be edited.
std::optional<ToolExecutionResult> modifyFileReadRefusal(const QString& path, const RegularFileRead& read,
                                                         const AgentScope& scope)
{
    switch (read.status) {
    case RegularFileRead::Status::read:
        return std::nullopt;
    case RegularFileRead::Status::outsideReach:
        return modifyFileResult(false, VidivToolManager::reachRefusal(path, scope));
    case RegularFileRead::Status::notRegularFile:
        return modifyFileResult(false, path + QStringLiteral(" is not a regular file but a device, pipe or socket; "
                                                             "modify_file edits text files. It was not changed."));
    // A folder gets the system's text for EISDIR and is logged, unlike the two refusals above,
    // which go to the model alone.
    case RegularFileRead::Status::folder: {
        const QString description = ToolFileWrites::errorDescription(EISDIR);
        return modifyFileFailure(path, description, path + QStringLiteral(": ") + description);
    }
    // These three share the return below the switch, which passes on the texts the read recorded.
    case RegularFileRead::Status::missing:
    case RegularFileRead::Status::tooLarge:
    case RegularFileRead::Status::failed:
        break;
    }
    return modifyFileFailure(path, read.errorDescription, read.errorDetail);
}

// The file opened for the write is put to the write rules as it is then: a
// final link is written through only while it leads where the call may write.
// A refusal is kept apart from failures of the write, as the whole answer.
ToolFileWrites::WrittenFileCheck modifyFileWriteCheck(const QString& path, const QString& acting,
                                                      const ToolWriteReach& reach, std::optional<QString>& refusal)
{
    // path and acting are copied, but reach and refusal are held by reference, so both must
    // outlive the returned check. refusal is assigned on each call, so after an allowed file it is
    // empty.
    return [path, acting, &reach, &refusal](const QString& written) {
        refusal = written == acting ? reach.refusal(written, path) : reach.linkRefusal(written, path);
        return refusal;
    };
}

} // namespace

ToolExecutionResult VidivToolManager::modifyFile(const Json& parameters, const AgentScope& scope,
                                                 const QStringList& allowedFolders)
{
    const std::optional<QString> pathArgument = UntypedJson::stringMember(parameters, "file_path");
    const std::optional<ModifyFileEdit::Request> request = modifyFileRequest(parameters);
    if (!pathArgument || !request)
        return modifyFileResult(false, QStringLiteral("Missing required parameters"));
    const QString& path = *pathArgument;
    // The file is read and written at the path whose reach was checked: its
    // parent folder's real place, which the write layer opens without following links.
    const std::optional<ToolTargetPath::Target> target = ToolTargetPath::withinReach(path, scope);
    if (!target)
        return modifyFileResult(false, reachRefusal(path, scope));
    // The resolved path is tested for a protected name before anything is read; reading and
    // writing use acting.
    if (std::optional<QString> refusal = ToolWriteReach::protectedNameRefusal(target->resolved, path))
        return modifyFileResult(false, *refusal);
    const auto isWithinReach = [&scope](const QString& openedPath) { return scope.contains(openedPath); };
    const RegularFileRead read = RegularFileRead::read(target->acting, std::nullopt, isWithinReach);
    if (std::optional<ToolExecutionResult> refusal = modifyFileReadRefusal(path, read, scope))
        return *refusal;

    const std::optional<TextFileEncoding::Decoded> decoded = TextFileEncoding::decode(read.bytes);
    if (!decoded)
        return modifyFileResult(false, path + QStringLiteral(" is a binary file; modify_file edits text. It was not changed."));
    // Text the model copied from its masked read finds the file's own value.
    ModifyFileEdit::Request unmasked = *request;
    // Restoring comes before apply, since the file holds the real value and a masked old_content
    // would not be found in it.
    if (unmasked.oldContent) {
        const MaskedSecretWriteBack::Outcome found = MaskedSecretWriteBack::restored(decoded->text, *unmasked.oldContent, path);
        if (found.refusal)
            return modifyFileResult(false, *found.refusal);
        unmasked.oldContent = found.text;
    }
    const std::variant<ModifyFileEdit, QString> outcome = ModifyFileEdit::apply(decoded->text, unmasked, path);
    if (const QString* refusal = std::get_if<QString>(&outcome))
        return modifyFileResult(false, *refusal);
    const ModifyFileEdit& edit = std::get<ModifyFileEdit>(outcome);
    // The entire new text is restored, so masks that came in with new_content are covered too.
    const MaskedSecretWriteBack::Outcome written = MaskedSecretWriteBack::restored(decoded->text, edit.newText, path);
    if (written.refusal)
        return modifyFileResult(false, *written.refusal);

    // Encoding comes before the write, so a character the file's encoding lacks, such as the euro
    // sign in Latin-1, ends the call with the file unchanged.
    const std::optional<QByteArray> bytes = decoded->encoding.encode(written.text);
    if (!bytes)
        return modifyFileResult(false, QStringLiteral("%1 is %2 text, which cannot hold some of the characters in "
                                                      "new_content. The file was not changed. Use only characters that "
                                                      "encoding supports.")
                                           .arg(path, decoded->encoding.displayName()));
    const ToolWriteReach reach(scope, allowedFolders);
    std::optional<QString> refusal;
    const std::optional<QString> failure =
        ToolFileWrites::replaceContents(target->acting, *bytes, modifyFileWriteCheck(path, target->acting, reach, refusal));
    // Tested before failure, so a write the check turned down is answered with the rule's own text
    // and is not logged as a failed write.
    if (refusal)
        return modifyFileResult(false, *refusal);
    if (failure)
        return modifyFileFailure(path, *failure, *failure);

    // The summaries compare the text as read with the text written, after the masks were restored.
    ToolExecutionResult result = modifyFileResult(
        true, QStringLiteral("%1 %2 (%3 \u2192 %4)")
                  .arg(edit.verb, path, ModifyFileEdit::textSummary(decoded->text), ModifyFileEdit::textSummary(written.text)));
    result.affectedFilePath = target->resolved;
    return result;
}

} // namespace duzudevi
