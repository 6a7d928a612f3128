#pragma once

#include <QList>
#include <QVariant>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace simulatorbridgeprotocol {

// One of the 128 attributes of an accessibility translator, named by its code:
// every whole number from 0 to 129 but 59 and 62.
enum class BridgeAXTranslatorAttribute : qint64 {};

namespace BridgeAXTranslatorAttributes {

std::optional<BridgeAXTranslatorAttribute> fromCode(qint64 code);
const std::vector<BridgeAXTranslatorAttribute>& allCases();

} // namespace BridgeAXTranslatorAttributes

// A translator's raw result as the guest's runtime hands it over: a
// dictionary whose entries, in its own order, have keys of any kind.
using BridgeAXTranslatorDictionary = QList<std::pair<QVariant, QVariant>>;

// A read-only view of a translator result, keyed by attribute code.
struct BridgeAXTranslatorAnswer {
    std::map<qint64, QVariant> values;

    // None unless the value is a BridgeAXTranslatorDictionary. Entries whose
    // key is a number are kept under its integer part (a later one replacing
    // an earlier); others are skipped.
    static std::optional<BridgeAXTranslatorAnswer> fromResultData(const std::optional<QVariant>& resultData);

    // What is stored under the attribute's code.
    std::optional<QVariant> value(BridgeAXTranslatorAttribute attribute) const;
};

} // namespace simulatorbridgeprotocol
