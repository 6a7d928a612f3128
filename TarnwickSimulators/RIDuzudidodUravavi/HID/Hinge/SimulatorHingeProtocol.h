#pragma once

#include "RIDuzudidodUravavi/HID/Pose/SimulatorPose.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

namespace riduzudidoduravavi {

// The wire of a foldable device's hinge-angle stream, and the rule that
// turns one pushed batch of samples into at most one trustworthy angle.
namespace SimulatorHingeProtocol {

struct Converter {
    double coefficient = 1;
    double constant = 0;
    void encode(XPCEncoderImpl& encoder) const;
    static Converter decode(XPCDecoderImpl& decoder);
};

struct Unit {
    QString symbol;
    Converter converter;
    void encode(XPCEncoderImpl& encoder) const;
    static Unit decode(XPCDecoderImpl& decoder);
    // The degree sign alone, coefficient 1, constant 0.
    static Unit degrees();
};

struct Measurement {
    double value = 0;
    Unit unit;
    void encode(XPCEncoderImpl& encoder) const;
    static Measurement decode(XPCDecoderImpl& decoder);
};

// Written as [0, attoseconds].
struct Duration {
    quint64 attoseconds = 0;
    void encode(XPCEncoderImpl& encoder) const;
};

struct ActualInput {
    Measurement changeThreshold;
    Duration updateInterval;
    void encode(XPCEncoderImpl& encoder) const;
};

struct StreamProxy {
    QUuid sideChannel;
    void encode(XPCEncoderImpl& encoder) const;
};

struct StreamInput {
    ActualInput actualInput;
    StreamProxy streamProxy;
    void encode(XPCEncoderImpl& encoder) const;
};

// An invalid sample, or a valid one whose angle may have failed to read.
struct Sample {
    struct Valid {
        double timestamp = 0;
        std::variant<Measurement, XPCDecodingError> angle;
    };
    std::optional<Valid> valid;
    static Sample decode(XPCDecoderImpl& decoder);
};

struct StreamEvent {
    QString channel;
    std::vector<Sample> elements;
    static StreamEvent decode(XPCDecoderImpl& decoder);
};

// The newest qualifying angle of the batch with a timestamp from since to
// now; none when no sample qualifies. Throws SimulatorCoreDeviceError
// (malformed) or HingeError for the first sample that breaks a rule.
std::optional<SimulatorHingeAngle> latestAngle(const XPCObject& message, const QUuid& sideChannel, double since, double now);

} // namespace SimulatorHingeProtocol

} // namespace riduzudidoduravavi
