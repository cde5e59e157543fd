/*
 * Runs the face finder on a private copy of a network, so the network itself is never altered.
 * LoadObject fills the initial manifold, and ResetManifold copies that into the working one, which
 * is the only one the finder changes. FWaggensPack exists only during a step-through and so
 * doubles as its state flag. It works on FManifold, so it is dropped before that manifold is
 * cleared or refilled.
 */
#include "crossnet/entities/CNManifoldCheck.h"

#include "crossnet/network/Manifold.h"
#include "crossnet/surface/WaggensPack.h"
#include "foundation/Formatting.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// Indices count from 0 and the text from 1, so vertices 0 and 1 read "1 - 2". An edge that lacks a
// fin or a vertex gets the placeholder.
std::string ManifoldCheckEdgeText(const TEdge* AEdge) {
  if (AEdge == nullptr || AEdge->Fin1() == nullptr || AEdge->Fin2() == nullptr || AEdge->Fin1()->Vertex() == nullptr ||
      AEdge->Fin2()->Vertex() == nullptr)
    return "- none -";
  return Format("%d - %d", AEdge->Fin1()->Vertex()->Index() + 1, AEdge->Fin2()->Vertex()->Index() + 1);
}

} // namespace

TCNManifoldCheck::TCNManifoldCheck()
    : FInitialManifold(std::make_unique<TManifold>()), FManifold(std::make_unique<TManifold>()) {}

// Defined here because the header only declares the held types, and a unique_ptr needs the
// complete type to delete it. The finder goes before the manifold it works on.
TCNManifoldCheck::~TCNManifoldCheck() {
  FWaggensPack.reset();
  FManifold.reset();
  FInitialManifold.reset();
}

// AManifold must not be one of the two manifolds held here, as both are emptied before it is read.
// Faces are not copied; finding them is the job of the finder.
void TCNManifoldCheck::LoadObject(TManifold& AManifold) {
  FWaggensPack.reset();
  FManifold->Clear();
  FInitialManifold->Clear();
  // The copies are found through a map of our own: the source's scratch data stays untouched.
  std::vector<std::pair<const TVertex*, TVertex*>> Copies;
  for (TVertex* V : AManifold.Vertices()) Copies.emplace_back(V, FInitialManifold->AddVertex(V->Position()));
  // A linear search for each edge end, so the cost grows with vertices times edges. An end that is
  // not among the source's vertices gives nullptr, and its edge is left out.
  auto CopyOf = [&](const TVertex* V) -> TVertex* {
    for (const auto& [Source, Copy] : Copies)
      if (Source == V) return Copy;
    return nullptr;
  };
  for (TEdge* E : AManifold.Edges()) {
    if (E->Fin1() == nullptr || E->Fin2() == nullptr) continue;
    TVertex* A = CopyOf(E->Fin1()->Vertex());
    TVertex* B = CopyOf(E->Fin2()->Vertex());
    if (A != nullptr && B != nullptr) FInitialManifold->AddEdge(A, B);
  }
  ResetManifold();
}

void TCNManifoldCheck::ResetManifold() {
  FWaggensPack.reset();
  FManifold->Clear();
  FManifold->Assign(*FInitialManifold);
  FResetEnabled = false;
  FProcessEnabled = true;
  FStepEnabled = true;
  FSelectedEdge = "- none -";
}

// Uses a finder of its own, so no step-through remains afterwards and the cycle texts are empty.
// Stepping stays disabled until ResetManifold restores the manifold without faces.
void TCNManifoldCheck::ProcessManifold() {
  FWaggensPack.reset();
  FManifold->DeleteStruts();
  TWaggensPack Finder;
  Finder.GenerateManifold(*FManifold, true);
  FResetEnabled = true;
  FStepEnabled = false;
}

// The first call prepares the manifold, starts the finder and also takes a step; later calls only
// step. A finished finder is kept until a reset, so its cycles can still be read, and the text of
// the last edge stays when there is no current one.
void TCNManifoldCheck::DebugManifold() {
  FResetEnabled = true;
  FProcessEnabled = false;
  if (!FWaggensPack) {
    FManifold->DeleteStruts();
    FWaggensPack = std::make_unique<TWaggensPack>();
    FWaggensPack->Start(*FManifold);
  }
  if (FWaggensPack->Active()) FWaggensPack->Next();
  if (TEdge* Edge = FWaggensPack->CurrentEdge()) FSelectedEdge = ManifoldCheckEdgeText(Edge);
}

std::vector<std::string> TCNManifoldCheck::CycleLines() const {
  std::vector<std::string> Lines;
  const TWPCycles* Cycles = FWaggensPack ? FWaggensPack->Cycles() : nullptr;
  if (Cycles == nullptr) return Lines;
  for (int I = 0; I < Cycles->Count(); ++I) Lines.push_back(Format("Cycle %d - %0.3f", I, Cycles->GetCycle(I)->FLength));
  return Lines;
}

std::vector<std::string> TCNManifoldCheck::CycleDetails(int ACycle) const {
  std::vector<std::string> Lines;
  const TWPCycles* Cycles = FWaggensPack ? FWaggensPack->Cycles() : nullptr;
  if (Cycles == nullptr || ACycle < 0 || ACycle >= Cycles->Count()) return Lines;
  for (const TWPCycleEdge* E : Cycles->GetCycle(ACycle)->Edges()) Lines.push_back(ManifoldCheckEdgeText(E->Edge));
  return Lines;
}

int TCNManifoldCheck::FaceCount() const { return FManifold->Faces().Count(); }

void TCNManifoldCheck::Draw(IGraphics& View, const TCNManifoldCheckView& AOptions) {
  if (AOptions.Vertices) {
    FManifold->Vertices().DrawRaw(View);
    if (AOptions.VertexIds) FManifold->Vertices().DrawIndices(View);
  }
  if (AOptions.Edges) FManifold->Edges().Draw(View);
  const int Faces = FaceCount();
  if (AOptions.Faces && Faces > 0) {
    // A face number out of range falls back to drawing all: with 6 faces, 0 to 5 draw one face and
    // 6 draws every face.
    if (AOptions.SingleFace && AOptions.Face >= 0 && AOptions.Face < Faces)
      FManifold->Faces().GetFace(AOptions.Face)->Draw(View);
    else
      FManifold->Faces().Draw(View);
  }
  if (FWaggensPack) FWaggensPack->Draw(View);
  for (TVertex* V : FManifold->Vertices()) {
    const auto* Data = static_cast<const TWPVertexData*>(V->ConstructionData());
    // The construction data is read as the finder's own type only while a finder is active.
    // Vertices it can no longer traverse get a square marker.
    if (FWaggensPack && FWaggensPack->Active() && Data != nullptr && !Data->CanTraverse) {
      const TMVector& P = V->Position();
      View.EditHandle(P.X, P.Y, P.Z, eiSnapSquare);
    }
  }
}

} // namespace hulvane
