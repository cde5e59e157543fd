#pragma once
// Colours as the 32-bit integer the files store (red in the lowest byte, blue in the third:
// 0x0000FF is red, 0xFF0000 is blue; values with the top byte 0xFF are system colours), the named
// colour tables, the hue-luminance-saturation conversion on the 0–240 scale, the value-to-colour
// scales used for contour and analysis colouring, palettes and colour-name lists.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// System colours: the flag in the top byte and the element index in the lowest.
inline constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clHotLight = SystemColor(26);
inline constexpr TColor clGradientActiveCaption = SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = SystemColor(28);
inline constexpr TColor clMenuHighlight = SystemColor(29);
inline constexpr TColor clMenuBar = SystemColor(30);

struct TColorIdent {
  TColor Value;
  const char* Name;
};

// The named colours in list order: 16 standard, 4 extended, then the system colours (with none
// and default among them).
std::span<const TColorIdent> NamedColors();
// The web colours ("clWeb" names).
std::span<const TColorIdent> WebColors();

// The identifier of a named (or web) colour, or nothing.
std::optional<std::string> ColorToIdent(TColor color);
// The colour of an identifier (case-insensitive), or nothing.
std::optional<TColor> IdentToColor(std::string_view name);
// The identifier when the colour has one, else "$" and eight upper-case hexadecimal digits.
std::string ColorToString(TColor color);
// An identifier, "$" hexadecimal or a decimal number; nothing when the text is none of these.
std::optional<TColor> StringToColor(std::string_view text);

inline TColor RGBColor(int red, int green, int blue) {
  return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
inline int RedOf(TColor c) { return c & 0xFF; }
inline int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
inline int BlueOf(TColor c) { return (c >> 16) & 0xFF; }
// System colours resolved to the red, green and blue of the default light theme.
TColor ColorToRGB(TColor color);

// Hue, luminance and saturation on the 0–240 scale (hue 0 red, 80 green, 160 blue).
TColor ColorHLSToRGB(int hue, int luminance, int saturation);
struct THLS {
  int Hue, Luminance, Saturation;
};
THLS ColorRGBToHLS(TColor color);

// Value scales: minimum < 0 < maximum, the negative half from the minimum to 0, the positive half
// from 0 to the maximum.
TColor ValueToHSLColor(double minimum, double maximum, double value);
TColor ValueToRGBColor(double minimum, double maximum, double value);
TColor ValueToRYBColor(double minimum, double maximum, double value);
TColor ValueToMonoColor(double minimum, double maximum, double value);

// Palettes of Count colours. A count of 1 gives the middle (or first) colour of the scale.
std::vector<TColor> MakeRainbowPalette(int count);
std::vector<TColor> MakeRGBPalette(int count);
std::vector<TColor> MakeRYBPalette(int count);
std::vector<TColor> MakeHuePalette(int count);
std::vector<TColor> MakeGradientPalette(int count, TColor first, TColor last);

// Adds the amount (−128 to 127) to each channel, clamped to 0–255.
void AdjustColorBrightness(TColor& color, int amount);
// "clBtnFace" → "Btn Face", "clWebDarkOliveGreen" → "Dark Olive Green".
std::string ColorNameToCaption(std::string_view name);

enum TZtColorNameStyle : uint8_t {
  csStandardColors,
  csExtendedColors,
  csSystemColors,
  csWebColors,
  csIncludeNone,
  csIncludeDefault,
  csCustomColor,
  csPrettyNames,
  csCustomColors
};

class TZtColorNameStyles {
public:
  TZtColorNameStyles() = default;
  TZtColorNameStyles(std::initializer_list<TZtColorNameStyle> styles) {
    for (auto s : styles) FBits |= Bit(s);
  }
  bool Contains(TZtColorNameStyle s) const { return (FBits & Bit(s)) != 0; }
  void Include(TZtColorNameStyle s) { FBits |= Bit(s); }
  bool operator==(const TZtColorNameStyles&) const = default;

private:
  static uint32_t Bit(TZtColorNameStyle s) { return 1u << s; }
  uint32_t FBits = 0;
};

// One entry of a colour-name list: the text shown and the colour it stands for.
struct TColorNameItem {
  std::string Name;
  TColor Color;
};

class TZtColorNames {
public:
  static void EnumerateColorNames(std::vector<TColorNameItem>& list, TZtColorNameStyles styles);
};

void EnumerateColorNames(std::vector<TColorNameItem>& list, TZtColorNameStyles styles);

} // namespace hulvane
