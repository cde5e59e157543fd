/*
 * Holds the calculations behind docking: which zone of a panel the mouse is in and the rectangle
 * to preview, where a panel and its splitter lie, which panel takes which client, and how dock
 * sites are named and described. Apart from TZtSplitterDrag these are plain functions of their
 * arguments and touch no window. A splitter drag keeps its state from Begin through Move to End,
 * with LineRect giving the line to draw in between. Positions are relative to the panel unless an
 * origin or bounds are passed in.
 */
#include "controls/ZtDockPanel.h"

#include <algorithm>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Left and top edges inside, right and bottom edges outside.
bool DockZoneContains(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, TPoint P) {
  return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
}

} // namespace

// Group 0 fits every group. The relation does not carry over: 1 fits 0 and 0 fits 2, yet 1 does
// not fit 2.
bool GroupsMatch(int32_t A, int32_t B) { return A == 0 || B == 0 || A == B; }

bool IsEdgeAlign(TZtDockAlign Align) {
  return Align == alTop || Align == alBottom || Align == alLeft || Align == alRight;
}

// The zone tested and the rectangle returned differ: an edge zone is narrow, but Rect covers the
// whole half of the panel. The zones do not overlap and together fill the panel, so alNone means a
// point outside it, and Rect is then left as it was. Rounding remainders go to the right and
// bottom: a width of 14 gives fifths at 2 and 8, so the right zone is 6 pixels wide.
TZtDockAlign GetDockZone(int32_t CW, int32_t CH, TPoint P, TRect& Rect, bool WithCentre) {
  // The fifths are truncated before they are multiplied: a 10-pixel panel has 2 and 8.
  const int32_t W5 = CW / 5, W54 = CW / 5 * 4, W2 = CW / 2;
  const int32_t H5 = CH / 5, H54 = CH / 5 * 4, H2 = CH / 2;
  // With a centre zone the left and right strips run the full height and own the corners. In a 100
  // by 100 panel the point (10, 10) docks left.
  if (WithCentre) {
    if (DockZoneContains(0, 0, W5, CH, P)) {
      Rect = {0, 0, W2, CH};
      return alLeft;
    }
    if (DockZoneContains(W5, 0, W54, H5, P)) {
      Rect = {0, 0, CW, H2};
      return alTop;
    }
    if (DockZoneContains(W54, 0, CW, CH, P)) {
      Rect = {W2, 0, CW, CH};
      return alRight;
    }
    if (DockZoneContains(W5, H54, W54, CH, P)) {
      Rect = {0, H2, CW, CH};
      return alBottom;
    }
    if (DockZoneContains(W5, H5, W54, H54, P)) {
      // The one case where the preview equals the zone: a 100 by 50 panel gives {20, 10, 80, 40}.
      Rect = {W5, H5, W54, H54};
      return alClient;
    }
    return alNone;
  }
  // Without a centre the top and bottom strips own the corners, and left and right share the
  // middle band up to the half. The point (10, 10) of a 100 by 100 panel now docks at the top.
  if (DockZoneContains(0, H5, W2, H54, P)) {
    Rect = {0, 0, W2, CH};
    return alLeft;
  }
  if (DockZoneContains(0, 0, CW, H5, P)) {
    Rect = {0, 0, CW, H2};
    return alTop;
  }
  if (DockZoneContains(W2, H5, CW, H54, P)) {
    Rect = {W2, 0, CW, CH};
    return alRight;
  }
  if (DockZoneContains(0, H54, CW, CH, P)) {
    Rect = {0, H2, CW, CH};
    return alBottom;
  }
  return alNone;
}

// A collapsed panel has no extent across its edge, so the undock size supplies the missing one.
// Top and left grow away from Origin to larger coordinates, bottom and right to smaller ones:
// alRight at X 500 with width 120 spans 380 to 500. Other alignments keep the drag rectangle.
TRect GetCollapsedDockRect(TZtDockAlign Align, TPoint Origin, int32_t CW, int32_t CH,
                           int32_t UndockWidth, int32_t UndockHeight, const TRect& DragRect) {
  const int32_t X0 = Origin.X, Y0 = Origin.Y;
  switch (Align) {
  case alTop:
    return {X0, Y0, X0 + CW, Y0 + UndockHeight};
  case alBottom:
    return {X0, Y0 - UndockHeight, X0 + CW, Y0};
  case alLeft:
    return {X0, Y0, X0 + UndockWidth, Y0 + CH};
  case alRight:
    return {X0 - UndockWidth, Y0, X0, Y0 + CH};
  default:
    return DragRect;
  }
}

// Sizes of 20 or less, zero and negative ones included, become 20; 21 and above stay.
int32_t ExpandedDockSize(int32_t Size) { return Size < 21 ? 20 : Size; }

// Only the extent across the edge is used; the other one comes from R. With R {0, 0, 100, 80} and
// width 30, alRight gives {70, 0, 100, 80}.
TRect DockAlignPosition(TZtDockAlign Align, const TRect& R, int32_t Width, int32_t Height,
                        const TRect& Current) {
  switch (Align) {
  case alTop:
    return {R.Left, R.Top, R.Right, R.Top + Height};
  case alBottom:
    return {R.Left, R.Bottom - Height, R.Right, R.Bottom};
  case alLeft:
    return {R.Left, R.Top, R.Left + Width, R.Bottom};
  case alRight:
    return {R.Right - Width, R.Top, R.Right, R.Bottom};
  default:
    return Current;
  }
}

// The splitter takes its strip from the edge opposite the aligned one. A left panel 200 wide with
// a splitter of 4 leaves its clients 0 to 196.
TRect DockClientRect(TZtDockAlign Align, int32_t Width, int32_t Height, int32_t SplitterSize) {
  TRect R{0, 0, Width, Height};
  switch (Align) {
  case alTop:
    R.Bottom -= SplitterSize;
    break;
  case alBottom:
    R.Top += SplitterSize;
    break;
  case alLeft:
    R.Right -= SplitterSize;
    break;
  case alRight:
    R.Left += SplitterSize;
    break;
  default:
    break;
  }
  return R;
}

// Both ends count: a top panel 100 high with a splitter of 4 matches Y from 96 to 100. For bottom
// and right alignment the range is -4 to 0, before the panel's own origin, so this test and
// InSplitterHitZone are not interchangeable.
bool OnSplitterStrip(TZtDockAlign Align, int32_t Width, int32_t Height, int32_t SplitterSize,
                     TPoint P) {
  switch (Align) {
  case alTop:
    return P.Y >= Height - SplitterSize && P.Y <= Height;
  case alBottom:
    return P.Y >= -SplitterSize && P.Y <= 0;
  case alLeft:
    return P.X >= Width - SplitterSize && P.X <= Width;
  case alRight:
    return P.X >= -SplitterSize && P.X <= 0;
  default:
    return false;
  }
}

// Tests one side only, so points beyond the panel's edge count as well, and the coordinate along
// the splitter is ignored.
bool InSplitterHitZone(TZtDockAlign Align, int32_t Width, int32_t Height, int32_t SplitterSize,
                       TPoint P) {
  switch (Align) {
  case alLeft:
    return P.X >= Width - SplitterSize;
  case alRight:
    return P.X <= SplitterSize;
  case alTop:
    return P.Y >= Height - SplitterSize;
  case alBottom:
    return P.Y <= SplitterSize;
  default:
    return false;
  }
}

// FdSplit is the distance from the mouse to the moving edge, kept so that the edge does not jump
// to the mouse. A left panel 200 wide grabbed at X 197 gets FdSplit 3 and FSplit 200. For bottom
// and right the moving edge is at 0, so grabbing at X 2 gives -2.
void TZtSplitterDrag::Begin(TZtDockAlign Align, int32_t Width, int32_t Height, TPoint P) {
  FAlign = Align;
  FWidth = Width;
  FHeight = Height;
  switch (Align) {
  case alTop:
    FdSplit = Height - P.Y;
    FSplit = Height;
    break;
  case alBottom:
    FdSplit = -P.Y;
    FSplit = 0;
    break;
  case alLeft:
    FdSplit = Width - P.X;
    FSplit = Width;
    break;
  case alRight:
    FdSplit = -P.X;
    FSplit = 0;
    break;
  default:
    FdSplit = 0;
    FSplit = 0;
    break;
  }
}

// Changes only the line that LineRect draws; End works from the point it is given and not from
// FSplit.
void TZtSplitterDrag::Move(TPoint P) {
  if (FAlign == alTop || FAlign == alBottom)
    FSplit = P.Y + FdSplit;
  else if (FAlign == alLeft || FAlign == alRight)
    FSplit = P.X + FdSplit;
}

// Returns the new height or width of the panel. A left panel grabbed with FdSplit 3 and released
// at X 247 becomes 250 wide. A right panel 200 wide, grabbed at X 2 and released at X -48, becomes
// 200 + 48 + 2 = 250. Nothing is clamped, so a long drag inwards can give zero or less.
int32_t TZtSplitterDrag::End(TPoint P) const {
  switch (FAlign) {
  case alTop:
    return P.Y + FdSplit;
  case alBottom:
    return FHeight - P.Y - FdSplit;
  case alLeft:
    return P.X + FdSplit;
  case alRight:
    return FWidth - P.X - FdSplit;
  default:
    return 0;
  }
}

// Bounds moves the line from panel coordinates into those of Bounds. The line lies on the panel's
// side of the moving edge: it ends at FSplit for top and left and starts there for bottom and
// right.
TRect TZtSplitterDrag::LineRect(const TRect& Bounds, int32_t SplitterSize) const {
  const int32_t L = Bounds.Left, T = Bounds.Top;
  switch (FAlign) {
  case alTop:
    return {L, T + FSplit - SplitterSize, L + Bounds.Width(), T + FSplit};
  case alBottom:
    return {L, T + FSplit, L + Bounds.Width(), T + FSplit + SplitterSize};
  case alLeft:
    return {L + FSplit - SplitterSize, T, L + FSplit, T + Bounds.Height()};
  case alRight:
    return {L + FSplit, T, L + FSplit + SplitterSize, T + Bounds.Height()};
  default:
    return {};
  }
}

bool PanelAcceptsClient(TZtDockDragKind Kind, int32_t PanelChildCount, int32_t PanelGroup,
                        int32_t DraggedGroup) {
  switch (Kind) {
  case dkConjoinedSite:
    // A conjoined site dissolves into an empty panel only, keeping its arrangement.
    return PanelChildCount == 0 && GroupsMatch(PanelGroup, DraggedGroup);
  case dkTabbedSite:
  case dkToolWindow:
    return GroupsMatch(PanelGroup, DraggedGroup);
  default:
    return false;
  }
}

std::string UniqueDockSiteName(const std::vector<std::string>& Taken, std::string AName) {
  auto IsTaken = [&Taken](const std::string& Name) {
    // Names are compared without regard to case, so two sites cannot differ in case alone.
    const std::string Upper = UpperCase(Name);
    return std::any_of(Taken.begin(), Taken.end(),
                       [&Upper](const std::string& T) { return UpperCase(T) == Upper; });
  };
  // Each increment gives a larger trailing number, so at most every taken name is passed once.
  for (size_t Step = 0; Step <= Taken.size() && IsTaken(AName); ++Step)
    AName = IncrementName(AName, false);
  return AName;
}

// The count is only a first guess. If sites 1 and 3 remain, a count of 2 proposes 3, which is
// taken, and UniqueDockSiteName moves on from there.
std::string NewDockSiteName(std::string_view ClassName, int32_t RegisteredCount,
                            const std::vector<std::string>& Taken) {
  return UniqueDockSiteName(Taken, std::string(ClassName) + std::to_string(RegisteredCount + 1));
}

std::string DockSiteCaption(const std::vector<std::string>& Captions) {
  std::string Result;
  for (const std::string& Caption : Captions) Result += Caption + ", ";
  // Removes the separator after the last caption: "A, B, " becomes "A, B". An empty list has none
  // and stays empty.
  if (Result.size() >= 2) Result.resize(Result.size() - 2);
  return Result;
}

// The first client with a group decides, so the order matters. A result of 0 lets the site match
// every panel in GroupsMatch.
int32_t DockSiteGroup(const std::vector<int32_t>& Groups) {
  for (int32_t Group : Groups)
    if (Group != 0) return Group;
  return 0;
}

std::string DockPanelInfoText(std::string_view PanelName, std::string_view OwnerName,
                              bool FloatingSite, std::string_view HostName, bool IsOpen,
                              int32_t DockCount) {
  // For a floating site IsOpen and DockCount are ignored, and for any other panel HostName is.
  if (FloatingSite) {
    if (!HostName.empty())
      return Format("%s (Owner:%s; DockedTo: %s)", PanelName, OwnerName, HostName);
    return Format("%s (Owner:%s; Undocked)", PanelName, OwnerName);
  }
  return Format(IsOpen ? "%s (Owner:%s; DockCount: %d; Showing)"
                       : "%s (Owner:%s; DockCount: %d; Hidden)",
                PanelName, OwnerName, DockCount);
}

std::string DockSiteInfoText(std::string_view SiteName, std::string_view HostName) {
  if (!HostName.empty()) return Format("%s (DockedTo: %s)", SiteName, HostName);
  return Format("%s (Floating)", SiteName);
}

} // namespace hulvane
