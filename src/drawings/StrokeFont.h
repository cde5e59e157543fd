#pragma once
// The stroke font: lettering made of polylines, so that drawings that consist only of polylines
// (the lines plan, its labels and title block, and the DXF written from it) can carry text.
// Each glyph is a definition in the shape codes of the SHP font format (pen up and down, single
// displacements, displacement lists and the sixteen-direction vectors), interpreted once into
// strokes. Capitals are 6 font units high on the baseline, descenders reach -2, most glyphs
// advance 6 units and a line feed moves the pen 10 units down.
#include <memory>
#include <string>
#include <vector>

#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TPolylineList;

struct TCharacterPoint {
  float X = 0, Y = 0;
};

// One pen-down run of a glyph.
class TCharacterSegment {
public:
  void Add(float X, float Y) { FPoints.push_back({X, Y}); }
  void Clear() { FPoints.clear(); }
  // Raises "List index out of bounds (Index)" outside the points.
  TCharacterPoint GetPoint(int Index) const;
  int Count() const { return static_cast<int>(FPoints.size()); }
  // One line strip at z = 0.
  void Draw(IGraphics& View) const;

private:
  std::vector<TCharacterPoint> FPoints;
};

// One glyph: its strokes and the advance, where the pen stands after it relative to its start.
class TCharacter {
public:
  // Starts a new segment at (X, Y).
  void MoveTo(float X, float Y);
  // Appends (X, Y) to the last segment; nothing while there is none.
  void LineTo(float X, float Y);
  // Raises "List index out of bounds (Index)" outside the segments.
  const TCharacterSegment& GetSegment(int Index) const;
  int Count() const { return static_cast<int>(FSegments.size()); }
  void Draw(IGraphics& View) const;

  double FOffsetX = 0;
  double FOffsetY = 0;

private:
  std::vector<std::unique_ptr<TCharacterSegment>> FSegments;
};

// A table of character slots, each empty or owning one character.
class TCharacters {
public:
  explicit TCharacters(int ACount) : FList(static_cast<size_t>(ACount < 0 ? 0 : ACount)) {}
  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr for an empty slot; raises "List index out of bounds (Index)" outside the table.
  TCharacter* GetCharacter(int Index) const;
  // The slot takes the character over (freeing the one it held).
  void SetCharacter(int Index, std::unique_ptr<TCharacter> Val);
  TCharacter* GetCharacterByChar(unsigned char Index) const { return GetCharacter(Index); }
  void SetCharacterByChar(unsigned char Index, std::unique_ptr<TCharacter> Val) {
    SetCharacter(Index, std::move(Val));
  }

private:
  void CheckIndex(int Index) const;
  std::vector<std::unique_ptr<TCharacter>> FList;
};

// The definition text of a character code; codes without a glyph of their own (and any code
// outside 0 to 255) get the definition of "?".
const std::string& GlyphDefinition(int Code);
// Reads and removes the next number of a definition. Raises an Exception naming the item when
// it is not a number.
int ReadShapeNumber(std::string& Definition);
// A new character built from a definition, every displacement multiplied by Scale.
std::unique_ptr<TCharacter> BuildCharacterFromDefinition(const std::string& Definition, double Scale);
std::unique_ptr<TCharacter> BuildCharacter(int Code, double Scale);
// The program-wide table of 256 slots (10 to 255 filled, 0 to 9 empty), built on first use.
const TCharacters& CharacterTable();

// The text as polylines, one per stroke in text order. (X, Y) is the start of the baseline,
// Size the drawing length of one font unit (a text of line height H takes H / 10), Angle the
// baseline's direction in radians. Text is UTF-8: code points 10 to 255 are drawn by their
// glyph, any other code point and any byte that is no valid UTF-8 draw "?".
std::unique_ptr<TPolylineList> TextToPolylines(const std::string& Text, float X, float Y, double Size,
                                               double Angle);

} // namespace hulvane
