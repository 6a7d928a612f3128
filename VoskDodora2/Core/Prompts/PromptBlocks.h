#pragma once

#include "Core/Prompts/PromptBlock.h"

#include <QString>
#include <map>

namespace vosk::PromptBlocks {

// The blocks' texts as the app ships them: "Prompts/<name>.md", else
// "PromptsMac/<name>.md" of the resources folder, one trailing line break
// dropped. Read once for each resources folder (the app has one; tests
// name their own); a block neither folder holds as UTF-8 is logged and left out.
const std::map<PromptBlock, QString>& builtInTexts();

// The shipped text of one block; empty when the app lacks it.
QString builtInText(PromptBlock block);

// Empty when the head is blank, else head + separator + tail: a listing
// comes only under a block that introduces it.
QString joinSection(const QString& head, const QString& tail, const QString& separator);

} // namespace vosk::PromptBlocks
