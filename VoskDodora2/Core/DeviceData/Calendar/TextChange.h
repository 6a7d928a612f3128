#pragma once

#include <QString>

#include <optional>

namespace vosk {

// What to do with one optional text of a stored item: keep it, remove it,
// or set it to a new text.
class TextChange {
public:
    static TextChange leave() { return TextChange(Kind::leave, {}); }
    static TextChange clear() { return TextChange(Kind::clear, {}); }
    static TextChange set(QString text) { return TextChange(Kind::set, std::move(text)); }

    TextChange() = default;

    bool leavesIt() const { return m_kind == Kind::leave; }
    bool clearsIt() const { return m_kind == Kind::clear; }
    // The new text when the change sets one.
    std::optional<QString> newText() const;

    bool operator==(const TextChange&) const = default;

private:
    enum class Kind { leave, clear, set };
    TextChange(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) { }

    Kind m_kind = Kind::leave;
    QString m_text;
};

inline std::optional<QString> TextChange::newText() const
{
    if (m_kind != Kind::set)
        return std::nullopt;
    return m_text;
}

} // namespace vosk
