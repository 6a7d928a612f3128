#pragma once

#include "Prompts/PromptBlock.h"

#include <QString>

namespace vosk::PromptBlocks {

// The block's text as the app ships it: "Prompts/<name>.md", else
// "PromptsMac/<name>.md" of the resources folder, one trailing line break
// dropped; the empty text, logged, when neither can be read as UTF-8.
QString text(PromptBlock block);

} // namespace vosk::PromptBlocks
