#pragma once

#include "Foundation/EnumStrings.h"
#include "Json/Json.h"

#include <QString>
#include <array>
#include <optional>

namespace duzudevi {

// The tools of the agent library, by the name the model calls them. The
// app's own tools and integrations' tools are no case: their calls carry
// names that match none.
enum class ToolType {
    readFile,
    modifyFile,
    createFile,
    deleteFile,
    moveFile,
    searchFiles,
    listFiles,
    webFetch,
    downloadFile,
    gitInit,
    gitStatus,
    gitDiff,
    gitLog,
    gitShow,
    gitCommit,
    gitBranch,
    gitRestore,
    gitMerge,
    gitRemote,
    gitFetch,
    gitPull,
    gitPush,
    githubPR,
    githubChecks,
    githubRepo,
    askUser,
    compactContext,
};

template<>
struct EnumStrings<ToolType> {
    static constexpr std::array values{
        std::pair{ToolType::readFile, std::string_view("read_file")},
        std::pair{ToolType::modifyFile, std::string_view("modify_file")},
        std::pair{ToolType::createFile, std::string_view("create_file")},
        std::pair{ToolType::deleteFile, std::string_view("delete_file")},
        std::pair{ToolType::moveFile, std::string_view("move_file")},
        std::pair{ToolType::searchFiles, std::string_view("search_files")},
        std::pair{ToolType::listFiles, std::string_view("list_files")},
        std::pair{ToolType::webFetch, std::string_view("web_fetch")},
        std::pair{ToolType::downloadFile, std::string_view("download_file")},
        std::pair{ToolType::gitInit, std::string_view("git_init")},
        std::pair{ToolType::gitStatus, std::string_view("git_status")},
        std::pair{ToolType::gitDiff, std::string_view("git_diff")},
        std::pair{ToolType::gitLog, std::string_view("git_log")},
        std::pair{ToolType::gitShow, std::string_view("git_show")},
        std::pair{ToolType::gitCommit, std::string_view("git_commit")},
        std::pair{ToolType::gitBranch, std::string_view("git_branch")},
        std::pair{ToolType::gitRestore, std::string_view("git_restore")},
        std::pair{ToolType::gitMerge, std::string_view("git_merge")},
        std::pair{ToolType::gitRemote, std::string_view("git_remote")},
        std::pair{ToolType::gitFetch, std::string_view("git_fetch")},
        std::pair{ToolType::gitPull, std::string_view("git_pull")},
        std::pair{ToolType::gitPush, std::string_view("git_push")},
        std::pair{ToolType::githubPR, std::string_view("github_pr")},
        std::pair{ToolType::githubChecks, std::string_view("github_checks")},
        std::pair{ToolType::githubRepo, std::string_view("github_repo")},
        std::pair{ToolType::askUser, std::string_view("ask_user")},
        std::pair{ToolType::compactContext, std::string_view("compact_context")},
    };
};

// Every tool, in the order in which the model's tool list shows them.
const std::array<ToolType, 27>& allToolTypes();

// The wire name, such as "read_file".
QString toolWireName(ToolType tool);
// The tool with exactly this wire name (case-sensitive), if any.
std::optional<ToolType> toolTypeNamed(const QString& wireName);
// The one-line description the model reads.
QString toolDescription(ToolType tool);
// Whether a call with these parameters can only run in a chat that belongs
// to a project. The parameters are the call's argument object.
bool toolNeedsProject(ToolType tool, const Json& parameters);

} // namespace duzudevi
