/*
 * Keeps the rows in step with the last entries given and turns a click on a row into headingChosen
 * with that row's heading. A changed list is rebuilt from nothing rather than patched.
 */
#include "Screens/ModelPicker/ModelPickerRootList.h"

#include "Screens/ModelPicker/ModelPickerDivider.h"
#include "Screens/ModelPicker/ModelPickerHeadingRow.h"

#include <QLayoutItem>
#include <QVBoxLayout>

namespace vosk {

ModelPickerRootList::ModelPickerRootList(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void ModelPickerRootList::setEntries(std::vector<Entry> entries)
{
    // The constructor's stretch alone makes a count of 1, so equal entries are skipped only once
    // rows exist.
    if (entries == m_entries && m_layout->count() > 1)
        return;
    m_entries = std::move(entries);
    // A row may be in the middle of handling its own click: it goes later.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so the widget is hidden now and freed
        // from the event loop.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    bool first = true;
    for (const Entry& entry : m_entries) {
        // Shown at once, so that the list measures them straight away.
        if (!first) {
            auto* divider = new ModelPickerDivider(0, this);
            m_layout->addWidget(divider);
            divider->show();
        }
        first = false;
        auto* row = new ModelPickerHeadingRow(entry.heading, entry.subtitle, this);
        // The heading is captured by value, since a later call replaces the entries that `entry`
        // refers to.
        connect(row, &QAbstractButton::clicked, this, [this, heading = entry.heading] { emit headingChosen(heading); });
        m_layout->addWidget(row);
        row->show();
    }
    m_layout->addStretch(1);
}

int ModelPickerRootList::measuredHeight(int width) const
{
    return m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(width) : m_layout->totalSizeHint().height();
}

} // namespace vosk
