/*
 * Lays out a spinner over a centred label; the stretches above and below share the spare height
 * equally.
 */
#include "Screens/ProjectFiles/ProjectFilesWaitingView.h"

#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

ProjectFilesWaitingView::ProjectFilesWaitingView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(text, this))
{
    // Markup characters in the text are shown as they are.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(TextStyles::monospacedFont(TextStyle::Subheadline));
    m_label->setAlignment(Qt::AlignCenter);
    QPalette secondary = m_label->palette();
    // The colour is resolved from the label's own palette and replaces only the text role, leaving
    // the other roles as they were.
    secondary.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, secondary));
    m_label->setPalette(secondary);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(new SmallProgressIndicator(this), 0, Qt::AlignHCenter);
    layout->addWidget(m_label);
    layout->addStretch();
}

} // namespace vosk
