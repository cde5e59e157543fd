/*
 * Common base for a node assembled from other surfaces, which it refers to by name. Its results
 * are a curve list and a patch set: ClearGenerated empties both, UpdatedMembers turns the names
 * into current nodes, and CollectGenerated fills the results from those nodes and from the
 * manifolds the derived node built. Readers of curves, patches, lines and polygons call Update
 * before they touch the results.
 */
#include "crossnet/entities/CNSurfaceMembers.h"

#include <fstream>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNPatchFace.h"
#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

template <typename TBase>
TCNSurfaceMemberNode<TBase>::TCNSurfaceMemberNode()
    : FSurfaces(std::make_unique<TCNSurfaceReferences>(this)), FPatches(std::make_unique<TSurfaces>()),
      FCurveHolder(std::make_unique<TCNNode>()) {
  FCurveReferences = std::make_unique<TCNCurveReferences>(FCurveHolder.get());
}

template <typename TBase>
TCNSurfaceMemberNode<TBase>::~TCNSurfaceMemberNode() {
  FPatches->Clear();
  FCurves.Clear();
  // The references were built on the holder's raw pointer, so they are released while the holder
  // still lives.
  FCurveReferences.reset();
  FCurveHolder.reset();
  FSurfaces.reset();
}

template <typename TBase>
TMaxMin TCNSurfaceMemberNode<TBase>::Size() {
  return FSurfaces->Size();
}

template <typename TBase>
TCNNodeList& TCNSurfaceMemberNode<TBase>::CurveList() {
  this->Update();
  return FCurves;
}

template <typename TBase>
TCNCurveReferences& TCNSurfaceMemberNode<TBase>::Curves() {
  this->Update();
  SyncCurveReferences();
  return *FCurveReferences;
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::SyncCurveReferences() {
  // After construction only ClearGenerated raises this flag; CollectGenerated does not. A rebuild
  // therefore has to begin with ClearGenerated, or callers keep getting references to the earlier
  // curves.
  if (!FCurveReferencesStale) return;
  FCurveHolder->SetManager(this->Manager());
  FCurveReferences->Clear();
  for (TCNNode* Curve : FCurves.Items()) FCurveReferences->Add(Curve);
  FCurveReferencesStale = false;
}

template <typename TBase>
TSurfaces& TCNSurfaceMemberNode<TBase>::Patches() {
  this->Update();
  return *FPatches;
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::ResolveReferencesPostCopy() {
  FSurfaces->ResolveReferencesPostCopy();
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::ResolveReferencesPostPaste() {
  FSurfaces->ResolveReferencesPostPaste();
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::ValidateReferences() {
  FSurfaces->ValidateReferences();
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::ClearGenerated() {
  FCurves.Clear();
  FCurveReferencesStale = true;
  FPatches->Clear();
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::AssignMembers(TCNSurfaceMemberNode& ASource) {
  // The names are added to those already held: unlike ReadDataFromFile, nothing clears the list
  // first.
  for (int I = 0; I < ASource.FSurfaces->Count(); ++I) FSurfaces->Add(ASource.FSurfaces->GetReference(I)->Name());
  this->SetName(ASource.Name());
  this->Change();
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::LinkedMembers(TCNNodeList& AResult) {
  for (int I = 0; I < FSurfaces->Count(); ++I) {
    TCNReference* R = FSurfaces->GetReference(I);
    R->Validate();
    TCNNode* Node = R->Target();
    // References to A, B and A again yield A, B; one with a null target drops out. Nodes the
    // caller already had in AResult stay.
    if (Node != nullptr && Node != this && !AResult.Contains(Node)) AResult.Add(Node);
  }
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::UpdatedMembers(TCNNodeList& AResult) {
  LinkedMembers(AResult);
  for (TCNNode* Node : AResult.Items()) Node->Update();
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::CollectGenerated(const TCNNodeList& AMembers) {
  for (TCNNode* Node : AMembers.Items()) {
    auto* Surface = dynamic_cast<TCNSurfaceCurves*>(Node);
    if (Surface == nullptr) continue;
    // Members can share a curve: with a, b, c on one and c, d on the next, the list ends as a, b,
    // c, d.
    TCNCurveReferences& SurfaceCurves = Surface->Curves();
    for (int C = 0; C < SurfaceCurves.Count(); ++C)
      if (TCNNode* Curve = SurfaceCurves.GetNode(C); Curve != nullptr && !FCurves.Contains(Curve)) FCurves.Add(Curve);
  }
  // GeneratedManifolds does no update, so the derived node must have built its manifolds before
  // this loop. A face without a surface contributes no patch.
  for (TManifold* M : GeneratedManifolds()) {
    TCNPatchFaces Collected;
    for (TFace* F : M->Faces())
      if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->CollectFaces(Collected);
    for (int K = 0; K < Collected.Count(); ++K)
      if (TSurface* S = Collected.GetFace(K)->Surface()) FPatches->Add(S);
  }
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::Parameters(TPolylineList& APolylineList) {
  this->Update();
  for (TManifold* M : GeneratedManifolds())
    for (TFace* F : M->Faces())
      if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Parameters(APolylineList, FSurfaces->Count());
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::Outline(TPolylineList& APolylineList) {
  this->Update();
  for (TManifold* M : GeneratedManifolds())
    for (TEdge* E : M->Edges())
      if (auto* CE = dynamic_cast<TCNEdge*>(E)) APolylineList.Add(CE->Position().BSpline().ResultLine());
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality) {
  this->Update();
  for (TManifold* M : GeneratedManifolds())
    for (TFace* F : M->Faces())
      if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Polygons(APolygonList, Quality);
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::Draw(IGraphics& View) {
  this->Update();
  for (TManifold* M : GeneratedManifolds())
    for (TFace* F : M->Faces()) F->Draw(View);
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::WriteDataToFile(std::ostream& F) {
  F << "Name=" << this->Name() << "\n";
  F << "SurfaceCount=" << FSurfaces->Count() << "\n";
  // Names come from the references, so a surface that is not linked is still written. A node Hull
  // with two members gives Name=Hull, SurfaceCount=2, then two name lines.
  for (int I = 0; I < FSurfaces->Count(); ++I) F << FSurfaces->GetReference(I)->Name() << "\n";
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::ReadDataFromFile(std::istream& F) {
  auto NextLine = [&] {
    std::string Line;
    if (!ReadBlockLine(F, Line)) throw EReadError(this->ClassName() + ".ReadDataFromFile - Unexpected end of file");
    return Line;
  };
  this->SetName(BlockFieldText(NextLine()));
  const int Count = StrToInt(BlockFieldValue(NextLine()));
  // Clear waits until the count has been converted, so a bad number leaves the old references in
  // place, though the name has changed by then. A count of zero leaves the list empty.
  FSurfaces->Clear();
  for (int I = 0; I < Count; ++I) FSurfaces->Add(NextLine());
  this->Change();
}

template <typename TBase>
void TCNSurfaceMemberNode<TBase>::SaveToFile(const std::string& AFileName) {
  std::ofstream F = CreateBlockFile(AFileName);
  // ReadDataFromFile expects the Name line first, so whoever loads this file has to take off the
  // class header beforehand.
  F << "[" << this->ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

// The member bodies are defined in this source file, so a further base class needs its own
// explicit instantiation here or its callers will not link.
template class TCNSurfaceMemberNode<TCNSurfacePatches>;
template class TCNSurfaceMemberNode<TCNSurfaceTopology>;

} // namespace hulvane
