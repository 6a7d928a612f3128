/*
 * Sorts texts by the plain text order, with each text as its own key, and returns a new list.
 */
#include "OpenAPI/PlainTextOrder.h"

namespace duzudevi::PlainTextOrder {

QStringList sorted(const QStringList& texts)
{
    std::vector<QString> ordered = sortedBy(std::vector<QString>(texts.begin(), texts.end()),
                                            [](const QString& text) -> const QString& { return text; });
    return QStringList(ordered.begin(), ordered.end());
}

} // namespace duzudevi::PlainTextOrder
