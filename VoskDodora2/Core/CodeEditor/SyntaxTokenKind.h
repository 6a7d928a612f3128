#pragma once

namespace vosk {

// What a coloured range of code is; the editor gives each kind its colour.
enum class SyntaxTokenKind {
    keyword,
    declaration,
    type,
    function,
    property,
    number,
    string,
    comment,
    attribute,
    preprocessor,
    tag,
    attributeName,
};

} // namespace vosk
