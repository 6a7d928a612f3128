#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

namespace vosk {

class MiddleElidedLabel;

// A branch's name after the branch symbol, one secondary line in the given
// font, cut in the middle when short of room.
class BranchLabel final : public QWidget {
    Q_OBJECT

public:
    BranchLabel(const QString& branch, const QFont& font, QWidget* parent = nullptr);

    QString branch() const;
    // Shows another branch; with none the label hides itself.
    void setBranch(const std::optional<QString>& branch);
    MiddleElidedLabel* textLabel() const { return m_text; }

private:
    MiddleElidedLabel* m_text;
};

} // namespace vosk
