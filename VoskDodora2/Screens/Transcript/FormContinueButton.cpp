/*
 * Lays out a prominent button at the trailing edge of its row and hands each click to the callback
 * given at construction. The button's own enabled state is the only record of whether there are
 * responses, so no separate flag has to be kept in step.
 */
#include "Screens/Transcript/FormContinueButton.h"

#include "Views/Controls/ProminentButton.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>

namespace vosk {

FormContinueButton::FormContinueButton(bool hasResponses, std::function<void()> onContinue, QWidget* parent)
    : QWidget(parent)
    , m_button(new ProminentButton(QStringLiteral("Continue"), this))
    , m_onContinue(std::move(onContinue))
{
    QFont font = TextStyles::font(TextStyle::Subheadline, this->font());
    font.setWeight(QFont::DemiBold);
    m_button->setFont(font);
    m_button->setIcon(SystemSymbols::icon(QStringLiteral("arrow.right")));
    m_button->setEnabled(hasResponses);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(m_button);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a click without a callback does nothing.
        if (m_onContinue)
            m_onContinue();
    });
}

bool FormContinueButton::hasResponses() const
{
    return m_button->isEnabled();
}

void FormContinueButton::setHasResponses(bool hasResponses)
{
    m_button->setEnabled(hasResponses);
}

} // namespace vosk
