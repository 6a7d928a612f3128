#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace standinguests {

// The one integrated display of a stand-in device as its display services
// report it, and the push streams that hear of every change.
class GuestDisplayState {
public:
    using Push = std::function<bool(const riduzudidoduravavi::XPCObject& report)>;

    // From "ID:WIDTHxHEIGHT@SCALE"; none for any other text.
    static std::optional<GuestDisplayState> fromArgument(const QString& argument);

    GuestDisplayState(const GuestDisplayState& other);

    QString uniqueID() const;

    // The report dictionary ("current", "displays") of the display now.
    riduzudidoduravavi::XPCObject report() const;
    // Pushes the report now and after every change, while the push answers true.
    void subscribe(Push push);
    // Turns the display content ("rot0", "rot90", "rot180", "rot270") and tells the streams.
    void rotate(const QString& rotation);
    // Gives the display new dimensions in pixels and tells the streams.
    void resize(double width, double height);

private:
    GuestDisplayState(QString uniqueID, double width, double height, qint64 scale);
    riduzudidoduravavi::XPCObject reportLocked() const;
    void pushLocked();

    mutable std::mutex m_lock;
    QString m_uniqueID;
    double m_width = 0;
    double m_height = 0;
    qint64 m_scale = 1;
    QString m_rotation = QStringLiteral("rot0");
    std::vector<Push> m_pushes;
};

} // namespace standinguests
