/*
 * Stacks a tinted symbol, a title and a description in one centred column, all built once in the
 * constructor. The symbol and the description share a colour worked out from the palette at that
 * moment, so a later palette change does not tint them again.
 */
#include "Views/Controls/ContentUnavailableView.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int symbolSide = 44;

QLabel* centredLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(style));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ContentUnavailableView::ContentUnavailableView(const QString& title, const QString& symbol, const QString& description,
                                               QWidget* parent)
    : QWidget(parent)
    , m_title(centredLabel(title, TextStyle::Title3, this))
    , m_description(centredLabel(description, TextStyle::Body, this))
{
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    auto* symbolLabel = new QLabel(this);
    symbolLabel->setObjectName(QStringLiteral("emptySymbol"));
    symbolLabel->setPixmap(SystemSymbols::icon(symbol, secondary).pixmap(symbolSide, symbolSide));
    symbolLabel->setAlignment(Qt::AlignCenter);

    m_title->setObjectName(QStringLiteral("emptyTitle"));
    // font() returns a copy, so the heavier weight takes effect once it is set back on the label.
    QFont bold = m_title->font();
    bold.setWeight(QFont::Bold);
    m_title->setFont(bold);

    m_description->setObjectName(QStringLiteral("emptyDescription"));
    m_description->setWordWrap(true);
    QPalette subdued = m_description->palette();
    // Just the text role is replaced; the other roles stay as the label had them.
    subdued.setColor(QPalette::WindowText, secondary);
    m_description->setPalette(subdued);

    auto* layout = new QVBoxLayout(this);
    // Aligning the layout as a whole keeps the three labels together in the middle of a tall
    // widget.
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(8);
    layout->addWidget(symbolLabel);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace vosk
