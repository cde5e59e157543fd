/*
 * Turns stored colour integers into names, text, RGB channels and HLS triples and back, and builds
 * value scales, palettes and colour-name lists from those conversions. Name lookups walk two
 * constant tables, the named colours before the web ones, and number text is parsed when no name
 * fits. ColorToRGB stands in front of code that needs real channels, since a system colour holds
 * an element index instead of red, green and blue. The rainbow, hue and gradient palettes go
 * through ColorHLSToRGB, while the RGB and RYB palettes sample the matching value scale at even
 * steps. There is no changing shared state, so calls may come in any order.
 */
#include "foundation/ZtColors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// The order matters beyond display: EnumerateColorNames drops whole groups by position, 0 to 15
// standard, 16 to 19 extended and 20 onwards system. A colour inserted in the first twenty places
// shifts those groups, and the cut points there must move with it.
constexpr TColorIdent kNamedColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// Values in the stored byte order (blue in the high byte).
constexpr TColorIdent kWebColors[] = {
    {0xFAFAFF, "clWebSnow"},
    {0xF0FAFF, "clWebFloralWhite"},
    {0xF5F0FF, "clWebLavenderBlush"},
    {0xE1E4FF, "clWebMistyRose"},
    {0xE6F5FD, "clWebOldLace"},
    {0xF0FFFF, "clWebIvory"},
    {0xDCF8FF, "clWebCornSilk"},
    {0xDCF5F5, "clWebBeige"},
    {0xD7EBFA, "clWebAntiqueWhite"},
    {0xB3DEF5, "clWebWheat"},
    {0xFFF8F0, "clWebAliceBlue"},
    {0xFFF8F8, "clWebGhostWhite"},
    {0xFAE6E6, "clWebLavender"},
    {0xEEF5FF, "clWebSeashell"},
    {0xE0FFFF, "clWebLightYellow"},
    {0xD5EFFF, "clWebPapayaWhip"},
    {0xADDEFF, "clWebNavajoWhite"},
    {0xB5E4FF, "clWebMoccasin"},
    {0x87B8DE, "clWebBurlywood"},
    {0xFFFFF0, "clWebAzure"},
    {0xFAFFF5, "clWebMintcream"},
    {0xF0FFF0, "clWebHoneydew"},
    {0xE6F0FA, "clWebLinen"},
    {0xCDFAFF, "clWebLemonChiffon"},
    {0xCDEBFF, "clWebBlanchedAlmond"},
    {0xC4E4FF, "clWebBisque"},
    {0xB9DAFF, "clWebPeachPuff"},
    {0x8CB4D2, "clWebTan"},
    {0x00FFFF, "clWebYellow"},
    {0x008CFF, "clWebDarkOrange"},
    {0x0000FF, "clWebRed"},
    {0x00008B, "clWebDarkRed"},
    {0x000080, "clWebMaroon"},
    {0x5C5CCD, "clWebIndianRed"},
    {0x7280FA, "clWebSalmon"},
    {0x507FFF, "clWebCoral"},
    {0x00D7FF, "clWebGold"},
    {0x4763FF, "clWebTomato"},
    {0x3C14DC, "clWebCrimson"},
    {0x2A2AA5, "clWebBrown"},
    {0x1E69D2, "clWebChocolate"},
    {0x60A4F4, "clWebSandyBrown"},
    {0x7AA0FF, "clWebLightSalmon"},
    {0x8080F0, "clWebLightCoral"},
    {0x00A5FF, "clWebOrange"},
    {0x0045FF, "clWebOrangeRed"},
    {0x2222B2, "clWebFirebrick"},
    {0x13458B, "clWebSaddleBrown"},
    {0x2D52A0, "clWebSienna"},
    {0x3F85CD, "clWebPeru"},
    {0x7A96E9, "clWebDarkSalmon"},
    {0x8F8FBC, "clWebRosyBrown"},
    {0xAAE8EE, "clWebPaleGoldenrod"},
    {0xD2FAFA, "clWebLightGoldenrodYellow"},
    {0x008080, "clWebOlive"},
    {0x228B22, "clWebForestGreen"},
    {0x2FFFAD, "clWebGreenYellow"},
    {0x00FF7F, "clWebChartreuse"},
    {0x90EE90, "clWebLightGreen"},
    {0xD4FF7F, "clWebAquamarine"},
    {0x578B2E, "clWebSeaGreen"},
    {0x20A5DA, "clWebGoldenRod"},
    {0x8CE6F0, "clWebKhaki"},
    {0x238E6B, "clWebOliveDrab"},
    {0x008000, "clWebGreen"},
    {0x32CD9A, "clWebYellowGreen"},
    {0x00FC7C, "clWebLawnGreen"},
    {0x98FB98, "clWebPaleGreen"},
    {0xAACD66, "clWebMediumAquamarine"},
    {0x71B33C, "clWebMediumSeaGreen"},
    {0x0B86B8, "clWebDarkGoldenRod"},
    {0x6BB7BD, "clWebDarkKhaki"},
    {0x2F6B55, "clWebDarkOliveGreen"},
    {0x006400, "clWebDarkgreen"},
    {0x32CD32, "clWebLimeGreen"},
    {0x00FF00, "clWebLime"},
    {0x7FFF00, "clWebSpringGreen"},
    {0x9AFA00, "clWebMediumSpringGreen"},
    {0x8FBC8F, "clWebDarkSeaGreen"},
    {0xAAB220, "clWebLightSeaGreen"},
    {0xEEEEAF, "clWebPaleTurquoise"},
    {0xFFFFE0, "clWebLightCyan"},
    {0xE6D8AD, "clWebLightBlue"},
    {0xFACE87, "clWebLightSkyBlue"},
    {0xED9564, "clWebCornFlowerBlue"},
    {0x8B0000, "clWebDarkBlue"},
    {0x82004B, "clWebIndigo"},
    {0xCCD148, "clWebMediumTurquoise"},
    {0xD0E040, "clWebTurquoise"},
    {0xFFFF00, "clWebCyan"},
    {0xFFFF00, "clWebAqua"},
    {0xE6E0B0, "clWebPowderBlue"},
    {0xEBCE87, "clWebSkyBlue"},
    {0xE16941, "clWebRoyalBlue"},
    {0xCD0000, "clWebMediumBlue"},
    {0x701919, "clWebMidnightBlue"},
    {0xD1CE00, "clWebDarkTurquoise"},
    {0xA09E5F, "clWebCadetBlue"},
    {0x8B8B00, "clWebDarkCyan"},
    {0x808000, "clWebTeal"},
    {0xFFBF00, "clWebDeepskyBlue"},
    {0xFF901E, "clWebDodgerBlue"},
    {0xFF0000, "clWebBlue"},
    {0x800000, "clWebNavy"},
    {0xD30094, "clWebDarkViolet"},
    {0xCC3299, "clWebDarkOrchid"},
    {0xFF00FF, "clWebMagenta"},
    {0xFF00FF, "clWebFuchsia"},
    {0x8B008B, "clWebDarkMagenta"},
    {0x8515C7, "clWebMediumVioletRed"},
    {0x9370DB, "clWebPaleVioletRed"},
    {0xE22B8A, "clWebBlueViolet"},
    {0xD355BA, "clWebMediumOrchid"},
    {0xDB7093, "clWebMediumPurple"},
    {0x800080, "clWebPurple"},
    {0x9314FF, "clWebDeepPink"},
    {0xC1B6FF, "clWebLightPink"},
    {0xEE82EE, "clWebViolet"},
    {0xD670DA, "clWebOrchid"},
    {0xDDA0DD, "clWebPlum"},
    {0xD8BFD8, "clWebThistle"},
    {0xB469FF, "clWebHotPink"},
    {0xCBC0FF, "clWebPink"},
    {0xDEC4B0, "clWebLightSteelBlue"},
    {0xEE687B, "clWebMediumSlateBlue"},
    {0x998877, "clWebLightSlateGray"},
    {0xFFFFFF, "clWebWhite"},
    {0xD3D3D3, "clWebLightgrey"},
    {0x808080, "clWebGray"},
    {0xB48246, "clWebSteelBlue"},
    {0xCD5A6A, "clWebSlateBlue"},
    {0x908070, "clWebSlateGray"},
    {0x8B3D48, "clWebDarkSlateBlue"},
    {0x4F4F2F, "clWebDarkSlateGray"},
    {0xA9A9A9, "clWebDarkGray"},
    {0x696969, "clWebDimGray"},
    {0x000000, "clWebBlack"},
    {0xC0C0C0, "clWebSilver"},
    {0xDCDCDC, "clWebGainsboro"},
    {0xF5F5F5, "clWebWhiteSmoke"},
};

// The light theme's system colours by element index, in the stored byte order; used wherever a
// system colour has to become red, green and blue.
constexpr TColor kSystemColors[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

int ClampByte(int v) { return std::clamp(v, 0, 255); }

// Rounding comes first and the clamp second, so a result that rounds just past an end still lands
// on it. The value is narrowed to float before it is rounded.
int RoundClamped(double value, int low, int high) { return std::clamp(RoundToInteger(static_cast<float>(value)), low, high); }

} // namespace

std::span<const TColorIdent> NamedColors() { return kNamedColors; }
std::span<const TColorIdent> WebColors() { return kWebColors; }

// The first match wins, so a value found in both tables gets its plain name: 0x0000FF gives
// "clRed", not "clWebRed". A system colour is matched by its flagged value and is not resolved to
// RGB first.
std::optional<std::string> ColorToIdent(TColor color) {
  for (const auto& c : kNamedColors)
    if (c.Value == color) return std::string(c.Name);
  for (const auto& c : kWebColors)
    if (c.Value == color) return std::string(c.Name);
  return std::nullopt;
}

std::optional<TColor> IdentToColor(std::string_view name) {
  for (const auto& c : kNamedColors)
    if (SameText(c.Name, name)) return c.Value;
  for (const auto& c : kWebColors)
    if (SameText(c.Name, name)) return c.Value;
  return std::nullopt;
}

std::string ColorToString(TColor color) {
  if (auto ident = ColorToIdent(color)) return *ident;
  char buffer[16];
  // The cast to unsigned prints the bit pattern, so a negative TColor gives eight digits without a
  // minus sign. "$", eight digits and the terminator take 10 of the 16 bytes.
  std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(static_cast<uint32_t>(color)));
  return buffer;
}

// Names are tried first, on the text as given; the number form works on a trimmed copy. It takes
// an optional minus, then "$" or "0x" for hexadecimal, then digits up to the end, and a single
// foreign character rejects the whole text.
std::optional<TColor> StringToColor(std::string_view text) {
  if (auto c = IdentToColor(text)) return c;
  std::string s = Trim(text);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  size_t i = 0;
  if (s[0] == '-') {
    negative = true;
    i = 1;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it, such as "-", "$" or "0x", is no number.
  if (i >= s.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // Testing after each digit also keeps the 64-bit sum from overflowing, because the value is at
    // most 0xFFFFFFFF before the next multiplication.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  uint32_t bits = static_cast<uint32_t>(value);
  // Two's complement negation in unsigned arithmetic, which is well defined for each 32-bit value.
  // "-16777201" becomes 0xFF00000F, which is clBtnFace.
  if (negative) bits = 0u - bits;
  return static_cast<TColor>(bits);
}

// With 0xFF in the top byte, the lowest byte picks the table entry, and an index of 31 or more
// gives black. Other values just lose their top byte, so clNone becomes white (0xFFFFFF) and
// clDefault black.
TColor ColorToRGB(TColor color) {
  const uint32_t bits = static_cast<uint32_t>(color);
  if ((bits & 0xFF000000u) == 0xFF000000u) {
    const uint32_t index = bits & 0xFFu;
    return index < std::size(kSystemColors) ? kSystemColors[index] : clBlack;
  }
  return static_cast<TColor>(bits & 0xFFFFFFu);
}

namespace {

// Gives one channel from its place on the hue circle of 240 units: rising over 0 to 40, high up to
// 120, falling up to 160, low for the rest. Adding 20 before dividing by 40, and 120 before
// dividing by 240, rounds to nearest. The caller shifts the hue by at most 80, so one wrap is
// enough.
int HueToChannel(int low, int high, int hue) {
  if (hue > 240) hue -= 240;
  else if (hue < 0) hue += 240;
  int level;
  if (hue < 40) level = low + ((high - low) * hue + 20) / 40;
  else if (hue < 120) level = high;
  else if (hue < 160) level = low + ((high - low) * (160 - hue) + 20) / 40;
  else level = low;
  return ClampByte((level * 255 + 120) / 240);
}

} // namespace

// Out-of-range arguments are clamped, not wrapped. The channels move between low and high, which
// lie evenly around the luminance, and red and blue read the same curve 80 units to either side of
// green. Hue 0, luminance 120, saturation 240 gives high 240 and low 0, hence 255, 0, 0.
TColor ColorHLSToRGB(int hue, int luminance, int saturation) {
  hue = std::clamp(hue, 0, 240);
  luminance = std::clamp(luminance, 0, 240);
  saturation = std::clamp(saturation, 0, 240);
  if (saturation == 0) {
    // This division truncates, so luminance 120 gives grey 127.
    const int grey = luminance * 255 / 240;
    return RGBColor(grey, grey, grey);
  }
  int high;
  if (luminance > 120) high = saturation + luminance - (saturation * luminance + 120) / 240;
  else high = ((saturation + 240) * luminance + 120) / 240;
  const int low = luminance * 2 - high;
  return RGBColor(HueToChannel(low, high, hue + 80), HueToChannel(low, high, hue), HueToChannel(low, high, hue - 80));
}

// System colours are resolved first. Luminance is the rounded mean of the largest and smallest
// channel, and saturation is their difference relative to the widest one possible at that
// luminance. Pure red has sum 255 and difference 255, which gives luminance 120, saturation 240
// and hue 0.
THLS ColorRGBToHLS(TColor color) {
  const TColor rgb = ColorToRGB(color);
  const int r = RedOf(rgb), g = GreenOf(rgb), b = BlueOf(rgb);
  const int maxc = std::max({r, g, b}), minc = std::min({r, g, b});
  THLS result{};
  result.Luminance = ((maxc + minc) * 240 + 255) / 510;
  // A grey has no hue, and the hue formulas below would divide by a zero difference. The fixed 160
  // still counts when MakeGradientPalette mixes hues.
  if (maxc == minc) {
    result.Saturation = 0;
    result.Hue = 160;
    return result;
  }
  const int diff = maxc - minc, sum = maxc + minc;
  if (result.Luminance <= 120) result.Saturation = (diff * 240 + sum / 2) / sum;
  else result.Saturation = (diff * 240 + (510 - sum) / 2) / (510 - sum);
  // Each channel's distance below the maximum, scaled to 0 to 40, a sixth of the circle. The
  // largest channel chooses the base 0, 80 or 160, and two of these distances shift it by up to 40
  // either way.
  const int rn = ((maxc - r) * 40 + diff / 2) / diff;
  const int gn = ((maxc - g) * 40 + diff / 2) / diff;
  const int bn = ((maxc - b) * 40 + diff / 2) / diff;
  int hue;
  if (r == maxc) hue = bn - gn;
  else if (g == maxc) hue = 80 + rn - bn;
  else hue = 160 + gn - rn;
  // Reds that lean towards blue come out negative: fuchsia gives 0 - 40 = -40, which wraps to 200.
  if (hue < 0) hue += 240;
  else if (hue > 240) hue -= 240;
  result.Hue = hue;
  return result;
}

// A NaN value falls through every comparison; it is given the colour of 0, the middle of the scale.
TColor ValueToHSLColor(double minimum, double maximum, double value) {
  if (std::isnan(value)) value = 0;
  if (value <= minimum) return clBlue;
  if (value >= maximum) return clRed;
  // Runs from hue 160 at the minimum through 80 at zero to 0 at the maximum. On a scale of -10 to
  // 10, -5 gives 120 (aqua) and 5 gives 40 (yellow). The returns above leave a nonzero divisor in
  // either branch.
  double hue = value < 0 ? (value - minimum) / minimum * 80 + 160 : (maximum - value) / maximum * 80;
  return ColorHLSToRGB(RoundClamped(hue, 0, 240), 120, 240);
}

// Blends blue to green below zero and green to red above it, with e as the share of the way from
// zero to the end. On -10 to 10, the value 2 gives e = 51 and the colour 51, 204, 0.
TColor ValueToRGBColor(double minimum, double maximum, double value) {
  if (std::isnan(value)) value = 0;
  if (value < minimum) return clBlue;
  if (value > maximum) return clRed;
  if (value < 0) {
    const int e = RoundClamped(255 * value / minimum, 0, 255);
    return RGBColor(0, 255 - e, e);
  }
  // Zero is handled apart so that a maximum of 0 does not lead to 0 / 0.
  const int e = value > 0 ? RoundClamped(255 * value / maximum, 0, 255) : 0;
  return RGBColor(e, 255 - e, 0);
}

// Same scheme as ValueToRGBColor, but with yellow at zero. On -10 to 10, -2 gives e = 51 and the
// colour 204, 204, 51.
TColor ValueToRYBColor(double minimum, double maximum, double value) {
  if (std::isnan(value)) value = 0;
  if (value < minimum) return clBlue;
  if (value > maximum) return clRed;
  if (value < 0) {
    const int e = RoundClamped(255 * value / minimum, 0, 255);
    return RGBColor(255 - e, 255 - e, e);
  }
  const int e = value > 0 ? RoundClamped(255 * value / maximum, 0, 255) : 0;
  return RGBColor(255, 255 - e, 0);
}

TColor ValueToMonoColor(double minimum, double maximum, double value) {
  if (std::isnan(value)) value = 0;
  if (value < minimum) return clBlack;
  if (value > maximum) return clWhite;
  double f = 0;
  // f runs from -1 at the minimum to 1 at the maximum, with 0 as the middle grey 127. A value
  // equal to the maximum gives 254; 255 is reached above it.
  if (value < 0) f = (minimum - value) / minimum - 1;
  else if (value > 0) f = value / maximum;
  const int grey = RoundClamped(127 * f + 127, 0, 255);
  return RGBColor(grey, grey, grey);
}

// Steps almost half way round the hue circle each time, so neighbouring entries contrast strongly.
// Forcing m to be odd means the steps visit m different hues before repeating. For count 5 the
// step is 96, and the hues are 0, 96, 192, 48 and 144.
std::vector<TColor> MakeRainbowPalette(int count) {
  std::vector<TColor> result;
  if (count <= 0) return result;
  const int m = count % 2 == 1 ? count : count + 1;
  const double step = (m / 2) * (240.0 / m);
  result.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    int hue = RoundToInteger(static_cast<float>(i * step));
    // Brings the hue into 1 to 240, since ColorHLSToRGB would clamp a larger one to 240: 288
    // becomes 48, and 480 becomes 240, the same red as 0.
    if (hue > 240) hue -= ((hue - 1) / 240) * 240;
    result.push_back(ColorHLSToRGB(hue, 120, 240));
  }
  return result;
}

namespace {

// Samples the scale at whole steps centred on zero, so the ends fall exactly on its minimum and
// maximum: count 5 uses -2, -1, 0, 1, 2. An even count has no entry at zero. Count 1 would make
// the range empty, so it asks for the middle directly.
std::vector<TColor> ScalePalette(int count, TColor (*scale)(double, double, double)) {
  std::vector<TColor> result;
  if (count <= 0) return result;
  if (count == 1) return {scale(-1, 1, 0)};
  const double x = (count - 1) / 2.0;
  for (int i = 0; i < count; ++i) result.push_back(scale(-x, x, i - x));
  return result;
}

} // namespace

std::vector<TColor> MakeRGBPalette(int count) { return ScalePalette(count, ValueToRGBColor); }
std::vector<TColor> MakeRYBPalette(int count) { return ScalePalette(count, ValueToRYBColor); }

std::vector<TColor> MakeHuePalette(int count) {
  std::vector<TColor> result;
  if (count <= 0) return result;
  if (count == 1) return {ColorHLSToRGB(180, 120, 240)};
  // Runs from hue 180 down to 0, with count 5 giving 180, 135, 90, 45, 0. Count 1 returns earlier
  // because count - 1 is the divisor.
  for (int i = 0; i < count; ++i) result.push_back(ColorHLSToRGB(180 - (i * 180 / (count - 1)), 120, 240));
  return result;
}

// Mixes hue, luminance and saturation separately. Hue moves straight along the numbers, not the
// shorter way round the circle, so grey (hue 160) to red (hue 0) passes through green hues. The
// ends also go through HLS and may differ slightly from the given colours by rounding; with count
// 1, first is returned untouched.
std::vector<TColor> MakeGradientPalette(int count, TColor first, TColor last) {
  std::vector<TColor> result;
  if (count <= 0) return result;
  if (count == 1) return {first};
  const THLS a = ColorRGBToHLS(first), b = ColorRGBToHLS(last);
  for (int i = 0; i < count; ++i) {
    const double x = static_cast<double>(i) / (count - 1);
    auto mix = [x](int p, int q) { return RoundClamped((1 - x) * p + x * q, 0, 240); };
    result.push_back(ColorHLSToRGB(mix(a.Hue, b.Hue), mix(a.Luminance, b.Luminance), mix(a.Saturation, b.Saturation)));
  }
  return result;
}

// A system colour is replaced by its resolved RGB value, so it loses its system flag. The clamp
// must come before RGBColor, which keeps just the low 8 bits: 250 + 10 would otherwise turn into
// 4.
void AdjustColorBrightness(TColor& color, int amount) {
  const TColor rgb = ColorToRGB(color);
  color = RGBColor(ClampByte(RedOf(rgb) + amount), ClampByte(GreenOf(rgb) + amount), ClampByte(BlueOf(rgb) + amount));
}

std::string ColorNameToCaption(std::string_view name) {
  if (name.size() <= 2) return std::string(name);
  std::string_view rest = name;
  // "clWeb" has to be tested before "cl", which would match those names too and leave "Web" in the
  // caption.
  if (rest.substr(0, 5) == "clWeb") rest.remove_prefix(5);
  else if (rest.substr(0, 2) == "cl") rest.remove_prefix(2);
  std::string result;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    // A capital directly after a digit gets no space, so "cl3DDkShadow" becomes "3D Dk Shadow".
    if (i > 0 && c >= 'A' && c <= 'Z' && !(rest[i - 1] >= '0' && rest[i - 1] <= '9')) result += ' ';
    result += c;
  }
  return result;
}

// Replaces the contents of list. It starts from the full named table, takes out the groups that
// styles does not ask for, then appends web colours. A set holding csCustomColors and nothing else
// skips the removal and keeps the full table.
void TZtColorNames::EnumerateColorNames(std::vector<TColorNameItem>& list, TZtColorNameStyles styles) {
  const bool pretty = styles.Contains(csPrettyNames);
  auto text = [pretty](const char* name) { return pretty ? ColorNameToCaption(name) : std::string(name); };
  list.clear();
  for (const auto& c : kNamedColors) list.push_back({text(c.Name), c.Value});
  if (!(styles == TZtColorNameStyles{csCustomColors})) {
    auto removeColor = [&list](TColor value) {
      auto it = std::find_if(list.begin(), list.end(), [value](const TColorNameItem& item) { return item.Color == value; });
      if (it != list.end()) list.erase(it);
    };
    auto removeRange = [&list](size_t from, size_t to) {
      from = std::min(from, list.size());
      to = std::min(to, list.size());
      if (from < to) list.erase(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // clNone and clDefault sit past position 20, so taking them out leaves the first twenty in
    // place. The ranges then go from back to front, because removing an earlier group first would
    // shift the later ones. Without csSystemColors both entries go as well, whatever their own
    // flags say.
    if (!styles.Contains(csIncludeNone)) removeColor(clNone);
    if (!styles.Contains(csIncludeDefault)) removeColor(clDefault);
    if (!styles.Contains(csSystemColors)) removeRange(20, list.size());
    if (!styles.Contains(csExtendedColors)) removeRange(16, 20);
    if (!styles.Contains(csStandardColors)) removeRange(0, 16);
  }
  if (styles.Contains(csWebColors)) {
    for (const auto& c : kWebColors) {
      std::string name = text(c.Name);
      // Compares the text shown, not the colour. With csPrettyNames "clWebRed" and "clRed" both
      // read "Red", so the web entry is left out if the standard one is listed; without it the
      // prefixes keep them apart.
      const bool present = std::any_of(list.begin(), list.end(), [&name](const TColorNameItem& item) { return SameText(item.Name, name); });
      if (!present) list.push_back({std::move(name), c.Value});
    }
  }
}

void EnumerateColorNames(std::vector<TColorNameItem>& list, TZtColorNameStyles styles) {
  TZtColorNames::EnumerateColorNames(list, styles);
}

} // namespace hulvane
