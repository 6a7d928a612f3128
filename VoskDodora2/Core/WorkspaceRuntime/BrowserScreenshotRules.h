#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <vector>

namespace vosk {

// Which pictures of the chat's page the workspace attached, and whether a
// new one joins the next prompt.
namespace BrowserScreenshotRules {

// A page picture the workspace put among the chat's pending attachments.
struct Attached {
    // The identity of the picture handed to the chat: the key of its shared
    // image data, which the pending attachment keeps as long as nobody draws
    // on it.
    qint64 imageKey = 0;
    std::optional<QByteArray> fingerprint;

    bool operator==(const Attached&) const = default;
};

// What becomes of the page's picture when a prompt goes out from the browser.
enum class PromptPicture {
    attach,
    // The same page is attached already.
    alreadyAttached,
    // Five attachments are pending: a sixth would go over the limit.
    noRoom,
};

// Most attachments a prompt carries.
inline constexpr std::size_t mostAttachments = 5;

// A picture may be taken: none is being taken, no turn runs, and fewer than
// five attachments are pending.
bool canAttach(bool isCapturing, bool isProcessing, std::size_t pendingAttachments);

// The attached pictures still among the pending images, in their order.
std::vector<Attached> stillPending(const std::vector<Attached>& attached, const std::vector<qint64>& pendingImageKeys);

// A picture of the page with that fingerprint, for a prompt that goes out
// with the still pending pictures and that many pending attachments. A
// picture without a fingerprint never counts as attached already.
PromptPicture promptPicture(const std::optional<QByteArray>& fingerprint, const std::vector<Attached>& stillPendingPictures,
    std::size_t pendingAttachments);

} // namespace BrowserScreenshotRules
} // namespace vosk
