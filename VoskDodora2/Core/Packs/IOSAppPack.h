#pragma once

#include "Core/Packs/CapabilityPack.h"
#include "Core/Skills/Skill.h"

#include <QHash>
#include <mutex>

namespace vosk {

// The pack of repositories tagged as iOS apps: building with Xcode (on the
// project's build machine: Xcode does not run on this computer), the
// simulator, install links, the Xcode project and app-icon tools, the iOS
// prompt blocks and skills, and the run check and API-key tools.
class IOSAppPack final : public CapabilityPack {
public:
    PackScope scope() const override { return PackScope::forRepoType(RepoType::iOSApp); }
    const QSet<QString>& toolNames() const override;
    std::optional<QString> iconURL(const RepositoryProbe& repository) const override;
    std::optional<QList<TemplateFile>> projectTemplate(const QString& projectName) const override;
    PackOutput output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe& probe) const override;
    QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation) const override;
    std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished) const override;

    static duzudevi::Json openSimulatorDefinition(const QStringList& taggedKeys);
    // The skills of the "ios" group, read once for each resources folder.
    static const std::vector<Skill>& skills();

private:
    QCoro::Task<PackToolOutcome> runOnGuiThread(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                duzudevi::CancellationToken cancellation) const;
    QCoro::Task<PackToolOutcome> xcodeBuild(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                            std::optional<QString> chatThreadID,
                                            duzudevi::CancellationToken cancellation) const;
    QCoro::Task<PackToolOutcome> openSimulator(duzudevi::AgentTool call, duzudevi::AgentScope scope) const;
    void noteSimulatorOpened(const QString& invocationID, bool opened) const;
    bool takeSimulatorOpened(const QString& invocationID) const;

    mutable std::mutex m_lock;
    // Whether each finished open_simulator call opened it, until its finished line is read.
    mutable QHash<QString, bool> m_simulatorOpened;
};

} // namespace vosk
