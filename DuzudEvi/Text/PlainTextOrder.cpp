/*
 * Orders texts and JSON member names through sortedBy; the composed key decides only the places,
 * so each text comes back as it was given, and duplicates are kept in their incoming order.
 */
#include "Text/PlainTextOrder.h"

namespace duzudevi::PlainTextOrder {

QStringList sorted(const QStringList& texts)
{
    std::vector<QString> ordered = sortedBy(std::vector<QString>(texts.begin(), texts.end()),
                                            [](const QString& text) -> const QString& { return text; });
    return QStringList(ordered.begin(), ordered.end());
}

QStringList sortedMemberNames(const Json& object)
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(object.size()));
    for (const auto& [name, value] : object.items())
        names.append(QString::fromStdString(name));
    return sorted(names);
}

} // namespace duzudevi::PlainTextOrder
