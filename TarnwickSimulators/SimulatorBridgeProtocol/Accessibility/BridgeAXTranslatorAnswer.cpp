#include "SimulatorBridgeProtocol/Accessibility/BridgeAXTranslatorAnswer.h"

#include "SimulatorBridgeProtocol/Json/VariantNumbers.h"

namespace simulatorbridgeprotocol {

namespace {

constexpr qint64 highestTranslatorCode = 129;

bool isTranslatorCode(qint64 code)
{
    return code >= 0 && code <= highestTranslatorCode && code != 59 && code != 62;
}

// A number's integer value, cut toward zero as the platform's number objects do.
qint64 integerValue(const QVariant& number)
{
    if (isVariantReal(number))
        return qint64(number.toDouble());
    return number.toLongLong();
}

} // namespace

std::optional<BridgeAXTranslatorAttribute> BridgeAXTranslatorAttributes::fromCode(qint64 code)
{
    if (!isTranslatorCode(code))
        return std::nullopt;
    return BridgeAXTranslatorAttribute(code);
}

const std::vector<BridgeAXTranslatorAttribute>& BridgeAXTranslatorAttributes::allCases()
{
    static const std::vector<BridgeAXTranslatorAttribute> cases = [] {
        std::vector<BridgeAXTranslatorAttribute> all;
        for (qint64 code = 0; code <= highestTranslatorCode; ++code) {
            if (isTranslatorCode(code))
                all.push_back(BridgeAXTranslatorAttribute(code));
        }
        return all;
    }();
    return cases;
}

std::optional<BridgeAXTranslatorAnswer> BridgeAXTranslatorAnswer::fromResultData(const std::optional<QVariant>& resultData)
{
    if (!resultData || resultData->metaType() != QMetaType::fromType<BridgeAXTranslatorDictionary>())
        return std::nullopt;
    BridgeAXTranslatorAnswer answer;
    for (const auto& [key, value] : resultData->value<BridgeAXTranslatorDictionary>()) {
        if (isVariantNumber(key))
            answer.values.insert_or_assign(integerValue(key), value);
    }
    return answer;
}

std::optional<QVariant> BridgeAXTranslatorAnswer::value(BridgeAXTranslatorAttribute attribute) const
{
    const auto found = values.find(qint64(attribute));
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

} // namespace simulatorbridgeprotocol
