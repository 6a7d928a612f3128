/*
 * Stacks section widgets in a vertically scrolling column, where setSections swaps and reorders
 * them without destroying any.
 */
#include "Screens/ProjectSettings/SettingsList.h"

#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int listMarginX = 20;
constexpr int listMarginY = 20;
constexpr int listSectionSpacing = 24;

} // namespace

SettingsList::SettingsList(QWidget* parent)
    : QScrollArea(parent)
{
    auto* content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(listMarginX, listMarginY, listMarginX, listMarginY);
    m_layout->setSpacing(listSectionSpacing);
    // The stretch stays behind the sections, which are inserted from index 0, and takes up the
    // spare height below them.
    m_layout->addStretch(1);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
}

SettingsList* SettingsList::holding(QWidget* page)
{
    auto* list = new SettingsList(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    return list;
}

void SettingsList::adopt(QWidget* section)
{
    section->setParent(widget());
    // An explicit hide is needed: a child that was merely reparented would appear together with
    // its parent.
    section->hide();
}

void SettingsList::setSections(const QList<QWidget*>& sections)
{
    for (QWidget* old : std::as_const(m_sections)) {
        if (sections.contains(old))
            continue;
        m_layout->removeWidget(old);
        old->hide();
    }
    // Each section moves to its own slot in turn. Going from A, B, C to C, A first drops B, then
    // puts C at 0 and A at 1, with the stretch still last.
    for (qsizetype index = 0; index < sections.size(); ++index) {
        m_layout->removeWidget(sections[index]);
        m_layout->insertWidget(int(index), sections[index]);
        sections[index]->show();
    }
    m_sections = sections;
}

} // namespace vosk
