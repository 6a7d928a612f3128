#pragma once

#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ModelPicker/ModelPickerMenuViews.h"

namespace vosk::ComposerControls {

// The application's model picker panel for the composer's model menu, and
// its accounts sheet, opened from the panel's "Use an API Key…" row.
ModelPickerMenuViews modelPicker();

// The composer's usage meter for a chat, kept current with the chat's
// context size and compaction.
ChatInputBarOptions::UsageRing usageRing();

} // namespace vosk::ComposerControls
