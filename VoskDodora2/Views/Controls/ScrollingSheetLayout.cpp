/*
 * Stacks a bar with the close control above a frameless scroll area that takes the rest of the
 * sheet.
 */
#include "Views/Controls/ScrollingSheetLayout.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

QScrollArea* layOutScrollingSheet(QWidget* sheet, QWidget* content, QWidget* close)
{
    auto* scroll = new QScrollArea(sheet);
    // Lets the content follow the viewport's width, which matters as there is no horizontal scroll
    // bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 12, 12, 0);
    bar->addStretch(1);
    bar->addWidget(close);
    // The sheet must not have a layout yet, as Qt refuses a second one.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);
    return scroll;
}

} // namespace vosk
