#include "SimulatorBridgeProtocol/Accessibility/BridgeAXTranslatorAnswer.h"

namespace simulatorbridgeprotocol {

namespace {

constexpr qint64 highestTranslatorCode = 129;

bool isTranslatorCode(qint64 code)
{
    return code >= 0 && code <= highestTranslatorCode && code != 59 && code != 62;
}

bool isNumberKey(const QVariant& key)
{
    switch (key.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number's integer value, cut toward zero as the platform's number objects do.
qint64 integerValue(const QVariant& number)
{
    if (number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float)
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
        if (isNumberKey(key))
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
