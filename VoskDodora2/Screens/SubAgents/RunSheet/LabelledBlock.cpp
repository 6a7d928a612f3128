/*
 * Builds a label above a padded box that holds the value as selectable text. The content is set in
 * the constructor and has no setter, so different content needs a new block, which is how
 * ToolStepView uses it.
 */
#include "Screens/SubAgents/RunSheet/LabelledBlock.h"

#include "Views/Controls/PlainLabel.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Screens/SubAgents/RunSheet/SelectablePlainText.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vosk {

// The rounded fill behind the value.
class LabelledBlock::Box final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the whole widget; the padding comes from the box's layout, so the fill reaches past
    // the text on every side.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ContinuousRoundedRect::path(QRectF(rect()), cornerRadius), HierarchicalColor::quaternary(palette()));
    }
};

LabelledBlock::LabelledBlock(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
    , m_label(plainLabel(label, TextStyle::Caption, nullptr))
    , m_value(new SelectablePlainText)
{
    QFont labelFont = m_label->font();
    labelFont.setWeight(QFont::DemiBold);
    m_label->setFont(labelFont);
    setTextColor(m_label, standardColor(StandardColor::secondary, palette()));
    m_value->setFont(TextStyles::monospacedFont(TextStyle::Caption));
    setTextColor(m_value, palette().color(QPalette::WindowText));
    m_value->setText(value);

    // Created without a parent; adding it to the outer layout below makes this block its owner.
    auto* box = new Box;
    auto* boxLayout = new QVBoxLayout(box);
    // With a padding of 10, a block 200 wide leaves 180 for the value, and the value's height
    // follows from that narrower width.
    boxLayout->setContentsMargins(padding, padding, padding, padding);
    boxLayout->addWidget(m_value);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(labelSpacing);
    layout->addWidget(m_label);
    layout->addWidget(box);
}

QString LabelledBlock::label() const
{
    return m_label->text();
}

// Read back from the text view, which keeps the string exactly as it was set.
QString LabelledBlock::value() const
{
    return m_value->text();
}

} // namespace vosk
