#pragma once

#include "Conversation/Card.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QLabel;
class QPlainTextEdit;
class QVariantAnimation;
class QVBoxLayout;

namespace vosk {

class CardChoiceRow;

// A question the agent asked, drawn in the transcript as a card of glass:
// the question, its description and, while open, a row per option or a
// field for free text; once answered, the recorded answer or "Skipped".
// The card owns no answer: the chat screen keeps the pending answer, hands
// it in, and hears each change the person makes through
// pendingResponseChanged (in the encoding of FormCardAnswers).
class FormCardView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 14;
    static constexpr int spacing = 12;
    static constexpr double cornerRadius = 24;
    static constexpr double completedOpacity = 0.72;
    static constexpr int fadeMilliseconds = 180;
    static constexpr int minimumAnswerLines = 2;
    static constexpr int maximumAnswerLines = 5;

    FormCardView(duzudevi::Card card, bool isCompleted, std::optional<QString> response, QString pendingResponse,
                 QWidget* parent = nullptr);

    const duzudevi::Card& card() const { return m_card; }
    bool isCompleted() const { return m_isCompleted; }
    const std::optional<QString>& response() const { return m_response; }
    const QString& pendingResponse() const { return m_pendingResponse; }

    // The history entry as it is now; a change of completion fades the card.
    void setEntry(duzudevi::Card card, bool isCompleted, std::optional<QString> response);
    // The chat screen's pending answer for the card (tells no one).
    void setPendingResponse(const QString& pendingResponse);

    // The card's opacity as drawn: 1 while open, 0.72 once completed.
    double opacity() const { return m_opacity; }

    QLabel* titleLabel() const { return m_title; }
    // None while the card has no description to show.
    QLabel* descriptionLabel() const { return m_description; }
    // The open body's rows; empty for a free-text card or a completed one.
    QList<CardChoiceRow*> choiceRows() const { return m_rows; }
    // The open body's field for free text, if it has one.
    QPlainTextEdit* answerField() const { return m_answerField; }
    // The completed body's recorded answer, or its "Skipped" text.
    QLabel* responseLabel() const { return m_responseLabel; }
    QLabel* skippedLabel() const { return m_skippedLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The person chose, typed or changed the answer.
    void pendingResponseChanged(const QString& pendingResponse);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildBody();
    QWidget* choicesBody();
    QWidget* answerFieldBody();
    QWidget* answeredBody();
    QWidget* skippedBody();
    void applyTexts();
    void applyColors();
    void applySelection();
    void fitAnswerField();
    void choose(int index, const QString& option);
    void setOpacity(double opacity);

    duzudevi::Card m_card;
    bool m_isCompleted;
    std::optional<QString> m_response;
    QString m_pendingResponse;

    QVBoxLayout* m_layout;
    QLabel* m_title;
    QLabel* m_description = nullptr;
    QWidget* m_body = nullptr;
    QList<CardChoiceRow*> m_rows;
    QPlainTextEdit* m_answerField = nullptr;
    QLabel* m_responseLabel = nullptr;
    QLabel* m_skippedLabel = nullptr;
    struct SymbolLabel {
        QPointer<QLabel> label;
        QString name;
        bool isAccent;
    };
    std::vector<SymbolLabel> m_symbols;

    double m_opacity;
    QGraphicsOpacityEffect* m_opacityEffect = nullptr;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace vosk
