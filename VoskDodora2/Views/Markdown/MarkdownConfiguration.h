#pragma once

#include <QString>

// What the build says about the markdown text of chats.
namespace vosk::MarkdownConfiguration {

// The host of the maker's account web pages, lower case; taps on links to
// it are counted. Empty: none are counted.
QString accountWebHost();

} // namespace vosk::MarkdownConfiguration
