/*
 * Builds a window-modal dialog with a heading and a close button above empty space; the button
 * rejects the dialog, the same result Escape gives.
 */
#include "Screens/Workspace/EmptyWorkspaceSheet.h"

#include "Views/Controls/AccessibleHeading.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

EmptyWorkspaceSheet::EmptyWorkspaceSheet(const QString& title, QWidget* window)
    : QDialog(window)
    , m_close(new VoskToolbarIconButton(QStringLiteral("Close"), QStringLiteral("xmark"), false, false, false, false,
                                        {}, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    resize(pageWidth, pageHeight);
    m_close->setAction([this] { reject(); });
    m_title = plainLabel(title, TextStyle::Headline, this, Qt::AlignCenter);
    markAsHeading(m_title);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 12, 12, 0);
    // The two stretches share what the button leaves of the row, so the title is centred in that
    // space.
    bar->addStretch(1);
    bar->addWidget(m_title);
    bar->addStretch(1);
    bar->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    // Takes up the remaining height, which keeps the bar at the top edge.
    layout->addStretch(1);
}

} // namespace vosk
