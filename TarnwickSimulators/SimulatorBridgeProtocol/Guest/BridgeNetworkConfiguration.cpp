/*
 * Converts network configurations between Qt variants, binary property lists and JSON. On the way
 * in, fromValue checks the whole variant tree against what JSON can hold, then builds a
 * PropertyList from it and keeps the binary form. On the way out, propertyListJson parses the
 * stored bytes and turns the tree into JSON. The helpers recurse once per nesting level.
 */
#include "SimulatorBridgeProtocol/Guest/BridgeNetworkConfiguration.h"

#include "SimulatorBridgeProtocol/Guest/BridgeProtocolError.h"
#include "SimulatorBridgeProtocol/Guest/PropertyListWriteError.h"
#include "SimulatorBridgeProtocol/Json/BridgeEncodingError.h"
#include "SimulatorBridgeProtocol/Json/VariantNumbers.h"

#include "Foundation/PropertyList.h"

#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace simulatorbridgeprotocol {

using duzudevi::Json;
using duzudevi::PropertyList;

namespace {

// Covers both an invalid variant and one that holds nullptr. A variant holding a null QString
// counts as text here.
bool isNull(const QVariant& value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

// What a JSON writer accepts: maps with text keys, lists, text, finite numbers, booleans, null.
bool representableAsJson(const QVariant& value)
{
    // Null passes because JSON has it. propertyListOf rejects it later, so a map with one null
    // member fails with PropertyListWriteError and not with invalidJSONValue.
    if (isNull(value) || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool)
        return true;
    // Only reals need the finiteness test; NaN and the infinities are turned down.
    if (isVariantNumber(value))
        return !isVariantReal(value) || std::isfinite(value.toDouble());
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        // One named copy supplies both iterators; two toList calls would give iterators into
        // different lists.
        const QVariantList items = value.toList();
        return std::all_of(items.begin(), items.end(), representableAsJson);
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap members = value.toMap();
        return std::all_of(members.begin(), members.end(), representableAsJson);
    }
    // Other types, such as QByteArray and QDateTime, end up here.
    return false;
}

// Expects a value that representableAsJson has accepted, because whatever matches no earlier test
// is treated as a map.
PropertyList propertyListOf(const QVariant& value)
{
    if (isNull(value))
        throw PropertyListWriteError(QStringLiteral("a property list cannot hold a null value"));
    if (value.typeId() == QMetaType::QString)
        return PropertyList(value.toString());
    if (value.typeId() == QMetaType::Bool)
        return PropertyList(value.toBool());
    // Must come before the general number test, which reals satisfy too; as an integer, 1.5 would
    // lose its fraction.
    if (isVariantReal(value))
        return PropertyList(value.toDouble());
    if (isVariantNumber(value))
        return PropertyList(value.toLongLong());
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        PropertyList::Array items;
        for (const QVariant& item : value.toList())
            items.push_back(propertyListOf(item));
        return PropertyList(std::move(items));
    }
    PropertyList::Dictionary members;
    const QVariantMap map = value.toMap();
    for (auto member = map.begin(); member != map.end(); ++member)
        members.emplace(member.key(), propertyListOf(member.value()));
    return PropertyList(std::move(members));
}

// Each accessor yields a pointer that is null for other kinds. The conditions test the pointer and
// not the value, so an empty text, false and 0 are still converted.
Json jsonOf(const PropertyList& value)
{
    if (const QString* text = value.text())
        return text->toStdString();
    if (const bool* flag = value.flag())
        return *flag;
    if (const qint64* integer = value.integer())
        return *integer;
    if (const double* real = value.real())
        return *real;
    if (const PropertyList::Array* items = value.array()) {
        Json array = Json::array();
        for (const PropertyList& item : *items)
            array.push_back(jsonOf(item));
        return array;
    }
    if (const PropertyList::Dictionary* members = value.dictionary()) {
        Json object = Json::object();
        for (const auto& [key, member] : *members)
            object[key.toStdString()] = jsonOf(member);
        return object;
    }
    throw BridgeEncodingError(QStringLiteral("the property list holds a date or data, which JSON has no form for"));
}

} // namespace

BridgeNetworkConfiguration BridgeNetworkConfiguration::fromValue(const QVariant& configuration)
{
    if (!representableAsJson(configuration))
        throw BridgeProtocolError::invalidJSONValue();
    // Runs only after the check above, on which the map fallback in propertyListOf depends.
    return {propertyListOf(configuration).binary()};
}

Json BridgeNetworkConfiguration::propertyListJson() const
{
    const std::optional<PropertyList> read = PropertyList::read(propertyList);
    if (!read)
        throw BridgeEncodingError(QStringLiteral("the bytes are not a property list"));
    return jsonOf(*read);
}

} // namespace simulatorbridgeprotocol
