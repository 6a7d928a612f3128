#include "Json/TextBuffer.h"

#include <gtest/gtest.h>

using duzudevi::TextBuffer;

// Bytes written across many growths stay in order; an empty piece, even one
// without an address, adds nothing; a cleared buffer and one moved from hold
// nothing and take new bytes; a copy is its own.
TEST(TextBuffer, KeepsItsBytesAcrossGrowthClearsAndMoves)
{
    TextBuffer buffer;
    buffer += QByteArrayView();
    EXPECT_TRUE(buffer.isEmpty());
    QByteArray expected;
    for (int piece = 0; piece < 5000; ++piece) {
        const QByteArray bytes = QByteArray::number(piece) + ' ';
        buffer += QByteArrayView(bytes);
        expected += bytes;
    }
    buffer.append(3, '-');
    buffer += '!';
    expected += "---!";
    EXPECT_EQ(buffer.view(), expected);

    TextBuffer copy = buffer;
    copy += 'c';
    EXPECT_EQ(buffer.view(), expected);
    EXPECT_EQ(copy.view(), expected + 'c');

    buffer.clear();
    EXPECT_TRUE(buffer.isEmpty());
    buffer += QByteArrayView("again");
    EXPECT_EQ(buffer.view(), "again");

    TextBuffer moved = std::move(copy);
    EXPECT_TRUE(copy.isEmpty());
    copy += 'x';
    EXPECT_EQ(copy.view(), "x");
    EXPECT_EQ(moved.take(), expected + 'c');
    EXPECT_TRUE(moved.isEmpty());
}
