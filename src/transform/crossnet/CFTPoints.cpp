/*
 * Holds the points and planes through which a transformation moves a curve network. A point pairs
 * the position of a network point with a wanted new one: AssignTranslation sets the wish,
 * ApplyTranslation writes it to the network, and AcceptTranslation reads the network back as the
 * new starting position. A plane gathers the vertices, faces and curves lying in it and keeps a
 * translated plane beside its current one, either given directly or extracted from the moves of
 * its vertices. Planes and vertices refer to each other, so both sides must be kept in step when
 * planes are attached, merged or removed.
 */
#include "transform/crossnet/CFTPoints.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/Plane.h"
#include "transform/crossnet/CFTTopology.h"
#include "view3d/GLRoutines.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {
using namespace vecmath;

// Text beyond 255 characters is cut off by snprintf rather than overrunning the buffer.
std::string CFTFormat(const char* AFormat, double A, double B, double C, double D, double E, double F) {
  char Text[256];
  std::snprintf(Text, sizeof Text, AFormat, A, B, C, D, E, F);
  return Text;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TCFTPoint

TCFTPoint::TCFTPoint(const TCFTPoint& APoint, TManifoldObject* ATopology) {
  // Assign leaves the topology out, so the copy gets only the one passed here and not that of its
  // source.
  Assign(APoint);
  if (ATopology) FTopology = ATopology;
}

TCFTPoint::TCFTPoint(TCNPoint* APoint, TManifoldObject* ATopology) : FTopology(ATopology) {
  if (!APoint) return;
  TakePoint(APoint);
  // A point that refers to another point by index cannot be moved by itself.
  if (APoint->InheritsFrom(TCNPointIndexReference::ClassInfo)) {
    FCanTranslate = false;
  } else if (auto* Bead = dynamic_cast<TCNBead*>(APoint)) {
    FCanTranslate = true;
    auto* Own = dynamic_cast<TCNCurve*>(Bead->Curve());
    // On a curve held in a plane, only the bead that defines the plane may be translated. With a
    // constraining index of 2, bead 2 can move while beads 0 and 1 cannot.
    if (Own && Own->Constraints().IsPlane())
      FCanTranslate = Bead->Index() == Own->Constraints().Plane()->ConstrainingPointIndex();
  } else {
    FCanTranslate = true;
  }
}

// Starts afresh from the network: the new position equals the current one, so the translation is
// zero and an earlier wish is lost.
void TCFTPoint::TakePoint(TCNPoint* APoint) {
  FPoint = APoint;
  FPosition = APoint->Position();
  FNewPosition = FPosition;
  if (auto* Bead = dynamic_cast<TCNBead*>(APoint)) FBead = Bead->BeadAddress();
  // The position itself serves as surface point unless the point is free and its curve gives a
  // valid address for it. In that case the address is evaluated back to a place on the curve,
  // which may differ from the point's own position.
  FSurfacePoint = FPosition;
  if (!APoint->Node())
    if (TCNCurveRepresentation* C = APoint->Curve()) {
      const TCNBeadAddress A = C->F(FPosition);
      if (IsValidBeadAddress(A)) FSurfacePoint = C->F(A);
    }
}

void TCFTPoint::Assign(const TCFTPoint& APoint) {
  FPoint = APoint.FPoint;
  FSurfacePoint = APoint.FSurfacePoint;
  FBead = APoint.FBead;
  FPosition = APoint.FPosition;
  FNewPosition = APoint.FNewPosition;
  FCanTranslate = APoint.FCanTranslate;
}

TMVector TCFTPoint::Translation() const { return Sub(FNewPosition, FPosition); }

TCNCurve* TCFTPoint::Curve() const { return FPoint ? dynamic_cast<TCNCurve*>(FPoint->Curve()) : nullptr; }

void TCFTPoint::AssignTranslation(const TMVector& AVector) { FNewPosition = vecmath::Add(FPosition, AVector); }

// FPosition is left alone, so Translation() still reports the move until AcceptTranslation. Points
// already in place are not written again.
void TCFTPoint::ApplyTranslation() {
  if (!FPoint) return;
  if (!SameVector(FPoint->Position(), FNewPosition)) FPoint->SetPosition(FNewPosition);
}

// Takes the position the network point really has, which need not be the requested one. Called
// without ApplyTranslation before it, this discards the request.
void TCFTPoint::AcceptTranslation() {
  if (!FPoint) return;
  TakePoint(FPoint);
}

void TCFTPoint::Draw(IGraphics& View) const {
  View.EditHandle(FPosition.X, FPosition.Y, FPosition.Z, eiCircle);
  View.EditHandle(FNewPosition.X, FNewPosition.Y, FNewPosition.Z, eiCross);
  View.Line(FPosition, FSurfacePoint);
  // Moves of a ten-thousandth or less get no dimension line.
  if (Len(Translation()) > 1e-4) DrawDimensionLine(View, FPosition, FNewPosition, 10);
}

// ---------------------------------------------------------------------------------------------
// TCFTPoints

TCFTPoint* TCFTPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)].get();
}

TCFTPoint* TCFTPoints::Add(std::unique_ptr<TCFTPoint> APoint) {
  FList.push_back(std::move(APoint));
  return FList.back().get();
}

void TCFTPoints::Add(const TCFTPoints& APoints, TManifoldObject* ATopology) {
  for (const auto& P : APoints.FList) Add(std::make_unique<TCFTPoint>(*P, ATopology));
}

// A point not in the list is ignored here, while an index out of range raises an exception.
// Removing an entry destroys the point, as the list owns it.
void TCFTPoints::Delete(TCFTPoint* APoint) {
  const int I = IndexOf(APoint);
  if (I >= 0) Delete(I);
}

void TCFTPoints::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  FList.erase(FList.begin() + Index);
}

void TCFTPoints::Clear() { FList.clear(); }

int TCFTPoints::IndexOf(const TCFTPoint* APoint) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == APoint) return int(I);
  return -1;
}

// Looks for the entry standing for this network point, unlike the overload above, which looks for
// the entry itself. The first match is returned.
int TCFTPoints::IndexOf(const TCNPoint* APoint) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I]->Point() == APoint) return int(I);
  return -1;
}

void TCFTPoints::Draw(IGraphics& View) const {
  for (const auto& P : FList) P->Draw(View);
}

void TCFTPoints::SaveToFile(const std::string& FileName) const {
  // Binary mode keeps the written line ends as they are on each platform.
  std::ofstream F(FileName, std::ios::binary);
  if (!F) throw Exception("Cannot create file " + FileName);
  for (const auto& P : FList)
    F << CFTFormat("%0.8f %0.8f %0.8f -> %0.8f %0.8f %0.8f", P->Position().X, P->Position().Y, P->Position().Z,
                   P->NewPosition().X, P->NewPosition().Y, P->NewPosition().Z)
      << "\r\n";
}

// ---------------------------------------------------------------------------------------------
// TCFTPlane

TCFTPlane::TCFTPlane(const TMPlane& APlane, TCFTFace* AFace) : FPlane(APlane), FTranslatedPlane(APlane) {
  // A plane made without a face starts with no vertices.
  if (!AFace) return;
  FFaces.Add(AFace);
  AFace->SetPlane(this);
  TFaceFinIterator It(*AFace);
  while (It.MoveNext())
    if (TVertex* V = It.Current()->Vertex()) AttachVertex(V);
}

// Only the curve is recorded; vertices have to be added with AttachVertex.
TCFTPlane::TCFTPlane(const TMPlane& APlane, TCNCurve* ACurve) : FPlane(APlane), FTranslatedPlane(APlane) {
  if (ACurve) FCurves.Add(ACurve);
}

// Vertices are not told that the plane goes. If they live on, DetachFromVertices must run first,
// as Merge does, or they keep a pointer to a deleted plane.
TCFTPlane::~TCFTPlane() = default;

// Links both ways and tests each side separately, so repeated calls add nothing twice. The cast is
// unchecked: each vertex given must be a TCFTVertex.
void TCFTPlane::AttachVertex(TVertex* AVertex) {
  auto* V = static_cast<TCFTVertex*>(AVertex);
  if (!V->Planes().Contains(this)) V->Planes().Add(this);
  if (!FVertices.Contains(AVertex)) FVertices.Add(AVertex);
}

void TCFTPlane::Transform(const TMVector& AVector) {
  FTranslatedPlane = FPlane;
  // Only the part of the vector along the normal shifts the plane. With normal (0, 0, 1), offset 5
  // and vector (3, 0, 2) the new offset is 7. It starts from FPlane, so a second call replaces the
  // first instead of adding to it.
  FTranslatedPlane.Offset = FPlane.Offset + Dot(FPlane.Normal, AVector);
  FHasTransformation = true;
  FExtracted = false;
}

void TCFTPlane::Transform(const TMPlane& APlane) {
  FTranslatedPlane = APlane;
  FHasTransformation = true;
  FExtracted = false;
}

void TCFTPlane::ExtractTransformation() {
  // A transformation set directly takes precedence over the vertices; one extracted earlier is
  // worked out again from their present moves.
  if (FHasTransformation && !FExtracted) return;
  TMVector Sum;
  int N = 0;
  for (TVertex* V : FVertices) {
    auto* CV = static_cast<TCFTVertex*>(V);
    // Vertices that were not moved do not count in the mean. If two of four moved by (0, 0, 1) and
    // (0, 0, 3), the plane moves by (0, 0, 2), not (0, 0, 1).
    if (!CV->Transformed()) continue;
    Sum = vecmath::Add(Sum, CV->Translation());
    ++N;
  }
  if (N > 0) {
    Transform(Mul(Sum, 1.0 / N));
    // Has to follow Transform, which clears the flag; otherwise the result would pass for a
    // directly set one and never be extracted again.
    FExtracted = true;
  }
}

void TCFTPlane::ResetTransformation() {
  FHasTransformation = false;
  FExtracted = false;
  FTranslatedPlane = FPlane;
}

// Without a pending transformation this changes nothing, since the constructors, the reset and
// this method leave both planes equal.
void TCFTPlane::AcceptTransformation() {
  FHasTransformation = false;
  FExtracted = false;
  FPlane = FTranslatedPlane;
}

// Clears only the vertices' side of the link; the plane's own vertex list stays filled.
void TCFTPlane::DetachFromVertices() {
  for (TVertex* V : FVertices) static_cast<TCFTVertex*>(V)->Planes().Delete(this);
}

void TCFTPlane::Draw(IGraphics& View) {
  for (TVertex* V : FVertices) V->Draw(View);
  for (TFace* F : FFaces) F->DrawPolygon(View);
  const TMaxMin Box = FVertices.Size();
  // The planes are drawn within the box of their vertices, which must extend in two dimensions to
  // show them.
  if (MaxMinHasTwoDimensions(Box)) {
    DrawPlaneInBox(FPlane, Box, View);
    if (FHasTransformation) DrawPlaneInBox(FTranslatedPlane, Box, View);
  }
}

// ---------------------------------------------------------------------------------------------
// TCFTPlanes

TCFTPlane* TCFTPlanes::GetPlane(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)];
}

bool TCFTPlanes::Contains(const TCFTPlane* APlane) const {
  return std::find(FList.begin(), FList.end(), APlane) != FList.end();
}

void TCFTPlanes::Delete(TCFTPlane* APlane) {
  const auto It = std::find(FList.begin(), FList.end(), APlane);
  if (It != FList.end()) FList.erase(It);
}

// Compares with the current planes, not the translated ones, so pending moves have no effect on
// the match.
TCFTPlane* TCFTPlanes::FindPlane(const TMPlane& APlane) const {
  for (TCFTPlane* P : FList)
    if (SamePlane(P->Plane(), APlane)) return P;
  return nullptr;
}

TCFTPlane* TCFTPlanes::FindPlane(const TFace* AFace) const {
  for (TCFTPlane* P : FList)
    if (P->Faces().Contains(AFace)) return P;
  return nullptr;
}

void TCFTPlanes::Draw(IGraphics& View) {
  for (TCFTPlane* P : FList) P->Draw(View);
}

void TCFTPlanes::ResetTransformation() {
  for (TCFTPlane* P : FList) P->ResetTransformation();
}

void TCFTPlanes::AcceptTransformation() {
  for (TCFTPlane* P : FList) P->AcceptTransformation();
}

// Looks for the same plane object listed twice; two objects with equal geometry pass.
void TCFTPlanes::CheckForDuplicates() const {
  for (size_t I = 0; I < FList.size(); ++I)
    for (size_t J = I + 1; J < FList.size(); ++J)
      if (FList[I] == FList[J]) throw Exception("Duplicate Plane Found");
}

void TCFTPlanes::SaveToFile(const std::string& FileName) const {
  std::ofstream F(FileName, std::ios::binary);
  if (!F) throw Exception("Cannot create file " + FileName);
  for (TCFTPlane* P : FList) {
    char Text[160];
    const TMPlane& Q = P->Plane();
    std::snprintf(Text, sizeof Text, "(%0.3f, %0.3f, %0.3f): %0.3f", Q.Normal.X, Q.Normal.Y, Q.Normal.Z, Q.Offset);
    F << Text;
    if (P->Faces().Count() > 0) {
      F << " Faces:";
      for (TFace* Face : P->Faces()) F << ' ' << Face->Index();
    }
    if (P->Curves().Count() > 0) {
      F << " Curves:";
      for (int I = 0; I < P->Curves().Count(); ++I) F << ' ' << P->Curves().GetNode(I)->Name();
    }
    F << "\r\n";
  }
}

// ---------------------------------------------------------------------------------------------
// TCFTPlaneList

TCFTPlane* TCFTPlaneList::Add(std::unique_ptr<TCFTPlane> APlane) {
  // The list takes ownership through a raw pointer and frees the plane in Delete or Clear.
  FList.push_back(APlane.release());
  return FList.back();
}

// A plane that is not in this list is neither removed nor freed.
void TCFTPlaneList::Delete(TCFTPlane* APlane) {
  const auto It = std::find(FList.begin(), FList.end(), APlane);
  if (It == FList.end()) return;
  FList.erase(It);
  delete APlane;
}

void TCFTPlaneList::Clear() {
  std::vector<TCFTPlane*> Planes;
  // The list is emptied before the planes are freed, so it never holds a deleted plane.
  Planes.swap(FList);
  for (TCFTPlane* P : Planes) delete P;
}

// APlane1 takes over the vertices, faces and curves of APlane2 and keeps its own geometry and
// transformation. APlane2 is freed if this list holds it, so pointers to it must not be used
// afterwards.
void TCFTPlaneList::Merge(TCFTPlane* APlane1, TCFTPlane* APlane2) {
  if (!APlane1 || !APlane2 || APlane1 == APlane2) return;
  for (TVertex* V : APlane2->Vertices()) APlane1->AttachVertex(V);
  for (TFace* F : APlane2->Faces()) {
    if (!APlane1->Faces().Contains(F)) APlane1->Faces().Add(F);
    // The face must point to the surviving plane even when that plane already listed it.
    static_cast<TCFTFace*>(F)->SetPlane(APlane1);
  }
  for (int I = 0; I < APlane2->Curves().Count(); ++I) {
    TCNNode* C = APlane2->Curves().GetNode(I);
    if (!APlane1->Curves().Contains(C)) APlane1->Curves().Add(C);
  }
  // Must come before the deletion, or the vertices would keep a pointer to the freed plane.
  APlane2->DetachFromVertices();
  Delete(APlane2);
}

} // namespace hulvane
