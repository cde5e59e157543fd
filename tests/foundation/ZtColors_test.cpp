/*
 * Checks the colour helpers: conversion between RGB and a triple of hue, luminance and saturation,
 * scales that map a number to a colour, palettes, brightness, and colour names. The tests share no
 * state. The palette test states several expected colours through ColorHLSToRGB, so it is only as
 * strong as the conversion test, which pins that function to named colours.
 */
#include "foundation/ZtColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace hulvane;

TEST(ZtColors, HlsConversionHitsThePrimaries) {
  // Hue runs round a circle of 240 steps, so the primaries lie 80 apart; 240 is full saturation,
  // and luminance 120 is halfway between black and white.
  EXPECT_EQ(ColorHLSToRGB(0, 120, 240), clRed);
  EXPECT_EQ(ColorHLSToRGB(80, 120, 240), clLime);
  EXPECT_EQ(ColorHLSToRGB(160, 120, 240), clBlue);
  EXPECT_EQ(ColorHLSToRGB(0, 240, 0), clWhite);
  for (TColor c : {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua}) {
    const THLS hls = ColorRGBToHLS(c);
    EXPECT_EQ(ColorHLSToRGB(hls.Hue, hls.Luminance, hls.Saturation), c) << std::hex << c;
  }
}

TEST(ZtColors, ValueScales) {
  struct Case {
    // Each scale takes the lower bound, the upper bound and then the value, so one table can drive
    // them all.
    TColor (*scale)(double, double, double);
    double value;
    TColor expected;
  };
  // Grey runs from 0 at -1 through 127 in the middle to 254 at 1, so pure white appears only for a
  // value above the upper bound. The RGB scale clamps instead: 1.5 gives the same red as 1.
  const Case cases[] = {
      {ValueToRGBColor, -1, clBlue},   {ValueToRGBColor, 0, clLime},   {ValueToRGBColor, 1, clRed},
      {ValueToRGBColor, 1.5, clRed},   {ValueToRGBColor, -1.5, clBlue}, {ValueToRGBColor, 0.5, RGBColor(128, 127, 0)},
      {ValueToHSLColor, -1, clBlue},   {ValueToHSLColor, 1, clRed},     {ValueToHSLColor, 0, clLime},
      {ValueToRYBColor, -1, clBlue},   {ValueToRYBColor, 0, clYellow},  {ValueToRYBColor, 1, clRed},
      {ValueToMonoColor, 0, RGBColor(127, 127, 127)}, {ValueToMonoColor, -1, clBlack}, {ValueToMonoColor, 1, RGBColor(254, 254, 254)},
      {ValueToMonoColor, -2, clBlack}, {ValueToMonoColor, 2, clWhite},
  };
  for (const Case& c : cases) EXPECT_EQ(c.scale(-1, 1, c.value), c.expected) << c.value;
  // Not-a-number values and a scale of width 0 give a colour, not a fault.
  EXPECT_EQ(ValueToRGBColor(-1, 1, std::nan("")), clLime);
  EXPECT_EQ(ValueToRGBColor(0, 0, 0), clLime);
}

TEST(ZtColors, Palettes) {
  const auto rainbow = MakeRainbowPalette(4);
  ASSERT_EQ(rainbow.size(), 4u);
  // The hue advances by 96 and wraps at 240: 0, 96, 192, then 288 - 240 = 48.
  const int hues[] = {0, 96, 192, 48};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rainbow[static_cast<size_t>(i)], ColorHLSToRGB(hues[i], 120, 240)) << i;
  EXPECT_TRUE(MakeRainbowPalette(0).empty());

  const auto rgb = MakeRGBPalette(3);
  EXPECT_EQ(rgb, (std::vector<TColor>{clBlue, clLime, clRed}));
  EXPECT_EQ(MakeRYBPalette(3), (std::vector<TColor>{clBlue, clYellow, clRed}));
  EXPECT_EQ(MakeHuePalette(2), (std::vector<TColor>{ColorHLSToRGB(180, 120, 240), clRed}));
  const auto gradient = MakeGradientPalette(3, clRed, clBlue);
  EXPECT_EQ(gradient.front(), clRed);
  EXPECT_EQ(gradient.back(), clBlue);
  // Midway between hue 0 for red and hue 160 for blue is 80, so the gradient passes through lime;
  // averaging the RGB channels would give a dark purple.
  EXPECT_EQ(gradient[1], ColorHLSToRGB(80, 120, 240));
  // A single colour is a defined choice rather than a division by zero.
  EXPECT_EQ(MakeRGBPalette(1), std::vector<TColor>{clLime});
  EXPECT_EQ(MakeGradientPalette(1, clRed, clBlue), std::vector<TColor>{clRed});
}

TEST(ZtColors, BrightnessResolvesSystemColoursAndClamps) {
  TColor c = RGBColor(250, 10, 100);
  AdjustColorBrightness(c, 20);
  // Each channel is clamped on its own, and the clamp loses the excess: the next step takes 128
  // from 255 and yields 127, where 250 + 20 - 128 would be 142.
  EXPECT_EQ(c, RGBColor(255, 30, 120));
  AdjustColorBrightness(c, -128);
  EXPECT_EQ(c, RGBColor(127, 0, 0));
  // A system colour is a code with its high bit set, hence negative as a TColor. Even a change of
  // 0 must replace it with real RGB channels.
  TColor face = clBtnFace;
  AdjustColorBrightness(face, 0);
  EXPECT_EQ(face, ColorToRGB(clBtnFace));
  EXPECT_GE(face, 0);
}

TEST(ZtColors, NamesAndCaptions) {
  EXPECT_EQ(ColorNameToCaption("clRed"), "Red");
  EXPECT_EQ(ColorNameToCaption("clBtnFace"), "Btn Face");
  EXPECT_EQ(ColorNameToCaption("clWebDarkOliveGreen"), "Dark Olive Green");
  EXPECT_EQ(ColorNameToCaption("cl3DDkShadow"), "3D Dk Shadow");
  EXPECT_EQ(ColorNameToCaption("cl"), "cl");
  EXPECT_EQ(ColorToString(clSkyBlue), "clSkyBlue");
  EXPECT_EQ(ColorToString(0x00123456), "$00123456");
  EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
  EXPECT_EQ(StringToColor("$FF00000F"), clBtnFace);
  EXPECT_EQ(StringToColor("clNoSuchColour"), std::nullopt);
  EXPECT_EQ(StringToColor("$12G"), std::nullopt);
}

TEST(ZtColors, EnumeratesTheChosenKindsOfNames) {
  std::vector<TColorNameItem> list;
  EnumerateColorNames(list, {csStandardColors});
  ASSERT_EQ(list.size(), 16u);
  EXPECT_EQ(list.front().Name, "clBlack");
  EXPECT_EQ(list.back().Color, clWhite);

  EnumerateColorNames(list, {csExtendedColors, csIncludeNone, csPrettyNames});
  // The list is replaced on each call, so the 16 entries from before are gone.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1].Name, "Sky Blue");

  EnumerateColorNames(list, {csStandardColors, csSystemColors, csIncludeNone, csIncludeDefault});
  auto has = [&list](TColor c) { return std::any_of(list.begin(), list.end(), [c](auto& i) { return i.Color == c; }); };
  EXPECT_TRUE(has(clNone));
  EXPECT_TRUE(has(clDefault));
  EXPECT_TRUE(has(clBtnFace));
  EXPECT_FALSE(has(clSkyBlue));

  // Pretty web names that repeat a standard name are not listed twice.
  EnumerateColorNames(list, {csStandardColors, csWebColors, csPrettyNames});
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](auto& i) { return i.Name == "Red"; }), 1);
  // Sixteen web colours drop out because their pretty names match the sixteen standard ones.
  EXPECT_EQ(list.size(), 16u + WebColors().size() - 16u);
}
