#pragma once

#include "Core/RunConfiguration/RepoType.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

class SettingsRow;
class SettingsSection;

// The page that sets a repository's type: one row per type, the stored one
// checked. A tap sets that type, or clears it on the checked row; the page
// reads the store again each time it comes on screen and after each save.
// With onSelect (shown for a run) it hears each type set. Main thread.
class RepoTypeView final : public QWidget {
    Q_OBJECT

public:
    using OnSelect = std::function<void(RepoType type)>;

    static inline const QString footer =
        QStringLiteral("Gives the agent the tools for this kind of repository, and lets you run it.");

    RepoTypeView(QString projectFolder, QString repositoryKey, OnSelect onSelect = {}, QWidget* parent = nullptr);

    const std::optional<RepoType>& current() const { return m_current; }
    // The rows in the order iOS App, Web App, Game.
    const QList<SettingsRow*>& rows() const { return m_rows; }
    SettingsSection* section() const { return m_section; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(RepoType type);
    void readCurrent();

    QString m_projectFolder;
    QString m_repositoryKey;
    OnSelect m_onSelect;
    std::optional<RepoType> m_current;
    SettingsSection* m_section;
    QList<SettingsRow*> m_rows;
};

} // namespace vosk
