/*
 * Turns blocks of numbers from the clipboard's text into a preview and, on request, into entities
 * of the document. InitialiseOperation reads the text into FData, splits it through FAnalysis and
 * lets ClassifyBlocks decide which kinds are offered and which is chosen first; BuildPreview then
 * fills the preview object of the chosen kind. The setters change the kind or the plane and build
 * the preview again. PasteGeometry hands that same preview data to new entities, so what is drawn
 * is what is pasted.
 */
#include "model/operations/GeoPaste.h"

#include <algorithm>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/PastedGeometry.h"
#include "model/PlatformAccess.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Every kind that needs three coordinates per row (and the four that two will do for).
constexpr TClipboardGeometryTypes PasteCurveKinds{gtPoints, gtPolyline, gtPolylineList, gtBSplines};
constexpr TClipboardGeometryTypes PasteAllKinds{gtPoints, gtPolyline, gtPolylineList, gtBSplines, gtMesh,
                                                gtBSplineSurface};

// The registered class of that name (in any letter case); nullptr when there is none.
TGeometryClass RegisteredPasteClass(TClipboardGeometryType AType) {
  const std::string Name = PastedClassName(AType);
  if (Name.empty()) return nullptr;
  const TGeometryClasses& Classes = GeometryClasses();
  for (int I = 0; I < Classes.Count(); ++I) {
    const TGeometryClassReference* Entry = Classes.GetClassReference(I);
    if (Entry != nullptr && Entry->GeometryClass() != nullptr && SameText(Entry->GeometryClass()->ClassName(), Name))
      return Entry->GeometryClass();
  }
  return nullptr;
}

// The kind can be pasted: its class is registered and takes pasted data.
bool PasteKindAvailable(TClipboardGeometryType AType) {
  TGeometryClass Class = RegisteredPasteClass(AType);
  if (Class == nullptr) return false;
  // An instance has to be made for the question, since the interface is found by a cast on an
  // object and not on its class; the probe is freed on return.
  const std::unique_ptr<TGeometry> Probe = Class->Create();
  return dynamic_cast<IPastedGeometry*>(Probe.get()) != nullptr;
}

// The grid of the clipboard's text; nullptr when it holds no text grid.
std::unique_ptr<TZtDataGrid> ClipboardGrid(char ADecimalSeparator) {
  auto Grid = std::make_unique<TZtDataGrid>();
  if (!Grid->ReadText(PlatformClipboardText(), false, ADecimalSeparator)) return nullptr;
  return Grid;
}

} // namespace

std::string PastedClassName(TClipboardGeometryType AType) {
  switch (AType) {
  case gtPoints: return "TGeoPointList";
  case gtPolyline: return "TGeoPline";
  case gtPolylineList: return "TGeoPList";
  case gtBSplines: return "TGeoBSpline";
  case gtMesh: return "TGeoMesh";
  case gtBSplineSurface: return "TGeoBSurf";
  default: return {};
  }
}

// Only the separator is settled here, 0 being replaced by the user's; the clipboard is read in
// InitialiseOperation, which uses the same character to read the grid and to analyse it.
TGeoPaste::TGeoPaste(TGeometryList* List, char ADecimalSeparator)
    : TGeoOperation(List), FDecimalSeparator(ADecimalSeparator == 0 ? UserDecimalSeparator() : ADecimalSeparator) {}

// Defined here because the header only forward-declares the preview types, and the unique_ptr
// members need them complete to destroy them.
TGeoPaste::~TGeoPaste() = default;

// Applies the same block test as ClassifyBlocks, but stops at the first hit and does not ask
// whether an entity class is registered.
bool TGeoPaste::CanPaste(char ADecimalSeparator) {
  const char Separator = ADecimalSeparator == 0 ? UserDecimalSeparator() : ADecimalSeparator;
  const std::unique_ptr<TZtDataGrid> Grid = ClipboardGrid(Separator);
  if (!Grid) return false;
  const TZtDataGridAnalysis Analysis(*Grid, Separator);
  for (int I = 0; I < Analysis.Count(); ++I) {
    const TZtDataGridBlock& Block = Analysis.GetBlock(I);
    if (Block.AllNumeric() && Block.RowCount() > 1 && (Block.ColumnCount() == 2 || Block.ColumnCount() == 3))
      return true;
  }
  return false;
}

void TGeoPaste::InitialiseOperation() {
  FStyle.Include(gsKeyEvents);
  TGeoOperation::InitialiseOperation();
  if (FOwner != nullptr) FOwner->SelectNone();
  FreePreview();
  FGeometryTypes = {};
  FGeometryType = gtNone;
  FTwoDimensionalCoordinates = false;
  FTwoDimensionalPlane = opXY;
  FData = ClipboardGrid(FDecimalSeparator);
  if (FData) {
    FAnalysis = std::make_unique<TZtDataGridAnalysis>(*FData, FDecimalSeparator);
    ClassifyBlocks();
  }
  UpdateFrame();
}

std::string TGeoPaste::OperationName() { return "Paste Coordinate Geometry"; }

void TGeoPaste::OperationHintInformation() {
  if (FViewer != nullptr)
    FViewer->HelpInformation("Choose the kind of geometry to paste, then Paste Geometry. Esc to Cancel");
}

IGeometryEditFrame* TGeoPaste::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TPasteFrame", *this, AOwner);
}

// ---------------------------------------------------------------------------------------------
// Classification and preview

void TGeoPaste::ClassifyBlocks() {
  // Three-column blocks win over two-column ones: with both present the coordinates count as
  // three-dimensional, and IsUsable later leaves the two-column blocks out. Blocks with text or a
  // single row have no say here.
  std::vector<int> ThreeColumnRows;
  bool TwoColumns = false;
  for (int I = 0; I < FAnalysis->Count(); ++I) {
    const TZtDataGridBlock& Block = FAnalysis->GetBlock(I);
    if (!Block.AllNumeric() || Block.RowCount() <= 1) continue;
    if (Block.ColumnCount() == 3) ThreeColumnRows.push_back(Block.RowCount());
    else if (Block.ColumnCount() == 2) TwoColumns = true;
  }
  TClipboardGeometryTypes Types;
  if (!ThreeColumnRows.empty()) {
    const bool SameRows = std::all_of(ThreeColumnRows.begin(), ThreeColumnRows.end(),
                                      [&](int Rows) { return Rows == ThreeColumnRows.front(); });
    // Two blocks of 5 rows each offer all six kinds; blocks of 5 and 4 rows, or one block alone,
    // offer the four curve kinds, because a net needs at least two lines of equal length.
    Types = ThreeColumnRows.size() >= 2 && SameRows ? PasteAllKinds : PasteCurveKinds;
    FTwoDimensionalCoordinates = false;
    FTwoDimensionalPlane = opXYZ;
  } else if (TwoColumns) {
    Types = PasteCurveKinds;
    FTwoDimensionalCoordinates = true;
    FTwoDimensionalPlane = opXY;
  } else {
    FGeometryTypes = {};
    FTwoDimensionalCoordinates = false;
    FTwoDimensionalPlane = opXYZ;
    return;
  }
  // Only kinds whose entity class the program has.
  FGeometryTypes = {};
  for (TClipboardGeometryType T : {gtPoints, gtPolyline, gtPolylineList, gtBSplines, gtMesh, gtBSplineSurface})
    if (Types.Contains(T) && PasteKindAvailable(T)) FGeometryTypes.Include(T);
  if (FGeometryTypes.Empty()) return;
  // A polyline is the first choice; if it is not offered, the first offered kind in the order of
  // the list below is taken. The chosen kind has to be in FGeometryTypes, or BuildPreview would
  // return at once.
  FGeometryType = gtPolyline;
  if (!FGeometryTypes.Contains(FGeometryType))
    for (TClipboardGeometryType T : {gtPoints, gtPolylineList, gtBSplines, gtMesh, gtBSplineSurface})
      if (FGeometryTypes.Contains(T)) {
        FGeometryType = T;
        break;
      }
  BuildPreview();
}

void TGeoPaste::FreePreview() {
  FPoints.reset();
  FPolylines.reset();
  FBSplines.reset();
  FMesh.reset();
  FSurface.reset();
}

bool TGeoPaste::IsUsable(const TZtDataGridBlock& ABlock) const {
  return ABlock.AllNumeric() && (ABlock.ColumnCount() == 3 || (FTwoDimensionalCoordinates && ABlock.ColumnCount() == 2));
}

// Columns become coordinates in order and the plane says which one is zero: the row 2, 5 gives (0,
// 2, 5) for opYZ, (2, 0, 5) for opZX and (2, 5, 0) otherwise. With three columns the plane is
// ignored.
TMVector TGeoPaste::RowPoint(const TZtDataGridBlock& ABlock, int ARow) const {
  const double A = ABlock.GetNumber(0, ARow);
  const double B = ABlock.GetNumber(1, ARow);
  if (ABlock.ColumnCount() >= 3) return {A, B, ABlock.GetNumber(2, ARow)};
  switch (FTwoDimensionalPlane) {
  case opYZ: return {0, A, B};
  case opZX: return {A, 0, B};
  default: return {A, B, 0};
  }
}

// The old preview is freed before the new one is built, so at most one of the five preview
// pointers is set and DrawPreview can simply draw whatever exists. When the kind is not offered
// the method returns before freeing anything.
void TGeoPaste::BuildPreview() {
  if (!FAnalysis || !FGeometryTypes.Contains(FGeometryType)) return;
  FreePreview();
  switch (FGeometryType) {
  case gtPoints: {
    FPoints = std::make_unique<TRPoints>();
    for (int I = 0; I < FAnalysis->Count(); ++I) {
      const TZtDataGridBlock& Block = FAnalysis->GetBlock(I);
      // Points take single-row blocks too, unlike the line kinds: blocks of 5 rows and 1 row give
      // 6 points but only one polyline.
      if (!IsUsable(Block)) continue;
      for (int R = 0; R < Block.RowCount(); ++R) FPoints->Add(MakePointFromVector(RowPoint(Block, R)));
    }
    break;
  }
  case gtPolyline:
  case gtPolylineList: {
    FPolylines = std::make_unique<TPolylineList>();
    for (int I = 0; I < FAnalysis->Count(); ++I) {
      const TZtDataGridBlock& Block = FAnalysis->GetBlock(I);
      if (!IsUsable(Block) || Block.RowCount() <= 1) continue;
      auto Line = std::make_unique<TPolyline>();
      for (int R = 0; R < Block.RowCount(); ++R) Line->Add(RowPoint(Block, R));
      FPolylines->Add(std::move(Line));
    }
    break;
  }
  case gtBSplines: {
    FBSplines = std::make_unique<TBSplineList>();
    for (int I = 0; I < FAnalysis->Count(); ++I) {
      const TZtDataGridBlock& Block = FAnalysis->GetBlock(I);
      if (!IsUsable(Block) || Block.RowCount() <= 1) continue;
      // The constructor argument is capped by the point count: 3 rows pass 3, 10 rows pass 4.
      auto Spline = std::make_unique<TBSpline>(std::min(Block.RowCount(), 4));
      for (int R = 0; R < Block.RowCount(); ++R) Spline->Add(RowPoint(Block, R));
      FBSplines->Add(std::move(Spline));
    }
    break;
  }
  case gtMesh:
  case gtBSplineSurface: {
    std::vector<const TZtDataGridBlock*> Blocks;
    for (int I = 0; I < FAnalysis->Count(); ++I) {
      const TZtDataGridBlock& Block = FAnalysis->GetBlock(I);
      if (Block.AllNumeric() && Block.ColumnCount() == 3 && Block.RowCount() > 1) Blocks.push_back(&Block);
    }
    // Each block is one U line and each of its rows one V step, so 3 blocks of 5 rows make a 3 by
    // 5 net, and row 2 of block 1, counted from zero, lands on point (1, 2). Unequal blocks leave
    // the preview empty.
    const int NumU = static_cast<int>(Blocks.size());
    const int NumV = NumU > 0 ? Blocks.front()->RowCount() : 0;
    const bool Regular = std::all_of(Blocks.begin(), Blocks.end(), [&](const TZtDataGridBlock* B) { return B->RowCount() == NumV; });
    if (!Regular || NumU <= 1 || NumV <= 1) break;
    std::unique_ptr<TMesh> Net;
    if (FGeometryType == gtMesh)
      Net = std::make_unique<TMesh>(NumU, NumV);
    else
      Net = std::make_unique<TBSplineSurface>(NumU, NumV);
    for (int U = 0; U < NumU; ++U)
      for (int V = 0; V < NumV; ++V) {
        const TMVector P = RowPoint(*Blocks[static_cast<size_t>(U)], V);
        TRPoint* Point = Net->GetPoint(U, V);
        Point->X = P.X;
        Point->Y = P.Y;
        Point->Z = P.Z;
      }
    if (FGeometryType == gtMesh) {
      FMesh = std::move(Net);
    } else {
      // Net holds a TBSplineSurface here, as the same test on FGeometryType chose it above, so the
      // pointer can be cast down. CalcKnots runs once the points are in place.
      FSurface.reset(static_cast<TBSplineSurface*>(Net.release()));
      FSurface->CalcKnots();
    }
    break;
  }
  default: break;
  }
}

void TGeoPaste::SetGeometryType(TClipboardGeometryType Value) {
  if (Value == FGeometryType || !FGeometryTypes.Contains(Value)) return;
  FGeometryType = Value;
  BuildPreview();
  if (FOwner != nullptr) FOwner->Redraw();
}

void TGeoPaste::SetTwoDimensionalPlane(TOrthogonalPlane Value) {
  if (Value == FTwoDimensionalPlane) return;
  FTwoDimensionalPlane = Value;
  BuildPreview();
  if (FOwner != nullptr) FOwner->Redraw();
}

// Drawing and erasing make the same calls; erasing works because the caller has already set the
// background colour.
void TGeoPaste::DrawPreview(IGraphics& View) {
  if (FPoints)
    for (const TRPoint* P : *FPoints) View.EditHandle(*P, eiCross);
  if (FPolylines) FPolylines->Draw(View);
  if (FBSplines) FBSplines->Draw(View);
  if (FMesh) FMesh->Draw(View);
  if (FSurface) FSurface->Draw(View);
}

void TGeoPaste::DrawOperation(IGraphics& View) { DrawPreview(View); }
void TGeoPaste::UndrawOperation(IGraphics& View) { DrawPreview(View); }

// ---------------------------------------------------------------------------------------------
// Pasting

namespace {

// A new entity of the kind's class holding a copy of the data, named after its kind; the list
// makes the name unique when it takes it.
void AddPastedEntity(TGeometryList& AList, TClipboardGeometryType AType, const TObject& AData) {
  TGeometryClass Class = RegisteredPasteClass(AType);
  if (Class == nullptr)
    throw Exception("TGeoPaste.PasteGeometry - " + PastedClassName(AType) + " is not a registered class");
  // The entity is owned here until it is moved into the list, so a throw before that frees it and
  // adds nothing.
  std::unique_ptr<TGeometry> Entity = Class->Create();
  auto* Target = dynamic_cast<IPastedGeometry*>(Entity.get());
  if (Target == nullptr)
    throw Exception("TGeoPaste.PasteGeometry - " + PastedClassName(AType) + " cannot take pasted data");
  Target->AssignPastedData(AData);
  if (!Entity->HasName()) {
    std::string Name = Entity->EntityName();
    Name.erase(std::remove(Name.begin(), Name.end(), ' '), Name.end());
    Entity->SetName(Name + "1");
  }
  AList.Add(std::move(Entity));
}

} // namespace

void TGeoPaste::PasteGeometry() {
  // A finished operation waits in the list's queue until it is freed, so a second call can still
  // reach it and must not paste again.
  if (FFinishedWithMe) return;
  if (FOwner != nullptr && FGeometryTypes.Contains(FGeometryType)) {
    // One update of the list: the whole paste is one undo step, however many entities it adds.
    FOwner->BeginUpdate({});
    try {
      switch (FGeometryType) {
      case gtPoints:
        if (FPoints) AddPastedEntity(*FOwner, gtPoints, *FPoints);
        break;
      // This kind and gtPolylineList use the same preview: three blocks give three entities here,
      // but one entity holding all three lines in the next case.
      case gtPolyline:
        if (FPolylines)
          for (int I = 0; I < FPolylines->Count(); ++I) AddPastedEntity(*FOwner, gtPolyline, *FPolylines->GetPolyline(I));
        break;
      case gtPolylineList:
        if (FPolylines) AddPastedEntity(*FOwner, gtPolylineList, *FPolylines);
        break;
      case gtBSplines:
        if (FBSplines)
          for (int I = 0; I < FBSplines->Count(); ++I) AddPastedEntity(*FOwner, gtBSplines, *FBSplines->GetPolyline(I));
        break;
      case gtMesh:
        if (FMesh) AddPastedEntity(*FOwner, gtMesh, *FMesh);
        break;
      case gtBSplineSurface:
        if (FSurface) AddPastedEntity(*FOwner, gtBSplineSurface, *FSurface);
        break;
      default: break;
      }
    } catch (...) {
      // The update is closed on the failing path too, or the list would stay inside it; the
      // exception then skips ResetOperation, so the operation is not ended.
      FOwner->EndUpdate(false);
      throw;
    }
    FOwner->EndUpdate(false);
  }
  // Runs even when no kind was offered, so the call ends the operation whether or not it added
  // anything.
  ResetOperation(dfrDefault);
}

} // namespace hulvane
