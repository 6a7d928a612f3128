/*
 * Turns a simulator choice into a JSON object and back; the same four keys serve both directions,
 * so a pick written by toJson reads back equal.
 */
#include "Core/Simulators/SimulatorPick.h"

#include "Json/JsonReader.h"

namespace vosk {

SimulatorPick SimulatorPick::fromJson(const duzudevi::JsonObjectReader& object)
{
    SimulatorPick pick;
    pick.deviceType = object.get<QString>("deviceType");
    pick.runtime = object.get<QString>("runtime");
    pick.name = object.get<QString>("name");
    // The reader is kept beside its text so that an unknown family, even "ipad" in lower case, is
    // reported against this value instead of passing as the default iPhone.
    const duzudevi::JsonValueReader family = object.required("family");
    const QString familyText = family.asString();
    if (familyText == QStringLiteral("iPhone"))
        pick.family = SimulatorFamily::iPhone;
    else if (familyText == QStringLiteral("iPad"))
        pick.family = SimulatorFamily::iPad;
    else
        family.fail(QStringLiteral("is not a simulator family"));
    return pick;
}

duzudevi::Json SimulatorPick::toJson() const
{
    return duzudevi::Json{{"deviceType", deviceType},
                          {"runtime", runtime},
                          {"name", name},
                          {"family", family == SimulatorFamily::iPad ? "iPad" : "iPhone"}};
}

} // namespace vosk
