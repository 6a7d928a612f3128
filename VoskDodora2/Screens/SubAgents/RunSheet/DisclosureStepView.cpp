/*
 * Drives a header row and the indented text below it from one state that the owner passes to bind.
 * A click on the header changes nothing here but emits toggleRequested, and the look follows with
 * the next bind. bind compares the new flag with the stored one to choose between fading the text
 * area and switching it at once, and heightChanged is emitted when a fade out has ended.
 */
#include "Screens/SubAgents/RunSheet/DisclosureStepView.h"

#include "Views/Animation/PartFade.h"
#include "Views/Style/TextStyles.h"
#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"
#include "Screens/SubAgents/RunSheet/StepHeaderButton.h"
#include "Views/Symbols/StandardColor.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vosk {

namespace {

namespace Rules = AgentRunSheetRules;

} // namespace

DisclosureStepView::DisclosureStepView(QWidget* parent)
    : QWidget(parent)
    , m_header(new StepHeaderButton(StepHeaderButton::Alignment::centre))
    , m_text(new SelectableMarkdownText)
    , m_textArea(new QWidget)
{
    m_text->setFont(TextStyles::font(TextStyle::Footnote));
    m_text->setForegroundColor(standardColor(StandardColor::secondary, palette()));
    auto* area = new QVBoxLayout(m_textArea);
    area->setContentsMargins(indent, 0, 0, 0);
    area->addWidget(m_text);
    // Matches m_isExpanded, which starts false, so the first bind compares against what is really
    // shown.
    m_textArea->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_header);
    layout->addWidget(m_textArea);
    connect(m_header, &QAbstractButton::clicked, this, &DisclosureStepView::toggleRequested);
}

void DisclosureStepView::bind(const QString& title, const QString& systemImage, const QString& text, bool isExpanded,
                              bool animated)
{
    // A view that is not on screen takes its new state without a fade.
    animated = animated && isVisible();
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    m_header->setMark(systemImage, secondary);
    m_header->setTitle(title, secondary);
    m_header->setExpanded(isExpanded, animated);
    m_header->setHint(Rules::disclosureHint(isExpanded));
    m_text->setContent(text);
    // Read before it is overwritten: binding the same open state again, as when the text changes,
    // then starts no new fade.
    const bool wasExpanded = m_isExpanded;
    m_isExpanded = isExpanded;
    if (isExpanded) {
        m_textArea->show();
        // An area still fading out is turned back even when this bind is not animated, because
        // show alone would leave that fade running to its end.
        if ((animated && !wasExpanded) || PartFade::isLeaving(m_textArea))
            PartFade::in(m_textArea, Transition::spring(Rules::toggleSpringResponse, Rules::toggleSpringDamping));
    } else if (animated && wasExpanded) {
        // The text keeps its room while it fades; the row is shorter once it is gone.
        PartFade::out(m_textArea, Transition::spring(Rules::toggleSpringResponse, Rules::toggleSpringDamping),
                      [view = QPointer<DisclosureStepView>(this)] {
                          if (view)
                              emit view->heightChanged();
                      });
    } else if (!PartFade::isLeaving(m_textArea)) {
        // Skipped during a fade out, so a second bind with the closed state does not cut the fade
        // short.
        m_textArea->hide();
    }
}

} // namespace vosk
