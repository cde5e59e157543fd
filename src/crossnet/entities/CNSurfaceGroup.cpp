#include "crossnet/entities/CNSurfaceGroup.h"

#include <fstream>
#include <vector>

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

namespace {

std::string SurfaceGroupBlockLine(std::istream& F) {
  std::string Line;
  if (!ReadBlockLine(F, Line)) throw EReadError("TCNSurfaceGroup.ReadDataFromFile - Unexpected end of file");
  return Line;
}

// The surfaces the references are linked to, each once. A reference whose link was refused (the
// group itself, or a node depending on it) takes no part.
void SurfaceGroupMembers(TCNSurfaceReferences& ASurfaces, const TCNNode* AOwner, TCNNodeList& AResult) {
  for (int I = 0; I < ASurfaces.Count(); ++I) {
    TCNReference* R = ASurfaces.GetReference(I);
    R->Validate();
    TCNNode* Node = R->Target();
    if (Node != nullptr && Node != AOwner && !AResult.Contains(Node)) AResult.Add(Node);
  }
}

std::vector<TCNSurfaceTopology*> SurfaceGroupTopologies(TCNSurfaceReferences& ASurfaces, const TCNNode* AOwner) {
  TCNNodeList Members;
  SurfaceGroupMembers(ASurfaces, AOwner, Members);
  std::vector<TCNSurfaceTopology*> Result;
  for (TCNNode* Node : Members.Items())
    if (auto* T = dynamic_cast<TCNSurfaceTopology*>(Node)) Result.push_back(T);
  return Result;
}

} // namespace

TCNSurfaceGroup::TCNSurfaceGroup()
    : FSurfaces(std::make_unique<TCNSurfaceReferences>(this)), FPatches(std::make_unique<TSurfaces>()),
      FCurveHolder(std::make_unique<TCNNode>()) {
  FCurveReferences = std::make_unique<TCNCurveReferences>(FCurveHolder.get());
}

TCNSurfaceGroup::~TCNSurfaceGroup() {
  FPatches->Clear();
  FCurves.Clear();
  FCurveReferences.reset();
  FCurveHolder.reset();
  FSurfaces.reset();
}

void TCNSurfaceGroup::Assign(TCNSurfaceGroup& ASurfaceGroup) {
  if (&ASurfaceGroup == this) return;
  Clear();
  for (int I = 0; I < ASurfaceGroup.FSurfaces->Count(); ++I)
    FSurfaces->Add(ASurfaceGroup.FSurfaces->GetReference(I)->Name());
  SetName(ASurfaceGroup.Name());
  Change();
}

void TCNSurfaceGroup::Clear() {
  FCurves.Clear();
  FCurveReferencesStale = true;
  FPatches->Clear();
  FSurfaces->Clear();
}

TMaxMin TCNSurfaceGroup::Size() {
  return FSurfaces->Size();
}

TCNNodeList& TCNSurfaceGroup::CurveList() {
  Update();
  return FCurves;
}

TCNCurveReferences& TCNSurfaceGroup::Curves() {
  Update();
  SyncCurveReferences();
  return *FCurveReferences;
}

void TCNSurfaceGroup::SyncCurveReferences() {
  if (!FCurveReferencesStale) return;
  FCurveHolder->SetManager(Manager());
  FCurveReferences->Clear();
  for (TCNNode* Curve : FCurves.Items()) FCurveReferences->Add(Curve);
  FCurveReferencesStale = false;
}

TSurfaces& TCNSurfaceGroup::Patches() {
  Update();
  return *FPatches;
}

void TCNSurfaceGroup::DoUpdate() {
  Generate();
  FUpdated = true;
}

void TCNSurfaceGroup::ResolveReferencesPostCopy() { FSurfaces->ResolveReferencesPostCopy(); }
void TCNSurfaceGroup::ResolveReferencesPostPaste() { FSurfaces->ResolveReferencesPostPaste(); }
void TCNSurfaceGroup::ValidateReferences() { FSurfaces->ValidateReferences(); }

void TCNSurfaceGroup::Generate() {
  FPatches->Clear();
  FCurves.Clear();
  FCurveReferencesStale = true;
  TCNNodeList Members;
  SurfaceGroupMembers(*FSurfaces, this, Members);
  for (TCNNode* Node : Members.Items()) Node->Update();
  for (TCNNode* Node : Members.Items()) {
    auto* Surface = dynamic_cast<TCNSurfaceCurves*>(Node);
    if (Surface == nullptr) continue;
    TCNCurveReferences& SurfaceCurves = Surface->Curves();
    for (int C = 0; C < SurfaceCurves.Count(); ++C)
      if (TCNNode* Curve = SurfaceCurves.GetNode(C); Curve != nullptr && !FCurves.Contains(Curve)) FCurves.Add(Curve);
  }
  for (TCNSurfaceTopology* Surface : SurfaceGroupTopologies(*FSurfaces, this)) {
    TCNPatchFaces Collected;
    for (TFace* F : Surface->Manifold().Faces())
      if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->CollectFaces(Collected);
    for (int K = 0; K < Collected.Count(); ++K)
      if (TSurface* S = Collected.GetFace(K)->Surface()) FPatches->Add(S);
  }
  if (OnUpdate) OnUpdate(this);
}

void TCNSurfaceGroup::Parameters(TPolylineList& APolylineList) {
  Update();
  for (TCNSurfaceTopology* Surface : SurfaceGroupTopologies(*FSurfaces, this))
      for (TFace* F : Surface->Manifold().Faces())
        if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Parameters(APolylineList, FSurfaces->Count());
}

void TCNSurfaceGroup::Outline(TPolylineList& APolylineList) {
  Update();
  for (TCNSurfaceTopology* Surface : SurfaceGroupTopologies(*FSurfaces, this))
      for (TEdge* E : Surface->Manifold().Edges())
        if (auto* CE = dynamic_cast<TCNEdge*>(E)) APolylineList.Add(CE->Position().BSpline().ResultLine());
}

void TCNSurfaceGroup::Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality) {
  Update();
  for (TCNSurfaceTopology* Surface : SurfaceGroupTopologies(*FSurfaces, this))
      for (TFace* F : Surface->Manifold().Faces())
        if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Polygons(APolygonList, Quality);
}

void TCNSurfaceGroup::Draw(IGraphics& View) {
  Update();
  for (TCNSurfaceTopology* Surface : SurfaceGroupTopologies(*FSurfaces, this))
      for (TFace* F : Surface->Manifold().Faces()) F->Draw(View);
}

void TCNSurfaceGroup::WriteDataToFile(std::ostream& F) {
  F << "Name=" << Name() << "\n";
  F << "SurfaceCount=" << FSurfaces->Count() << "\n";
  for (int I = 0; I < FSurfaces->Count(); ++I) F << FSurfaces->GetReference(I)->Name() << "\n";
}

void TCNSurfaceGroup::ReadDataFromFile(std::istream& F) {
  SetName(BlockFieldText(SurfaceGroupBlockLine(F)));
  const int Count = StrToInt(BlockFieldValue(SurfaceGroupBlockLine(F)));
  FSurfaces->Clear();
  for (int I = 0; I < Count; ++I) FSurfaces->Add(SurfaceGroupBlockLine(F));
  Change();
}

void TCNSurfaceGroup::SaveToFile(const std::string& AFileName) {
  std::ofstream F = CreateBlockFile(AFileName);
  F << "[" << ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

} // namespace hulvane
