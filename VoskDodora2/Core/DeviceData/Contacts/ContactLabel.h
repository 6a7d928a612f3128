#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// How the label of an e-mail address or phone number is kept in a vCard
// entry: one of the well-known words as a TYPE, any other text as a custom
// label of the entry's group (the X-ABLabel convention), whose value the
// vCard escapes like any other.
struct ContactLabel {
    std::optional<QString> type;
    std::optional<QString> custom;

    bool operator==(const ContactLabel&) const = default;

    // From the word a tool gave, compared without regard to case: home,
    // work, school, other, mobile, iphone and main are well known; any other
    // text is kept as written; no word, no label. E-mail addresses and phone
    // numbers share the table.
    static ContactLabel fromWord(const std::optional<QString>& word);

    // The label as people see it for an entry with these TYPE values and
    // custom label: the custom label when there is one, else the word of the
    // first well-known TYPE; none when neither says anything.
    static std::optional<QString> shown(const QStringList& types, const std::optional<QString>& custom);
};

} // namespace vosk
