#pragma once

#include "Git/LibGit2Repository.h"

#include <QByteArray>
#include <QString>

#include <git2.h>

#include <utility>
#include <vector>

namespace gittesting {

// Points libgit2's system, XDG and global configuration at an empty folder
// while it lives, so that no identity is configured outside the repository.
class OutsideConfigurationHidden {
public:
    explicit OutsideConfigurationHidden(const QString& emptyFolder)
    {
        duzudevi::LibGit2Repository::startLibGit2();
        for (const int level : {GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_GLOBAL}) {
            git_buf path = GIT_BUF_INIT;
            git_libgit2_opts(GIT_OPT_GET_SEARCH_PATH, level, &path);
            m_saved.emplace_back(level, QByteArray(path.ptr, qsizetype(path.size)));
            git_buf_dispose(&path);
            git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, emptyFolder.toUtf8().constData());
        }
    }
    ~OutsideConfigurationHidden()
    {
        for (const auto& [level, path] : m_saved)
            git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, path.constData());
    }
    OutsideConfigurationHidden(const OutsideConfigurationHidden&) = delete;
    OutsideConfigurationHidden& operator=(const OutsideConfigurationHidden&) = delete;

private:
    std::vector<std::pair<int, QByteArray>> m_saved;
};

} // namespace gittesting
