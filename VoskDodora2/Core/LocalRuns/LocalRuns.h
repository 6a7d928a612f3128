#pragma once

#include "Core/LocalRuns/RunBar.h"
#include "Core/LocalRuns/RunFailure.h"
#include "Core/Packs/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <map>
#include <optional>

namespace vosk {

// The web apps and games that run on this computer, one run per
// repository, and the Run bar of each chat. Main thread only.
class LocalRuns : public QObject {
    Q_OBJECT

public:
    using Bar = RunBar;
    using Failure = RunFailure;

    explicit LocalRuns(QObject* parent = nullptr);
    ~LocalRuns() override;

    // The application's registry, made on first use.
    static LocalRuns& shared();

    // The "run_app" tool. Not offered yet: a call answers "Unknown tool run_app.".
    static std::optional<duzudevi::Json> runAppDefinition(const QStringList& repositories);
    static QCoro::Task<PackToolOutcome> runApp(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                               duzudevi::CancellationToken cancellation);

    // The Run bar of each chat, at most one.
    const std::map<QString, RunBar>& bars() const { return m_bars; }
    std::optional<RunBar> bar(const QString& chatID) const;
    // Puts the chat's bar in place of any other, or takes it away.
    void setBar(const QString& chatID, std::optional<RunBar> bar);
    // A failed bar with a fresh id.
    void showFailure(const RunFailure& failure, const QString& key, const QString& chatID);
    // Takes the chat's bar away only when it is about the run of this key.
    void clearBar(const QString& key, const QString& chatID);

    // Stops every run whose repository is the folder or lies inside it.
    void stopRunsInside(const QString& folder);

signals:
    void barsChanged(const QString& chatID);

private:
    std::map<QString, RunBar> m_bars;
};

} // namespace vosk
