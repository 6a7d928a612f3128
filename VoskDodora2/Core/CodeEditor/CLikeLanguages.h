#pragma once

#include "Core/CodeEditor/CLikeGrammar.h"

namespace vosk {

// The settings of the C-like grammar for each language that uses it.
struct CLikeLanguages {
    static CLikeGrammar swift();
    static CLikeGrammar python();
    static CLikeGrammar c();
    static CLikeGrammar cpp();
    static CLikeGrammar java();
    static CLikeGrammar javaScript();
    static CLikeGrammar typeScript();
    static CLikeGrammar json();
};

} // namespace vosk
