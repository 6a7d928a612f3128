#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vosk {

// Asks for the name of a new file or folder: a "Name" field, "Cancel" and
// "Create", which stays disabled while the trimmed name is empty.
class FolderItemNamePrompt : public QDialog {
    Q_OBJECT
public:
    FolderItemNamePrompt(const QString& title, QWidget* parent);

    QString name() const;

signals:
    void nameChanged(const QString& name);

private:
    QLineEdit* m_name;
    QPushButton* m_create;
};

} // namespace vosk
