#pragma once

#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Core/Skills/Skill.h"

#include <QString>

namespace vosk::LoadSkillTool {

inline const QString name = QStringLiteral("load_skill");

// The load_skill definition offering the given skills' ids.
duzudevi::Json definition(const std::vector<Skill>& skills);

struct Result {
    bool success = false;
    QString text;

    bool operator==(const Result&) const = default;
};

// One load_skill call against the skills the chat is offered: the skill's
// document (with the list of its further files) or one further file.
Result run(const duzudevi::Json& input, const std::vector<Skill>& available);

// One load_skill call in the chat's scope: the skills its packs offer now,
// probed afresh.
Result run(const duzudevi::Json& input, const duzudevi::AgentScope& scope);

} // namespace vosk::LoadSkillTool
