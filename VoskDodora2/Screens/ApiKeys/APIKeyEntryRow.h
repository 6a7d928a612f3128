#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vosk {

// One key an app still needs: its title and description, a field that
// hides what is typed, and Save. The value goes only to the save it was
// given; the field is emptied once saved, and a failure's sentence shows
// under it. Main thread.
class APIKeyEntryRow final : public QWidget {
    Q_OBJECT

public:
    // Stores the value; none on success, else the sentence to show.
    using Save = std::function<QCoro::Task<std::optional<QString>>(QString value)>;

    APIKeyEntryRow(const QString& title, const std::optional<QString>& description, Save save,
                   QWidget* parent = nullptr);

    QLineEdit* valueField() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* failureLabel() const { return m_failure; }
    bool isSaving() const { return m_isSaving; }

private:
    void startSaving();
    static QCoro::Task<> saveValue(QPointer<APIKeyEntryRow> row, QString value);
    void finishSaving(const std::optional<QString>& failure);
    void updateSaveButton();

    Save m_saveValue;
    QLineEdit* m_field = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_failure = nullptr;
    bool m_isSaving = false;
};

} // namespace vosk
