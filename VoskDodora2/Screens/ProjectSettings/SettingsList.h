#pragma once

#include <QList>
#include <QScrollArea>

class QVBoxLayout;

namespace vosk {

// The scrolling list of a settings page: its sections one under the other,
// inset from the page's edges, top aligned.
class SettingsList final : public QScrollArea {
    Q_OBJECT

public:
    explicit SettingsList(QWidget* parent = nullptr);

    // A list filling the page, made its only content.
    static SettingsList* holding(QWidget* page);

    QList<QWidget*> sections() const { return m_sections; }
    // Makes the section the list's, hidden until it is shown among the sections.
    void adopt(QWidget* section);
    // Shows these sections in this order; those shown before and not among
    // them are hidden, and stay the list's until their owner deletes them.
    void setSections(const QList<QWidget*>& sections);

private:
    QVBoxLayout* m_layout;
    QList<QWidget*> m_sections;
};

} // namespace vosk
