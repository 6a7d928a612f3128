/*
 * Defines the event records, their enumerations and the envelope template that carries them. A
 * sender fills a record, places it in a DTUHIDMessage with a type name and a feature identifier,
 * and encodes the envelope, which in turn encodes the record as its payload. The enumerator
 * numbers are what is sent, so they are fixed by the protocol and must not be renumbered.
 */
#pragma once

#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace riduzudidoduravavi {

// The remote-HID messages the simulator's HID daemon accepts: an envelope
// around one event record. Records are only ever encoded; every unsigned
// number and enumeration goes out as an unsigned 64-bit integer.

namespace remotehid {
// Inline variables give the whole program one QString for each name, although many sources include
// this header.
inline const QString digitizerService = QStringLiteral("com.apple.coredevice.feature.remote.hid.digitizer");
inline const QString scrollService = QStringLiteral("com.apple.coredevice.feature.remote.hid.scroll");
inline const QString vendorDefinedService = QStringLiteral("com.apple.coredevice.feature.remote.hid.vendordefined");
} // namespace remotehid

enum class DigitizerEventType : std::uint64_t { start = 0, position = 1, end = 2 };
// Starts at 1, so a zeroed value is no valid state; the records below therefore name down as their
// default.
enum class HIDButtonState : std::uint64_t { down = 1, up = 2 };
// Values after changed double instead of counting up, and mayBegin jumps to 128; leaving out the
// explicit numbers would change what is sent.
enum class ScrollPhase : std::uint64_t { undefined = 0, began = 1, changed = 2, ended = 4, cancelled = 8, mayBegin = 128 };
enum class ScrollMomentum : std::uint64_t { undefined = 0, continuing = 1, start = 2, end = 4, willBegin = 8, interrupted = 16 };
enum class ScrollTarget : std::uint64_t { digitalCrown = 0, dial = 1 };

// These lookups return nullopt for a number without an enumerator, where a plain cast would
// silently produce an unnamed value.
std::optional<DigitizerEventType> digitizerEventTypeFromRawValue(std::uint64_t rawValue);
std::optional<HIDButtonState> hidButtonStateFromRawValue(std::uint64_t rawValue);
std::optional<ScrollPhase> scrollPhaseFromRawValue(std::uint64_t rawValue);
std::optional<ScrollMomentum> scrollMomentumFromRawValue(std::uint64_t rawValue);
std::optional<ScrollTarget> scrollTargetFromRawValue(std::uint64_t rawValue);

struct DigitizerPoint {
    double x = 0;
    double y = 0;
    void encode(XPCEncoderImpl& encoder) const;
};

// With its defaults this is a start event at 0, 0 with a single point; pointTwo stays empty unless
// a second point is set.
struct IndigoDigitizerEvent {
    // Static, so it is not one of the record's encoded fields; the envelope has a messageType
    // field of its own for the name.
    static inline const QString messageType = QStringLiteral("IndigoDigitizerEvent");
    DigitizerPoint pointOne;
    std::optional<DigitizerPoint> pointTwo;
    DigitizerEventType eventType = DigitizerEventType::start;
    std::uint64_t edge = 0;
    std::uint64_t target = 0;
    void encode(XPCEncoderImpl& encoder) const;
};

// One record describes one change of state, so a full press takes two: one with down, one with up.
struct IndigoButtonEvent {
    static inline const QString messageType = QStringLiteral("IndigoButtonEvent");
    std::uint64_t usagePage = 0;
    std::uint64_t usageCode = 0;
    HIDButtonState state = HIDButtonState::down;
    void encode(XPCEncoderImpl& encoder) const;
};

struct IndigoKeyboardButtonEvent {
    static inline const QString messageType = QStringLiteral("IndigoKeyboardButtonEvent");
    std::uint64_t usageCode = 0;
    HIDButtonState state = HIDButtonState::down;
    void encode(XPCEncoderImpl& encoder) const;
};

struct ScrollPoint {
    double x = 0;
    double y = 0;
    double z = 0;
    void encode(XPCEncoderImpl& encoder) const;
};

// Phase and momentum are separate fields and both start as undefined, so a sender sets only what
// applies.
struct IndigoScrollEvent {
    static inline const QString messageType = QStringLiteral("IndigoScrollEvent");
    ScrollPoint point;
    ScrollPhase phase = ScrollPhase::undefined;
    ScrollMomentum momentum = ScrollMomentum::undefined;
    ScrollTarget target = ScrollTarget::digitalCrown;
    void encode(XPCEncoderImpl& encoder) const;
};

// The narrow member types limit page and usage to 65535 before encoding widens them.
struct IndigoVendorDefinedEvent {
    static inline const QString messageType = QStringLiteral("IndigoVendorDefinedEvent");
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint32_t version = 0;
    QByteArray data;
    void encode(XPCEncoderImpl& encoder) const;
};

// Payload needs only a const encode taking an XPCEncoderImpl, so other requests fit as well as
// events: the orientation read sends its Request this way.
template<class Payload>
struct DTUHIDMessage {
    // Callers fill the envelope by position, so the member order matters: messageType and
    // featureIdentifier are both QString, and swapping them would still compile.
    QString messageType;
    bool isBarrier = false;
    QString featureIdentifier;
    Payload payload;

    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        container.encode(messageType, QStringLiteral("messageType"));
        container.encode(isBarrier, QStringLiteral("isBarrier"));
        container.encode(featureIdentifier, QStringLiteral("featureIdentifier"));
        // The payload is nested under its own key, so its field names cannot collide with those of
        // the envelope.
        container.encode(payload, QStringLiteral("payload"));
    }
};

} // namespace riduzudidoduravavi
