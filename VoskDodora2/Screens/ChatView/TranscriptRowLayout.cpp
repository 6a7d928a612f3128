#include "Screens/ChatView/TranscriptRowLayout.h"

#include <algorithm>

namespace vosk {

namespace {

// A pass asks at a handful of widths; a resized window brings new ones.
constexpr std::size_t keptWidths = 4;

} // namespace

TranscriptRowLayout::TranscriptRowLayout(QWidget* parent)
    : QVBoxLayout(parent)
{
}

const TranscriptRowLayout::Heights& TranscriptRowLayout::heightsAt(int width) const
{
    const auto found = std::find_if(m_heights.begin(), m_heights.end(),
                                    [width](const Heights& heights) { return heights.width == width; });
    if (found != m_heights.end())
        return *found;
    if (m_heights.size() >= keptWidths)
        m_heights.erase(m_heights.begin());
    // The box layout's minimum asks for the height again (through this
    // class) and reads what that left behind: the height is kept first.
    m_heights.push_back(Heights{width, QVBoxLayout::heightForWidth(width), 0});
    const int minimum = QVBoxLayout::minimumHeightForWidth(width);
    Heights& heights = m_heights.back();
    heights.minimum = minimum;
    return heights;
}

int TranscriptRowLayout::heightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return -1;
    return heightsAt(width).height;
}

int TranscriptRowLayout::minimumHeightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return -1;
    return heightsAt(width).minimum;
}

void TranscriptRowLayout::invalidate()
{
    m_heights.clear();
    QVBoxLayout::invalidate();
}

} // namespace vosk
