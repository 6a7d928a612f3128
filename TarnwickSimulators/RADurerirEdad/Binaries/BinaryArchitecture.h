#pragma once

#include <QString>
#include <set>

namespace radureriredad {

// A CPU architecture by its text ("arm64", "x86_64", "arm64e.x1").
struct BinaryArchitecture {
    QString rawValue;

    static BinaryArchitecture x86_64() { return {QStringLiteral("x86_64")}; }
    static BinaryArchitecture i386() { return {QStringLiteral("i386")}; }
    static BinaryArchitecture arm() { return {QStringLiteral("arm")}; }
    static BinaryArchitecture arm64() { return {QStringLiteral("arm64")}; }
    static BinaryArchitecture armv7() { return {QStringLiteral("armv7")}; }
    static BinaryArchitecture armv7s() { return {QStringLiteral("armv7s")}; }
    static BinaryArchitecture arm64e() { return {QStringLiteral("arm64e")}; }
    static BinaryArchitecture arm64eX1() { return {QStringLiteral("arm64e.x1")}; }

    bool operator<(const BinaryArchitecture& other) const { return rawValue < other.rawValue; }
    bool operator==(const BinaryArchitecture&) const = default;
};

using ArchitectureSet = std::set<BinaryArchitecture>;

// What the simulators this service drives can run: arm64. It describes the
// simulators, not this computer.
ArchitectureSet hostMachineSupportedArchitectures();

} // namespace radureriredad
