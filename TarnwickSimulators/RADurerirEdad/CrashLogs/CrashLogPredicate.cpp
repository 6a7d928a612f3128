#include "RADurerirEdad/CrashLogs/CrashLogPredicate.h"

#include "RADurerirEdad/Text/DateText.h"

namespace radureriredad {

CrashLogPredicate CrashLogPredicate::all()
{
    return {QStringLiteral("all"), [](const CrashLogInfo&) { return true; }};
}

CrashLogPredicate CrashLogPredicate::none()
{
    return {QStringLiteral("none"), [](const CrashLogInfo&) { return false; }};
}

CrashLogPredicate CrashLogPredicate::processIdentifier(qint32 pid)
{
    return {QStringLiteral("processIdentifier == %1").arg(pid), [pid](const CrashLogInfo& info) { return info.processIdentifier == pid; }};
}

CrashLogPredicate CrashLogPredicate::newer(const QDateTime& than)
{
    return {QStringLiteral("date > ") + standardDateDescription(than), [than](const CrashLogInfo& info) { return info.date > than; }};
}

CrashLogPredicate CrashLogPredicate::older(const QDateTime& than) { return !newer(than); }

CrashLogPredicate CrashLogPredicate::identifier(const QString& identifier)
{
    return {QStringLiteral("identifier == ") + identifier, [identifier](const CrashLogInfo& info) { return info.identifier == identifier; }};
}

CrashLogPredicate CrashLogPredicate::name(const QString& name)
{
    return {QStringLiteral("name == ") + name, [name](const CrashLogInfo& info) { return info.name() == name; }};
}

CrashLogPredicate CrashLogPredicate::simulatorUDID(const QString& udid)
{
    const QString coalition = QStringLiteral("com.apple.CoreSimulator.SimDevice.") + udid;
    return {QStringLiteral("simulator == ") + udid, [udid, coalition](const CrashLogInfo& info) {
                return info.executablePath.contains(udid) || info.coalitionName == coalition;
            }};
}

CrashLogPredicate CrashLogPredicate::executablePathContains(const QString& text)
{
    return {QStringLiteral("executablePath contains ") + text,
            [text](const CrashLogInfo& info) { return info.executablePath.contains(text); }};
}

CrashLogPredicate CrashLogPredicate::allOf(const std::vector<CrashLogPredicate>& predicates)
{
    if (predicates.empty())
        return all();
    if (predicates.size() == 1)
        return predicates.front();
    QStringList descriptions;
    for (const CrashLogPredicate& predicate : predicates)
        descriptions.append(predicate.description);
    return {u'(' + descriptions.join(QStringLiteral(" && ")) + u')', [predicates](const CrashLogInfo& info) {
                return std::all_of(predicates.begin(), predicates.end(),
                                   [&info](const CrashLogPredicate& predicate) { return predicate.matches(info); });
            }};
}

CrashLogPredicate operator!(const CrashLogPredicate& predicate)
{
    return {QStringLiteral("!(") + predicate.description + u')',
            [test = predicate.test](const CrashLogInfo& info) { return !test(info); }};
}

CrashLogPredicate operator&&(const CrashLogPredicate& first, const CrashLogPredicate& second)
{
    return CrashLogPredicate::allOf({first, second});
}

} // namespace radureriredad
