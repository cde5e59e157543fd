#pragma once
// The knot tools shared by the B-spline curve and surface entities: runs of equal knots with their
// labels, the label placement in the view, and the value rules of the three knot dialogs
// (reparameterisation, a knot value, a raised order), which the windowed forms only display.
#include <functional>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TBSpline;
class TBSplineSurface;

// A run of equal consecutive knots: its value, how often it repeats, and its first and last index
// (0-based) in the knot vector.
struct TKnotRun {
  double Value = 0;
  int Multiplicity = 0;
  int First = 0;
  int Last = 0;
};

// The runs of the first Count knots (Knot(I) for I = 0 .. Count - 1), in order; every distinct
// value appears once, the first and last included.
std::vector<TKnotRun> KnotRuns(const std::function<double(int)>& Knot, int Count);
// "%0.6g" for a single knot, "%0.6g(x%d)" for a repeated one, after the prefix ("U=", "V=").
std::string KnotRunLabel(double Value, int Multiplicity, const std::string& Prefix = "");
// A label DX pixels beside the point's screen position, aligned as TextOutAligned aligns it
// (HAlign 0 starts, 2 ends at the point; VAlign 0 hangs below, 2 stands above). A view without an
// OpenGL context gets the text at the world point, so that recordings still see it.
void KnotLabelOut(const TMVector& Point, double DX, int HAlign, int VAlign, const std::string& Text,
                  IGraphics& View);

// ---- Dialog rules

// "Unable to convert text to number" unless the text (with "," or "." as decimal point) is a number.
double KnotDialogNumber(const std::string& Text);

// The reparameterisation dialog: a direction and a new range.
class TKnotParameterisationModel {
public:
  void LoadInfo(TTType ADirection, TBSplineSurface& ASurface);
  void LoadInfo(TBSpline& ACurve);

  // "U" and "V" for a surface, "T" for a curve (then the list is disabled).
  std::vector<std::string> Directions() const;
  bool DirectionEnabled() const { return FSurface != nullptr; }
  // The index of the loaded direction in Directions.
  int DirectionIndex() const;
  // The current range of the direction (ttU, ttV or ttT), as plain decimal text.
  std::string MinText(TTType ADirection) const;
  std::string MaxText(TTType ADirection) const;
  // The direction at an index of Directions.
  TTType DirectionAt(int Index) const;
  // "OK": the numbers read; raises "Unable to convert text to number" (AFailedField 1 or 2 names the
  // box) or "Maximum parameter must be greater than minimum parameter".
  void Accept(int ADirectionIndex, const std::string& AMinText, const std::string& AMaxText, int& AFailedField);

  TBSplineSurface* FSurface = nullptr;
  TBSpline* FCurve = nullptr;
  TTType FDirection = ttT;
  double FMinT = 0;
  double FMaxT = 0;
};

// One entry of the knot value list: its text and the 1-based index of its last knot.
struct TKnotListItem {
  std::string Label;
  int LastIndex = 0;
};

// The knot value dialog: a knot picked from the inner knots or typed, for insertion (option 0) or
// for splitting (option 1).
class TKnotValueModel {
public:
  void LoadInfo(TBSplineSurface& ASurface, TTType ADirection, int AOption);
  void LoadInfo(TBSpline& ACurve, int AOption);

  // "Insert Knot Value" or "Subdivide at Parameter".
  std::string Caption() const;
  std::vector<std::string> Directions() const;
  bool DirectionEnabled() const { return FSurface != nullptr; }
  int DirectionIndex() const;
  TTType DirectionAt(int Index) const;
  // The inner knots of the direction, grouped into runs; the typed value counts from now on.
  void ListKnots(TTType ADirection);
  const std::vector<TKnotListItem>& Items() const { return FItems; }
  // An item picked: its knot exactly, not its six-digit text.
  void Select(int ItemIndex);
  // The text edited: it counts from now on. The first bracketed part ("[5] ", "[6 - 7] ") is
  // removed; Removed tells how many characters went.
  static std::string StripIndex(const std::string& Text, int& Removed);
  void TextChanged() { FChanged = true; }
  // "OK": the typed number (when typed) must lie within the direction's range. Raises "Unable to
  // convert text to number"; answers the range error text, or "" when the value is accepted.
  std::string Accept(int ADirectionIndex, const std::string& AText);
  // The range of a direction.
  double MinOf(TTType ADirection) const;
  double MaxOf(TTType ADirection) const;

  TBSpline* FCurve = nullptr;
  TBSplineSurface* FSurface = nullptr;
  TTType FDirection = ttT;
  bool FChanged = false;
  double FKnot = 0;
  int FOption = 0;

private:
  double KnotOf(TTType ADirection, int Index) const;
  std::vector<TKnotListItem> FItems;
};

// The raise-degree dialog: an order above the current one, up to 10.
class TKnotRaiseDegreeModel {
public:
  static constexpr int HighestOrder = 10;

  void LoadInfo(TBSplineSurface& ASurface, TTType ADirection);
  void LoadInfo(TBSpline& ACurve);

  std::vector<std::string> Directions() const;
  bool DirectionEnabled() const { return FSurface != nullptr; }
  int DirectionIndex() const;
  TTType DirectionAt(int Index) const;
  int CurrentOrder(TTType ADirection) const;
  // The orders offered for the direction (current + 1 up to 10; none at 10 or above).
  std::vector<int> Orders(TTType ADirection) const;
  // "Current Order U: %d" / "Current Order: %d", and the V line (empty for a curve).
  std::string Label3() const;
  std::string Label4() const;
  // "OK": current order + 1 + the item index (-1 for none picked gives the current order).
  void Accept(int ADirectionIndex, int AItemIndex);

  TBSplineSurface* FSurface = nullptr;
  TBSpline* FCurve = nullptr;
  TTType FDirection = ttT;
  int FOrder = 0;
};

} // namespace hulvane
