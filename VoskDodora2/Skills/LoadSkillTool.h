#pragma once

#include "Json/Json.h"
#include "Skills/Skill.h"

#include <QList>
#include <QString>

namespace vosk::SharedTool {

inline const QString loadSkillName = QStringLiteral("load_skill");

// The load_skill definition offering the given skills' ids.
duzudevi::Json loadSkillDefinition(const QList<Skill>& skills);

struct LoadSkillResult {
    bool success = false;
    QString text;

    bool operator==(const LoadSkillResult&) const = default;
};

// One load_skill call against the skills the chat is offered: the skill's
// document (with the list of its further files) or one further file.
LoadSkillResult loadSkill(const duzudevi::Json& input, const QList<Skill>& available);

} // namespace vosk::SharedTool
