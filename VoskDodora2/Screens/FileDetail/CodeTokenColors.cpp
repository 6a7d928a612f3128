/*
 * Looks a token kind up in a table of light and dark colour pairs and returns the half that fits
 * the scheme.
 */
#include "Screens/FileDetail/CodeTokenColors.h"

namespace vosk {

namespace {

struct TokenColorPair {
    QRgb light;
    QRgb dark;
};

TokenColorPair colorsOf(SyntaxTokenKind kind)
{
    // Without a default label, compilers that warn about unhandled enumerators can point out a new
    // kind that has no colours here.
    switch (kind) {
    case SyntaxTokenKind::keyword:
    case SyntaxTokenKind::tag: return {0x9B2393, 0xFF7AB2};
    case SyntaxTokenKind::declaration:
    case SyntaxTokenKind::attributeName: return {0x0F68A0, 0x41A1C0};
    case SyntaxTokenKind::type: return {0x3900A0, 0xD0A8FF};
    case SyntaxTokenKind::function: return {0x6C36A9, 0xA167E6};
    case SyntaxTokenKind::property: return {0x326D74, 0x67B7A4};
    case SyntaxTokenKind::number: return {0x1C00CF, 0xD9C97C};
    case SyntaxTokenKind::string: return {0xC41A16, 0xFF8170};
    case SyntaxTokenKind::comment: return {0x5D6C79, 0x7F8C98};
    case SyntaxTokenKind::attribute: return {0x815F03, 0xCC9768};
    case SyntaxTokenKind::preprocessor: return {0x643820, 0xFD8F3F};
    }
    // Reached only by a value that no case names.
    return {0x000000, 0xFFFFFF};
}

} // namespace

QColor codeTokenColor(SyntaxTokenKind kind, ColorScheme scheme)
{
    const TokenColorPair pair = colorsOf(kind);
    // The pairs carry no alpha byte; fromRgb ignores alpha and makes the colour opaque.
    return QColor::fromRgb(scheme == ColorScheme::dark ? pair.dark : pair.light);
}

} // namespace vosk
