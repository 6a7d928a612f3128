/*
 * Holds five independent optional items, one for each sheet, and funnels every setter through
 * assign(), which compares, stores and then signals. The single changed() signal does not say
 * which item moved, so a listener has to read the getters again. Nothing here makes the items
 * exclude one another.
 */
#pragma once

#include "Core/Workspace/WorkspaceSheetRequests.h"

#include <QObject>

#include <optional>

namespace vosk {

// The items the workspace's integration, preview and publish sheets are
// shown for: a sheet shows while its item is set, and its dismissal clears
// it. Setting a value that differs announces changed() at once. Main thread.
class WorkspaceSheetItems final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<IntegrationQuestion>& answeringQuestion() const { return m_answeringQuestion; }
    void setAnsweringQuestion(std::optional<IntegrationQuestion> value) { assign(m_answeringQuestion, std::move(value)); }
    const std::optional<IntegrationPromptChoice>& choosingPrompt() const { return m_choosingPrompt; }
    void setChoosingPrompt(std::optional<IntegrationPromptChoice> value) { assign(m_choosingPrompt, std::move(value)); }
    const std::optional<IntegrationKeyRequest>& integrationEnteringKey() const { return m_integrationEnteringKey; }
    void setIntegrationEnteringKey(std::optional<IntegrationKeyRequest> value)
    {
        assign(m_integrationEnteringKey, std::move(value));
    }
    const std::optional<PreviewSheetRequest>& previewSheet() const { return m_previewSheet; }
    void setPreviewSheet(std::optional<PreviewSheetRequest> value) { assign(m_previewSheet, std::move(value)); }
    const std::optional<BrowserPublishRequest>& browserPublishRequest() const { return m_browserPublishRequest; }
    void setBrowserPublishRequest(std::optional<BrowserPublishRequest> value)
    {
        assign(m_browserPublishRequest, std::move(value));
    }

signals:
    void changed();

private:
    // The value is stored before the signal goes out, so a directly connected slot already reads
    // the new item. Such a slot runs inside the setter, and setting an item from it emits again,
    // nested.
    template<typename T>
    void assign(T& field, T value)
    {
        // Equality covers all fields, not just the id: a preview request with the same model but
        // another start still counts as a change.
        if (field == value)
            return;
        field = std::move(value);
        emit changed();
    }

    std::optional<IntegrationQuestion> m_answeringQuestion;
    std::optional<IntegrationPromptChoice> m_choosingPrompt;
    std::optional<IntegrationKeyRequest> m_integrationEnteringKey;
    // The request points to its model weakly. If the model is destroyed, the item stays set with a
    // null model and changed() is not emitted.
    std::optional<PreviewSheetRequest> m_previewSheet;
    std::optional<BrowserPublishRequest> m_browserPublishRequest;
};

} // namespace vosk
