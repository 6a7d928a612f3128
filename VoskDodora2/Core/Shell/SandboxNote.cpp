/*
 * Picks the advice appended to a failed command's answer, so that the model learns which argument,
 * network or unconfined, to retry with.
 */
#include "Core/Shell/SandboxNote.h"

#include "Core/Shell/CommandSandbox.h"

namespace vosk::ShellSessions {

QString sandboxNote(Confinement confinement)
{
    if (confinement == Confinement::network) {
        return QStringLiteral(
            "It ran confined, with the network: reads anywhere, writes only in this chat's folders and the temporary "
            "ones. If the sandbox stopped a write elsewhere, run it again with unconfined true and a reason, which asks "
            "the user first.");
    }
    // Reached for every value but network, so an unconfined command must be filtered out before,
    // as sandboxNoteFor does.
    return QStringLiteral(
        "It ran confined: reads anywhere, writes only in this chat's folders and the temporary ones, no network. If it "
        "needs the internet, run it again with network true and a reason: the user is asked once, and then every "
        "command in this chat has the network. If the sandbox stopped a write elsewhere, use unconfined true and a "
        "reason instead.");
}

std::optional<QString> sandboxNoteFor(bool failed, Confinement confinement, const QString& output)
{
    // All three conditions must hold: a failure whose output shows no sign of a block gets no
    // note, since advice to leave the sandbox would mislead there.
    if (!failed || confinement == Confinement::unconfined || !mentionsSandboxBlock(output))
        return std::nullopt;
    return sandboxNote(confinement);
}

} // namespace vosk::ShellSessions
