#pragma once

#include "ScreenHarness/WidgetDriving.h"

#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Views/Controls/AnchoredPopover.h"
#include "Screens/ModelPicker/ModelMenuButton.h"
#include "Screens/ModelPicker/ModelPickerHeadingRow.h"
#include "Screens/ModelPicker/ModelPickerMenu.h"
#include "Screens/ModelPicker/ModelPickerPage.h"
#include "Screens/ModelPicker/ModelPickerPanel.h"
#include "Screens/ModelPicker/ModelPickerRootList.h"
#include "Screens/ModelPicker/ModelPickerTransitionLayer.h"

#include <QLabel>
#include <QStringList>
#include <QToolButton>

// Opening a chat's model menu and going through its pages the way a person
// does, and reading the labels a person sees.
namespace vosk::screens {

// The texts of the widget's labels a person sees, in order.
inline QStringList shownLabelTexts(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        if (label->isVisible())
            texts.append(label->text());
    }
    return texts;
}

// The model menu's panel stands still: no page slides in or out.
inline bool modelPanelIsSettled(ModelPickerPanel* panel)
{
    for (auto* layer : panel->findChildren<ModelPickerTransitionLayer*>()) {
        if (layer->isVisible())
            return false;
    }
    return panel->page() ? panel->currentPage() && panel->currentPage()->isVisible()
                         : panel->rootList() && panel->rootList()->isVisible();
}

// The chat's model menu opened, once its panel stands still; none (and a failed test) when it does not open.
inline ModelPickerPanel* openModelMenu(ChatScreen* screen)
{
    ModelPickerMenu* picker = screen->inputBar()->modelPickerMenu();
    if (!activate(picker)) {
        ADD_FAILURE() << "the window did not become active";
        return nullptr;
    }
    click(picker->menuButton());
    ModelPickerPanel* panel = nullptr;
    if (!waitUntil([&] {
            panel = picker->popover() ? qobject_cast<ModelPickerPanel*>(picker->popover()->content()) : nullptr;
            return picker->showsPanel() && panel && modelPanelIsSettled(panel);
        })) {
        ADD_FAILURE() << "the model menu opened no panel";
        return nullptr;
    }
    return panel;
}

// The heading's page of the open panel, reached through the headings as a
// person does; none (and a failed test) when it does not show.
inline ModelPickerPage* showModelMenuPage(ModelPickerPanel* panel, ModelPickerHeading heading)
{
    if (panel->page() == heading)
        return panel->currentPage();
    if (panel->page()) {
        click(panel->currentPage()->backButton());
        if (!waitUntil([&] { return !panel->page() && modelPanelIsSettled(panel); })) {
            ADD_FAILURE() << "Back did not return to the headings";
            return nullptr;
        }
    }
    for (auto* row : panel->rootList()->findChildren<ModelPickerHeadingRow*>()) {
        if (row->heading() == heading)
            click(row);
    }
    if (!waitUntil([&] { return panel->page() == heading && modelPanelIsSettled(panel); })) {
        ADD_FAILURE() << "the heading showed no page";
        return nullptr;
    }
    return panel->currentPage();
}

} // namespace vosk::screens
