// The timeline picture: the cue list read back from --cues output, its ticks where the syncs fall,
// and each band lit exactly while the render table calls that row's effect.
#include "tools/docs/cue_timeline.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Pixels are stored row by row, so (x, y) sits at y * width + x; each factor is widened to size_t
// before the multiply, so the index is computed in size_t rather than int.
std::uint32_t At(const TimelinePicture& p, int x, int y) {
    return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)];
}

// The bands begin below the strip of cue ticks and one gap.
constexpr int bandsTop = timelineCueHeight + timelineGap;
// Row r starts r band-plus-gap steps below bandsTop; adding half a band height samples its middle
// row, clear of the gaps on either side.
int BandMiddle(int row) { return bandsTop + row * (timelineBandHeight + timelineGap) + timelineBandHeight / 2; }
// A band counts as lit only where its middle pixel has exactly that row's colour; any other colour
// reads as unlit.
bool BandLit(const TimelinePicture& p, int row, int x) { return At(p, x, BandMiddle(row)) == timelineBandColours[row]; }

TEST(CueTimeline, ReadsTheCueListsLines) {
    // The first field becomes timeMs and the last becomes value; two cues at the same 58000 ms are
    // both kept, so an equal time does not count as going back.
    std::istringstream in("19200 3 0 0\n58000 9 4 2\n58000 9 4 7\n");
    std::vector<TimelineCue> cues;
    std::string error;
    ASSERT_TRUE(ReadCues(in, cues, error)) << error;
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[0].timeMs, 19200.0);
    EXPECT_EQ(cues[0].value, 0u);
    EXPECT_EQ(cues[1].timeMs, 58000.0);
    EXPECT_EQ(cues[1].value, 2u);
    EXPECT_EQ(cues[2].value, 7u);
}

TEST(CueTimeline, RefusesALineThatIsNotACueAndNamesIt) {
    const char* const wrong[] = {"1 2 3", "x 0 0 0", "10 0 0 0 5", "-1 0 0 0", "10 0 0 256", "10 0 -1 0", ""};
    for (const char* line : wrong) {
        std::istringstream in(std::string("5 0 0 0\n") + line + "\n");
        std::vector<TimelineCue> cues;
        std::string error;
        EXPECT_FALSE(ReadCues(in, cues, error)) << "'" << line << "'";
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(CueTimeline, RefusesATimeThatGoesBack) {
    // The second cue at 200 ms comes before the first at 400 ms.
    std::istringstream in("400 0 0 0\n200 0 1 0\n");
    std::vector<TimelineCue> cues;
    std::string error;
    EXPECT_FALSE(ReadCues(in, cues, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(CueTimeline, AnEmptyListIsNoCues) {
    std::istringstream in("");
    // Starting with one stale cue shows that ReadCues empties the vector before filling it.
    std::vector<TimelineCue> cues{{1, 0}};
    std::string error;
    EXPECT_TRUE(ReadCues(in, cues, error));
    EXPECT_TRUE(cues.empty());
}

TEST(CueTimeline, OneColumnEveryTwoHundredMillisecondsAndEveryBandBelowTheTicks) {
    // At 200 ms a column, 2.1 s is 10.5 columns and gives 11, so a part column still gets one; the
    // height is the bands' top, seven band rows with their gaps, and seven rows for the axis.
    const TimelinePicture p = DrawCueTimeline({}, 2.1);
    EXPECT_EQ(p.width, 11);
    EXPECT_EQ(p.height, bandsTop + 7 * (timelineBandHeight + timelineGap) + 7);
    EXPECT_EQ(p.pixels.size(), 11u * static_cast<std::size_t>(p.height));
}

TEST(CueTimeline, AMarkerIsATallTickABeatAShortOne) {
    // 1000, 1400 and 1800 ms land in columns 5, 7 and 9: value 0 draws full height, value 2 the
    // lower half, value 5 the lower three quarters, and column 6 stays empty.
    const TimelinePicture p = DrawCueTimeline({{1000, 0}, {1400, 2}, {1800, 5}}, 2);
    for (int y = 0; y < timelineCueHeight; ++y) {
        EXPECT_EQ(At(p, 5, y), timelineMarker) << y;
        EXPECT_EQ(At(p, 7, y), y < timelineCueHeight / 2 ? timelineBackground : timelineBeat) << y;
        EXPECT_EQ(At(p, 9, y), y < timelineCueHeight / 4 ? timelineBackground : timelineOtherCue) << y;
        EXPECT_EQ(At(p, 6, y), timelineBackground) << y;
    }
}

TEST(CueTimeline, AMarkerOverABeatInTheSameColumnStaysVisible) {
    // 1000 ms and 1100 ms both fall in column 5, so the marker and the beat meet in its bottom
    // pixel, where the marker's colour must win.
    const TimelinePicture p = DrawCueTimeline({{1000, 0}, {1100, 2}}, 2);
    EXPECT_EQ(At(p, 5, timelineCueHeight - 1), timelineMarker);
}

TEST(CueTimeline, TheBandsFollowTheSceneCountOfTheRenderTable) {
    // Markers at 0.4, 0.8 and 1.2 s: counts 0 to 2 show the relief (row 0) and from 2 the sweep
    // (row 3); count 3 the field (row 1), the flash (row 4) and still the sweep.
    const TimelinePicture p = DrawCueTimeline({{400, 0}, {800, 0}, {1200, 0}}, 2);
    // One sampled pixel: the column, the band row, and whether it should be lit there.
    struct Case {
        int x, row;
        bool lit;
    };
    // The markers fall in columns 2, 4 and 6: row 0 ends after column 5, rows 1 and 4 start at
    // column 6, row 3 starts at column 4 and stays on, and rows 2, 5 and 6 stay dark.
    const Case cases[] = {{0, 0, true}, {5, 0, true},  {6, 0, false}, {0, 1, false}, {5, 1, false},
                          {6, 1, true}, {3, 3, false}, {4, 3, true},  {6, 3, true},  {5, 4, false},
                          {6, 4, true}, {9, 2, false}, {9, 5, false}, {9, 6, false}};
    for (const Case& c : cases) EXPECT_EQ(BandLit(p, c.row, c.x), c.lit) << "column " << c.x << ", row " << c.row;
}

TEST(CueTimeline, TheAxisHasATickEveryTenSecondsAndALongerOneEveryMinute) {
    // 70 s gives 350 columns; the axis line lies seven rows above the bottom, so the ticks hang
    // below it.
    const TimelinePicture p = DrawCueTimeline({}, 70);
    const int axis = p.height - 7;
    // The axis line itself runs along its row between ticks.
    EXPECT_EQ(At(p, 1, axis), timelineAxis);
    EXPECT_EQ(At(p, 0, p.height - 1), timelineAxis);  // 0 s
    // At 10 s (column 50) the tick reaches three rows below the axis line but stops short of the
    // bottom row.
    EXPECT_EQ(At(p, 50, axis + 3), timelineAxis);     // 10 s
    EXPECT_EQ(At(p, 50, p.height - 1), timelineBackground);
    // At 60 s (column 300) the tick runs down to the bottom row.
    EXPECT_EQ(At(p, 300, p.height - 1), timelineAxis);  // 60 s
    // Column 51 is clear, so each tick is one column wide.
    EXPECT_EQ(At(p, 51, axis + 1), timelineBackground);
}

}  // namespace
