/*
 * Builds a fixed message, a symbol above a bold title, centred on the window background.
 */
#include "Screens/Sidebar/ChatNotFoundView.h"

#include "Views/Symbols/SystemSymbols.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

namespace {
constexpr int symbolSize = 48;
} // namespace

ChatNotFoundView::ChatNotFoundView(QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(tr("Chat not found"), this))
{
    auto* symbol = new QLabel(this);
    symbol->setPixmap(SystemSymbols::icon(QStringLiteral("bubble.left")).pixmap(symbolSize, symbolSize));
    symbol->setAlignment(Qt::AlignCenter);
    // The title's own font is the base, so it follows the application's size: 10 pt becomes 14 pt.
    QFont font = m_title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_title->setFont(font);
    m_title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    // Equal stretches above and below hold the symbol and title together in the middle at any
    // height.
    layout->addStretch(1);
    layout->addWidget(symbol);
    layout->addWidget(m_title);
    layout->addStretch(1);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

} // namespace vosk
