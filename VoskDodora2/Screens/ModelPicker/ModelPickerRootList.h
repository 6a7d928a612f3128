#pragma once

#include "Screens/ModelPicker/ModelPickerHeading.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vosk {

// The model picker's first level: one row per heading, the heading that
// holds the chat's model showing that model's name.
class ModelPickerRootList final : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        ModelPickerHeading heading;
        std::optional<QString> subtitle;

        bool operator==(const Entry&) const = default;
    };

    static constexpr int sideMargin = 18;
    static constexpr int verticalMargin = 6;

    explicit ModelPickerRootList(QWidget* parent = nullptr);

    // Builds the rows anew when the entries differ from the shown ones.
    void setEntries(std::vector<Entry> entries);
    const std::vector<Entry>& entries() const { return m_entries; }

    // The list's height at that width.
    int measuredHeight(int width) const;

signals:
    void headingChosen(ModelPickerHeading heading);

private:
    std::vector<Entry> m_entries;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace vosk
