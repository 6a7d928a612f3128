/*
 * Lays out a warning symbol beside a wrapping text and shows the pair only while a message is set.
 */
#include "Screens/Projects/FailureLine.h"

#include "Screens/Projects/AddProjectFormMetrics.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vosk {

namespace FormMetrics = AddProjectFormMetrics;

namespace {

constexpr int symbolSide = 16;

} // namespace

FailureLine::FailureLine(QWidget* parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_text(new QLabel(this))
{
    const QColor red = standardColor(StandardColor::red, palette());
    m_symbol->setPixmap(SystemSymbols::icon(QStringLiteral("exclamationmark.triangle.fill"), red)
                            .pixmap(symbolSide, symbolSide));
    // Plain format keeps characters such as angle brackets in a message from being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(TextStyles::font(TextStyle::Subheadline));
    setTextColor(m_text, red);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(FormMetrics::rowSpacing);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    hide();
}

void FailureLine::setMessage(const std::optional<QString>& message)
{
    // nullopt clears the text and hides the line, while an empty string still shows the symbol
    // with no words.
    m_text->setText(message.value_or(QString()));
    setVisible(message.has_value());
}

QString FailureLine::message() const
{
    // isHidden looks at this widget's own state, so a set message is returned even while the page
    // around it is not on screen.
    return isHidden() ? QString() : m_text->text();
}

} // namespace vosk
