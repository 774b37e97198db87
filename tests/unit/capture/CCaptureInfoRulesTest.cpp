/*
 * Checks the rules behind the capture hint panel without any window: which lines a mode shows,
 * where the panel may sit, when it changes corner and how a colour is written. The hint texts and
 * the colour format are static lookups. The places and the last colour are state of a rules
 * object, so SetPlaces has to run before DockTarget can give a useful answer.
 */
#include <gtest/gtest.h>

#include "CCaptureInfoRules.h"

TEST(CaptureInfoRules, HintTextsByMode) {
    using A = std::array<std::string, 3>;
    EXPECT_EQ(CCaptureInfoRules::HintTexts(1),
              (A{"·按下鼠标左键不放选择截取范围", "·按 ESC 键或鼠标右键退出", ""}));
    EXPECT_EQ(CCaptureInfoRules::HintTexts(2),
              (A{"·松开鼠标左键确定截取范围", "·按 ESC 键或鼠标右键退出", ""}));
    EXPECT_EQ(CCaptureInfoRules::HintTexts(3),
              (A{"·用鼠标左键调整截取的范围大小和位置", "·截取范围内双击鼠标左键保存图像",
                 "·按 ESC 键重新选择"}));
    for (int mode : {0, 4, -1}) EXPECT_EQ(CCaptureInfoRules::HintTexts(mode), A{}) << mode;
}

TEST(CaptureInfoRules, PlacesAndDocking) {
    CCaptureInfoRules rules;
    // A second monitor right of a first one: the places keep to it.
    rules.SetPlaces(234, 110, RRect{1280, 0, 2304, 768});
    EXPECT_EQ(rules.TopLeftPlace(), (RRect{1290, 10, 1524, 120}));
    EXPECT_EQ(rules.TopRightPlace(), (RRect{2060, 10, 2294, 120}));
    rules.SetPlaces(234, 110, RRect{0, 0, 1024, 768});
    EXPECT_EQ(rules.TopLeftPlace(), (RRect{10, 10, 244, 120}));
    EXPECT_EQ(rules.TopRightPlace(), (RRect{780, 10, 1014, 120}));
    struct Case {
        int where;
        RPoint p;
        CCaptureInfoRules::Place place;
    } cases[] = {
        {1, {500, 500}, CCaptureInfoRules::PLACE_TOP_LEFT},
        {2, {500, 500}, CCaptureInfoRules::PLACE_TOP_RIGHT},
        {0, {20, 20}, CCaptureInfoRules::PLACE_NONE},
        {3, {20, 20}, CCaptureInfoRules::PLACE_NONE},
        {-1, {20, 20}, CCaptureInfoRules::PLACE_TOP_RIGHT},
        {-1, {243, 119}, CCaptureInfoRules::PLACE_TOP_RIGHT},
        {-1, {244, 20}, CCaptureInfoRules::PLACE_NONE},  // right edge of the place is outside
        {-1, {1000, 20}, CCaptureInfoRules::PLACE_TOP_LEFT},
        {-1, {500, 20}, CCaptureInfoRules::PLACE_NONE},
    };
    // Codes 1 and 2 name a corner whatever the pointer does. With -1 the pointer decides, and a
    // pointer inside one place sends the panel to the other.
    for (const Case& c : cases)
        EXPECT_EQ(rules.DockTarget(c.where, c.p), c.place)
            << c.where << " " << c.p.x << "," << c.p.y;
}

TEST(CaptureInfoRules, ColourReadout) {
    EXPECT_EQ(CCaptureInfoRules::FormatColor(0), "(  0,  0,  0)");
    EXPECT_EQ(CCaptureInfoRules::FormatColor(0x010203), "(  1,  2,  3)");
    EXPECT_EQ(CCaptureInfoRules::FormatColor(0xFF8007), "(255,128,  7)");
    CCaptureInfoRules rules;
    EXPECT_FALSE(rules.SetColor(0));  // the readout starts at colour 0
    // The result tells whether the colour changed, so repeating the same value gives false.
    EXPECT_TRUE(rules.SetColor(0x010203));
    EXPECT_FALSE(rules.SetColor(0x010203));
    EXPECT_EQ(rules.LastColor(), 0x010203);
}
