#pragma once

// The margins and spacings that the integration sheet's pages share.
namespace vosk::IntegrationPageMetrics {

constexpr int pageMargin = 20;
constexpr int sectionSpacing = 20;
constexpr int rowInsetX = 16;
constexpr int rowInsetY = 8;

} // namespace vosk::IntegrationPageMetrics
