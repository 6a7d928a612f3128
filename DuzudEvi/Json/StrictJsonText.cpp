/*
 * Writes a Json value as compact text, or returns a message when that cannot be done. The tree is
 * searched for non-finite numbers before anything is written, because dump() would not report
 * them.
 */
#include "Json/StrictJsonText.h"

#include <cmath>
#include <vector>

namespace duzudevi::StrictJsonText {

namespace {

// Iterative, so a deep value cannot exhaust the stack.
bool holdsOnlyFiniteNumbers(const Json& root)
{
    // Holds pointers into the tree, which stays valid because the walk changes nothing.
    std::vector<const Json*> pending{&root};
    while (!pending.empty()) {
        const Json* value = pending.back();
        pending.pop_back();
        if (value->is_number_float() && !std::isfinite(value->get<double>()))
            return false;
        if (value->is_structured()) {
            for (const Json& child : *value)
                pending.push_back(&child);
        }
    }
    return true;
}

} // namespace

std::variant<QByteArray, QString> compact(const Json& value)
{
    if (!holdsOnlyFiniteNumbers(value))
        return QStringLiteral("The value holds a number that JSON cannot represent.");
    try {
        // dump() throws on a string that is not valid UTF-8, and the handler below returns
        // nlohmann's own message as the reason.
        const std::string text = value.dump();
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const Json::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace duzudevi::StrictJsonText
