#pragma once

#include "Json/Json.h"
#include "Json/JsonText.h"

#include <QByteArray>

#include <mutex>

namespace duzudevi {

// A tool's input schema kept as the compact JSON text it was written as,
// read into a tree on first use and kept from then on: most formats send
// only the few deferred tools a search loaded, but a Messages request lists
// every deferred tool in each round. Shared by every tool list that offers
// the tool; safe to read from several threads.
class WrittenInputSchema {
public:
    // How deep the text may nest: normalising a stored schema nests it at
    // most half as deep again (an array of item schemas becomes an "anyOf").
    static constexpr int maxDepth = 2 * JsonText::defaultMaxDepth;

    explicit WrittenInputSchema(QByteArray text);

    const QByteArray& text() const { return m_text; }
    // The object the text holds. A text that is no readable object, or nests
    // deeper than maxDepth, offers the tool without arguments.
    const Json& tree() const;

private:
    QByteArray m_text;
    mutable std::once_flag m_read;
    mutable Json m_tree;
};

} // namespace duzudevi
