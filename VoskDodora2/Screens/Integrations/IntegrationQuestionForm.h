#pragma once

#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "Core/Integrations/Questions/ElicitationAnswers.h"
#include "Core/Integrations/Questions/ElicitationField.h"

#include <QDialog>
#include <QPointer>
#include <QTimeZone>

#include <map>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace vosk {

class FailureLine;

// The sheet that shows a server's form question: one section per field,
// Send checks the answers and ends the question with them, Decline ends it
// unanswered. Closing it any other way leaves the question open. Ignores
// Escape. Main thread only.
class IntegrationQuestionForm final : public QDialog {
    Q_OBJECT

public:
    IntegrationQuestionForm(IntegrationQuestionStore::Question question, IntegrationQuestionStore& store,
                            QTimeZone timeZone = QTimeZone::systemTimeZone(), QWidget* parent = nullptr);

    const IntegrationQuestionStore::Question& question() const { return m_question; }
    const std::vector<ElicitationField>& fields() const { return m_fields; }
    const ElicitationAnswers& answers() const { return m_answers; }
    const std::optional<QString>& problem() const { return m_problem; }

    // The schema of the question; a page question's counts as an empty object.
    static duzudevi::JSONValue schemaOf(const IntegrationQuestionStore::Question& question);
    // A section's header: the title, and " (optional)" when not required.
    static QString sectionHeader(const ElicitationField& field);
    // The rows of a choice field's picker as (value, title); the "None" row
    // (empty value) goes once a required field has a choice recorded.
    static std::vector<ElicitationField::Option> choiceRows(const ElicitationField& field,
                                                            const ElicitationAnswers& answers);

    QPushButton* sendButton() const { return m_send; }
    QPushButton* declineButton() const { return m_decline; }
    // The control of the field with the id, for tests and accessibility.
    QWidget* control(const QString& fieldID) const;
    QLabel* problemLabel() const { return m_problemLabel; }

    void send();
    void decline();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QWidget* makeControl(const ElicitationField& field);
    void end(IntegrationQuestionStore::Response response);

    IntegrationQuestionStore::Question m_question;
    QPointer<IntegrationQuestionStore> m_store;
    QTimeZone m_timeZone;
    std::vector<ElicitationField> m_fields;
    ElicitationAnswers m_answers;
    std::optional<QString> m_problem;
    QPushButton* m_send = nullptr;
    QPushButton* m_decline = nullptr;
    QLabel* m_problemLabel = nullptr;
    FailureLine* m_problemSection = nullptr;
    std::map<QString, QWidget*> m_controls;
};

} // namespace vosk
