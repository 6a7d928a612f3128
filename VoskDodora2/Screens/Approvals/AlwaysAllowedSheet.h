#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"

#include <QDialog>
#include <QList>

class QLabel;
class QScrollArea;

namespace vosk {

class AlwaysAllowedRow;
class InsetGroupedSection;
class NavigationStack;
class VoskToolbarIconButton;

// The standing grants that every chat outside a project uses without
// asking, modal in its window: one section of them in the order the grants
// file gives (network, folders, commands), each row removable from its
// context menu or with the Delete key, or an empty state when there are
// none. The list is read from the file when the sheet comes on screen,
// again on every "MacApprovals.didChange" from any window, and after each
// removal. Made anew for each showing. Main thread only.
class AlwaysAllowedSheet final : public QDialog {
    Q_OBJECT

public:
    explicit AlwaysAllowedSheet(QWidget* window);

    // What the sheet shows now; empty until it comes on screen.
    const QList<MacApprovals::Grant>& grants() const { return m_grants; }
    // Takes the grant, and every grant equal to it, out of the file.
    void remove(const MacApprovals::Grant& grant);

    NavigationStack* stack() const { return m_stack; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    QScrollArea* list() const { return m_list; }
    // Hidden, with the footer, while there are no grants.
    InsetGroupedSection* section() const { return m_section; }
    QLabel* footer() const { return m_footer; }
    QList<AlwaysAllowedRow*> rows() const;
    QWidget* emptyState() const { return m_emptyState; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void showGrants();

    QList<MacApprovals::Grant> m_grants;
    QWidget* m_page;
    QScrollArea* m_list;
    InsetGroupedSection* m_section;
    QLabel* m_footer;
    QWidget* m_emptyState;
    VoskToolbarIconButton* m_close;
    NavigationStack* m_stack;
};

} // namespace vosk
