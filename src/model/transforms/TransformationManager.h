#pragma once
// Manipulators: interactive handles drawn over the scene in the 3D view. The user picks one of a
// manipulator's handle points (or arcs, or face zones) and drags it; the manipulator turns the
// drag into a 4 x 4 transformation. A transform operation owns one, forwards its mouse calls to
// it, previews the selected entities through its matrix and finally applies that matrix.
//
// A manipulator knows nothing of entities or documents: it holds points and matrices, asks the
// view for projections and pixel sizes, and draws through the view (its drawing state too, so
// that a view without a window simply records it).
#include <memory>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

class TOpenGLView;
class TTransformationManager;

// Handles are picked within this many pixels by every transform operation.
inline constexpr int ManipulatorPickDistance = 10;

// One handle point of a manipulator.
class TTransformationPoint {
public:
  explicit TTransformationPoint(TTransformationManager* AManager = nullptr) : FManager(AManager) {}
  TTransformationPoint(const TTransformationPoint&) = delete;
  TTransformationPoint& operator=(const TTransformationPoint&) = delete;

  // Copies the position only, without telling the manager.
  void Assign(const TTransformationPoint& APoint) { FPosition = APoint.FPosition; }

  double X() const { return FPosition.X; }
  double Y() const { return FPosition.Y; }
  double Z() const { return FPosition.Z; }
  // A coordinate that differs at all is stored and reported.
  void SetX(double Value);
  void SetY(double Value);
  void SetZ(double Value);
  const TMVector& Position() const { return FPosition; }
  // Ignored when every coordinate is within 1e-4 of the stored one.
  void SetPosition(const TMVector& Value);
  // Sets the position without telling the manager (the manager's own bookkeeping).
  void PutPosition(const TMVector& Value) { FPosition = Value; }

  void Hold() { FHoldPosition = FPosition; }
  const TMVector& HoldPosition() const { return FHoldPosition; }
  // The held position plus the translation: repeated calls during one drag do not accumulate.
  void Translate(const TMVector& ATranslation);

  const TMVector& InitialPosition() const { return FInitialPosition; }
  void SetInitialPosition(const TMVector& Value) { FInitialPosition = Value; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }

private:
  void Changed();

  TTransformationManager* FManager = nullptr; // told of every change; not owned
  TMVector FPosition;
  TMVector FHoldPosition;
  TMVector FInitialPosition;
  bool FSelected = false;
};

// The abstract manipulator.
class TTransformationManager {
public:
  TTransformationManager() = default;
  virtual ~TTransformationManager() = default;
  TTransformationManager(const TTransformationManager&) = delete;
  TTransformationManager& operator=(const TTransformationManager&) = delete;

  virtual TMMatrix Transformation() = 0;
  // The number of pickable handle points.
  virtual int GetCount() = 0;
  int Count() { return GetCount(); }
  // nullptr for an index that has no point.
  virtual TTransformationPoint* GetPoint(int Index) = 0;
  // Saves the positions of the points at the start of a drag.
  virtual void Hold() = 0;
  // Multiplies the view's model-view matrix by the manipulator's (preview) matrix.
  virtual void ApplyTransformationToOpenGL(TOpenGLView& View) = 0;
  virtual bool SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) = 0;
  virtual void BeginMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                              TShiftState Shift, bool Snapping, IGraphics& View) = 0;
  virtual void DoMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                           TShiftState Shift, bool Snapping, IGraphics& View) = 0;
  virtual void EndMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                            TShiftState Shift, bool Snapping, IGraphics& View) = 0;
  virtual void Draw(TOpenGLView& View) = 0;
  // Draws the same picture in the view's background colour, which erases it.
  virtual void Undraw(TOpenGLView& View) = 0;

  // Runs the hook unless a change made by the hook itself is reported.
  void PointChanged(TTransformationPoint* APoint);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(bool Value) { FAntiAlias = Value; }
  // The world point of the handle element the last successful hit test found.
  const TMVector& InitialEditPoint() const { return FInitialEditPoint; }

protected:
  // After one of the manipulator's points moved.
  virtual void DoPointChanged(TTransformationPoint* APoint);

  // Every pickable point strictly within MinScreenDistance pixels is selected (two coinciding
  // handles are grabbed together); FInitialEditPoint becomes the last hit in index order.
  bool SelectPointsNear(int X, int Y, TOpenGLView& View, int MinScreenDistance);
  bool AnyPointSelected();
  // Every selected point moves by dWorld from its held position.
  void TranslateSelected(const TMVector& dWorld);

  // Handle lines: 2 pixels wide, smoothed and blended with FAntiAlias; Finish restores.
  void BeginHandleLines(TOpenGLView& View);
  void EndHandleLines(TOpenGLView& View);
  // A circle of 10 pixels and a cross of 6-pixel arms around the projected point.
  void DrawOriginCircle(TOpenGLView& View, const TMVector& AOrigin);

  TColor FColor = clYellow;
  bool FAntiAlias = false;
  bool FUpdating = false;
  TMVector FInitialEditPoint;
};

// Moves by the vector from its origin handle to its destination handle.
class TTranslateManager : public TTransformationManager {
public:
  TTranslateManager();

  TMMatrix Transformation() override;
  // 2 once the translation is not zero (a coordinate of at least 1e-4), else only the destination.
  int GetCount() override;
  // 0 the destination, 1 the origin.
  TTransformationPoint* GetPoint(int Index) override;
  void Hold() override;
  void ApplyTransformationToOpenGL(TOpenGLView& View) override;
  bool SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) override;
  void BeginMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                      bool Snapping, IGraphics& View) override;
  void DoMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                   bool Snapping, IGraphics& View) override;
  void EndMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                    bool Snapping, IGraphics& View) override;
  void Draw(TOpenGLView& View) override;
  void Undraw(TOpenGLView& View) override;

  TTransformationPoint& Origin() { return *FOrigin; }
  TTransformationPoint& Destination() { return *FDestination; }
  TTransformationPoint& Translation() { return *FTranslation; }
  // Copy a point's position without notification.
  void SetOrigin(const TTransformationPoint& APoint) { FOrigin->Assign(APoint); }
  void SetDestination(const TTransformationPoint& APoint) { FDestination->Assign(APoint); }
  void SetTranslation(const TTransformationPoint& APoint) { FTranslation->Assign(APoint); }

protected:
  // Keeps Translation = Destination - Origin; the origin never follows the other two.
  void DoPointChanged(TTransformationPoint* APoint) override;
  // The staircase, the axis arrows at the destination and the origin circle.
  void DrawIcon(TOpenGLView& View);

private:
  TMMatrix FMatrix = IdentityMatrix;
  std::unique_ptr<TTransformationPoint> FOrigin, FDestination, FTranslation;
};

} // namespace hulvane
