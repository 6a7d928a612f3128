#pragma once

#include "Screens/Transcript/AgentRunStoredState.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace vosk {

// The symbol that leads a sub-agent run's row: the sub-agent's own, or a
// mark of how the run stopped.
class AgentRunIcon : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QString symbolName;
        bool isRed = false;

        bool operator==(const Look&) const = default;
    };

    static constexpr int side = 22;

    // agentSymbol: the symbol of the sub-agent's definition; none for a
    // sub-agent the app does not know.
    static Look look(const std::optional<QString>& agentSymbol, bool isRunning, AgentRunStoredState stored);

    explicit AgentRunIcon(QWidget* parent = nullptr);

    const Look& currentLook() const { return m_look; }
    void setLook(const Look& look);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look {QStringLiteral("circle.dotted"), false};
};

} // namespace vosk
