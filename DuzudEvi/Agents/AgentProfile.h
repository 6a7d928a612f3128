#pragma once

#include "Json/Json.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// How one agent run (a sub-agent's) differs from an ordinary chat turn: its
// system prompt, which host tools it sees, the tools it brings, its model and
// its round limit. The agent loop applies it; a run without one is an ordinary turn.
class AgentProfile {
public:
    // The run's model choice: a model of its own, or none (inherit the host's).
    class ModelPolicy {
    public:
        static ModelPolicy model(QString identifier) { return ModelPolicy(std::move(identifier)); }
        static ModelPolicy inherit() { return ModelPolicy(std::nullopt); }

        bool isInherit() const { return !m_model.has_value(); }
        // The model identifier; absent for inherit.
        const std::optional<QString>& modelIdentifier() const { return m_model; }

        bool operator==(const ModelPolicy&) const = default;

    private:
        explicit ModelPolicy(std::optional<QString> model)
            : m_model(std::move(model))
        {
        }

        std::optional<QString> m_model;
    };

    enum class SystemPromptMode {
        // The run's system prompt is its own text alone.
        own,
        // The host's system prompt, a blank line, then the run's own text.
        hostThenOwn,
    };

    // Tool definitions as offered to the model: JSON objects with at least a "name".
    using ToolDefinitions = std::vector<Json>;

    // A maxRounds below 1 is stored as 1.
    AgentProfile(QString name, QString systemPrompt, std::optional<QSet<QString>> allowedToolNames,
                 ModelPolicy modelPolicy, qint64 maxRounds, SystemPromptMode systemPromptMode,
                 ToolDefinitions runTools);

    const QString& name() const { return m_name; }
    const QString& systemPrompt() const { return m_systemPrompt; }
    // When present, only host tools named here are offered; when absent, all are.
    const std::optional<QSet<QString>>& allowedToolNames() const { return m_allowedToolNames; }
    const ModelPolicy& modelPolicy() const { return m_modelPolicy; }
    qint64 maxRounds() const { return m_maxRounds; }
    SystemPromptMode systemPromptMode() const { return m_systemPromptMode; }
    // Complete tool definitions the run adds after the host's.
    const ToolDefinitions& runTools() const { return m_runTools; }

    // The run's system prompt, given the host's.
    QString systemPromptForHost(const QString& hostSystemPrompt) const;

    // The string "name" values of the run's own tools.
    QSet<QString> runToolNames() const;

    // The tool definitions to offer for this run: the allowed host tools,
    // then the run's own, with the host's prompt-cache marker (if it had one)
    // moved to the last definition.
    ToolDefinitions applied(const ToolDefinitions& hostTools) const;

    bool operator==(const AgentProfile&) const = default;

private:
    QString m_name;
    QString m_systemPrompt;
    std::optional<QSet<QString>> m_allowedToolNames;
    ModelPolicy m_modelPolicy;
    qint64 m_maxRounds;
    SystemPromptMode m_systemPromptMode;
    ToolDefinitions m_runTools;
};

} // namespace duzudevi
