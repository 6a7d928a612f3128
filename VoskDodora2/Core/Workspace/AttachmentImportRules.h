#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

// What the attachment menu's pickers hand to the chat: how many picks fit
// beside the attachments already pending.
namespace vosk::AttachmentImportRules {

// How many more attachments the chat takes beside those pending.
std::size_t room(std::size_t pendingCount);
// The first picks that fit, in the picker's order.
QStringList keptPicks(const QStringList& picks, std::size_t pendingCount);

} // namespace vosk::AttachmentImportRules
