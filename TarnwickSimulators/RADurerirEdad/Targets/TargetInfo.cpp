#include "RADurerirEdad/Targets/TargetInfo.h"

namespace radureriredad {

namespace {

template<class Number>
int compareNumbers(Number left, Number right)
{
    if (left == right)
        return 0;
    return left < right ? -1 : 1;
}

int comparePlainly(const QString& left, const QString& right)
{
    const int order = QString::compare(left, right, Qt::CaseSensitive);
    return order == 0 ? 0 : (order < 0 ? -1 : 1);
}

} // namespace

int TargetInfo::compare(const TargetInfo& other) const
{
    if (int order = compareNumbers(quint32(targetType()), quint32(other.targetType())))
        return order;
    if (int order = osVersion().compare(other.osVersion()))
        return order;
    const DeviceType mine = deviceType();
    const DeviceType theirs = other.deviceType();
    if (int order = compareNumbers(quint32(mine.family), quint32(theirs.family)))
        return order;
    if (int order = comparePlainly(mine.model.rawValue, theirs.model.rawValue))
        return order;
    if (int order = compareNumbers(quint32(state()), quint32(other.state())))
        return order;
    return comparePlainly(udid(), other.udid());
}

QString TargetInfo::targetDescription() const
{
    return udid() + QStringLiteral(" | ") + name() + QStringLiteral(" | ") + stateText(state()) + QStringLiteral(" | ")
        + deviceType().model.rawValue + QStringLiteral(" | ") + osVersion().description() + QStringLiteral(" ");
}

} // namespace radureriredad
