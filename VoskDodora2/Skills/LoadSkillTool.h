#pragma once

#include "Json/Json.h"
#include "Skills/Skill.h"

#include <QString>

namespace vosk::SharedTool {

inline const QString loadSkillName = QStringLiteral("load_skill");

// The load_skill definition offering the given skills' ids.
duzudevi::Json loadSkillDefinition(const std::vector<Skill>& skills);

struct LoadSkillResult {
    bool success = false;
    QString text;

    bool operator==(const LoadSkillResult&) const = default;
};

// One load_skill call against the skills the chat is offered: the skill's
// document (with the list of its further files) or one further file.
LoadSkillResult loadSkill(const duzudevi::Json& input, const std::vector<Skill>& available);

} // namespace vosk::SharedTool
