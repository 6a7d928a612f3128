#pragma once

#include "Core/CodeEditor/SyntaxGrammar.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vosk {

// A language the code editor colours, bound to its grammar. The eleven
// languages form a fixed registry, made once on first use from any thread
// and never changed; a file's language goes by the extension of its name.
struct CodeLanguage {
    // Lower case: "swift", "cpp", "javascript", ...
    std::u16string id;
    std::u16string name;
    // Lower case, without the dot.
    std::vector<std::u16string> fileExtensions;
    // Shared by every document of the language; never changes.
    std::shared_ptr<const SyntaxGrammar> grammar;

    // In the order of look-up.
    static const std::vector<CodeLanguage>& all();
    // The first language that claims the file name's extension (compared in
    // lower case); null without an extension or when none claims it.
    static const CodeLanguage* forFileName(std::u16string_view fileName);
    static const CodeLanguage* withID(std::u16string_view id);

    bool claims(std::u16string_view lowerCasedExtension) const;
};

} // namespace vosk
