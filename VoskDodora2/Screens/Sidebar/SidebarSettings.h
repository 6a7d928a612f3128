#pragma once

#include <QObject>
#include <QString>

namespace vosk {

// The two choices of the home sidebar that every window shares: the list's
// width and which thread groups are collapsed. They are read from the user
// defaults each time, so what one window stores is what every other reads,
// and each object tells its window when any window (or anything else)
// writes them. A value that is missing or does not read gives the default.
class SidebarSettings : public QObject {
    Q_OBJECT

public:
    static inline const QString sidebarWidthKey = QStringLiteral("home.sidebarWidth");
    static inline const QString collapsedGroupKeysKey = QStringLiteral("home.collapsedThreadGroups");
    static constexpr double defaultSidebarWidth = 380;

    explicit SidebarSettings(QObject* parent = nullptr);

    // As stored; the limits of the column are applied where it is laid out,
    // so a narrow window never rewrites the person's choice.
    double sidebarWidth() const;
    void setSidebarWidth(double width);

    // The list's own text of collapsed group keys; empty when none is.
    QString collapsedGroupKeys() const;
    void setCollapsedGroupKeys(const QString& keys);

signals:
    void sidebarWidthChanged(double width);
    void collapsedGroupKeysChanged(const QString& keys);
};

} // namespace vosk
