#include "crossnet/entities/CNSurfaceCombination.h"

#include <algorithm>
#include <fstream>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CNPatchFace.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

std::string SurfaceCombinationBlockLine(std::istream& F) {
  std::string Line;
  if (!ReadBlockLine(F, Line)) throw EReadError("TCNSurfaceCombination.ReadDataFromFile - Unexpected end of file");
  return Line;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lists

template <typename T>
T* TCNMapNodeRefs<T>::Get(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

template <typename T>
void TCNMapNodeRefs<T>::Remove(const T* AItem) {
  auto It = std::find(FList.begin(), FList.end(), AItem);
  if (It != FList.end()) FList.erase(It);
}

template <typename T>
int TCNMapNodeRefs<T>::IndexOf(const T* AItem) const {
  auto It = std::find(FList.begin(), FList.end(), AItem);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

template <typename T>
T* TCNMapNodeOwners<T>::Get(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

template <typename T>
T* TCNMapNodeOwners<T>::Add(std::unique_ptr<T> AItem) {
  FList.push_back(std::move(AItem));
  return FList.back().get();
}

template <typename T>
void TCNMapNodeOwners<T>::Delete(int Index) {
  Get(Index);
  std::unique_ptr<T> Item = std::move(FList[static_cast<size_t>(Index)]);
  FList.erase(FList.begin() + Index);
}

template <typename T>
void TCNMapNodeOwners<T>::Delete(T* AItem) {
  const int Index = IndexOf(AItem);
  if (Index >= 0) Delete(Index);
}

template <typename T>
void TCNMapNodeOwners<T>::Clear() {
  while (!FList.empty()) {
    std::unique_ptr<T> Item = std::move(FList.back());
    FList.pop_back();
  }
}

template <typename T>
int TCNMapNodeOwners<T>::IndexOf(const T* AItem) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == AItem) return static_cast<int>(I);
  return -1;
}

template class TCNMapNodeRefs<TCNCurveMapNode>;
template class TCNMapNodeRefs<TCNSurfaceMapNode>;
template class TCNMapNodeRefs<TCNCurveRange>;
template class TCNMapNodeRefs<TCNSurfaceCurveMapNode>;
template class TCNMapNodeOwners<TCNCurveMapNode>;
template class TCNMapNodeOwners<TCNSurfaceMapNode>;
template class TCNMapNodeOwners<TCNCurveRange>;
template class TCNMapNodeOwners<TCNCurveJunction>;

// ---------------------------------------------------------------------------------------------
// The map (filled in below)

void TCNCurveRange::IdentifyRange() {}
TCNBeadAddress TCNCurveRange::Minimum() const { return FFirstEdge ? FFirstEdge->Bead1() : TCNBeadAddress{}; }
TCNBeadAddress TCNCurveRange::Maximum() const { return FLastEdge ? FLastEdge->Bead2() : TCNBeadAddress{}; }
bool TCNCurveRange::Overlaps(const TCNCurveRange&) const { return false; }
TCNSurfaceMapNode* TCNCurveMapNode::ChooseSurface(TCNCurveRange*) { return nullptr; }
void TCNCurveMapNode::ExtractSurfaceJunction(TCNSurfaceMapNode*, TCNSurfaceMapNode*, TCNSurfaceNeighbourMap&) {}
TCNSurfaceMapNode::~TCNSurfaceMapNode() {
  if (FMap == nullptr || FManifold != FMap->Manifold()) delete FManifold;
}
void TCNSurfaceMapNode::IdentifyBoundaryCurves() {}
void TCNSurfaceMapNode::SewToSurface(TCNSurfaceMapNode*) {}
void TCNSurfaceMapNode::Absorb(TCNSurfaceMapNode*) {}
TCNChangeOrientationQuery TCNCurveJunction::OrientationQuery() const { return coLeaveAlone; }
void TCNCurveJunction::RefineCurveEdges() {}
TSewEdges TCNCurveJunction::SewEdges() const { return {}; }
void TCNSurfaceNeighbourMap::AddJunction(TCNCurveMapNode* ACurve, TCNCurveRange* ARange1, TCNCurveRange* ARange2) {
  FJunctions.Add(std::make_unique<TCNCurveJunction>(ACurve, ARange1, ARange2));
}
TCNChangeOrientationQuery TCNSurfaceNeighbourMap::OrientationQuery() const { return coLeaveAlone; }
TCNSurfaceCurveMap::~TCNSurfaceCurveMap() { Clear(); }
void TCNSurfaceCurveMap::Generate(TCNNodes&, TManifold& AManifold) { FManifold = &AManifold; }
TCNSurfaceMapNode* TCNSurfaceCurveMap::CreateSurfaceMap(TCNSurfaceTopology*) { return nullptr; }
TCNCurveMapNode* TCNSurfaceCurveMap::CreateCurveMap(TCNCurve*) { return nullptr; }
TCNCurveRange* TCNSurfaceCurveMap::CreateCurveRange(TCNCurveMapNode*, TCNSurfaceMapNode*) { return nullptr; }
void TCNSurfaceCurveMap::CreateManifold(TCNSurfaceMapNode*) {}
void TCNSurfaceCurveMap::Delete(TCNCurveRange*) {}
void TCNSurfaceCurveMap::Delete(TCNSurfaceMapNode*) {}
void TCNSurfaceCurveMap::Delete(TCNCurveMapNode*) {}
void TCNSurfaceCurveMap::Clear() {
  FSurfaces.Clear();
  FRanges.Clear();
  FCurves.Clear();
}

// ---------------------------------------------------------------------------------------------
// The node

TCNSurfaceCombination::TCNSurfaceCombination()
    : FSurfaces(std::make_unique<TCNSurfaceReferences>(this)), FPatches(std::make_unique<TSurfaces>()),
      FCurveHolder(std::make_unique<TCNNode>()) {
  FCurveReferences = std::make_unique<TCNCurveReferences>(FCurveHolder.get());
  SetFactories(*FManifold);
}

TCNSurfaceCombination::~TCNSurfaceCombination() {
  FPatches->Clear();
  FCurves.Clear();
  FManifold->Clear();
  FCurveReferences.reset();
  FCurveHolder.reset();
  FSurfaces.reset();
}

void TCNSurfaceCombination::SetFactories(TManifold& AManifold) {
  AManifold.SetEdgeFactory([](TManifold* AM) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(AM); });
  AManifold.SetFinFactory([](TManifold* AM, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(AM, E); });
  AManifold.SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNPatchComplex>(AM); });
}

void TCNSurfaceCombination::Assign(TCNSurfaceCombination& ASurfaceCombination) {
  if (&ASurfaceCombination == this) return;
  Clear();
  for (int I = 0; I < ASurfaceCombination.FSurfaces->Count(); ++I)
    FSurfaces->Add(ASurfaceCombination.FSurfaces->GetReference(I)->Name());
  SetName(ASurfaceCombination.Name());
  Change();
}

void TCNSurfaceCombination::Clear() {
  FCurves.Clear();
  FCurveReferencesStale = true;
  FPatches->Clear();
  FManifold->Clear();
  FSurfaces->Clear();
}

TMaxMin TCNSurfaceCombination::Size() { return FSurfaces->Size(); }

TCNNodeList& TCNSurfaceCombination::CurveList() {
  Update();
  return FCurves;
}

TCNCurveReferences& TCNSurfaceCombination::Curves() {
  Update();
  SyncCurveReferences();
  return *FCurveReferences;
}

void TCNSurfaceCombination::SyncCurveReferences() {
  if (!FCurveReferencesStale) return;
  FCurveHolder->SetManager(Manager());
  FCurveReferences->Clear();
  for (TCNNode* Curve : FCurves.Items()) FCurveReferences->Add(Curve);
  FCurveReferencesStale = false;
}

TSurfaces& TCNSurfaceCombination::Patches() {
  Update();
  return *FPatches;
}

void TCNSurfaceCombination::DoUpdate() {
  if (FUpdated) return;
  Generate();
  FUpdated = true;
}

void TCNSurfaceCombination::ResolveReferencesPostCopy() { FSurfaces->ResolveReferencesPostCopy(); }
void TCNSurfaceCombination::ResolveReferencesPostPaste() { FSurfaces->ResolveReferencesPostPaste(); }
void TCNSurfaceCombination::ValidateReferences() { FSurfaces->ValidateReferences(); }

void TCNSurfaceCombination::Generate() {
  FPatches->Clear();
  FCurves.Clear();
  FCurveReferencesStale = true;
  FManifold->Clear();
  for (int I = 0; I < FSurfaces->Count(); ++I)
    if (TCNNode* Node = FSurfaces->GetNode(I)) Node->Update();
  {
    TCNSurfaceCurveMap Map;
    Map.Generate(*FSurfaces, *FManifold);
  }
  for (int I = 0; I < FSurfaces->Count(); ++I) {
    auto* Surface = dynamic_cast<TCNSurfaceCurves*>(FSurfaces->GetNode(I));
    if (Surface == nullptr) continue;
    TCNCurveReferences& SurfaceCurves = Surface->Curves();
    for (int C = 0; C < SurfaceCurves.Count(); ++C)
      if (TCNNode* Curve = SurfaceCurves.GetNode(C); Curve != nullptr && !FCurves.Contains(Curve)) FCurves.Add(Curve);
  }
  TCNPatchFaces Collected;
  for (TFace* F : FManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->CollectFaces(Collected);
  for (int K = 0; K < Collected.Count(); ++K)
    if (TSurface* S = Collected.GetFace(K)->Surface()) FPatches->Add(S);
  if (OnUpdate) OnUpdate(this);
}

void TCNSurfaceCombination::Parameters(TPolylineList& APolylineList) {
  Update();
  for (TFace* F : FManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Parameters(APolylineList, FSurfaces->Count());
}

void TCNSurfaceCombination::Outline(TPolylineList& APolylineList) {
  Update();
  for (TEdge* E : FManifold->Edges())
    if (auto* CE = dynamic_cast<TCNEdge*>(E)) APolylineList.Add(CE->Position().BSpline().ResultLine());
}

void TCNSurfaceCombination::Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality) {
  Update();
  for (TFace* F : FManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Polygons(APolygonList, Quality);
}

void TCNSurfaceCombination::Draw(IGraphics& View) {
  Update();
  for (TFace* F : FManifold->Faces()) F->Draw(View);
}

void TCNSurfaceCombination::WriteDataToFile(std::ostream& F) {
  F << "Name=" << Name() << "\n";
  F << "SurfaceCount=" << FSurfaces->Count() << "\n";
  for (int I = 0; I < FSurfaces->Count(); ++I) F << FSurfaces->GetReference(I)->Name() << "\n";
}

void TCNSurfaceCombination::ReadDataFromFile(std::istream& F) {
  SetName(BlockFieldText(SurfaceCombinationBlockLine(F)));
  const int Count = StrToInt(BlockFieldValue(SurfaceCombinationBlockLine(F)));
  FSurfaces->Clear();
  for (int I = 0; I < Count; ++I) FSurfaces->Add(SurfaceCombinationBlockLine(F));
  Change();
}

void TCNSurfaceCombination::SaveToFile(const std::string& AFileName) {
  std::ofstream F = CreateBlockFile(AFileName);
  F << "[" << ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

} // namespace hulvane
