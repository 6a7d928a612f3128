#pragma once

#include "Providers/ModelChoice.h"
#include "Providers/OpenAIReasoningEffort.h"
#include "Screens/ModelPicker/ModelMenuServices.h"

#include <QString>
#include <QToolButton>

#include <vector>

class QActionGroup;

namespace vosk {

// The gauge beside the composer's model menu: for a chat on an OpenAI
// model, how hard the model is asked to reason, and a menu to choose
// another effort. The effort is one setting for every chat, stored under
// "selectedOpenAIEffort"; each chat shows it brought to the nearest effort
// its model takes, and the stored text changes only when the person picks a
// row. Hidden for hosted-model chats and for ChatGPT mode without a known
// account. It keeps nothing of its own: everything is read again whenever
// a setting, the chat's pick or the ChatGPT account changes. Main thread.
class EffortMenu final : public QToolButton {
    Q_OBJECT

public:
    static constexpr int frameSide = 32;
    static constexpr int gaugeSide = 22;

    explicit EffortMenu(QString chatID, QWidget* parent = nullptr);
    EffortMenu(QString chatID, ModelMenuServices services, QWidget* parent = nullptr);

    const QString& chatID() const { return m_chatID; }
    // As last read.
    bool isAvailable() const { return m_isAvailable; }
    duzudevi::OpenAIReasoningEffort effectiveEffort() const { return m_effective; }
    // The menu's rows, one checkable action per offered effort, lowest first.
    QActionGroup* rows() const { return m_rows; }
    std::vector<duzudevi::OpenAIReasoningEffort> offeredEfforts() const { return m_offered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuildRows(const std::vector<duzudevi::OpenAIReasoningEffort>& offered);
    duzudevi::ModelChoice pick() const;

    QString m_chatID;
    ModelMenuServices m_services;
    QActionGroup* m_rows = nullptr;
    bool m_isAvailable = false;
    duzudevi::OpenAIReasoningEffort m_effective = duzudevi::OpenAIReasoningEffort::medium;
    std::vector<duzudevi::OpenAIReasoningEffort> m_offered;
};

} // namespace vosk
