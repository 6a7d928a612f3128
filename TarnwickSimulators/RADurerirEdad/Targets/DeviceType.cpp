#include "RADurerirEdad/Targets/DeviceType.h"

namespace radureriredad {

const std::array<ProductFamily, 6>& allProductFamilies()
{
    static constexpr std::array<ProductFamily, 6> families = {
        ProductFamily::unknown, ProductFamily::iPhone, ProductFamily::iPad,
        ProductFamily::appleTV, ProductFamily::appleWatch, ProductFamily::mac,
    };
    return families;
}

std::optional<ProductFamily> productFamilyFromRawValue(quint64 rawValue)
{
    if (rawValue > quint64(ProductFamily::mac))
        return std::nullopt;
    return ProductFamily(rawValue);
}

QString stringRepresentation(ProductFamily family)
{
    switch (family) {
    case ProductFamily::unknown:
        return QStringLiteral("unknown");
    case ProductFamily::iPhone:
        return QStringLiteral("iphone");
    case ProductFamily::iPad:
        return QStringLiteral("ipad");
    case ProductFamily::appleTV:
        return QStringLiteral("tv");
    case ProductFamily::appleWatch:
        return QStringLiteral("watch");
    case ProductFamily::mac:
        return QStringLiteral("mac");
    }
    return QStringLiteral("unknown");
}

} // namespace radureriredad
