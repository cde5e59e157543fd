/*
 * Arranges the plain TGeoPList entities of a geometry list in a tree of nested compartments and
 * draws the sections that a setup text asks for. CreateArrangement has to run first: it makes the
 * hull the root and passes each later compartment down to the deepest node whose box holds its
 * centre. FNodes owns the nodes, while parent and child links are plain pointers into it. A node
 * stores its entity's serial id and looks the entity up on each use, but caches its sections and
 * surface until they are cleared. DrawingFromSetup reads the text token by token, cuts the nodes'
 * surfaces through GetContour and stacks the results in rows.
 */
#include "spaces/Arrangement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "entities/curves/GeoPList.h"
#include "foundation/Console.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Contours.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineMeshing.h"
#include "kernel/Welds.h"
#include "model/GeometryList.h"

namespace hulvane {

// The first four colours are those PermeabilityFillColor gives for -0.6, -0.85, -0.95 and -0.9,
// and "Error" is its fallback colour. A change to one place needs the same change in the other.
const std::array<TPermeability, 5> PermeabilityLegend{{{0x00FFFF, "60%"},
                                                       {0xFF0000, "85%"},
                                                       {0x0000FF, "95%"},
                                                       {0xC0C0C0, "Car"},
                                                       {0xFF00FF, "Error"}}};

// Takes the actual permeability, a negative fraction: -0.85 gives 0xFF0000. The tolerance is
// needed because that value is a sum of doubles along the tree. Values below -0.96 share the
// colour of -0.9, while -0.955 fits no case and gets the fallback 0xFF00FF.
TColor PermeabilityFillColor(double A) {
  constexpr double Tolerance = 1e-5;
  if (std::abs(A + 0.85) < Tolerance) return 0xFF0000;
  if (std::abs(A + 0.95) < Tolerance) return 0x0000FF;
  if (std::abs(A + 0.6) < Tolerance) return 0x00FFFF;
  if (std::abs(A + 0.9) < Tolerance || A < -0.96) return 0xC0C0C0;
  if (std::abs(A) < Tolerance) return 0x000000;
  return 0xFF00FF;
}

namespace {

bool NamedLikeHull(const std::string& AName) { return UpperCase(AName).find("HULL") != std::string::npos; }

// The list's extent, reaching across the centre plane when the entity is mirrored.
TMaxMin CompartmentBox(const TGeoPList& AComp) {
  TMaxMin Box = AComp.PolyList().MaxMin();
  // A half reaching from Y = 0.2 to 8 becomes -8..8. An unassigned box is left alone so that
  // callers still recognise it as empty.
  if (AComp.Mirrored() && !Box.Unassigned()) Box.MinY = -Box.MaxY;
  return Box;
}

// The points' colour flags follow their setters only on a change of colour, so each colour is
// first set to another one.
void MarkColouredAndFilled(TRPoints& APoints, TColor ADraw, TColor AFill) {
  // Flipping the lowest bit yields a colour that is certain to differ from the wanted one, so the
  // second call is a change whatever the points had before.
  APoints.SetDrawColor(ADraw ^ 1);
  APoints.SetDrawColor(ADraw);
  APoints.SetFillColor(AFill ^ 1);
  APoints.SetFillColor(AFill);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Nodes

TArrangementCompartment::TArrangementCompartment(TArrangement& AArrangement, TArrangementCompartment* AParent,
                                                 TGeoPList& AComp)
    : FArrangement(AArrangement), FParent(AParent), FCompId(AComp.SerialId()) {}

TArrangementCompartment::~TArrangementCompartment() = default;

// Looked up on each call, so an entity that has left the list gives nullptr here and not a
// dangling pointer. The other methods turn that into an empty name, zero permeability or a cleared
// box.
TGeoPList* TArrangementCompartment::Geometry() const {
  if (FArrangement.FList == nullptr) return nullptr;
  return dynamic_cast<TGeoPList*>(FArrangement.FList->FindBySerialId(FCompId));
}

std::string TArrangementCompartment::Name() const {
  const TGeoPList* C = Geometry();
  return C != nullptr ? C->GetName() : std::string();
}

bool TArrangementCompartment::Mirrored() const {
  const TGeoPList* C = Geometry();
  return C != nullptr && C->Mirrored();
}

TMaxMin TArrangementCompartment::Size() const {
  const TGeoPList* C = Geometry();
  if (C == nullptr) {
    TMaxMin Empty;
    Empty.Clear();
    return Empty;
  }
  return CompartmentBox(*C);
}

double TArrangementCompartment::Permeability() const {
  const TGeoPList* C = Geometry();
  return C != nullptr ? C->Permeability() : 0.0;
}

// Sums the entity's own value and those of its ancestors, leaving out the root. A compartment of
// -0.95 directly under the hull has -0.95; one of 0.1 inside it has 0.1 - 0.95 = -0.85.
double TArrangementCompartment::ActualPermeability() const {
  if (FRoot || FParent == nullptr) return 0;
  return Permeability() + FParent->ActualPermeability();
}

// Below the root, this keeps the children's actual permeability while the node's own changes. If a
// node under the hull goes from -0.95 to -0.85, a child with 0.35 (actual -0.6) is set to -0.6 +
// 0.85 = 0.25. Deeper nodes need no change, as their sums run through these children.
void TArrangementCompartment::SetPermeability(double Value) {
  const double ParentActual = FRoot || FParent == nullptr ? 0.0 : FParent->ActualPermeability();
  // Computed before anything is written: ActualPermeability of a child includes this node's
  // present value, so setting that first would falsify the differences.
  std::vector<double> ChildValues;
  ChildValues.reserve(FChildren.size());
  for (const TArrangementCompartment* Child : FChildren)
    ChildValues.push_back(Child->ActualPermeability() - (Value + ParentActual));
  for (size_t I = 0; I < FChildren.size(); ++I)
    if (TGeoPList* C = FChildren[I]->Geometry()) C->SetPermeability(ChildValues[I]);
  if (TGeoPList* C = Geometry()) C->SetPermeability(Value);
}

// Searches the direct children and ignores case; the method of the same name in TArrangement
// searches all nodes.
TArrangementCompartment* TArrangementCompartment::CompartmentsByName(const std::string& AName) const {
  const std::string Wanted = UpperCase(AName);
  for (TArrangementCompartment* Child : FChildren)
    if (UpperCase(Child->Name()) == Wanted) return Child;
  return nullptr;
}

// Built on first use and kept, so later changes to the entity don't show until
// ClearCalculationSections. The node owns the list, and the returned pointer ends with that call
// or with the node. A null result is not remembered; the next call tries again.
TPolylineList* TArrangementCompartment::CalculationSections() {
  if (!FCalculationSections) {
    TGeoPList* C = Geometry();
    if (C == nullptr) return nullptr;
    GlobalConsole->Writeln("Creating calculation sections for " + C->GetName() + "...");
    FCalculationSections = PrepareCalculationSections(C->PolyList());
  }
  return FCalculationSections.get();
}

TPolygonList* TArrangementCompartment::Surface() {
  if (!FSurface) {
    TGeoPList* C = Geometry();
    if (C == nullptr) return nullptr;
    GlobalConsole->Writeln("Creating surface definition " + C->GetName() + "...");
    // The angle is 25 degrees in radians, about 0.436. The mesh can come back null, hence the test
    // before it is converted.
    FSurface = MeshRedistributedPolylines(C->PolyList(), 25 * std::numbers::pi / 180, 0.25);
    if (FSurface) FSurface->ConvertToTriangles();
  }
  return FSurface.get();
}

void TArrangementCompartment::ClearCalculationSections() { FCalculationSections.reset(); }
void TArrangementCompartment::ClearSurface() { FSurface.reset(); }

// Cuts the cached surface, joins the pieces into one closed outline, lays it flat in the drawing
// plane and colours it. The result is nullptr when there is no surface, no usable piece or no
// single outline to weld.
std::unique_ptr<TPolyline> TArrangementCompartment::GetContour(const TContours& AContours) {
  TPolygonList* Mesh = Surface();
  if (Mesh == nullptr) return nullptr;
  std::unique_ptr<TPolylineList> Cut = CreateContoursFromPolygons(*Mesh, AContours);
  if (!Cut) return nullptr;
  // The mirrored half is built in a separate list and then appended, so Cut holds both sides for
  // the weld. Cuts across X are left as they are.
  if (Cut->Count() > 0 && Mirrored() && AContours.XContours().Count() == 0) {
    TPolylineList Mirror;
    Mirror.Assign(*Cut);
    Mirror.Transform(MirrorMatrix(opZX, 0));
    Cut->AddList(Mirror);
  }
  // Runs backwards so that a deletion doesn't shift the pieces still to be tested. Fewer than
  // three points can't enclose an area.
  for (int I = Cut->Count() - 1; I >= 0; --I)
    if (Cut->GetPolyline(I)->Count() < 3) Cut->Delete(I);
  if (Cut->Count() == 0) return nullptr;
  std::unique_ptr<TPolyline> Outline;
  if (Cut->Count() == 1) {
    Outline = std::make_unique<TPolyline>();
    Outline->Assign(*Cut->First());
  } else {
    Outline = WeldToSinglePolyline(*Cut);
    if (!Outline) return nullptr;
  }
  Outline->SetClosed(true);
  const bool XCut = AContours.XContours().Count() == 1;
  const bool YCut = !XCut && AContours.YContours().Count() == 1;
  // The cut axis is dropped and the other two become across and up: the point (12, 3, 5) turns
  // into (3, 5, 0) for an X cut, (12, 5, 0) for a Y cut and (12, 3, 0) otherwise. ItemExtent in
  // DrawingFromSetup relies on the same mapping.
  for (TRPoint* P : *Outline) {
    if (XCut)
      P->XYZ(P->Y, P->Z, 0);
    else if (YCut)
      P->XYZ(P->X, P->Z, 0);
    else
      P->XYZ(P->X, P->Y, 0);
  }
  MarkColouredAndFilled(*Outline, 0xFFFFFF, PermeabilityFillColor(ActualPermeability()));
  return Outline;
}

bool TArrangementCompartment::Contains(const TGeoPList& ACandidate) const {
  const TGeoPList* C = Geometry();
  if (C == nullptr) return false;
  const TMaxMin Box = CompartmentBox(*C);
  // The candidate's box is taken without its mirror image: a mirrored tank from Y = 0 to 4 is
  // tested at Y = 2, not on the centre plane. Only the centre has to lie inside, so a candidate
  // may stick out of this box.
  const TMaxMin Own = ACandidate.PolyList().MaxMin();
  if (Box.Unassigned() || Own.Unassigned()) return false;
  TRPoint Centre;
  Centre.XYZ((Own.MaxX + Own.MinX) / 2, (Own.MaxY + Own.MinY) / 2, (Own.MaxZ + Own.MinZ) / 2);
  return PointInMaxMin(Centre, Box);
}

// Children are asked before the node takes the candidate itself, so it sinks as deep as it fits,
// and among overlapping siblings the earlier one wins. Existing nodes are never moved, which makes
// the tree depend on the order of insertion.
bool TArrangementCompartment::Insert(TGeoPList& ACandidate) {
  if (!Contains(ACandidate)) return false;
  for (TArrangementCompartment* Child : FChildren)
    if (Child->Insert(ACandidate)) return true;
  FArrangement.AddNode(this, ACandidate);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The tree

TArrangement::TArrangement() { FSize.Clear(); }
TArrangement::~TArrangement() { Clear(); }

// Destroys the nodes, so pointers handed out earlier become invalid. FSize is cleared with them
// because that state makes Size() compute it again; FList is kept.
void TArrangement::Clear() {
  FNodes.clear();
  FRootCompartment = nullptr;
  FSize.Clear();
}

void TArrangement::ClearCalculationSections() {
  for (auto& Node : FNodes) Node->ClearCalculationSections();
}

void TArrangement::ClearSurfaces() {
  for (auto& Node : FNodes) Node->ClearSurface();
}

// Each node is allocated separately, so the plain pointers in the tree stay valid when FNodes
// grows. Parents come before their children in FNodes.
TArrangementCompartment* TArrangement::AddNode(TArrangementCompartment* AParent, TGeoPList& AComp) {
  FNodes.push_back(std::make_unique<TArrangementCompartment>(*this, AParent, AComp));
  TArrangementCompartment* Node = FNodes.back().get();
  if (AParent != nullptr) AParent->FChildren.push_back(Node);
  return Node;
}

void TArrangement::CreateArrangement(TGeometryList& GList) {
  Clear();
  // Kept as a pointer for later lookups and evaluations, so the list must outlive its use here.
  FList = &GList;
  for (int I = 0; I < GList.Count(); ++I) {
    TGeometry* G = GList.GetObject(I);
    // Only the plain list class: the kinds derived from it are no compartments.
    if (G == nullptr || &G->ClassType() != &TGeoPList::ClassInfo) continue;
    auto* Comp = static_cast<TGeoPList*>(G);
    // The magnitude is tested, so negative values count like positive ones. Written as a negated
    // comparison, it skips NaN too.
    if (!(std::abs(Comp->Permeability()) > MinimumCompartmentPermeability)) {
      if (NamedLikeHull(Comp->GetName()))
        GlobalConsole->Writeln("WARNING: Hull Object \"" + Comp->GetName() +
                               "\" has zero or negative permeability, cannot create valid arrangement");
      continue;
    }
    if (FRootCompartment == nullptr) {
      // The first compartment must be the hull, or there is no arrangement.
      if (!NamedLikeHull(Comp->GetName())) return;
      FRootCompartment = AddNode(nullptr, *Comp);
      // This flag makes ActualPermeability return 0 here, which keeps the hull's own value out of
      // its compartments' sums.
      FRootCompartment->FRoot = true;
      FRootCompartment->FCompartmentType = ctHull;
      continue;
    }
    // The result is not used: an entity whose centre lies outside the hull's box simply gets no
    // node.
    FRootCompartment->Insert(*Comp);
  }
}

TArrangementCompartment* TArrangement::CompartmentsByName(const std::string& AName) const {
  const std::string Wanted = UpperCase(AName);
  for (const auto& Node : FNodes)
    if (UpperCase(Node->Name()) == Wanted) return Node.get();
  return nullptr;
}

TArrangementCompartment* TArrangement::GetTreeObject(const TGeoPList* AComp) const {
  if (FRootCompartment == nullptr || AComp == nullptr) return nullptr;
  TArrangementCompartment* Found = nullptr;
  // VisitTree can't be stopped early, so the test on Found keeps the first hit while the walk runs
  // on.
  VisitTree([&](TArrangementCompartment& ANode, int) {
    if (Found == nullptr && ANode.FCompId == AComp->SerialId()) Found = &ANode;
  });
  return Found;
}

// Goes depth first, each node before its children, with the root at depth 0. AVisit must not add
// nodes, as that could invalidate the loop over the children.
void TArrangement::VisitTree(const std::function<void(TArrangementCompartment& ANode, int ADepth)>& AVisit) const {
  if (FRootCompartment == nullptr) return;
  const std::function<void(TArrangementCompartment&, int)> Visit = [&](TArrangementCompartment& ANode, int ADepth) {
    AVisit(ANode, ADepth);
    for (TArrangementCompartment* Child : ANode.FChildren) Visit(*Child, ADepth + 1);
  };
  Visit(*FRootCompartment, 0);
}

TMaxMin TArrangement::Size() {
  // All three ranges inverted is the state Clear leaves. Once filled, the size is kept, so
  // geometry changed later doesn't alter it until the next Clear.
  if (FSize.MaxX < FSize.MinX && FSize.MaxY < FSize.MinY && FSize.MaxZ < FSize.MinZ)
    for (const auto& Node : FNodes) FSize.Add(Node->Size());
  return FSize;
}

// ---------------------------------------------------------------------------------------------
// The setup text

bool ReadSetupToken(std::string& ARemaining, std::string& AToken) {
  constexpr size_t Kept = 255;
  const auto Cut = [&] {
    // Whatever exceeds 255 characters is lost. In a group this happens before the search for ")",
    // so a bracket closing further on counts as missing.
    if (ARemaining.size() > Kept) ARemaining.resize(Kept);
  };
  ARemaining = Trim(ARemaining);
  AToken.clear();
  if (ARemaining.empty()) return false;
  if (ARemaining.front() == '(') {
    ARemaining.erase(0, 1);
    Cut();
    const size_t Close = ARemaining.find(')');
    if (Close == std::string::npos) {
      // An unclosed group reads as nothing and ends the text.
      ARemaining.clear();
      return true;
    }
    AToken = ARemaining.substr(0, Close);
    ARemaining.erase(0, Close + 1);
  } else {
    // A tab doesn't end a token here, though SetupTokenWords splits at it, so two items with only
    // a tab between them share a row.
    const size_t Space = ARemaining.find(' ');
    if (Space == std::string::npos) {
      AToken = ARemaining;
      ARemaining.clear();
      return true;
    }
    AToken = ARemaining.substr(0, Space);
    ARemaining.erase(0, Space + 1);
  }
  Cut();
  return true;
}

std::vector<std::string> SetupTokenWords(const std::string& AToken) {
  const auto IsBlank = [](char C) { return C == ' ' || C == '\t'; };
  std::vector<std::string> Words;
  size_t At = 0;
  while (At < AToken.size()) {
    while (At < AToken.size() && IsBlank(AToken[At])) ++At;
    size_t End = At;
    while (End < AToken.size() && !IsBlank(AToken[End])) ++End;
    if (End > At) Words.push_back(AToken.substr(At, End - At));
    At = End;
  }
  return Words;
}

// The first letter decides: "z=2.5" becomes siZ with the text "2.5". Without an equals sign the
// whole word is the value text. "PROF" may stand anywhere in a word, but one that begins with X, Y
// or Z is never a profile.
TSetupItem ParseSetupItem(const std::string& AWord) {
  TSetupItem Item;
  if (AWord.empty()) return Item;
  // The cast matters because toupper is undefined for negative character values.
  const char First = static_cast<char>(std::toupper(static_cast<unsigned char>(AWord.front())));
  if (First == 'X' || First == 'Y' || First == 'Z') {
    Item.Kind = First == 'X' ? siX : First == 'Y' ? siY : siZ;
    const size_t Equals = AWord.find('=');
    Item.ValueText = Equals == std::string::npos ? AWord : AWord.substr(Equals + 1);
  } else if (UpperCase(AWord).find("PROF") != std::string::npos) {
    Item.Kind = siProfile;
  }
  return Item;
}

namespace {

// A profile is the longitudinal section just off the centre plane.
constexpr double ProfileOffset = 0.1;

// Extent is the room reserved from the arrangement's overall size, not measured on the outlines,
// so a small section takes as much space as a large one of its kind.
struct TPlacedDrawing {
  std::unique_ptr<TPolylineList> Drawing;
  TMaxMin Extent;
};

// The Y range alone decides, and a height of zero counts as empty. The first item or row meets a
// cleared extent and therefore stays where it is.
bool ExtentEmpty(const TMaxMin& AExtent) { return !(AExtent.MinY < AExtent.MaxY); }

// Moves the drawing and its extent by (DX, DY) in the drawing plane.
void Translate(TPlacedDrawing& APlaced, double DX, double DY) {
  const TMMatrix M = TranslationMatrix(DX, DY, 0);
  APlaced.Drawing->Transform(M);
  TransformMaxMin(APlaced.Extent, M);
}

std::vector<TSetupItem> TokenItems(const std::string& AToken) {
  std::vector<TSetupItem> Items;
  for (const std::string& Word : SetupTokenWords(AToken))
    if (TSetupItem Item = ParseSetupItem(Word); Item.Kind != siNone) Items.push_back(std::move(Item));
  return Items;
}

} // namespace

// Turns each token into a row and sets the rows one above another. The text is read twice, because
// the spacing in a group depends on the widest row.
std::unique_ptr<TPolylineList> TArrangement::DrawingFromSetup(const std::string& ASetup, bool Filled) {
  const TMaxMin Extents = Size();
  const double Breadth = Extents.Unassigned() ? 0 : Extents.MaxY - Extents.MinY;
  const double Length = Extents.Unassigned() ? 0 : Extents.MaxX - Extents.MinX;
  const auto ItemWidth = [&](const TSetupItem& AItem) { return AItem.Kind == siX ? Breadth : Length; };
  const auto TokenWidth = [&](const std::vector<TSetupItem>& AItems) {
    double Width = 0;
    for (const TSetupItem& Item : AItems) Width += ItemWidth(Item);
    // Allows half a breadth between neighbours: with length 40 and breadth 10, a group of one X
    // and one Y section needs 10 + 40 + 5 = 55.
    if (AItems.size() > 1) Width += (AItems.size() - 1) * Breadth / 2;
    return Width;
  };
  const auto ItemExtent = [&](const TSetupItem& AItem) {
    TMaxMin E;
    E.Clear();
    if (Extents.Unassigned()) return E;
    switch (AItem.Kind) {
    case siX: E.MinX = Extents.MinY, E.MaxX = Extents.MaxY, E.MinY = Extents.MinZ, E.MaxY = Extents.MaxZ; break;
    case siY:
    case siProfile: E.MinX = Extents.MinX, E.MaxX = Extents.MaxX, E.MinY = Extents.MinZ, E.MaxY = Extents.MaxZ; break;
    default: E = Extents; break;
    }
    E.MinZ = E.MaxZ = 0;
    return E;
  };
  const auto ItemDrawing = [&](const TSetupItem& AItem) {
    TPlacedDrawing Placed{std::make_unique<TPolylineList>(), ItemExtent(AItem)};
    TContours Stations;
    if (AItem.Kind == siProfile)
      Stations.AddContour(ccY, ProfileOffset);
    else
      Stations.AddContour(AItem.Kind == siX ? ccX : AItem.Kind == siY ? ccY : ccZ,
                          FList != nullptr ? FList->Evaluate(AItem.ValueText) : 0.0);
    // Outlines are added in creation order, so the hull's precedes those of the compartments
    // inside it. Nodes the cut misses add nothing.
    for (const auto& Node : FNodes)
      if (std::unique_ptr<TPolyline> Outline = Node->GetContour(Stations)) Placed.Drawing->Add(std::move(Outline));
    // The outline is already flat, with the ship's Y running across, so this swaps left and right:
    // (3, 5) becomes (-3, 5).
    if (AItem.Kind == siX) Placed.Drawing->Transform(MirrorMatrix(opYZ, 0));
    return Placed;
  };

  // Pass 1: a group is spread over the widest row.
  double Widest = 0;
  {
    std::string Remaining = ASetup, Token;
    while (ReadSetupToken(Remaining, Token)) Widest = std::max(Widest, TokenWidth(TokenItems(Token)));
  }

  auto Result = std::make_unique<TPolylineList>();
  TMaxMin Accumulated;
  Accumulated.Clear();
  std::string Remaining = ASetup, Token;
  while (ReadSetupToken(Remaining, Token)) {
    const std::vector<TSetupItem> Items = TokenItems(Token);
    // A token that names no item adds no row.
    if (Items.empty()) continue;
    TPlacedDrawing Row{std::make_unique<TPolylineList>(), {}};
    Row.Extent.Clear();
    double ItemsWidth = 0;
    for (const TSetupItem& Item : Items) ItemsWidth += ItemWidth(Item);
    // Spreads the items until the row is as wide as the widest: two X sections of breadth 10
    // beside a widest row of 55 get a gap of 55 - 20 = 35. A single item has no gap, which also
    // avoids dividing by zero.
    const double Gap = Items.size() > 1 ? (Widest - ItemsWidth) / (Items.size() - 1) : 0;
    for (const TSetupItem& Item : Items) {
      TPlacedDrawing Placed = ItemDrawing(Item);
      // The next item goes to the right of the row so far, one gap away, with its middle at the
      // row's mid-height.
      if (!ExtentEmpty(Row.Extent))
        Translate(Placed, Row.Extent.MaxX - Placed.Extent.MinX + Gap,
                  (Row.Extent.MinY + Row.Extent.MaxY) / 2 - (Placed.Extent.MinY + Placed.Extent.MaxY) / 2);
      Row.Drawing->AddList(*Placed.Drawing);
      Row.Extent.Add(Placed.Extent);
    }
    // Later rows share the left edge of the first and stand a quarter of the breadth above the
    // rest: with breadth 10, rows up to 6 and a new row starting at 0, the shift is 6 + 2.5 = 8.5.
    if (!ExtentEmpty(Accumulated))
      Translate(Row, Accumulated.MinX - Row.Extent.MinX, Accumulated.MaxY - Row.Extent.MinY + Breadth * 0.25);
    Result->AddList(*Row.Drawing);
    Accumulated.Add(Row.Extent);
  }
  if (!Filled) Result->RemoveColor();
  return Result;
}

} // namespace hulvane

namespace hulvane {

void EditCompartmentPermeability(TArrangement& AArrangement, TGeoPList& AComp, double AValue, bool AAdjustChildren) {
  TArrangementCompartment* Node = AArrangement.GetTreeObject(&AComp);
  TGeometryList* Owner = AComp.Owner();
  // Each BeginUpdate needs its EndUpdate, so the catch block ends the update before it passes the
  // exception on.
  if (Owner != nullptr) Owner->BeginUpdate({uoFinishEditing});
  try {
    // SetPermeability writes to the node and its direct children, so those are the entities to
    // record. An entity without a node takes the other branch, where an unchanged value leaves no
    // undo step.
    if (Node != nullptr && AAdjustChildren) {
      // Every entity the change reaches is recorded before it changes.
      AComp.ModifyUndo();
      for (int I = 0; I < Node->Count(); ++I)
        if (TGeoPList* Child = Node->Compartments(I)->Geometry()) Child->ModifyUndo();
      Node->SetPermeability(AValue);
    } else if (AValue != AComp.Permeability()) {
      AComp.ModifyUndo();
      AComp.SetPermeability(AValue);
    }
  } catch (...) {
    if (Owner != nullptr) Owner->EndUpdate(false);
    throw;
  }
  if (Owner != nullptr) Owner->EndUpdate(false);
}

} // namespace hulvane
