/*
 * Two checkable buttons in an exclusive group act as one switch. The checked state of the source
 * button is the picker's whole state: it is read by showsSource() and its toggles become the
 * picker's signal.
 */
#include "Screens/FileDetail/MarkdownShowPicker.h"

#include "Views/Symbols/SystemSymbols.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace vosk {

namespace {

QToolButton* segment(const QString& symbol, const QString& label, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(SystemSymbols::icon(symbol));
    // The button shows just an icon, so its label reaches people through the accessible name and
    // the tooltip.
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return button;
}

} // namespace

MarkdownShowPicker::MarkdownShowPicker(bool showsSource, QWidget* parent)
    : QWidget(parent)
    , m_rendered(segment(QStringLiteral("doc.richtext"), tr("Rendered"), this))
    , m_source(segment(QStringLiteral("chevron.left.forwardslash.chevron.right"), tr("Source"), this))
{
    setAccessibleName(tr("Show"));
    setFixedWidth(width);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_rendered);
    layout->addWidget(m_source);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_rendered);
    group->addButton(m_source);
    (showsSource ? m_source : m_rendered)->setChecked(true);
    // Connected after the first choice is set, so construction emits nothing. One button suffices:
    // it toggles once on every switch, true towards the source and false away from it.
    connect(m_source, &QToolButton::toggled, this, &MarkdownShowPicker::showsSourceChanged);
}

bool MarkdownShowPicker::showsSource() const
{
    return m_source->isChecked();
}

} // namespace vosk
