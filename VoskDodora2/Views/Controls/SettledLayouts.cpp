#include "Views/Controls/SettledLayouts.h"

#include <QLayout>
#include <QWidget>

namespace vosk {

void settleLayouts(QWidget* root)
{
    for (QObject* object : root->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !child->isHidden())
            settleLayouts(child);
    }
    // A layout that changed tells its widget's parent when it is redone.
    if (QLayout* layout = root->layout())
        layout->activate();
}

} // namespace vosk
