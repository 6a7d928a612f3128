/*
 * A waiting page built from a spinner and a text label, stacked in one column that is laid out
 * once in the constructor.
 */
#include "Screens/FileDetail/FilesWaitingView.h"

#include "Screens/FileDetail/FileEntryLines.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

FilesWaitingView::FilesWaitingView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(FileEntryLines::plain(text, TextStyles::monospacedFont(TextStyle::Subheadline),
                                   FileEntryLines::Tone::secondary, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    // Equal stretches above and below share the spare height, so the pair stays in the middle at
    // any size.
    layout->addStretch(1);
    layout->addWidget(new SmallProgressIndicator(this), 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

} // namespace vosk
