#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace duzudevi {

// A start or end tag read from a page's bytes, without building anything
// larger: its name, the bytes of its attributes and where reading goes on.
struct HTMLTag {
    // ASCII letters, digits, ":" and "-", lowercased.
    QByteArray name;
    bool isEndTag = false;
    // The byte before the closing ">" is "/".
    bool isSelfClosing = false;
    // From the end of the name up to the closing ">"; a view into the page.
    QByteArrayView attributes;
    // Just after the closing ">", or the end of the range when there is none.
    qsizetype next = 0;

    // The tag whose "<" stands at `position`, reading no further than `end`.
    // Nothing when no name beginning with a letter follows "<" or "</".
    static std::optional<HTMLTag> read(QByteArrayView bytes, qsizetype position, qsizetype end);

    // The value of an attribute (name in lowercase), its character references
    // decoded; an empty value when "=" ends the tag; nothing when the tag has
    // no such attribute with "=". Quoted values of other attributes are not
    // stepped over: text inside them that looks like the attribute counts.
    std::optional<QString> attribute(QByteArrayView attributeName) const;
};

} // namespace duzudevi
