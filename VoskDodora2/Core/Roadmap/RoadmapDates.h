#pragma once

#include "Foundation/Date.h"
#include "Json/Json.h"

namespace duzudevi {
class JsonValueReader;
}

namespace vosk {

// How a roadmap's dates are written: the project's roadmap file uses ISO 8601
// to the whole second, a chat's roadmap transcript the seconds since 2001.
enum class RoadmapDates { iso8601, secondsSinceReference };

duzudevi::Date readRoadmapDate(const duzudevi::JsonValueReader& value, RoadmapDates dates);
duzudevi::Json roadmapDateJson(duzudevi::Date date, RoadmapDates dates);

} // namespace vosk
