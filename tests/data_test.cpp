// The committed picture data: sizes, the properties the effects rely on, and the resource table that
// carries the files into the program.
#include "data/resource_ids.h"
#include "platform/hosted/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/kit/kit.h"

namespace {

// Little-endian: the low byte comes first and the second byte is shifted into the high half.
unsigned Read16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// Two little-endian halves, the low half at `at` and the high half at at + 2.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Read16(b, at) | static_cast<std::uint32_t>(Read16(b, at + 2)) << 16;
}

TEST(Data, FilesHaveTheSizesTheirLoadersCopy) {
    const struct {
        const char* name;
        std::size_t size;
    } cases[] = {
        {"relief_a.bin", 76800},  // 320 x 240 heights
        {"relief_b.bin", 76800},
        {"logo.bin", 22400},  // 320 x 70
        {"font.bin", 16872},  // 37 glyphs x 19 rows x 24 bytes
    };
    // Each file must have exactly the size its loader copies.
    for (const auto& c : cases) EXPECT_EQ(kit::DataFile(c.name).size(), c.size) << c.name;
}

TEST(Data, ResourceTableCarriesEveryFileUnderItsNumber) {
    const struct {
        int id;
        const char* type;
        const char* name;
    } cases[] = {
        {IDI_QUENDRALIS, "ICON", "icon.ico"},     {IDR_RELIEF_A, "Binary", "relief_a.bin"},
        {IDR_RELIEF_B, "Binary", "relief_b.bin"}, {IDR_LOGO, "Binary", "logo.bin"},
        {IDR_FONT, "Binary", "font.bin"},
    };
    // The whole table is searched for an entry whose id and type both match, and the last match is
    // kept.
    for (const auto& c : cases) {
        const auto file = kit::DataFile(c.name);
        const qres::Resource* found = nullptr;
        for (std::size_t i = 0; i < qres::tableSize; ++i)
            if (qres::table[i].id == c.id && std::strcmp(qres::table[i].type, c.type) == 0) found = &qres::table[i];
        ASSERT_NE(found, nullptr) << c.id;
        // Size and bytes must both equal the committed file.
        ASSERT_EQ(found->size, file.size()) << c.id;
        EXPECT_TRUE(std::equal(file.begin(), file.end(), found->data)) << c.id;
    }
}

TEST(Data, BuiltInModuleIsTheCommittedOneByteForByte) {
    // A build with no module of its own reports size 0 and has nothing to compare.
    if (qres::fallbackModuleSize == 0) GTEST_SKIP() << "this build carries no module of its own";
    const auto file = kit::DataFile("quendralis.xm");
    ASSERT_EQ(qres::fallbackModuleSize, file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), qres::fallbackModule));
}

TEST(Data, ReliefsAreClearlyDifferentSmoothHeightFields) {
    const auto a = kit::DataFile("relief_a.bin");
    const auto b = kit::DataFile("relief_b.bin");
    ASSERT_EQ(a.size(), 76800u);
    ASSERT_EQ(b.size(), 76800u);
    long difference = 0;
    // The bytes are promoted to int before subtracting, so a[i] - b[i] can go negative and abs
    // gives the true distance.
    for (std::size_t i = 0; i < a.size(); ++i) difference += std::abs(a[i] - b[i]);
    // The average difference per pixel must be above 40 levels.
    EXPECT_GT(difference / 76800, 40);

    for (const auto* relief : {&a, &b}) {
        const auto& h = *relief;
        const auto [low, high] = std::minmax_element(h.begin(), h.end());
        // Each relief must span more than 150 height levels.
        EXPECT_GT(*high - *low, 150);
        // No speckle: almost every pixel lies close to the mean of its four neighbours.
        int rough = 0;
        // Border pixels are skipped so that all four neighbours lie inside the 320 x 240 field.
        for (int y = 1; y < 239; ++y)
            for (int x = 1; x < 319; ++x) {
                const int i = y * 320 + x;
                const int around = h[i - 1] + h[i + 1] + h[i - 320] + h[i + 320];
                // 4 * h minus the sum of the four neighbours above 96 means the pixel is more than
                // 24 levels from their mean; fewer than 100 of the 75684 interior pixels may be
                // that rough.
                if (std::abs(4 * h[i] - around) > 4 * 24) ++rough;
            }
        EXPECT_LT(rough, 100);
    }
}

TEST(Data, LogoLettersSpanNearlyTheFullWidthOnABackgroundOfZero) {
    const auto logo = kit::DataFile("logo.bin");
    ASSERT_EQ(logo.size(), 22400u);
    // The bounds start past the opposite edges, so the first non-zero pixel sets all four.
    int left = 320, right = -1, top = 70, bottom = -1, zeros = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 320; ++x) {
            if (logo[y * 320 + x] == 0) {
                ++zeros;
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // The lettering must reach within 3 pixels of the left edge and the right edge.
    EXPECT_LE(left, 3);
    EXPECT_GE(right, 316);
    // A frame of background all round the lettering, and open space between and inside the letters.
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, 69);
    // More than 30% of the 22400 bytes, which is 6720, must be background.
    EXPECT_GT(zeros, 22400 * 3 / 10);
    // At least one pixel reaches full brightness, 255.
    EXPECT_EQ(*std::max_element(logo.begin(), logo.end()), 255);
}

TEST(Data, EveryGlyphIsSolidWithSoftEdgesAndKeepsItsSpacing) {
    const auto font = kit::DataFile("font.bin");
    ASSERT_EQ(font.size(), 16872u);
    for (int g = 0; g < 37; ++g) {
        // Each glyph is 19 rows of 24 bytes, 456 bytes in all, packed one after another.
        const std::uint8_t* cell = &font[g * 456];
        int ink = 0, soft = 0, full = 0;
        for (int r = 0; r < 19; ++r) {
            // The first and last columns stay empty, so neighbouring glyphs never touch.
            EXPECT_EQ(cell[r * 24], 0) << "glyph " << g << " row " << r;
            EXPECT_EQ(cell[r * 24 + 23], 0) << "glyph " << g << " row " << r;
            for (int c = 0; c < 24; ++c) {
                const int v = cell[r * 24 + c];
                ink += v != 0;
                soft += v != 0 && v != 255;
                full += v == 255;
            }
        }
        // More than 50 pixels at 255 and more than 20 in between 0 and 255 for the edges, with ink
        // on fewer than 410 of the 456 pixels.
        EXPECT_GT(full, 50) << "glyph " << g;
        EXPECT_GT(soft, 20) << "glyph " << g;
        EXPECT_LT(ink, 456 * 9 / 10) << "glyph " << g;
    }
}

TEST(Data, IconIsAWindowsIconWith32BitImagesAndMasks) {
    const auto ico = kit::DataFile("icon.ico");
    ASSERT_GE(ico.size(), 6u);
    // The icon header is reserved 0, type 1, then the image count.
    EXPECT_EQ(Read16(ico, 0), 0u);
    EXPECT_EQ(Read16(ico, 2), 1u);  // icon, not cursor
    const unsigned count = Read16(ico, 4);
    ASSERT_GE(count, 2u);
    // A 6-byte header is followed by one 16-byte directory entry per image.
    ASSERT_GE(ico.size(), 6 + 16 * count);
    std::vector<int> sizes;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        // A stored width of 0 means 256.
        const int size = ico[entry] ? ico[entry] : 256;
        // Height equals width, so each image is square.
        EXPECT_EQ(ico[entry + 1], ico[entry]);
        // One colour plane and 32 bits per pixel.
        EXPECT_EQ(Read16(ico, entry + 4), 1u);
        EXPECT_EQ(Read16(ico, entry + 6), 32u);
        const std::uint32_t bytes = Read32(ico, entry + 8), offset = Read32(ico, entry + 12);
        // The image data must lie wholly inside the file.
        ASSERT_LE(static_cast<std::size_t>(offset) + bytes, ico.size());
        // BITMAPINFOHEADER with the colour rows and the AND mask stacked: twice the height.
        EXPECT_EQ(Read32(ico, offset), 40u);
        EXPECT_EQ(Read32(ico, offset + 4), static_cast<std::uint32_t>(size));
        EXPECT_EQ(Read32(ico, offset + 8), static_cast<std::uint32_t>(2 * size));
        EXPECT_EQ(Read16(ico, offset + 12), 1u);
        EXPECT_EQ(Read16(ico, offset + 14), 32u);
        // Each 1-bit mask row is padded to whole 4-byte words: 16 or 32 pixels both give 4 bytes.
        const std::uint32_t maskRow = (size + 31) / 32 * 4;
        // For a 32-pixel image: 40 + 32 * 32 * 4 + 4 * 32 = 4264 bytes.
        EXPECT_EQ(bytes, 40 + size * size * 4 + maskRow * size);
        sizes.push_back(size);
    }
    // Both a 32-pixel and a 16-pixel image must be present.
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16), sizes.end());
}

}  // namespace
