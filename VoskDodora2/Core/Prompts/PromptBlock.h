/*
 * Pairs an enumerator for a prompt text with the string that names it outside the code. The enum
 * gives callers a compile-checked key, and the EnumStrings specialization below supplies the
 * spelling used for file names. PromptBlocks.cpp uses the table in two ways: it walks the rows to
 * learn which blocks to load, and it turns a block into its name to build the path. The two lists
 * therefore have to be changed together.
 */
#pragma once

#include "Foundation/EnumStrings.h"

#include <array>

namespace vosk {

// The named texts the application's part of the system prompt is made of.
// The raw value is the resource name: the shipped file is that name with
// ".md", and a hosted prompt set keys its texts by the same name. The
// "Mac" names stay: they key the hosted sets, and their texts say what is
// true on this computer.
enum class PromptBlock {
    // No values are assigned, so numbering follows position, from general = 0 to
    // integrationsDeferred = 37. The map returned by builtInTexts() is ordered by these numbers,
    // so moving an enumerator changes the order in which that map is iterated, but not which file
    // a block is read from.
    general,
    aboutIOS,
    aboutMac,
    projects,
    // A separate block from projects, with its own row and its own text. Loading does not fall
    // back from one to the other: if "projects_mac" is missing, its text is empty even when
    // "projects" was found.
    projectsMac,
    shell,
    chatFileLinks,
    iosApp,
    iosAppMac,
    iosAppProjectTools,
    iosAppImageTools,
    iosAppNoProjectTools,
    iosAppTemplate,
    iosAppSkills,
    website,
    websiteMac,
    game,
    gameMac,
    gameEmpty,
    game2D,
    game3D,
    gameTemplate,
    gameOther,
    gameSkills2D,
    gameSkills3D,
    roadmapApp,
    roadmapGame,
    roadmapAppAndGame,
    roadmapGlyphs,
    roadmapMockups,
    roadmapOff,
    websitePreview,
    websitePreviewMac,
    websiteApiKeys,
    websiteApiKeysMac,
    browsing,
    integrations,
    integrationsDeferred,
};

} // namespace vosk

// Has to be visible before EnumStrings is first used with PromptBlock, which is why it sits beside
// the enum.
template<>
struct duzudevi::EnumStrings<vosk::PromptBlock> {
    using B = vosk::PromptBlock;
    // The array's length is deduced from the rows, so the compiler does not notice an enumerator
    // without one. Such a block would not be visited by readAll(), and builtInText() would return
    // an empty string for it with no log entry. The names follow no mechanical rule (aboutIOS is
    // "about_ios", game2D is "game_2d"), so a new row needs its spelling written out.
    static constexpr std::array values{
        std::pair{B::general, std::string_view("general")},
        std::pair{B::aboutIOS, std::string_view("about_ios")},
        std::pair{B::aboutMac, std::string_view("about_mac")},
        std::pair{B::projects, std::string_view("projects")},
        std::pair{B::projectsMac, std::string_view("projects_mac")},
        std::pair{B::shell, std::string_view("shell")},
        std::pair{B::chatFileLinks, std::string_view("chat_file_links")},
        std::pair{B::iosApp, std::string_view("ios_app")},
        std::pair{B::iosAppMac, std::string_view("ios_app_mac")},
        std::pair{B::iosAppProjectTools, std::string_view("ios_app_project_tools")},
        std::pair{B::iosAppImageTools, std::string_view("ios_app_image_tools")},
        std::pair{B::iosAppNoProjectTools, std::string_view("ios_app_no_project_tools")},
        std::pair{B::iosAppTemplate, std::string_view("ios_app_template")},
        std::pair{B::iosAppSkills, std::string_view("ios_app_skills")},
        std::pair{B::website, std::string_view("website")},
        std::pair{B::websiteMac, std::string_view("website_mac")},
        std::pair{B::game, std::string_view("game")},
        std::pair{B::gameMac, std::string_view("game_mac")},
        std::pair{B::gameEmpty, std::string_view("game_empty")},
        std::pair{B::game2D, std::string_view("game_2d")},
        std::pair{B::game3D, std::string_view("game_3d")},
        std::pair{B::gameTemplate, std::string_view("game_template")},
        std::pair{B::gameOther, std::string_view("game_other")},
        std::pair{B::gameSkills2D, std::string_view("game_skills_2d")},
        std::pair{B::gameSkills3D, std::string_view("game_skills_3d")},
        std::pair{B::roadmapApp, std::string_view("roadmap_app")},
        std::pair{B::roadmapGame, std::string_view("roadmap_game")},
        std::pair{B::roadmapAppAndGame, std::string_view("roadmap_app_and_game")},
        std::pair{B::roadmapGlyphs, std::string_view("roadmap_glyphs")},
        std::pair{B::roadmapMockups, std::string_view("roadmap_mockups")},
        std::pair{B::roadmapOff, std::string_view("roadmap_off")},
        std::pair{B::websitePreview, std::string_view("website_preview")},
        std::pair{B::websitePreviewMac, std::string_view("website_preview_mac")},
        std::pair{B::websiteApiKeys, std::string_view("website_api_keys")},
        std::pair{B::websiteApiKeysMac, std::string_view("website_api_keys_mac")},
        std::pair{B::browsing, std::string_view("browsing")},
        std::pair{B::integrations, std::string_view("integrations")},
        std::pair{B::integrationsDeferred, std::string_view("integrations_deferred")},
    };
};
