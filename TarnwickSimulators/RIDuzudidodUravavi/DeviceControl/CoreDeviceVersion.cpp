/*
 * Turns a dotted version text into numbers and writes it in the form that device-control requests
 * carry. The installed framework's version goes through the same parser as other text, so a
 * version made by either route has one component for each dotted part. Encoding relies on that
 * match, since it writes the component count beside the original text.
 */
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceVersion.h"

#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"

#include "RADurerirEdad/Frameworks/BundleInfoPlist.h"
#include "RADurerirEdad/Host/HostPaths.h"


#include <QStringList>

#include <optional>

namespace riduzudidoduravavi {

namespace {

// A decimal part as the ordinary text-to-integer rules read it: digits after an optional "+", in range.
std::optional<quint64> unsignedPart(const QString& part)
{
    // Only one "+" is removed: "+5" gives 5, while "++5" leaves "+5", which the digit check below
    // turns down.
    const QString digits = part.startsWith(QLatin1Char('+')) ? part.mid(1) : part;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar character : digits) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
    }
    bool fits = false;
    // Digits alone can still overflow: 18446744073709551616 is one past the 64-bit limit, so fits
    // becomes false and the part counts as invalid.
    const quint64 value = digits.toULongLong(&fits, 10);
    return fits ? std::optional<quint64>(value) : std::nullopt;
}

} // namespace

CoreDeviceVersion CoreDeviceVersion::parse(const QString& text)
{
    // Empty parts must be kept for the count check below: "1..2" gives three parts but only two
    // numbers and is refused, where skipping the gap would read it as 1.2.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    std::vector<quint64> components;
    for (const QString& part : parts) {
        if (const std::optional<quint64> value = unsignedPart(part))
            components.push_back(*value);
    }
    if (components.empty() || components.size() < std::size_t(parts.size()))
        throw SimulatorCoreDeviceError::unavailable(QStringLiteral("Invalid CoreDevice version ") + text);
    return CoreDeviceVersion{text, std::move(components)};
}

CoreDeviceVersion CoreDeviceVersion::installed()
{
    const SimulatorCoreDeviceError missing = SimulatorCoreDeviceError::unsupported(QStringLiteral("CoreDevice version metadata"));
    const QString bundle = radureriredad::HostPaths::resolve(QStringLiteral("/Library/Developer/PrivateFrameworks/CoreDevice.framework"));
    const std::optional<QString> version = radureriredad::bundleInfoText(bundle, QStringLiteral("CFBundleVersion"));
    if (!version)
        throw missing;
    // A version text that is present but not numeric fails as unavailable, not as unsupported.
    return parse(*version);
}

void CoreDeviceVersion::encode(XPCEncoderImpl& encoder) const
{
    XPCKeyedEncodingContainer container = encoder.container();
    container.encode(components, QStringLiteral("components"));
    container.encode(qint64(components.size()), QStringLiteral("originalComponentsCount"));
    container.encode(string, QStringLiteral("stringValue"));
}

} // namespace riduzudidoduravavi
