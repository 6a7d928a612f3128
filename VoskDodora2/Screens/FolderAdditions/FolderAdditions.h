#pragma once

#include "Core/FolderAdditions/FolderAddition.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class QDialog;
class QMessageBox;
class QWidget;

namespace vosk {

// Lets the person add to the folder a screen shows: the screen sets the
// addition from its menu, and this asks for what the addition needs (a name,
// files, photos) over the screen's window, does the file work, reports it and
// tells the screen through onAdded when the folder's contents changed.
// Failures show in the "Couldn’t Add" alert. With no folder nothing is added.
class FolderAdditions : public QObject {
    Q_OBJECT
public:
    // Attached to the screen: it owns this and parents the prompts and alerts.
    FolderAdditions(QWidget* screen, std::optional<QString> folder, std::function<void()> onAdded);

    std::optional<FolderAddition> addition() const { return m_addition; }
    // Shows the prompt, importer or picker of the addition; it goes back to
    // none when that closes.
    void setAddition(std::optional<FolderAddition> addition);
    void setFolder(std::optional<QString> folder) { m_folder = std::move(folder); }

    // The name prompt's text, emptied whenever a prompt opens.
    const QString& name() const { return m_name; }
    // The failure alert's text while it shows.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

signals:
    void additionChanged(std::optional<vosk::FolderAddition> addition);

private:
    void present(FolderAddition addition);
    void showNamePrompt(FolderAddition addition);
    void showFileImporter();
    void showPhotoPicker();
    void closed(FolderAddition shown);
    void dismissPresented();

    void create(FolderAddition addition);
    void copyPickedFiles(const QStringList& files);
    void copyPickedPhotos(const QStringList& photos);
    void reportAdded(FolderAddition addition, int count, int skipped = 0);
    void fail(FolderAddition addition, const std::exception& error);
    void showFailureAlert();

    QPointer<QWidget> m_screen;
    std::optional<QString> m_folder;
    std::function<void()> m_onAdded;
    std::optional<FolderAddition> m_addition;
    QString m_name;
    std::optional<QString> m_errorMessage;
    QPointer<QDialog> m_presented;
    QPointer<QMessageBox> m_failureAlert;
};

} // namespace vosk
