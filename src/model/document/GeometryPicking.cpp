// Picking entities in the document's view: by a click, by a rectangle, the highlight under the
// mouse, and the context menu of the selection.
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// The pick radius of a click, in pixels.
constexpr double PickRadius = 30.0;

} // namespace

// Scans the whole list and keeps the smallest SelectByPoint result below DistanceThreshold. The
// comparison is strict: with a threshold of 30 an entity at exactly 30 is no hit, and of two at
// distance 5 the earlier in the list stays. Returns nullptr when nothing qualifies.
TGeometry* TGeometryInterface::FindNearest(const TPoint& APoint, IGraphics& View, double DistanceThreshold,
                                           bool AHighlight) {
  TGeometry* Best = nullptr;
  double BestDistance = DistanceThreshold;
  for (int I = 0; I < Count(); ++I) {
    TGeometry* G = GetObject(I);
    if (!G->Style().Contains(gsSelectPoint)) continue;
    if (AHighlight) {
      // Highlighting is stricter than clicking: only vmShow and vmRender pass here, while a click
      // accepts whatever is not vmHide. The entity's highlight group must also be among those in
      // the settings.
      if (G->Visible() != vmShow && G->Visible() != vmRender) continue;
      if (!GeometrySettings().HighlightGroups.Contains(G->GetHighlightGroup())) continue;
    } else if (G->Visible() == vmHide) {
      continue;
    }
    const double D = G->SelectByPoint(APoint, View);
    if (D < BestDistance) {
      BestDistance = D;
      Best = G;
    }
  }
  return Best;
}

TGeometry* TGeometryInterface::FindObject(const TPoint& APoint, IGraphics& View, double DistanceThreshold) {
  return FindNearest(APoint, View, DistanceThreshold, false);
}

TGeometry* TGeometryInterface::FindHighlightObject(const TPoint& APoint, IGraphics& View,
                                                   double DistanceThreshold) {
  return FindNearest(APoint, View, DistanceThreshold, true);
}

// Follows the rules of FindObject rather than those of the highlight, so it can describe an entity
// that is not highlighted. The result is empty when nothing lies within the pick radius.
std::string TGeometryInterface::SelectInformation(const TPoint& APoint, IGraphics& View) {
  TGeometry* G = FindObject(APoint, View, PickRadius);
  return G == nullptr ? std::string() : G->GeometryClass().EntityName() + ": " + G->GetName();
}

void TGeometryInterface::HighlightLocation(const TPoint& APoint, IGraphics& View) {
  TGeometry* G = FindHighlightObject(APoint, View, PickRadius);
  // Redraws only when the highlight changes. A nullptr counts as a change too, so leaving the last
  // entity takes its highlight away.
  if (G == HighlightObject()) return;
  SetHighlightObject(G);
  RedrawHighlight();
}

// Tries the highlighted entity first, then lets the selected one set the distance to beat, then
// searches the list. When the search picks nothing the action becomes saDragRectangle, and
// EndUpdate is told so.
void TGeometryInterface::SelectByPoint(const TPoint& APoint, IGraphics& View, TShiftState Shift,
                                       TSelectAction& Action) {
  BeginUpdate(TGeometryUpdateOptions{uoFinishEditing});
  try {
    double Best = PickRadius;
    TGeometry* S = SelectObject();
    TGeometry* H = HighlightObject();
    TGeometry* Pick = nullptr;
    const bool Ctrl = Shift.Contains(ssCtrl);
    // The highlighted entity wins within the pick radius, even when another lies nearer.
    if (H != nullptr && H != S && H->CanScreenSelect(gsCanScreenSelectPoint) &&
        H->SelectByPoint(APoint, View) < PickRadius) {
      // Without Ctrl the click replaces the selection, so everything is deselected before the
      // highlighted entity is selected; with Ctrl it joins what is already selected.
      if (!Ctrl)
        for (int I = 0; I < Count(); ++I) GetObject(I)->SetSelected(false);
      H->SetSelected(true);
      Pick = H;
      Action = saShowContextMenu;
    } else if (S != nullptr) {
      // The selected entity sets the bar: if it measures 4, another must measure less than 4 to be
      // picked. If it lies beyond the radius and Ctrl is not held, it is deselected and the search
      // starts from 30 again.
      Best = S->SelectByPoint(APoint, View);
      if (Best > PickRadius && !Ctrl) {
        Best = PickRadius;
        S->SetSelected(false);
      }
    }
    if (Pick == nullptr) {
      for (int I = 0; I < Count(); ++I) {
        TGeometry* G = GetObject(I);
        if (!G->CanScreenSelect(gsCanScreenSelectPoint)) {
          G->SetSelected(false);
          continue;
        }
        const double D = G->SelectByPoint(APoint, View);
        // Among negative distances (inside a region) the one nearest zero wins; a best of
        // exactly zero is never replaced.
        const bool Takes = (Best > 0 && D < Best) || (Best < 0 && D < 0 && D > Best);
        // Starting from 30, distances of 12, -5, -2 and 3 in that order give 12, then -5, then -2;
        // the 3 is refused because a negative best yields only to another negative.
        if (Takes) {
          Best = D;
          Pick = G;
          if (S != nullptr && S != G && !Ctrl) S->SetSelected(false);
        } else if (!Ctrl && G != S) {
          G->SetSelected(false);
        }
      }
      if (Pick != nullptr) {
        Pick->SetSelected(true);
        Action = saShowContextMenu;
      } else {
        Action = saDragRectangle;
      }
    }
  } catch (...) {
    // The update is closed before the exception travels on, so each BeginUpdate keeps its
    // EndUpdate.
    EndUpdate(Action == saDragRectangle);
    throw;
  }
  EndUpdate(Action == saDragRectangle);
}

// Action is written only when an entity is hit. Otherwise the caller's value stands, also when the
// rectangle is too small to count.
void TGeometryInterface::SelectByRect(const TRect& ARect, IGraphics& View, TShiftState Shift,
                                      TSelectAction& Action) {
  BeginUpdate(TGeometryUpdateOptions{uoFinishEditing});
  try {
    // A rectangle of three pixels or less in either direction is a click, not a rectangle.
    if (std::abs(ARect.Width()) > 3 && std::abs(ARect.Height()) > 3) {
      const bool Ctrl = Shift.Contains(ssCtrl);
      for (int I = 0; I < Count(); ++I) {
        TGeometry* G = GetObject(I);
        if (!Ctrl && G->Style().Contains(gsSelectRect)) G->SetSelected(false);
        if (G->CanScreenSelect(gsCanScreenSelectRect) && G->SelectByRegion(ARect, View)) {
          // The flip serves both modes. Without Ctrl an entity of style gsSelectRect was
          // deselected just above, so it ends up selected; with Ctrl a selected entity in the
          // rectangle drops out and an unselected one joins.
          G->SetSelected(!G->Selected());
          Action = saShowContextMenu;
        }
      }
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

// A running operation's menu takes precedence over the selection and is created on first request.
// After that one selected entity supplies its own menu, several share FSubMenu, and none gives
// nullptr.
TGMenuItem* TGeometryInterface::ObjectMenu() {
  if (TGeometryFrameObject* Operation = OperationEditor()) {
    if (Operation->CurrentObjectMenu() == nullptr) Operation->CreateObjectMenu();
    return Operation->CurrentObjectMenu();
  }
  const int Selected = NumSelected();
  if (Count() == 0 || Selected == 0) return nullptr;
  if (Selected == 1) return SelectObject()->ObjectMenu();
  DispatchMessage(std::make_unique<TGeoClearHulvanePopup>());
  // FSubMenu is refilled on each call, so items from an earlier call must not be kept. The menu
  // stays owned by this object.
  FSubMenu->Clear();
  GeometryClasses().PopupMenu(*FSubMenu, *this);
  if (FSubMenu->Count() == 0) {
    TGMenuItem* None = FSubMenu->Add(std::make_unique<TGMenuItem>("No Actions", this, TNotifyEvent{}));
    None->Enabled = false;
  }
  return FSubMenu.get();
}

} // namespace hulvane
