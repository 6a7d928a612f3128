#pragma once

#include <QString>

#include <optional>

// The composer bar's rules as pure functions of one snapshot of what it
// shows: which rows and buttons appear, which are enabled, how high the
// text area is, what the placeholder says and when the editor takes the
// focus by itself.
namespace vosk::ComposerBarRules {

struct Snapshot {
    // The chat's view model and stored chat.
    bool isProcessing = false;
    bool isCompacting = false;
    bool hasResumableRequest = false;
    bool canSend = false;
    bool canSteer = false;
    bool isHistoryEmpty = true;
    QString draftText;
    int pendingAttachmentCount = 0;
    // The screen's send flight.
    bool isSending = false;
    // What the host set.
    bool showSimulator = false;
    bool hasPageMenu = false;
    bool isAttachmentMenuExpanded = false;
    bool isAnnotationMode = false;
    bool autoFocusForEmptyChat = true;
    std::optional<double> maximumComposerHeight;
    // The bar's own state.
    bool hasTakenInitialFocus = false;
    double compactTextFieldHeight = 0;
    double measuredControlsHeight = 0;
    double measuredAttachmentsHeight = 0;
    double measuredPausedControlsHeight = 0;
    // The line height of the body text.
    double lineHeight = 0;
};

// What the card's layout animation follows.
struct ComposerLayout {
    bool isAgentPaused = false;
    int attachmentCount = 0;

    bool operator==(const ComposerLayout&) const = default;
};

// The buttons at the end of the text row and the paused row.
struct Buttons {
    bool showsSend = false;
    bool isSendEnabled = false;
    double sendOpacity = 1;
    bool showsPause = false;
    bool isPauseProminent = false;
    bool showsSteer = false;
    bool showsPausedRow = false;

    bool operator==(const Buttons&) const = default;
};

enum class ReturnAction { send, steer, none };

// Used when the controls row was not measured yet.
inline constexpr double unmeasuredControlsHeight = 44;
inline constexpr double rowSpacing = 10;
inline constexpr double cardInset = 16;
inline constexpr double outerInset = 16;
inline constexpr double dimmedOpacity = 0.4;

// A request waits paused and no turn runs.
bool isPaused(const Snapshot& s);
bool showsAttachmentStrip(const Snapshot& s);
// The text has more than white space and line breaks.
bool hasSteerText(const QString& text);
ComposerLayout layout(const Snapshot& s);
Buttons buttons(const Snapshot& s);
// The height of the text area: two lines when empty, else what the text
// needs within the room the card has (at least two lines).
double textHeight(const Snapshot& s);
QString placeholder(const Snapshot& s);
// An empty idle chat on screen with nothing else to attend to.
bool canTakeInitialFocus(const Snapshot& s);
bool wantsInitialFocus(const Snapshot& s);
// What Return does in the editor now.
ReturnAction returnAction(const Snapshot& s);
// Steering is refused while a send flies.
bool maySteer(const Snapshot& s);

} // namespace vosk::ComposerBarRules
