#pragma once

#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <QString>

#include <vector>

namespace riduzudidoduravavi {

// A version of the computer's CoreDevice framework, which every
// device-control request carries. Written, never read back.
struct CoreDeviceVersion {
    QString string;
    std::vector<quint64> components;

    bool operator==(const CoreDeviceVersion&) const = default;

    // Every dot-separated part must be an unsigned decimal (a leading "+"
    // allowed); else SimulatorCoreDeviceError unavailable("Invalid CoreDevice version " + text).
    static CoreDeviceVersion parse(const QString& text);
    // The framework bundle's "CFBundleVersion"; unsupported("CoreDevice version
    // metadata") when the bundle or the text is missing.
    static CoreDeviceVersion installed();

    // "components", "originalComponentsCount", "stringValue".
    void encode(XPCEncoderImpl& encoder) const;
};

} // namespace riduzudidoduravavi
