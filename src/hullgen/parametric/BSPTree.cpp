#include "hullgen/parametric/BSPTree.h"

#include <cmath>
#include <vector>

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"

namespace hulvane {

namespace {

int ExactSign(double Value) { return Value < 0 ? -1 : (Value > 0 ? 1 : 0); }

double Side(const TMVector& P, const TMPlane& Plane) { return DotProduct(Plane.Normal, P) - Plane.Offset; }

// A quadrilateral as its triangles (P1, P2, P3) and (P1, P3, P4).
void QuadHalves(const TPolygon& Quad, std::unique_ptr<TPolygon>& First, std::unique_ptr<TPolygon>& Second) {
  First = MakeTriangle(*Quad.P1(), *Quad.P2(), *Quad.P3());
  Second = MakeTriangle(*Quad.P1(), *Quad.P3(), *Quad.P4());
}

bool Significant(const TPolygon& APolygon) { return APolygon.Area() > BSPMinimumArea; }

// The corners of one side of a cut triangle, kept in place: a cut is made for every piece filed.
struct TCorners {
  TMVector P[6];
  int Count = 0;
  void Add(const TMVector& V) {
    if (Count < 6) P[Count] = V;
    ++Count;
  }
};

std::unique_ptr<TPolygon> FaceOf(const TCorners& Corners) {
  std::unique_ptr<TPolygon> Face;
  const TMVector* C = Corners.P;
  if (Corners.Count == 3) Face = MakeTriangle(C[0], C[1], C[2]);
  if (Corners.Count == 4) Face = MakeQuad(C[0], C[1], C[2], C[3]);
  if (Face && !Significant(*Face)) Face.reset();
  return Face;
}

// Cuts a triangle into its pieces in front of and behind the plane with the same exact signs that
// classified it. A split that rounded corners near the plane onto it would move part of a face to
// the wrong side and leave a gap in the closed set below, through which far points leak.
void SplitExactly(const TPolygon& Triangle, const TMPlane& Plane, std::unique_ptr<TPolygon>& Front,
                  std::unique_ptr<TPolygon>& Back) {
  TMVector P[3];
  double D[3];
  int S[3];
  for (int I = 0; I < 3; ++I) {
    P[I] = vecmath::Vec(*Triangle.GetPoint(I));
    D[I] = Side(P[I], Plane);
    S[I] = ExactSign(D[I]);
  }
  TCorners F, B;
  for (int I = 0; I < 3; ++I) {
    const int J = (I + 1) % 3;
    if (S[I] >= 0) F.Add(P[I]);
    if (S[I] <= 0) B.Add(P[I]);
    if (S[I] * S[J] < 0) {
      const double T = D[I] / (D[I] - D[J]);
      const TMVector Cut{P[I].X + T * (P[J].X - P[I].X), P[I].Y + T * (P[J].Y - P[I].Y), P[I].Z + T * (P[J].Z - P[I].Z)};
      F.Add(Cut);
      B.Add(Cut);
    }
  }
  Front = FaceOf(F);
  Back = FaceOf(B);
}

} // namespace

TBSPAspect ClassifyPoint(const TMVector& APoint, const TMPlane& APlane) {
  const int S = ExactSign(Side(APoint, APlane));
  return S < 0 ? bspIn : (S > 0 ? bspOut : bspOn);
}

TBSPAspect ClassifyPolygon(const TPolygon& APolygon, const TMPlane& APlane) {
  int Neg = 0, Pos = 0, Zero = 0;
  for (int I = 0; I < 3; ++I) {
    const int S = ExactSign(Side(vecmath::Vec(*APolygon.GetPoint(I)), APlane));
    if (S < 0)
      ++Neg;
    else if (S > 0)
      ++Pos;
    else
      ++Zero;
  }
  if (Zero == 3) return bspOn;
  if (Pos > 0 && Neg > 0) return bspStraddle;
  if (Neg > 0) return bspIn; // the rest below or on the plane
  return bspOut;
}

TBSPNode::TBSPNode() = default;

TBSPNode::TBSPNode(const TPolygon& APolygon) {
  SetPlane(APolygon);
  FPolygon = APolygon.Copy();
}

TBSPNode::TBSPNode(const TPolygon& APolygon, const TMPlane& AFacePlane) : FNodeAssigned(true), FPlane(AFacePlane) {
  FPolygon = APolygon.Copy();
}

TBSPNode::~TBSPNode() = default;

TMPlane TBSPNode::PlaneOf(const TPolygon& APolygon) {
  TMPlane Plane;
  const auto N = APolygon.Normal();
  Plane.Normal = vecmath::Vec(*N);
  Plane.Offset = DotProduct(Plane.Normal, vecmath::Vec(*APolygon.P1()));
  return Plane;
}

void TBSPNode::SetPlane(const TPolygon& APolygon) {
  FPlane = PlaneOf(APolygon);
  FNodeAssigned = true;
}

void TBSPNode::AddOnSide(std::unique_ptr<TBSPNode>& SideNode, const TPolygon& APolygon, const TMPlane* AFacePlane) {
  auto AddTriangle = [&SideNode, AFacePlane](const TPolygon& Triangle) {
    if (!Significant(Triangle)) return;
    if (SideNode)
      SideNode->FileFace(Triangle, AFacePlane);
    else if (AFacePlane)
      SideNode = std::make_unique<TBSPNode>(Triangle, *AFacePlane);
    else
      SideNode = std::make_unique<TBSPNode>(Triangle);
  };
  if (APolygon.PolygonType() == ptQuad) {
    std::unique_ptr<TPolygon> First, Second;
    QuadHalves(APolygon, First, Second);
    AddTriangle(*First);
    AddTriangle(*Second);
  } else {
    AddTriangle(APolygon);
  }
}

void TBSPNode::AddPlane(const TPolygon& APolygon) {
  if (Significant(APolygon)) FileFace(APolygon, nullptr);
}

// The face's area was checked by the caller: a face on its way down is measured once, not at
// every node it passes.
void TBSPNode::FileFace(const TPolygon& APolygon, const TMPlane* AFacePlane) {
  switch (ClassifyPolygon(APolygon, FPlane)) {
  case bspIn: AddOnSide(FIn, APolygon, AFacePlane); break;
  case bspOut: AddOnSide(FOut, APolygon, AFacePlane); break;
  case bspStraddle: {
    // The pieces keep the plane of the face they were cut from. A plane computed again from a
    // piece's rounded corners is tilted a little from it, so that the next faces in (or near) that
    // plane straddle it and are cut into slivers, whose planes tilt again: sixty triangles of a
    // bulb's net were cut into pieces for minutes.
    const TMPlane FacePlane = AFacePlane ? *AFacePlane : PlaneOf(APolygon);
    std::unique_ptr<TPolygon> Front, Back;
    SplitExactly(APolygon, FPlane, Front, Back);
    if (Back) AddOnSide(FIn, *Back, &FacePlane);
    if (Front) AddOnSide(FOut, *Front, &FacePlane);
    break;
  }
  case bspOn: break;
  }
}

TBSPAspect TBSPNode::LocatePoint(const TRPoint& APoint) const { return LocatePoint(vecmath::Vec(APoint)); }

TBSPAspect TBSPNode::LocatePoint(const TMVector& APoint) const {
  const TBSPAspect Here = ClassifyPoint(APoint, FPlane);
  if (Here == bspIn) return FIn ? FIn->LocatePoint(APoint) : bspIn;
  if (Here == bspOut) return FOut ? FOut->LocatePoint(APoint) : bspOut;
  TBSPAspect Result = bspOn;
  if (FIn && FIn->LocatePoint(APoint) == bspOut) Result = bspOut;
  if (FOut && FOut->LocatePoint(APoint) == bspIn) Result = bspIn;
  return Result;
}

void TBSPNode::FlipNormal() {
  FPlane.Normal = -FPlane.Normal;
  FPlane.Offset = -FPlane.Offset;
  if (FIn) FIn->FlipNormal();
  if (FOut) FOut->FlipNormal();
}

void TBSPNode::SelectOnSide(TBSPNode* SideNode, TBSPAspect SideOfPiece, const TPolygon& APolygon,
                            TBSPAspect Side, TPolygonList& ResultPolygons) {
  if (SideNode)
    SideNode->SelectPolygon(APolygon, Side, ResultPolygons);
  else if (Side == SideOfPiece)
    ResultPolygons.Add(APolygon.Copy());
}

void TBSPNode::SelectPolygon(const TPolygon& APolygon, TBSPAspect Side, TPolygonList& ResultPolygons) {
  if (!Significant(APolygon)) return;
  if (APolygon.PolygonType() == ptQuad) {
    std::unique_ptr<TPolygon> First, Second;
    QuadHalves(APolygon, First, Second);
    SelectPolygon(*First, Side, ResultPolygons);
    SelectPolygon(*Second, Side, ResultPolygons);
    return;
  }
  switch (ClassifyPolygon(APolygon, FPlane)) {
  case bspIn: SelectOnSide(FIn.get(), bspIn, APolygon, Side, ResultPolygons); break;
  case bspOut: SelectOnSide(FOut.get(), bspOut, APolygon, Side, ResultPolygons); break;
  case bspStraddle: {
    std::unique_ptr<TPolygon> Front, Back;
    SplitExactly(APolygon, FPlane, Front, Back);
    if (Back) SelectOnSide(FIn.get(), bspIn, *Back, Side, ResultPolygons);
    if (Front) SelectOnSide(FOut.get(), bspOut, *Front, Side, ResultPolygons);
    break;
  }
  case bspOn: break;
  }
}

void TBSPTree::AddPolygons(const TPolygons& APolygonList) {
  for (const TPolygon* Face : APolygonList) {
    if (!NodeAssigned()) {
      SetPlane(*Face);
      KeepFace(*Face);
    } else {
      AddPlane(*Face);
    }
  }
}

void TBSPTree::AddMesh(TMesh& AMesh) {
  if (AMesh.NumU() < 2 || AMesh.NumV() < 2) return;
  auto File = [this](std::unique_ptr<TPolygon> Triangle) {
    if (!NodeAssigned()) {
      if (Significant(*Triangle)) SetPlane(*Triangle);
    } else {
      AddPlane(*Triangle);
    }
  };
  for (int I = 0; I <= AMesh.NumU() - 2; ++I)
    for (int J = 0; J <= AMesh.NumV() - 2; ++J) {
      File(MakeTriangle(*AMesh.GetPoint(I, J), *AMesh.GetPoint(I + 1, J), *AMesh.GetPoint(I, J + 1)));
      File(MakeTriangle(*AMesh.GetPoint(I, J + 1), *AMesh.GetPoint(I + 1, J), *AMesh.GetPoint(I + 1, J + 1)));
    }
}

std::unique_ptr<TPolygonList> TBSPTree::PolygonsInside(const TPolygons& APolygonList) {
  auto Result = std::make_unique<TPolygonList>();
  const int Last = APolygonList.Count() - 1;
  GlobalConsole().SetProgress(0);
  for (int I = 0; I <= Last; ++I) {
    // One face is all the work there is: it reports complete rather than dividing by zero.
    GlobalConsole().SetProgress(Last > 0 ? static_cast<int32_t>(RoundHalfEven(I * 100.0 / Last)) : 100);
    GlobalConsole().Writeln("%d of %d", I, Last);
    SelectPolygon(*APolygonList.GetPolygon(I), bspIn, *Result);
  }
  return Result;
}

} // namespace hulvane
