#pragma once
// The docking framework's arithmetic without windows: drop zones and their previews, the preview
// over a collapsed panel, the expand floor, custom alignment, splitter strips and drags, group
// matching, which drags a panel accepts, the naming of site forms and the caption and group of a
// site. The dock panel, the site forms and the docking manager over Qt's dock system use it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ScreenGeometry.h"

namespace hulvane {

enum TZtDockPanelStyle : uint8_t { dsSizingSite, dsFloatingSite };

// The alignment values used as drop sides and panel edges (ordinals as stored).
enum TZtDockAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// Site names begin with their class name; a stored name is recognised by it.
inline constexpr std::string_view TabbedDockSiteClassName = "TZtTabbedDockSiteform";
inline constexpr std::string_view ConjoinDockSiteClassName = "TZtConjoinDockSiteForm";

// Group 0 accepts and is accepted by every group.
bool GroupsMatch(int32_t A, int32_t B);
// Top, bottom, left or right.
bool IsEdgeAlign(TZtDockAlign Align);

// The side a point of a panel's client area (CW x CH) drops on; with a side, Rect becomes its
// preview in client coordinates, without one (alNone) Rect stays as it was.
TZtDockAlign GetDockZone(int32_t CW, int32_t CH, TPoint P, TRect& Rect, bool WithCentre);

// The preview over a collapsed panel whose client origin is Origin on the screen, for a dragged
// control of the given undock size; other alignments keep the drag's rectangle.
TRect GetCollapsedDockRect(TZtDockAlign Align, TPoint Origin, int32_t CW, int32_t CH,
                           int32_t UndockWidth, int32_t UndockHeight, const TRect& DragRect);

// The size a collapsed panel opens to: a size below 21 becomes 20.
int32_t ExpandedDockSize(int32_t Size);

// The bounds of a custom-aligned panel of the given size in the align rectangle R (R is not
// reduced; the host leaves room). Alignments other than the four edges keep Current.
TRect DockAlignPosition(TZtDockAlign Align, const TRect& R, int32_t Width, int32_t Height,
                        const TRect& Current);

// The client rectangle (0, 0, Width, Height) less the splitter strip on the inner edge.
TRect DockClientRect(TZtDockAlign Align, int32_t Width, int32_t Height, int32_t SplitterSize);

// Mouse down on the splitter strip (client coordinates, ends included).
bool OnSplitterStrip(TZtDockAlign Align, int32_t Width, int32_t Height, int32_t SplitterSize,
                     TPoint P);
// The non-client hit test's strip of an open panel (client coordinates).
bool InSplitterHitZone(TZtDockAlign Align, int32_t Width, int32_t Height, int32_t SplitterSize,
                       TPoint P);

// A splitter drag of an edge panel in client coordinates: Begin at the mouse-down point, Move
// for the line's position, End for the panel's new width (left, right) or height (top, bottom).
class TZtSplitterDrag {
public:
  void Begin(TZtDockAlign Align, int32_t Width, int32_t Height, TPoint P);
  void Move(TPoint P);
  int32_t End(TPoint P) const;
  int32_t Split() const { return FSplit; }
  int32_t SplitOffset() const { return FdSplit; }
  // The inverted strip at the split position, Bounds being the panel in parent coordinates.
  TRect LineRect(const TRect& Bounds, int32_t SplitterSize) const;

private:
  TZtDockAlign FAlign = alNone;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FSplit = 0;
  int32_t FdSplit = 0;
};

// What is being dragged over a panel.
enum TZtDockDragKind : uint8_t { dkOther, dkConjoinedSite, dkTabbedSite, dkToolWindow };
// Whether a panel with the given child count and group accepts the drag.
bool PanelAcceptsClient(TZtDockDragKind Kind, int32_t PanelChildCount, int32_t PanelGroup,
                        int32_t DraggedGroup);

// AName made unique among Taken (upper-case comparison) by incrementing its trailing number.
std::string UniqueDockSiteName(const std::vector<std::string>& Taken, std::string AName);
// The name of a new site: its class name and the count of registered sites (the new one among
// them) plus one, made unique.
std::string NewDockSiteName(std::string_view ClassName, int32_t RegisteredCount,
                            const std::vector<std::string>& Taken);

// A site's caption: its clients' captions joined by ", ".
std::string DockSiteCaption(const std::vector<std::string>& Captions);
// A site's group: the first non-zero group of its clients, else 0.
int32_t DockSiteGroup(const std::vector<int32_t>& Groups);

// The information window's line of a panel or site.
std::string DockPanelInfoText(std::string_view PanelName, std::string_view OwnerName,
                              bool FloatingSite, std::string_view HostName, bool IsOpen,
                              int32_t DockCount);
std::string DockSiteInfoText(std::string_view SiteName, std::string_view HostName);

} // namespace hulvane
