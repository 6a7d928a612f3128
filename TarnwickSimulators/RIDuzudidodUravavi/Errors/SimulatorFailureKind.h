#pragma once

#include <QString>
#include <exception>

namespace riduzudidoduravavi {

// What a caller can do about a failure of the simulator layers.
struct SimulatorFailureKind {
    enum class Kind { unsupported, notReady, failed };
    Kind kind = Kind::failed;
    // The missing capability, for unsupported only.
    QString capability;

    static SimulatorFailureKind unsupported(QString capability) { return {Kind::unsupported, std::move(capability)}; }
    static SimulatorFailureKind notReady() { return {Kind::notReady, {}}; }
    static SimulatorFailureKind failed() { return {Kind::failed, {}}; }

    // Failed for errors that do not classify themselves, and for an
    // unsupported kind that names no capability.
    static SimulatorFailureKind of(const std::exception_ptr& error);

    bool operator==(const SimulatorFailureKind&) const = default;
};

// An error that says which kind of failure it is.
class SimulatorFailureClassifying {
public:
    virtual ~SimulatorFailureClassifying() = default;
    virtual SimulatorFailureKind failureKind() const = 0;
};

} // namespace riduzudidoduravavi
