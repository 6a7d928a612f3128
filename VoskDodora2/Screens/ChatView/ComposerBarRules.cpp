/*
 * Derives what the composer bar shows and does from the Snapshot passed in, keeping no state
 * between calls. isPaused and showsAttachmentStrip are the shared conditions: the card's layout
 * and the text height both build on them, so changing either one affects the animation and the
 * room left for text together.
 */
#include "Screens/ChatView/ComposerBarRules.h"

#include <algorithm>

namespace vosk::ComposerBarRules {

bool isPaused(const Snapshot& s)
{
    return s.hasResumableRequest && !s.isProcessing;
}

bool showsAttachmentStrip(const Snapshot& s)
{
    return s.pendingAttachmentCount > 0 && !s.isSending;
}

bool hasSteerText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

ComposerLayout layout(const Snapshot& s)
{
    // The count drops to 0 as soon as a send starts, even with attachments still pending, so the
    // layout changes along with the strip.
    return {!s.showSimulator && isPaused(s), showsAttachmentStrip(s) ? s.pendingAttachmentCount : 0};
}

Buttons buttons(const Snapshot& s)
{
    Buttons b;
    b.showsPausedRow = !s.showSimulator && isPaused(s);
    if (!s.isProcessing) {
        b.showsSend = true;
        b.isSendEnabled = s.canSend && !s.isSending;
        b.sendOpacity = b.isSendEnabled ? 1 : dimmedOpacity;
        return b;
    }
    b.showsPause = true;
    b.showsSteer = hasSteerText(s.draftText);
    // Exactly one of the two is emphasised during a turn: Pause until the draft has steering text,
    // then it steps back for Steer.
    b.isPauseProminent = !b.showsSteer;
    return b;
}

double textHeight(const Snapshot& s)
{
    const double two = 2 * s.lineHeight;
    if (s.draftText.isEmpty())
        return two;
    const double wanted = std::max(two, s.compactTextFieldHeight);
    if (s.maximumComposerHeight && *s.maximumComposerHeight > 0) {
        const bool strip = showsAttachmentStrip(s);
        const bool paused = isPaused(s);
        const double controls = s.measuredControlsHeight > 0 ? s.measuredControlsHeight : unmeasuredControlsHeight;
        const double stripHeight = strip ? s.measuredAttachmentsHeight : 0;
        const double pausedRow = paused ? s.measuredPausedControlsHeight : 0;
        // One gap parts text and controls; the strip and the paused row add one each, so both
        // together make three.
        const int gaps = (strip ? 2 : 1) + (paused ? 1 : 0);
        const double available = *s.maximumComposerHeight
            - (controls + stripHeight + pausedRow + gaps * rowSpacing + 2 * cardInset + 2 * outerInset);
        // With 20-high lines, a 300 maximum, unmeasured controls and no extra rows, 300 - (44 + 10
        // + 32 + 32) leaves 182. A maximum of 120 would leave 2, and the two-line floor of 40
        // wins.
        return std::min(wanted, std::max(two, available));
    }
    return std::min(wanted, 8 * s.lineHeight);
}

QString placeholder(const Snapshot& s)
{
    if (s.showSimulator)
        return s.hasPageMenu ? QStringLiteral("Reference on page") : QStringLiteral("Reference on screen");
    return s.isHistoryEmpty ? QStringLiteral("Type here...") : QStringLiteral("Follow up...");
}

bool canTakeInitialFocus(const Snapshot& s)
{
    return s.autoFocusForEmptyChat && s.isHistoryEmpty && !s.isProcessing && !s.hasResumableRequest
        && !s.isAttachmentMenuExpanded && !s.showSimulator && !s.isAnnotationMode;
}

bool wantsInitialFocus(const Snapshot& s)
{
    return canTakeInitialFocus(s) && !s.hasTakenInitialFocus;
}

ReturnAction returnAction(const Snapshot& s)
{
    // Send is tested first, so Return sends even during a turn if the snapshot allows it.
    if (s.canSend && !s.isSending)
        return ReturnAction::send;
    if (s.isProcessing)
        return ReturnAction::steer;
    return ReturnAction::none;
}

bool maySteer(const Snapshot& s)
{
    return s.canSteer && !s.isSending;
}

} // namespace vosk::ComposerBarRules
