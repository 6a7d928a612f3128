#pragma once

#include "Integrations/CatalogPrompt.h"
#include "Integrations/Integration.h"
#include "MCP/MCPPromptMessage.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;

namespace duzudevi {
class IntegrationStore;
class MCPConnections;
} // namespace duzudevi

namespace vosk {

class GrowingTextField;
class IntegrationPromptFetch;
class NavigationStack;
class VoskToolbarIconButton;

// Fills in the arguments of one MCP server prompt, fetches the prompt from
// the server and hands its text to onInsert once, then closes. A failure or
// a prompt without text stays on the sheet as one red line. The fetch runs
// in an IntegrationPromptFetch, so closing the sheet meanwhile still hands
// the text on. The presenter gives it the integration and the prompt of the
// workspace's IntegrationPromptChoice, as the store holds them now.
// Window-modal; GUI thread only.
class IntegrationPromptSheet final : public QDialog {
    Q_OBJECT

public:
    using Values = std::map<QString, QString>;

    IntegrationPromptSheet(duzudevi::Integration integration, duzudevi::CatalogPrompt prompt,
                           std::function<void(QString)> onInsert,
                           duzudevi::IntegrationStore& store, duzudevi::MCPConnections& connections,
                           QWidget* parent = nullptr);

    // An argument's title, else its name made readable.
    static QString argumentLabel(const duzudevi::CatalogPrompt::Argument& argument);
    // Its label, with " (optional)" after it when it is not required.
    static QString argumentHeader(const duzudevi::CatalogPrompt::Argument& argument);
    // Not while fetching; else every required argument holds more than blanks.
    static bool canInsert(const duzudevi::CatalogPrompt& prompt, const Values& values, bool isFetching);
    // The values that hold more than blanks, trimmed.
    static Values sentArguments(const Values& values);
    // The messages' text parts joined by a blank line; empty when none has one.
    static QString text(const std::vector<duzudevi::MCPPromptMessage>& messages);
    // Reads the stored catalog (under the store's lock), gets the prompt
    // over the integration's connection and gives its text. Throws what the
    // connection throws.
    static QCoro::Task<QString> promptText(duzudevi::Integration integration, duzudevi::CatalogPrompt prompt,
                                           Values arguments, duzudevi::IntegrationStore* store,
                                           duzudevi::MCPConnections* connections);

    const duzudevi::Integration& integration() const { return m_integration; }
    const duzudevi::CatalogPrompt& prompt() const { return m_prompt; }
    const Values& values() const { return m_values; }
    bool isFetching() const { return m_isFetching; }
    const std::optional<QString>& problem() const { return m_problem; }

    void setValue(const QString& argumentName, const QString& text);
    // Nothing unless it can insert; else fetches and hands the text on.
    void insert();

    NavigationStack* stack() const { return m_stack; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    QWidget* insertButton() const { return m_insert; }
    GrowingTextField* field(const QString& argumentName) const;
    // Null while there is no problem.
    QLabel* problemLabel() const { return m_problemLabel; }

private:
    void fetchEnded(std::optional<QString> problem);
    void redraw();

    duzudevi::Integration m_integration;
    duzudevi::CatalogPrompt m_prompt;
    std::function<void(QString)> m_onInsert;
    duzudevi::IntegrationStore& m_store;
    duzudevi::MCPConnections& m_connections;
    Values m_values;
    bool m_isFetching = false;
    std::optional<QString> m_problem;
    NavigationStack* m_stack = nullptr;
    VoskToolbarIconButton* m_close = nullptr;
    QWidget* m_insert = nullptr;
    std::map<QString, GrowingTextField*> m_fields;
    QWidget* m_problemSection = nullptr;
    QLabel* m_problemLabel = nullptr;
};

} // namespace vosk
