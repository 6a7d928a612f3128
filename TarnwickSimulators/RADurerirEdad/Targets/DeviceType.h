#pragma once

#include <QString>
#include <array>
#include <optional>

namespace radureriredad {

// A target's device family; the raw value is its position.
enum class ProductFamily : quint32 { unknown = 0, iPhone = 1, iPad = 2, appleTV = 3, appleWatch = 4, mac = 5 };

const std::array<ProductFamily, 6>& allProductFamilies();
std::optional<ProductFamily> productFamilyFromRawValue(quint64 rawValue);
// "unknown", "iphone", "ipad", "tv", "watch", "mac".
QString stringRepresentation(ProductFamily family);

// A device's model name, such as a simulator device type's name.
struct DeviceModel {
    QString rawValue;
    bool operator==(const DeviceModel&) const = default;
};

struct DeviceType {
    DeviceModel model;
    ProductFamily family = ProductFamily::unknown;

    static DeviceType generic(const QString& name) { return {DeviceModel{name}, ProductFamily::unknown}; }
    // "Model '<model>'".
    QString description() const { return QStringLiteral("Model '%1'").arg(model.rawValue); }

    bool operator==(const DeviceType&) const = default;
};

} // namespace radureriredad
