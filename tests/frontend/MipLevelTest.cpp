// Mipmap levels made on the CPU: each pixel the rounded average of the block it covers, odd edges
// averaged with themselves, down to one pixel.
#include <vector>

#include <gtest/gtest.h>

#include "frontend/MipLevel.h"

namespace frontend {
namespace {

TEST(MipLevel, AveragesEachBlockChannelByChannel) {
    // 4 x 2 pixels of two channels: two blocks.
    const std::vector<std::uint8_t> image = {0, 255, 10, 255, 100, 0, 200, 1,  //
                                             0, 255, 30, 255, 100, 0, 201, 1};
    const std::vector<std::uint8_t> half = NextMipLevel(image, 4, 2, 2);
    EXPECT_EQ(half, (std::vector<std::uint8_t>{10, 255, 150, 1}));
}

TEST(MipLevel, OddEdgesAndTheLastLevels) {
    // 3 x 3, one channel: the last column and row pair with themselves.
    const std::vector<std::uint8_t> image = {0,   4,   8,   //
                                             4,   8,   12,  //
                                             100, 100, 40};
    const std::vector<std::uint8_t> half = NextMipLevel(image, 3, 3, 1);
    ASSERT_EQ(half.size(), 4u);
    EXPECT_EQ(half[0], 4);    // 0 4 4 8
    EXPECT_EQ(half[1], 10);   // 8 8 12 12
    EXPECT_EQ(half[2], 100);  // the bottom row with itself
    EXPECT_EQ(half[3], 40);   // the corner alone
    // A row of pixels halves along its length only, down to one pixel.
    const std::vector<std::uint8_t> row = {0, 0, 0, 255, 20, 40, 60, 80};
    const std::vector<std::uint8_t> two = NextMipLevel(row, 4, 1, 2);
    EXPECT_EQ(two, (std::vector<std::uint8_t>{0, 128, 40, 60}));
    EXPECT_EQ(NextMipLevel(two, 2, 1, 2), (std::vector<std::uint8_t>{20, 94}));
}

}  // namespace
}  // namespace frontend
