#pragma once

#include "Core/FolderAdditions/FolderAddition.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace vosk {

// The four ways of adding to a folder, as entries of a screen's menu.
class FolderAdditionMenuItems {
public:
    struct Item {
        QString title;
        QString symbol;
        FolderAddition selects;
    };

    explicit FolderAdditionMenuItems(std::function<void(FolderAddition)> onSelect);

    static const QList<Item>& items();

    // Adds the entries in order as one section of their own, without a
    // header: a separator sets them apart from entries already there.
    QList<QAction*> addTo(QMenu& menu) const;

private:
    std::function<void(FolderAddition)> m_onSelect;
};

} // namespace vosk
