#pragma once

#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "Screens/Integrations/IntegrationQuestionBarState.h"
#include "Views/Markdown/SystemLinkOpener.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QAbstractButton;

namespace vosk {

// The card above the composer that announces the chat's open question from
// an MCP server: a form question sends the person to the form, a page
// question is opened and finished from here. Follows the store, so opening
// the page turns the card to its "Done" state. Main thread only.
class IntegrationQuestionBar final : public QFrame {
    Q_OBJECT

public:
    IntegrationQuestionBar(IntegrationQuestionStore::Question question, std::function<void()> onAnswer,
                           IntegrationQuestionStore& store, SystemLinkOpener opener = {}, QWidget* parent = nullptr);

    const IntegrationQuestionStore::Question& question() const { return m_question; }
    const IntegrationQuestionBarState& state() const { return m_state; }

    QAbstractButton* secondaryButton() const { return m_secondary; }
    QAbstractButton* primaryButton() const { return m_primary; }
    QLabel* headlineLabel() const { return m_headline; }
    QLabel* detailLabel() const { return m_detail; }

    // The buttons' actions.
    void primaryAction();
    void finish(IntegrationQuestionStore::Response::Action action);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(const QString& chatID);
    void show(IntegrationQuestionBarState state);

    IntegrationQuestionStore::Question m_question;
    std::function<void()> m_onAnswer;
    QPointer<IntegrationQuestionStore> m_store;
    SystemLinkOpener m_opener;
    IntegrationQuestionBarState m_state;
    QLabel* m_headline = nullptr;
    QLabel* m_detail = nullptr;
    QAbstractButton* m_secondary = nullptr;
    QAbstractButton* m_primary = nullptr;
};

} // namespace vosk
