#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace vosk {

class FileEntrySymbol;
class MiddleElidedLabel;

// One entry of a files list: its symbol (tinted for a folder), its name in
// monospace and, when there is one, a second line beneath. The texts stay
// separate elements for assistive technology.
class FileEntryRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int insetY = 8;
    static constexpr int symbolFrame = 28;
    static constexpr int lineSpacing = 4;
    static constexpr int minimumGap = 8;

    FileEntrySymbol* symbol() const { return m_symbol; }
    MiddleElidedLabel* nameLabel() const { return m_name; }
    // The second line; none when the entry has nothing to say there.
    QLabel* detailLabel() const { return m_detail; }

protected:
    // elideDetail: whether a long second line gives up its middle.
    FileEntryRow(const QString& name, bool isDirectory, const std::optional<QString>& detail, bool elideDetail,
                 QWidget* parent);

private:
    FileEntrySymbol* m_symbol;
    MiddleElidedLabel* m_name;
    QLabel* m_detail = nullptr;
};

} // namespace vosk
