#pragma once
// Small helpers every entity uses: the description of one editable point as seen in a view
// (picking, rectangle selection, zooming to selected points and point editing work through it,
// whatever the entity's storage), the rules that choose an entity's line colour, and the base of
// cached drawable forms of an entity that are rebuilt only when invalidated.
#include "foundation/Geom.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TGeometry;

// One editable point of an entity.
class TPointInfo {
public:
  virtual ~TPointInfo() = default;

  virtual bool CanSelect() const { return FCanSelect; }
  virtual bool Selected() const { return FSelected; }
  virtual const TMVector& World() const { return FWorld; }
  virtual const TPoint& Screen() const { return FScreen; }
  virtual int Index() const { return FIndex; }
  // Selecting is the business of the kind of point; the base has no storage to select.
  virtual void SetSelected(bool Value) = 0;
  void SetIndex(int Value) { FIndex = Value; }

  // Stores the point and both flags; with a view, the screen position becomes the view's
  // projection of the point, without one it stays as it was.
  void Assign(const TMVector& AWorld, bool ASelected, IGraphics* View, bool ACanSelect);

protected:
  TMVector FWorld{};
  TPoint FScreen{};
  bool FCanSelect = true;
  bool FSelected = false;
  int FIndex = 0;
};

// A point that is a point object of the kernel (not owned): selecting it sets the object's own
// flag.
class TRPointInfo : public TPointInfo {
public:
  void SetSelected(bool Value) override;
  TRPoint* Point() const { return FPoint; }
  using TPointInfo::Assign;
  // The object's position and selection; a missing object gives the origin, unselected and not
  // selectable.
  void Assign(TRPoint* APoint, IGraphics* View, bool ACanSelect);

private:
  TRPoint* FPoint = nullptr;
};

// The colours an entity is drawn in.
class TGeometryColors {
public:
  explicit TGeometryColors(TGeometry* AOwner) : FOwner(AOwner) {}

  // Selected or highlighted and not edited: the select colour; greyed while another entity
  // that dims the rest is edited; otherwise its own colour or the default one.
  TColor LineColor() const;
  TColor BackColor() const;
  TColor ControlColor() const;
  // The colour of a curve's first point.
  TColor StartColor() const;
  TColor SelectColor() const;
  TColor GrayedColor() const;

private:
  TGeometry* FOwner;
};

// A cached drawable form of an entity (a tessellated curve, a curvature plot).
class TGeometryRepresentation {
public:
  explicit TGeometryRepresentation(TGeometry* AOwner) : FOwner(AOwner) {}
  virtual ~TGeometryRepresentation() = default;

  // Visible and not being rebuilt.
  virtual bool CanDraw() const { return FVisible && !FUpdating; }

  TGeometry* Owner() const { return FOwner; }
  bool Visible() const { return FVisible; }
  // When changed, the owner is erased and drawn again around the change.
  void SetVisible(bool Value);
  bool Invalidated() const { return FInvalidated; }
  void Invalidate() { FInvalidated = true; }
  // Rebuilds when invalidated; neither flag stays set when the rebuild fails.
  void Update();
  // The bounds of the cached form, rebuilt first when invalidated.
  const TMaxMin& Size();
  // Rebuilds when invalidated, then draws when visible.
  void Draw(IGraphics& View);
  void Undraw(IGraphics& View);
  // Rebuilds when invalidated, then draws whether visible or not.
  void ForceDraw(IGraphics& View);

protected:
  virtual void DoDraw(IGraphics& View) = 0;
  virtual void DoUndraw(IGraphics& View) = 0;
  // Rebuilds the cached form and sets FSize.
  virtual void DoUpdate() = 0;

  TGeometry* FOwner;
  bool FVisible = true;
  bool FInvalidated = true;
  bool FUpdating = false;
  TMaxMin FSize;
};

} // namespace hulvane
