/*
 * Builds a window-modal dialog whose three buttons call back into its owner. The main button has
 * two stages: the first click rates, later clicks lead to a written review, and showTexts relabels
 * it and the close button to match. The callbacks are called unchecked, so the owner must set all
 * four.
 */
#include "AppShell/RatingSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

RatingSheet::RatingSheet(Actions actions, QWidget* window)
    : QDialog(window)
    , m_actions(std::move(actions))
    , m_mainButton(new QPushButton(this))
    , m_feedbackButton(new QPushButton(tr("Send Feedback"), this))
    , m_closeButton(new QPushButton(this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Rate Tarnwick"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(tr("Enjoying Tarnwick?"), this);
    question->setTextFormat(Qt::PlainText);
    layout->addWidget(question);
    layout->addWidget(m_mainButton);
    layout->addWidget(m_feedbackButton);
    layout->addWidget(m_closeButton);
    connect(m_mainButton, &QPushButton::clicked, this, &RatingSheet::mainTapped);
    connect(m_feedbackButton, &QPushButton::clicked, this, &RatingSheet::feedbackTapped);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { m_actions.onClose(); });
    showTexts();
}

void RatingSheet::mainTapped()
{
    if (m_hasRated) {
        m_actions.onWriteReview();
        return;
    }
    // The state and labels change before the callback, so onRate already finds hasRated() true.
    m_hasRated = true;
    showTexts();
    m_actions.onRate();
}

void RatingSheet::feedbackTapped()
{
    m_actions.onSendFeedback();
    // Raised only after onSendFeedback returns; nothing here lowers it again.
    m_isSendingFeedback = true;
}

void RatingSheet::showTexts()
{
    m_mainButton->setText(m_hasRated ? tr("Write a Review") : tr("Rate Tarnwick"));
    m_closeButton->setText(m_hasRated ? tr("Done") : tr("Not Now"));
}

} // namespace vosk
