/*
 * Offers the repository types as clickable rows and keeps the checkmark in step with the stored
 * choice. A click goes through choose, which saves by way of RepoTypeChoice and then has
 * readCurrent load m_current afresh and mark the rows from it, so the store and not the click
 * decides what is shown.
 */
#include "Screens/ProjectSettings/RepoTypeView.h"

#include "Core/ProjectSettings/RepoTypeChoice.h"
#include "Core/RunConfiguration/RepoTypeTitle.h"
#include "Screens/ProjectSettings/SettingsList.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Views/Controls/NavigationItem.h"

#include <QShowEvent>

namespace vosk {

RepoTypeView::RepoTypeView(QString projectFolder, QString repositoryKey, OnSelect onSelect, QWidget* parent)
    : QWidget(parent)
    , m_projectFolder(std::move(projectFolder))
    , m_repositoryKey(std::move(repositoryKey))
    , m_onSelect(std::move(onSelect))
    , m_section(new SettingsSection({}, footer))
{
    QList<QWidget*> rows;
    // m_rows is filled in the order of allRepoTypes; readCurrent pairs rows with types by index
    // and depends on it.
    for (const RepoType type : allRepoTypes) {
        auto* row = new SettingsRow(repoTypeTitle(type));
        connect(row, &QAbstractButton::clicked, this, [this, type] { choose(type); });
        m_rows.append(row);
        rows.append(row);
    }
    m_section->setRows(rows);
    SettingsList::holding(this)->setSections({m_section});
    NavigationItem::of(this)->setTitle(tr("Repo Type"));
    readCurrent();
}

void RepoTypeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored, and do not read the store again.
    if (!event->spontaneous())
        readCurrent();
}

void RepoTypeView::choose(RepoType type)
{
    const RepoTypeChoice::Source source = m_onSelect ? RepoTypeChoice::Source::run : RepoTypeChoice::Source::projectDetails;
    const RepoTypeChoice::Outcome outcome =
        RepoTypeChoice::choose(type, m_current, m_projectFolder, m_repositoryKey, source);
    readCurrent();
    // A cleared type leaves outcome.set empty and is not announced. The callback runs last, once
    // the rows are up to date.
    if (outcome.set && m_onSelect)
        m_onSelect(*outcome.set);
}

void RepoTypeView::readCurrent()
{
    m_current = RepoTypeChoice::stored(m_projectFolder, m_repositoryKey);
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        // With nothing stored m_current is empty and equals no type, so no row is checked.
        const bool isCurrent = m_current == allRepoTypes[size_t(index)];
        m_rows[index]->setMark(isCurrent ? SettingsRow::Mark::checkmark : SettingsRow::Mark::none);
        m_rows[index]->setAccessibleDescription(isCurrent ? tr("Selected") : QString());
    }
}

} // namespace vosk
