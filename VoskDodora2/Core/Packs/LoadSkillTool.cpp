/*
 * Answers load_skill calls by turning a skill id, and perhaps a file path, into text for the
 * agent. The scope overload of run gathers the skills the packs offer at that moment and hands
 * them to the other overload, which checks the id, reads the file and words the answer. Failures
 * come back as text naming the valid choices, so the agent can correct its call.
 */
#include "Core/Packs/LoadSkillTool.h"

#include "Core/Packs/CapabilityPack.h"
#include "Core/Probes/ProjectProbe.h"

#include <QStringList>

#include <algorithm>

namespace vosk::LoadSkillTool {
namespace {

using duzudevi::Json;

const QString documentName = QStringLiteral("SKILL.md");

QString joinedIds(const std::vector<Skill>& skills)
{
    QStringList ids;
    for (const Skill& skill : skills)
        ids.append(skill.id);
    return ids.join(QStringLiteral(", "));
}

// A missing member and one that is not a string both give none, so a skill_id of 5 is answered as
// if it had been left out.
std::optional<QString> stringMember(const Json& input, const char* key)
{
    const auto found = input.find(key);
    if (found == input.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

Result failure(const QString& text)
{
    return {false, text};
}

} // namespace

Json definition(const std::vector<Skill>& skills)
{
    // Starting from an explicit array keeps the enum a list even when there are no skills.
    Json ids = Json::array();
    for (const Skill& skill : skills)
        ids.push_back(skill.id);
    return {
        {"name", name},
        {"description",
         "Load a skill: the full reference document for a subject listed under SKILLS in your instructions. Call it "
         "before working on that subject. With file, it returns one of the further files the skill's document names "
         "instead."},
        {"input_schema",
         {{"type", "object"},
          {"properties",
           {{"skill_id", {{"type", "string"}, {"enum", ids}, {"description", "The skill's id, as listed."}}},
            {"file",
             {{"type", "string"},
              {"description",
               "A further file of the skill, by the relative path its document gives. The document itself when "
               "omitted."}}}}},
          {"required", Json::array({"skill_id"})}}},
    };
}

Result run(const Json& input, const std::vector<Skill>& available)
{
    const QString id = stringMember(input, "skill_id").value_or(QString()).trimmed();
    if (id.isEmpty())
        return failure(QStringLiteral("skill_id is required. Available: ") + joinedIds(available));
    const auto skill = std::find_if(available.begin(), available.end(), [&](const Skill& each) { return each.id == id; });
    if (skill == available.end())
        return failure(QStringLiteral("No skill named ") + id + QStringLiteral(". Available: ") + joinedIds(available));

    const std::optional<QString> file = stringMember(input, "file");
    // Used for the comparison and the failure text below; readFile gets the optional itself.
    // Naming SKILL.md outright therefore gets the same list of further files as omitting file.
    const QString fileName = file.value_or(documentName);
    const std::optional<QString> text = Skill::readFile(*skill, file);
    const QStringList files = Skill::files(*skill);
    if (!text)
        return failure(QStringLiteral("The skill ") + id + QStringLiteral(" has no file ") + fileName
                       + QStringLiteral(". Its files: ") + files.join(QStringLiteral(", ")));
    // The list is added only to the document, and only when there are files beyond it. The mid(1)
    // below relies on Skill::files putting the document first: SKILL.md, a.md, b.md yields "a.md,
    // b.md".
    if (files.size() < 2 || fileName != documentName)
        return {true, *text};
    return {true, *text + QStringLiteral("\n\nFurther files of this skill, for load_skill with file: ")
                      + files.mid(1).join(QStringLiteral(", "))};
}

Result run(const Json& input, const duzudevi::AgentScope& scope)
{
    return run(input, CapabilityPack::combinedOutput(ProjectProbe::make(scope)).skills);
}

} // namespace vosk::LoadSkillTool
