/*
 * Keeps the identity, size, scale and rotation of one display and builds the report that describes
 * them. rotate and resize change the fields and push a fresh report to the subscribers within the
 * same lock, so the streams see changes in the order they were made.
 */
#include "StandInGuests/GuestDisplayState.h"

#include <QRegularExpression>

using riduzudidoduravavi::XPCObject;

namespace standinguests {

namespace {

XPCObject numberPair(double first, double second)
{
    XPCObject pair = XPCObject::array();
    pair.append(XPCObject::doubleValue(first));
    pair.append(XPCObject::doubleValue(second));
    return pair;
}

} // namespace

std::optional<GuestDisplayState> GuestDisplayState::fromArgument(const QString& argument)
{
    // "main:1170x2532@3" gives the ID "main", the size 1170 by 2532 and the scale 3. The ID may
    // not be empty or contain a colon.
    static const QRegularExpression form(QStringLiteral("^([^:]+):(\\d+)x(\\d+)@(\\d+)$"));
    const QRegularExpressionMatch match = form.match(argument);
    if (!match.hasMatch())
        return std::nullopt;
    return GuestDisplayState(match.captured(1), match.captured(2).toDouble(), match.captured(3).toDouble(), match.captured(4).toLongLong());
}

GuestDisplayState::GuestDisplayState(QString uniqueID, double width, double height, qint64 scale)
    : m_uniqueID(std::move(uniqueID))
    , m_width(width)
    , m_height(height)
    , m_scale(scale)
{
}

// Copies the fields under the other object's lock but not its subscribers, so a copy starts with
// no streams and a mutex of its own. The result of fromArgument passes through here as well.
GuestDisplayState::GuestDisplayState(const GuestDisplayState& other)
{
    std::scoped_lock lock(other.m_lock);
    m_uniqueID = other.m_uniqueID;
    m_width = other.m_width;
    m_height = other.m_height;
    m_scale = other.m_scale;
    m_rotation = other.m_rotation;
}

QString GuestDisplayState::uniqueID() const
{
    std::scoped_lock lock(m_lock);
    return m_uniqueID;
}

XPCObject GuestDisplayState::report() const
{
    std::scoped_lock lock(m_lock);
    return reportLocked();
}

// The caller must hold m_lock. The mutex is not recursive, so methods that already hold it call
// this and not report().
XPCObject GuestDisplayState::reportLocked() const
{
    XPCObject record = XPCObject::dictionary();
    record.setValue("uniqueId", XPCObject::string(m_uniqueID.toUtf8()));
    record.setValue("name", XPCObject::string("Built-in Display"));
    record.setValue("active", XPCObject::boolean(true));
    record.setValue("backlightState", XPCObject::string("activeOn"));
    record.setValue("primary", XPCObject::boolean(true));
    XPCObject bounds = XPCObject::array();
    bounds.append(numberPair(0, 0));
    // The size goes in as stored: a rotation changes only currentOrientation and does not swap
    // width and height.
    bounds.append(numberPair(m_width, m_height));
    record.setValue("bounds", bounds);
    record.setValue("pointScale", XPCObject::int64(m_scale));
    record.setValue("currentOrientation", XPCObject::string(m_rotation.toUtf8()));
    XPCObject type = XPCObject::dictionary();
    type.setValue("integrated", XPCObject::dictionary());
    record.setValue("type", type);
    XPCObject displays = XPCObject::array();
    displays.append(record);
    XPCObject report = XPCObject::dictionary();
    report.setValue("current", XPCObject::boolean(true));
    report.setValue("displays", displays);
    return report;
}

void GuestDisplayState::subscribe(Push push)
{
    std::scoped_lock lock(m_lock);
    // The first push happens under the lock, so no change can fall between it and the
    // registration. A stream that answers false here is not kept.
    if (push(reportLocked()))
        m_pushes.push_back(std::move(push));
}

void GuestDisplayState::rotate(const QString& rotation)
{
    std::scoped_lock lock(m_lock);
    m_rotation = rotation;
    pushLocked();
}

void GuestDisplayState::resize(double width, double height)
{
    std::scoped_lock lock(m_lock);
    m_width = width;
    m_height = height;
    pushLocked();
}

void GuestDisplayState::pushLocked()
{
    const XPCObject report = reportLocked();
    // The pushes run with m_lock held, so a push must not call back into this object. One that
    // answers false is dropped.
    std::erase_if(m_pushes, [&report](const Push& push) { return !push(report); });
}

} // namespace standinguests
