/*
 * Builds the skeleton of a sheet, a stretching scroll view above a bar, and hands back the parts
 * for the caller to fill with its own screen and buttons.
 */
#include "Screens/Publishing/SheetFrame.h"

#include "Views/Controls/StackedColumn.h"

#include <QDialog>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk::SheetFrame {

namespace {

constexpr int contentPaddingY = 16;
constexpr int barSpacing = 8;
constexpr int barPaddingX = 20;
constexpr int barPaddingY = 8;
constexpr double showingSpringResponse = 0.35;
constexpr double showingSpringDamping = 1.0;

} // namespace

Parts install(QDialog& sheet, const QString& title)
{
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setWindowTitle(title);
    sheet.setFixedSize(width, height);

    Parts parts;
    parts.scroll = new QScrollArea(&sheet);
    auto* content = new QWidget;
    // The layout goes on the content before setWidget, as QScrollArea asks; content given a layout
    // later may not show. setWidget then takes ownership, which is why content is made without a
    // parent.
    parts.content = new QVBoxLayout(content);
    parts.content->setContentsMargins(contentPaddingX, contentPaddingY, contentPaddingX, contentPaddingY);
    parts.scroll->setWidget(content);
    // The content follows the view's width, so with the horizontal bar off a screen grows
    // downwards and scrolls that way.
    parts.scroll->setWidgetResizable(true);
    parts.scroll->setFrameShape(QFrame::NoFrame);
    parts.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    parts.bar = new QWidget(&sheet);
    parts.barColumn = stackedColumn(parts.bar, barSpacing);
    parts.barColumn->setContentsMargins(barPaddingX, barPaddingY, barPaddingX, barPaddingY);

    QVBoxLayout* layout = stackedColumn(&sheet, 0);
    // The stretch gives the scroll view all the height the bar doesn't need.
    layout->addWidget(parts.scroll, 1);
    layout->addWidget(parts.bar);
    return parts;
}

Transition::Animation showingSpring()
{
    return Transition::spring(showingSpringResponse, showingSpringDamping);
}

} // namespace vosk::SheetFrame
