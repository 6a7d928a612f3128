#pragma once

#include <QDialog>

class QLabel;

namespace vosk {

class VoskToolbarIconButton;

// A page-sized, window-modal sheet with its title and Close, in the place of
// a sheet whose content this application does not show yet, or that has
// nothing to show (a lone chat's project settings).
class EmptyWorkspaceSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int pageWidth = 560;
    static constexpr int pageHeight = 640;

    EmptyWorkspaceSheet(const QString& title, QWidget* window);

    QLabel* titleLabel() const { return m_title; }
    VoskToolbarIconButton* closeButton() const { return m_close; }

private:
    QLabel* m_title = nullptr;
    VoskToolbarIconButton* m_close = nullptr;
};

} // namespace vosk
