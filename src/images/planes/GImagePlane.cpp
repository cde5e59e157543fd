/*
 * Places a picture on one of the three axis planes of a 3D document and makes it creatable,
 * editable, snappable and storable there. The entity owns the picture model FImage, and
 * FImagePoints mirrors the eight points of the model's extents or selection, whichever is being
 * edited; drawing handles, snapping and region picking read that mirror, so it is refreshed after
 * a rectangle changes. Property setters take the undo step, write to the model, announce the
 * change and redraw, while a spin change folds many writes into one step. The document's OpenGL
 * context is made current before the model makes or deletes textures.
 */
#include "images/planes/GImagePlane.h"
#include "images/planes/GMultiImage.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Box.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometrySnapInfo.h"
#include "model/PointInfo.h"
#include "view3d/Camera.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "view3d/OpenGLView.h"
#include "model/GeometrySetTexts.h"

namespace hulvane::images {

using vecmath::Dot;
using vecmath::Vec;

namespace {

// Describes the entity type to the rest of the program and turns commands into entities or view
// operations. It holds no state, so the one instance in GeoImagePlaneClass serves all lists.
class TGeoImagePlaneClass : public TGeometryClassOf<TGeoImagePlane> {
public:
  std::string DataClassName() const override { return TImagePlane::ClassInfo.Name; }
  int IconIndex() const override { return TGeoImagePlane::Icon; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command that another handler has already taken must not create a second entity.
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoImagePlane", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    } else if (ACommand.Match("cmdImportImageToImagePlane", false)) {
      CreateImportImage(GeoList);
      ACommand.Return();
    }
  }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallOperationInView(AGeometryList, CreateOperation<TGeoImagePlaneCreator>(&AGeometryList));
  }

  bool HasMultiSelectOperation(TGeometryList& AGeoList) const override {
    return HasImagePlaneMultiSelectOperation(AGeoList);
  }

  // A given view receives the operation directly; without one InstallOperationInView gets the list
  // instead.
  bool CreateMultiSelectOperation(TOpenGLView* AOpenGLView1, TGeometryList& AGeoList) const override {
    auto* Operation = CreateOperation<TGeoMultiImagePlane>(&AGeoList);
    if (AOpenGLView1 != nullptr)
      AOpenGLView1->SetEditorInterface(Operation);
    else
      InstallOperationInView(AGeoList, Operation);
    return true;
  }
};

// Gives nullptr for a null list and for a list that is not a document, since dynamic_cast covers
// both. Callers may therefore pass an owner that is not set.
TOpenGLView* DocumentView(TGeometryList* AList) {
  auto* Document = dynamic_cast<TGeometryInterface*>(AList);
  return Document != nullptr ? Document->Window() : nullptr;
}

// Without a view there is no direction to face, and the picture goes on the XY plane.
TOrthogonalPlane PlaneFacingView(TOpenGLView* AView) {
  return AView != nullptr ? PlaneFacing(AView->Camera().Direction()) : opXY;
}

// Runs a step with the hourglass cursor; the previous cursor returns also on an error.
template <typename F>
void WithHourGlass(F AStep) {
  // The cursor found here is what comes back, so a nested use returns the hourglass to the outer
  // step and only the outermost one restores the original cursor.
  const TCursorShape Previous = PlatformServices().ScreenCursor();
  PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
  try {
    AStep();
  } catch (...) {
    PlatformServices().SetScreenCursor(Previous);
    throw;
  }
  PlatformServices().SetScreenCursor(Previous);
}


} // namespace

const TGeometryClassDescriptor& GeoImagePlaneClass() {
  // Built on the first call, which makes it usable during the start-up of other units, and it
  // keeps one address for the whole run.
  static const TGeoImagePlaneClass Class;
  return Class;
}

// Chooses the plane whose normal axis has the largest share of the direction, whatever its sign:
// (0.2, -0.9, 0.4) is mostly along Y and gives opZX. Ties go to X before Y before Z, so (1, 1, 0)
// gives opYZ, and so does a zero vector.
TOrthogonalPlane PlaneFacing(const TMVector& ADirection) {
  const double A = std::fabs(ADirection.X), B = std::fabs(ADirection.Y), C = std::fabs(ADirection.Z);
  if (A >= B && A >= C) return opYZ;
  if (B >= C) return opZX;
  return opXY;
}

// On a cancelled dialog AFileName keeps its value and the result is false; callers must test the
// result before using the name.
bool SelectImageFileName(std::string& AFileName) {
  TFileDialogOptions Options;
  Options.Title = "Select Image";
  Options.Filters = {{"All (*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff)", "*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff"},
                     {"GIF Image (*.gif)", "*.gif"},
                     {"JPEG Image File (*.jpg)", "*.jpg"},
                     {"JPEG Image File (*.jpeg)", "*.jpeg"},
                     {"Portable Network Graphics (*.png)", "*.png"},
                     {"Bitmaps (*.bmp)", "*.bmp"},
                     {"TIFF Images (*.tif)", "*.tif"},
                     {"TIFF Images (*.tiff)", "*.tiff"}};
  const std::vector<std::string> Chosen = PlatformServices().OpenFileDialog(Options);
  if (Chosen.empty()) return false;
  AFileName = Chosen.front();
  return true;
}

// Drops the coordinate along the plane's normal and sorts the rest, so the two corners may come in
// any order. On opZX U is X and V is Z: A = (5, 0, -2) and B = (1, 0, 3) give U from 1 to 5 and V
// from -2 to 3.
TPlaneRect PlaneRectangleOf(TOrthogonalPlane APlane, const TMVector& A, const TMVector& B) {
  double UA = 0, VA = 0, UB = 0, VB = 0;
  switch (APlane) {
  case opYZ: UA = A.Y, VA = A.Z, UB = B.Y, VB = B.Z; break;
  case opZX: UA = A.X, VA = A.Z, UB = B.X, VB = B.Z; break;
  default: UA = A.X, VA = A.Y, UB = B.X, VB = B.Y; break;
  }
  return TPlaneRect{std::min(UA, UB), std::min(VA, VB), std::max(UA, UB), std::max(VA, VB)};
}

// False when the list has no view or the view cannot switch its context.
bool MakeDocumentContextCurrent(TGeometryList* AList) {
  TOpenGLView* View = DocumentView(AList);
  return View != nullptr && View->MakeResourceContextCurrent();
}

// One shared set of callbacks for the whole program. A callback may be unset, so each call from
// this code tests it first.
TImagePlaneHooks& ImagePlaneHooks() {
  static TImagePlaneHooks Hooks;
  return Hooks;
}

// Plane and name are set while the entity is still outside the list; the file is read after Add.
// The list owns the entity, and the returned pointer is only borrowed. A cancelled dialog adds
// nothing and returns nullptr.
TGeoImagePlane* CreateImportImage(TGeometryList& AGeometryList) {
  MakeDocumentContextCurrent(&AGeometryList);
  std::string FileName;
  if (!SelectImageFileName(FileName)) return nullptr;
  auto Entity = std::make_unique<TGeoImagePlane>();
  Entity->Image().SetPlane(PlaneFacingView(DocumentView(&AGeometryList)));
  Entity->SetName(ExtractFileNameWithoutExtension(FileName));
  auto* Added = static_cast<TGeoImagePlane*>(AGeometryList.Add(std::move(Entity)));
  Added->LoadImage(FileName);
  return Added;
}

TGeoImagePlane* CreateFromImage(const TBitmap& ABitmap, TGeometryList& AGeometryList, const std::string& AName) {
  MakeDocumentContextCurrent(&AGeometryList);
  auto Entity = std::make_unique<TGeoImagePlane>();
  Entity->Image().SetPlane(PlaneFacingView(DocumentView(&AGeometryList)));
  TImagePlaneRectangle& E = Entity->Image().Extents();
  E.SetLeft(0);
  // Thirty pixels make one model unit: a bitmap of 600 by 300 pixels becomes 20 by 10 units. The
  // divisor is a floating-point number, so small bitmaps do not collapse to zero.
  E.SetRight(ABitmap.Width() / 30.0);
  E.SetBottom(0);
  E.SetTop(ABitmap.Height() / 30.0);
  Entity->SetName(AName);
  auto* Added = static_cast<TGeoImagePlane*>(AGeometryList.Add(std::move(Entity)));
  Added->AssignImage(ABitmap);
  return Added;
}

// ---------------------------------------------------------------------------------------------
// TGeoImagePlaneCreator

TGeoImagePlaneCreator::TGeoImagePlaneCreator(TGeometryList* AList) : TGeoDraggableRectCreator(AList) {
  FStyle.Exclude(gsGridSnap);
  FStyle.Exclude(gsObjectSnap);
}

void TGeoImagePlaneCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  // The creator waits for the next two corners whatever happens.
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  MakeDocumentContextCurrent(FOwner);
  std::string FileName;
  if (!SelectImageFileName(FileName)) return;
  // FViewer goes before the document's own view, and the same view then decides the plane on which
  // the corners are read.
  TOpenGLView* View = FViewer != nullptr ? FViewer : DocumentView(FOwner);
  auto Entity = std::make_unique<TGeoImagePlane>();
  const TOrthogonalPlane Kind = PlaneFacingView(View);
  Entity->Image().SetPlane(Kind);
  Entity->SetName(ExtractFileNameWithoutExtension(FileName));
  // The clicked corners in the plane's own U and V: the drawing plane's axes may run the other
  // way (a view along Y draws with its second axis along -Z).
  if (ClickedPoints().Count() >= 2) {
    const TPlaneRect R = PlaneRectangleOf(Kind, FClickedRectangle.LeftBottom, FClickedRectangle.RightTop);
    // This is the model's own rectangle, not the entity's wrapper: writing through the wrapper
    // would take undo steps for an entity that is not in the list yet.
    TImagePlaneRectangle& E = Entity->Image().Extents();
    E.SetLeft(R.Left);
    E.SetRight(R.Right);
    E.SetBottom(R.Bottom);
    E.SetTop(R.Top);
  }
  auto* Added = static_cast<TGeoImagePlane*>(FOwner->Add(std::move(Entity)));
  Added->LoadImage(FileName);
}

// ---------------------------------------------------------------------------------------------
// TGeoImagePlaneRectangle

void TGeoImagePlaneRectangle::WriteEdge(double Current, double Value, void (TImagePlaneRectangle::*AWriter)(double)) {
  // An unchanged edge leaves here, so it costs neither an undo step nor a redraw. Otherwise the
  // member pointer picks which edge to write, and RectangleEdgeChanged runs the write at the right
  // moment between undo and notification. The lambda runs before that call returns, so capturing
  // this is sound.
  if (Current == Value) return;
  FImagePlane.RectangleEdgeChanged([this, Value, AWriter] { (FRectangle.*AWriter)(Value); });
}

void TGeoImagePlaneRectangle::SetLeft(double Value) { WriteEdge(Left(), Value, &TImagePlaneRectangle::SetLeft); }
void TGeoImagePlaneRectangle::SetRight(double Value) { WriteEdge(Right(), Value, &TImagePlaneRectangle::SetRight); }
void TGeoImagePlaneRectangle::SetTop(double Value) { WriteEdge(Top(), Value, &TImagePlaneRectangle::SetTop); }
void TGeoImagePlaneRectangle::SetBottom(double Value) {
  WriteEdge(Bottom(), Value, &TImagePlaneRectangle::SetBottom);
}

// ---------------------------------------------------------------------------------------------
// TGeoImagePlane

void TGeoImagePlane::AssignImage(const TBitmap& ABitmap) {
  WithHourGlass([&] { FImage->Assign(ABitmap); });
}

void TGeoImagePlane::LoadImage(const std::string& AFileName) {
  // If reading the file throws, WithHourGlass restores the cursor and passes the error on, and the
  // redraw is skipped.
  WithHourGlass([&] { FImage->LoadImageFromFile(AFileName); });
  Redraw();
}

const TGeometryClassDescriptor& TGeoImagePlane::GeometryClass() const { return GeoImagePlaneClass(); }

// The two rectangle wrappers keep hold of rectangles inside FImage, so the model must be
// initialised before them and live as long as they do; members initialise in their order of
// declaration, not in the order written here. FImagePoints starts empty and is filled by the first
// UpdateImagePoints.
TGeoImagePlane::TGeoImagePlane()
    : FImage(std::make_unique<TImagePlane>()),
      FExtents(std::make_unique<TGeoImagePlaneRectangle>(FImage->Extents(), *this)),
      FSelection(std::make_unique<TGeoImagePlaneRectangle>(FImage->Selection(), *this)),
      FImagePoints(std::make_unique<TPolyline>()) {
  FStyle.Include(gsCopy);
  FStyle.Exclude(gsGridSnap);
  FStyle.Exclude(gsObjectSnap);
}

// Members are destroyed after this body, so the context made current here is still current when
// FImage goes.
TGeoImagePlane::~TGeoImagePlane() {
  // The model deletes its textures in the context they were made in.
  if (FOwner != nullptr) MakeDocumentContextCurrent(FOwner);
}

// The style flag repeats the model's transparency. It must be called wherever the model's value
// can change, which here means SetTransparent, Assign and Load.
void TGeoImagePlane::SyncTransparentStyle() {
  if (FImage->Transparent())
    FStyle.Include(gsTransparent);
  else
    FStyle.Exclude(gsTransparent);
}

// Brings a stale model up to date, then the point mirror, then the base class. The context is
// switched only if the image itself is invalid; a change that leaves the image valid does not need
// it.
void TGeoImagePlane::DoUpdate() {
  if (!FImage->Updated()) {
    // The textures made now must belong to the view that shows them.
    if (FImage->ImageInvalidated()) MakeDocumentContextCurrent(FOwner);
    WithHourGlass([this] { FImage->Update(); });
  }
  // Comes after the model's update so that the points copy its finished rectangle.
  UpdateImagePoints();
  TGeoDraggable::DoUpdate();
}

TMaxMin TGeoImagePlane::CalculateBoundsBox() { return FImage->Size(); }

// An opaque picture is drawn here and a transparent one in DrawTransparent; the two tests are
// opposites, so the picture appears in exactly one of the passes. The corner brackets give way to
// the handles while editing.
void TGeoImagePlane::Draw(IGraphics& View) {
  if (Selected() && !Editing()) DrawBoxCornerBrackets(BoundsBox(), View);
  if (!FImage->Transparent()) View.Draw(*FImage);
  if (FShowSelection) FImage->DrawWindow(View);
  if (Editing()) {
    View.SetLineColor(FColors->ControlColor());
    // The handles lie in the picture's own plane, where the depth test could hide them behind it.
    // Only an OpenGL view has this state; other IGraphics targets are left alone.
    if (dynamic_cast<TOpenGLView*>(&View) != nullptr) glDisable(GL_DEPTH_TEST);
    for (int I = 0; I < FImagePoints->Count(); ++I) {
      const TRPoint& P = *FImagePoints->GetPoint(I);
      View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
      View.EditHandle(P, eiCircle);
    }
  }
}

void TGeoImagePlane::DrawTransparent(IGraphics& View) {
  if (FImage->Transparent()) View.Draw(*FImage);
}

void TGeoImagePlane::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

IGeometryEditFrame* TGeoImagePlane::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TImagePlaneFrame", *this, AOwner);
}

void TGeoImagePlane::RefreshFramePoints() {
  // A missing frame or one of another type fails the cast, and nothing happens.
  if (auto* Frame = dynamic_cast<IImagePlaneFrame*>(FFrame)) Frame->UpdatePoints();
}

// ---- properties

template <typename T, typename W>
void TGeoImagePlane::ChangeA(T Current, T Value, W AWrite) {
  // ModifyUndo must run before the write so that the old value is what gets recorded. A spin
  // change makes no difference here: each change of these settings is its own undo step.
  if (Current == Value) return;
  ModifyUndo();
  AWrite(Value);
  GeometryChange(true);
  Redraw();
}

// Like ChangeA, but inside a spin change it only writes and redraws, because BeginSpinChange has
// already taken the undo step and EndSpinChange will announce the result. Spinning the threshold
// from 100 to 120 in twenty steps thus leaves one undo step.
template <typename T, typename W>
void TGeoImagePlane::ChangeC(T Current, T Value, W AWrite) {
  if (Current == Value) return;
  if (!FSpinChanging) ModifyUndo();
  AWrite(Value);
  if (!FSpinChanging) GeometryChange(true);
  Redraw();
}

void TGeoImagePlane::SetPlane(TOrthogonalPlane Value) {
  ChangeA(Plane(), Value, [this](TOrthogonalPlane V) { FImage->SetPlane(V); });
}
void TGeoImagePlane::SetInvert(bool Value) {
  ChangeA(Invert(), Value, [this](bool V) { FImage->SetInvert(V); });
}
void TGeoImagePlane::SetBlackWhite(bool Value) {
  ChangeA(BlackWhite(), Value, [this](bool V) { FImage->SetBlackWhite(V); });
}
void TGeoImagePlane::SetThinned(bool Value) {
  ChangeA(Thinned(), Value, [this](bool V) { FImage->SetThinned(V); });
}
void TGeoImagePlane::SetReColor(bool Value) {
  ChangeA(ReColor(), Value, [this](bool V) { FImage->SetRecolor(V); });
}
void TGeoImagePlane::SetImageColor(TColor Value) {
  ChangeA(ImageColor(), Value, [this](TColor V) { FImage->SetColor(V); });
}
void TGeoImagePlane::SetTransparent(bool Value) {
  ChangeA(Transparent(), Value, [this](bool V) {
    FImage->SetTransparent(V);
    // Done within the write, so the style already agrees with the model when the change is
    // announced and drawn.
    SyncTransparentStyle();
  });
}
void TGeoImagePlane::SetLockAspectRatio(bool Value) {
  ChangeA(LockAspectRatio(), Value, [this](bool V) { FImage->SetLockAspectRatio(V); });
}

// The common path for everything that moves the rectangle. During a spin GeometryChange is held
// back until EndSpinChange, so the bounds box and the points are refreshed directly; otherwise
// they would lag behind the picture on each redraw.
void TGeoImagePlane::RectangleEdgeChanged(const std::function<void()>& AWrite) {
  if (!FSpinChanging) ModifyUndo();
  AWrite();
  if (FSpinChanging) {
    UpdateBoundsBox();
    UpdateImagePoints();
  } else {
    GeometryChange(true);
  }
  Redraw();
}

void TGeoImagePlane::SetOffset(double Value) {
  if (Offset() == Value) return;
  // The offset moves the whole plane, so the points and bounds have to follow just as for an edge.
  RectangleEdgeChanged([this, Value] { FImage->SetOffset(Value); });
}

void TGeoImagePlane::SetThreshold(int Value) {
  ChangeC(Threshold(), Value, [this](int V) { FImage->SetThreshold(V); });
}

void TGeoImagePlane::SetPixelAspectRatio(double Value) {
  ChangeC(PixelAspectRatio(), Value, [this](double V) { FImage->SetPixelAspectRatio(V); });
}

void TGeoImagePlane::SetShowSelection(bool Value) {
  // A display switch, not a change of the geometry: there is no undo step and no GeometryChange.
  if (FShowSelection == Value) return;
  FShowSelection = Value;
  UpdateFrame();
  Redraw();
}

void TGeoImagePlane::SetEditSelection(bool Value) {
  if (FEditSelection == Value) return;
  FEditSelection = Value;
  // The switch decides which rectangle the points mirror, so they are copied again before the
  // frame updates.
  UpdateImagePoints();
  UpdateFrame();
  Redraw();
}

// Opens a run of changes that shares one undo step, taken here before the first write. Calls are
// not counted: a second Begin is ignored and the first End closes the run.
void TGeoImagePlane::BeginSpinChange() {
  if (FSpinChanging) return;
  ModifyUndo();
  FSpinChanging = true;
}

void TGeoImagePlane::EndSpinChange() {
  if (!FSpinChanging) return;
  // Cleared before the announcement, so a setter called in response to it takes the normal path
  // again.
  FSpinChanging = false;
  GeometryChange(true);
  Redraw();
}

// Existing points are overwritten in place, not replaced, so pointers handed out by GetPointObject
// stay valid; points are added only on the first call. Even indices are the corners and odd ones
// the middles of the edges, an order that SelectByRegion and SelectEditFrame depend on.
void TGeoImagePlane::UpdateImagePoints() {
  TImagePlaneRectangle& R = EditsSelection() ? FImage->Selection() : FImage->Extents();
  for (int I = 0; I < TImagePlaneRectanglePoints::Count(); ++I) {
    const TMVector P = R.Points().GetPoint(I);
    if (I < FImagePoints->Count())
      FImagePoints->GetPoint(I)->Assign(P);
    else
      FImagePoints->Add(P);
  }
}

void TGeoImagePlane::StartEditing() {
  TGeoDraggable::StartEditing();
  UpdateImagePoints();
}

int TGeoImagePlane::GetNumPoints() const { return FImagePoints->Count(); }

TRPoint* TGeoImagePlane::GetPointObject(int Index) const { return FImagePoints->GetPoint(Index); }

// ---- the picture's file and the hooks

void TGeoImagePlane::SaveImage() {
  // Without a bitmap there is nothing to write, so the dialog does not open.
  if (FImage->Bitmap() == nullptr) return;
  TFileDialogOptions Options;
  Options.Title = "Save Image";
  Options.Filters = {{"Bitmaps (*.bmp)", "*.bmp"},
                     {"Portable Network Graphics (*.png)", "*.png"},
                     {"JPEG Image File (*.jpg)", "*.jpg"},
                     {"JPEG Image File (*.jpeg)", "*.jpeg"},
                     {"GIF Image (*.gif)", "*.gif"},
                     {"TIFF Images (*.tif)", "*.tif"},
                     {"TIFF Images (*.tiff)", "*.tiff"}};
  // The extension decides the format, so a name typed without one needs this default.
  Options.DefaultExtension = "bmp";
  Options.ConfirmOverwrite = true;
  std::string FileName;
  if (!PlatformServices().SaveFileDialog(Options, FileName)) return;
  // The picture files write the format their extension names.
  FImage->SaveImageToFile(FileName);
}

void TGeoImagePlane::SelectImage() {
  std::string FileName;
  if (SelectImageFileName(FileName)) LoadImage(FileName);
}

void TGeoImagePlane::EditImage() {
  // Needs both the hook and an owner, since the hook receives the document's list.
  if (ImagePlaneHooks().EditImage && FOwner != nullptr) ImagePlaneHooks().EditImage(*FOwner, *this);
}

void TGeoImagePlane::CalibrateImage() {
  // The hook works on the model directly, past the setters, so the change is announced here
  // afterwards.
  if (ImagePlaneHooks().CalibrateImagePlane) ImagePlaneHooks().CalibrateImagePlane(*FImage);
  GeometryChange(true);
  Redraw();
}

// ---- object menu

void TGeoImagePlane::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  // The base items come first. Pointers are kept only for the items whose state UpdateObjectMenu
  // sets. The handlers capture this, so the menu must not outlive the entity, and the toggles read
  // the current value when clicked, not when the menu is built.
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", nullptr);
  AddMenuItem("Select Image...", [this](TObject*) { SelectImage(); });
  MEditImage = AddMenuItem("Edit Image...", [this](TObject*) { EditImage(); });
  AddMenuItem("Scale Image...", [this](TObject*) { CalibrateImage(); });
  AddMenuItem("-", nullptr);
  MInvert = AddMenuItem("Invert Colours", [this](TObject*) { SetInvert(!Invert()); });
  MThreshold = AddMenuItem("Threshold (Black/White)", [this](TObject*) { SetBlackWhite(!BlackWhite()); });
  MTransparent = AddMenuItem("Transparent", [this](TObject*) { SetTransparent(!Transparent()); });
  MThinned = AddMenuItem("Thin Image Lines", [this](TObject*) { SetThinned(!Thinned()); });
  AddMenuItem("-", nullptr);
  MShowSelection = AddMenuItem("Show Selection", [this](TObject*) { SetShowSelection(!FShowSelection); });
  MEditSelection = AddMenuItem("Edit Selection", [this](TObject*) { SetEditSelection(!FEditSelection); });
}

void TGeoImagePlane::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  // The pointers may still be null when the menu has not been populated, hence the tests.
  if (MInvert != nullptr) MInvert->Checked = Invert();
  if (MThreshold != nullptr) MThreshold->Checked = BlackWhite();
  if (MTransparent != nullptr) MTransparent->Checked = Transparent();
  if (MThinned != nullptr) MThinned->Checked = Thinned();
  if (MShowSelection != nullptr) MShowSelection->Checked = FShowSelection;
  if (MEditSelection != nullptr) {
    // Editing the selection is offered only while it is shown; the check mark still gives the
    // stored setting when the item is greyed.
    MEditSelection->Enabled = FShowSelection;
    MEditSelection->Checked = FEditSelection;
  }
  if (MEditImage != nullptr) MEditImage->Enabled = static_cast<bool>(ImagePlaneHooks().EditImage);
}

// ---- picking and snapping

void TGeoImagePlane::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  // While its points are edited the plane offers no targets, so a dragged handle cannot snap to
  // its own picture.
  if (Editing()) return;
  if (Options.Contains(stPoint)) {
    for (int I = 0; I < FImagePoints->Count(); ++I) {
      const TRPoint& P = *FImagePoints->GetPoint(I);
      // Selected points are left out, since points that move with the selection should not attract
      // themselves.
      if (!P.Selected) ASnapInfo.AddSnapPoint(P, stPoint, this);
    }
    TMVector Found;
    // A spot found in the picture needs both stPoint and stImage, and it is reported as an
    // ordinary point.
    if (Options.Contains(stImage) &&
        FImage->SnapToImage(ASnapInfo.ScreenPoint(), ASnapInfo.View(), ASnapInfo.MinSnapDistance(), Found))
      ASnapInfo.AddSnapPoint(Found, stPoint, this);
  }
  // The point list is empty until the first UpdateImagePoints, and the search needs at least one
  // point because its result is dereferenced.
  if (Options.Contains(stCurve) && FImagePoints->Count() > 0) {
    const std::unique_ptr<TRPoint> P = PolylinePointAtMouse(ASnapInfo.ScreenPoint(), *FImagePoints, ASnapInfo.View());
    ASnapInfo.AddSnapPoint(*P, stCurve, this);
  }
}

// The largest double means a miss. An opaque picture is hit anywhere inside its extents with a
// fixed value, while for a transparent one the model decides from the picture itself.
double TGeoImagePlane::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  if (FImage->Transparent()) return FImage->SelectImage(ScreenPoint, View, 30);
  return FImage->Extents().Intersects(View.MouseRay(ScreenPoint)) ? 29 : std::numeric_limits<double>::max();
}

// Adds to the base test the case of a region lying wholly inside the picture, touching none of its
// edges: a ray through each corner of the region is tried against the rectangle, split into the
// triangles 0-2-4 and 0-4-6. One hit is enough. A region that covers the picture without a corner
// over it depends on the base test.
bool TGeoImagePlane::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (TGeoDraggable::SelectByRegion(Region, View)) return true;
  // Corner 6 is read below, so a list that has not been filled yet must leave here.
  if (FImagePoints->Count() < 8) return false;
  const TMVector P0 = Vec(*FImagePoints->GetPoint(0)), P2 = Vec(*FImagePoints->GetPoint(2)),
                 P4 = Vec(*FImagePoints->GetPoint(4)), P6 = Vec(*FImagePoints->GetPoint(6));
  const TPoint Corners[4] = {{Region.Left, Region.Bottom}, {Region.Right, Region.Bottom},
                             {Region.Right, Region.Top}, {Region.Left, Region.Top}};
  for (const TPoint& C : Corners) {
    const TMVectorLine Ray = View.MouseRay(C);
    if (LineIntersectsTriangle(Ray, P0, P2, P4) || LineIntersectsTriangle(Ray, P0, P4, P6)) return true;
  }
  return false;
}

// ---- dragging

void TGeoImagePlane::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  // The base class chooses the action first and only a drag is taken back: DoEdit intersects the
  // mouse ray with the plane, and a ray parallel to it has no such point.
  TGeoDraggable::SelectPoint(View, X, Y, Shift, Action);
  // No drag in a view that looks along the plane.
  if (Action == saMouseDrag && Dot(View.MouseRay(X, Y).Direction, FImage->Extents().Normal()) == 0)
    Action = saDoNothing;
}

// Limits movement to the two axes of the picture's plane, so a drag cannot lift a point out of it.
void TGeoImagePlane::SelectEditDirections(TGeoEditDirections& EditDirections) {
  switch (Plane()) {
  case opYZ: EditDirections.Directions = TEditDirections{edYZ}; break;
  case opZX: EditDirections.Directions = TEditDirections{edZX}; break;
  default: EditDirections.Directions = TEditDirections{edXY}; break;
  }
}

// Lets the middle of an edge move along one axis only: points 1 and 5 along V, 3 and 7 along U,
// with U and V as in PlaneRectangleOf. On opZX point 5 moves along Z and point 3 along X. Corners
// return early and keep both directions.
void TGeoImagePlane::SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections&) {
  if (!FState.Contains(gsMouseDown)) return;
  const int Index = InitialPointIndex();
  const bool Vertical = Index == 1 || Index == 5, Horizontal = Index == 3 || Index == 7;
  if (!Vertical && !Horizontal) return;
  switch (Plane()) {
  case opYZ: EditFrame.Direction = Vertical ? edZ : edY; break;
  case opZX: EditFrame.Direction = Vertical ? edZ : edX; break;
  default: EditFrame.Direction = Vertical ? edY : edX; break;
  }
}

// Places the dragged point where the mouse ray meets the picture's plane, ignoring the start and
// end vectors. The model's rectangle is written directly, then all eight points are copied back,
// because moving one corner also shifts its neighbours. GeometryChange waits for EndEdit.
void TGeoImagePlane::DoEdit(const TPoint& Screen, const TMVector&, const TMVector&, TShiftState, IGraphics& View) {
  const int Index = InitialPointIndex();
  // Guards against a drag that did not start on one of the rectangle's points.
  if (Index < 0 || Index >= TImagePlaneRectanglePoints::Count()) return;
  const TMVector P = IntersectionOfLineAndPlane(View.MouseRay(Screen), FImage->Extents().Plane());
  TImagePlaneRectangle& R = EditsSelection() ? FImage->Selection() : FImage->Extents();
  R.Points().SetPoint(Index, P);
  UpdateImagePoints();
  RefreshFramePoints();
}

void TGeoImagePlane::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // The steps of DoEdit do not announce anything, so the finished drag is announced here once.
  GeometryChange(true);
}

// A source of another class hands over only what the base class copies. The model is copied
// directly, past SetTransparent, which is why the style is matched afterwards.
void TGeoImagePlane::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoImagePlane*>(&AGeometry)) {
    FImage->Assign(*Source->FImage);
    SyncTransparentStyle();
  }
}

// Writes the header, the model's block, then Name and Visible only where they differ from an empty
// name and vmShow. The closing empty line is required: it is what ends the key loop in Load.
void TGeoImagePlane::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TImagePlane::ClassInfo.Name) + "]");
  std::ostringstream Block;
  FImage->WriteDataToFile(Block);
  // The model writes its lines with LF; the document's lines end in CR LF.
  F << GeoCRLFText(Block.str());
  if (!GetName().empty()) WriteGeoLine(F, "Name=" + GetName());
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

void TGeoImagePlane::Load(std::istream& F) {
  FImage->ReadDataFromFile(F);
  // The trailing keys end after the first line without a key: the block's empty line.
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::string Trimmed = Trim(Line);
    // Splitting at the first equals sign keeps later ones in the value, so "Name=A=B" loads as
    // A=B. Keys match in any case, and unknown ones are skipped.
    const size_t At = Trimmed.find('=');
    const std::string Key = At == std::string::npos ? std::string() : Trimmed.substr(0, At);
    if (Key.empty()) break;
    if (UpperCase(Key) == "NAME")
      SetName(Trim(Trimmed.substr(At + 1)));
    else if (UpperCase(Key) == "VISIBLE")
      SetVisible(TextToVisibility(Trimmed));
  }
  // The model read its transparency directly, so the style is matched once the block is complete.
  SyncTransparentStyle();
}

} // namespace hulvane::images
