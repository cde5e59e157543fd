/*
 * Sorts the curves of a ship hull network into forward, midship and aft regions, then answers
 * queries, writes a report and takes measurements from the result. Classification starts in the
 * constructor: it gathers the model extents, picks one or two midship sections by largest area and
 * divides the curves at their X positions. In the two end regions the stages share one shrinking
 * candidate list, so a curve claimed as flat, centreline, transom or deck is gone before the
 * leftovers are sorted by plane. The region results are then merged into overall lists. The
 * measurements cut the stored curves with a waterplane or search the stem spline for its turning
 * points.
 */
#include "hullgen/monohull/MonohullTopology.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNIntersection.h"
#include "crossnet/surface/CNSurface.h"
#include "crossnet/surface/PointConnections.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "hydrostatics/UnderwaterSections.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"

namespace hulvane {

namespace {

// Coordinates closer than this count as equal, both for lying on the centreline and for comparing
// section points.
constexpr double MhtPointTolerance = 1e-4;
// Cosines of 5 and 15 degrees. They are compared with single components of a plane normal, which
// works as an angle test only for normals of unit length.
constexpr double MhtCos5 = 0.996194698;
constexpr double MhtCos15 = 0.9659258262;
constexpr double MhtMaxDouble = std::numeric_limits<double>::max();

// Null curves are dropped here, so callers may pass an optional region curve without testing it
// first.
void MhtAddOnce(TCNCurves& AList, TCNCurve* ACurve) {
  if (ACurve != nullptr && !AList.Contains(ACurve)) AList.Add(ACurve);
}

void MhtAddAllOnce(TCNCurves& AList, TCNCurves& AFrom) {
  for (int I = 0; I < AFrom.Count(); ++I) MhtAddOnce(AList, AFrom.GetCurve(I));
}

bool MhtAnyIn(TCNCurves& AList, TCNCurves& AIn) {
  for (int I = 0; I < AList.Count(); ++I)
    if (AIn.Contains(AList.GetNode(I))) return true;
  return false;
}

// ATarget becomes the curves of AFrom that are among the candidates.
void MhtReduce(TCNCurves& AFrom, TCNCurves& ACandidates, TCNCurves& ATarget) {
  // The target is emptied before the source is read, so AFrom and ATarget must be different lists.
  // The order of AFrom is kept.
  ATarget.Clear();
  for (int I = 0; I < AFrom.Count(); ++I)
    if (TCNCurve* C = AFrom.GetCurve(I); C != nullptr && ACandidates.Contains(C)) MhtAddOnce(ATarget, C);
}

void MhtCopy(TCNCurves& AFrom, TCNCurves& ATarget) {
  // As in MhtReduce, the two lists must not be the same object, because clearing the target would
  // empty the source too.
  ATarget.Clear();
  for (int I = 0; I < AFrom.Count(); ++I) MhtAddOnce(ATarget, AFrom.GetCurve(I));
}

bool MhtAllOnCentreline(TCNCurve& ACurve) {
  // A curve without points would pass the loop below untested, so it is ruled out first and cannot
  // end up as stem or stern.
  if (ACurve.Count() == 0) return false;
  for (int I = 0; I < ACurve.Count(); ++I)
    if (!(std::fabs(ACurve.GetPoint(I)->Y()) < MhtPointTolerance)) return false;
  return true;
}

bool MhtEndOfCurve(TCNPoint* APoint) {
  if (APoint == nullptr) return false;
  // A knuckle or end state makes the point an end wherever it lies on its curve. Other points
  // count only when they are the first or last by index.
  if (APoint->State() == psKnuckle || APoint->State() == psEnd) return true;
  TCNCurveRepresentation* C = APoint->Curve();
  if (C == nullptr) return false;
  const int Index = APoint->Index();
  return Index == 0 || Index == C->Count() - 1;
}

// The place of a point info on ACurve: its own point, its bead address, or the nearest point.
bool MhtConnectionAddress(TCNCurve& ACurve, TCNPointConnection& AConnection, TCNBeadAddress& AAddress) {
  TCNPoint* P = AConnection.Point();
  // The sources are tried from exact to approximate: a point owned by ACurve gives its address by
  // index, while the last resort searches ACurve for the place nearest to a position.
  if (P != nullptr && P->Curve() == &ACurve) {
    AAddress = ACurve.F(P->Index());
    return IsValidBeadAddress(AAddress);
  }
  // The address is passed on as one on ACurve without a check, so the connection has to be one
  // extracted for that curve.
  if (IsValidBeadAddress(AConnection.BeadAddress())) {
    AAddress = AConnection.BeadAddress();
    return true;
  }
  if (P == nullptr) return false;
  AAddress = ACurve.F(P->Position());
  return IsValidBeadAddress(AAddress);
}

// Where APoint sits on ACurve: one of its points, a bead on it, a point it follows through up to
// two point-index references, or a point of the curve that follows it the same way.
bool MhtLocatePoint(TCNPoint* APoint, TCNCurve& ACurve, TCNBeadAddress& AAddress) {
  if (APoint == nullptr) return false;
  TCNPoint* P = APoint;
  // Level 0 tests APoint itself, levels 1 and 2 the points it refers to. If APoint refers to B and
  // B refers to a point owned by ACurve, the match comes at level 2. A point that is no index
  // reference sets P to null and ends the loop.
  for (int Level = 0; Level <= 2 && P != nullptr; ++Level) {
    if (P->Curve() == &ACurve) {
      AAddress = ACurve.F(P->Index());
      return IsValidBeadAddress(AAddress);
    }
    if (auto* Bead = dynamic_cast<TCNBead*>(P); Bead != nullptr && Bead->ReferencedCurve() == &ACurve) {
      AAddress = Bead->BeadAddress();
      // A bead whose stored address is not valid is placed again from its position.
      if (!IsValidBeadAddress(AAddress)) AAddress = ACurve.F(Bead->Position());
      return IsValidBeadAddress(AAddress);
    }
    auto* Ref = dynamic_cast<TCNPointIndexReference*>(P);
    P = Ref != nullptr ? Ref->ReferencedPoint() : nullptr;
  }
  // The search now runs the other way: APoint may belong to another curve while a point of ACurve
  // refers to it, directly or through one intermediate point. The address is that of ACurve's own
  // point I, not of APoint.
  for (int I = 0; I < ACurve.Count(); ++I) {
    TCNPoint* Q = ACurve.GetPoint(I);
    for (int Level = 0; Level < 2; ++Level) {
      auto* Ref = dynamic_cast<TCNPointIndexReference*>(Q);
      if (Ref == nullptr) break;
      Q = Ref->ReferencedPoint();
      if (Q == APoint) {
        AAddress = ACurve.F(I);
        return IsValidBeadAddress(AAddress);
      }
    }
  }
  return false;
}

double MhtShoelace(const TPolyline& APolyline) {
  double Sum = 0;
  for (int I = 1; I < APolyline.Count(); ++I) {
    const TRPoint& A = *APolyline.GetPoint(I - 1);
    const TRPoint& B = *APolyline.GetPoint(I);
    // The sign of the sum follows the direction in which the points run, so callers that need a
    // size have to take the absolute value.
    Sum += A.Y * B.Z - B.Y * A.Z;
  }
  return Sum;
}

std::string MhtName(TCNCurve* ACurve) { return ACurve != nullptr ? ACurve->Name() : std::string(); }

void MhtListLine(std::ostream& F, const std::string& ALabel, const std::string& ANone, TCNCurves& AList) {
  // ANone is a complete line of its own, while ALabel is a prefix that the names follow, separated
  // by single spaces.
  if (AList.Count() == 0) {
    F << ANone << '\n';
    return;
  }
  F << ALabel;
  for (int I = 0; I < AList.Count(); ++I) {
    if (I > 0) F << ' ';
    F << AList.GetNode(I)->Name();
  }
  F << '\n';
}

void MhtCurveLine(std::ostream& F, const std::string& ALabel, TCNCurve* ACurve) {
  if (ACurve == nullptr)
    F << ALabel << "nil\n";
  else
    F << ALabel << ACurve->Name() << '\n';
}

// The curves a region has left over: knuckle lines, and sections, buttocks and waterlines by the
// principal plane they lie in (within 5 degrees); curves in no such plane stay unclassified.
void MhtClassifyRest(TCNCurves& ACandidates, TCNCurves& AKnuckles, TCNCurves& ASections,
                     TCNCurves& AButtocks, TCNCurves& AWaterlines) {
  for (int I = 0; I < ACandidates.Count(); ++I) {
    TCNCurve* C = ACandidates.GetCurve(I);
    // Knuckles are taken before the plane test, so a knuckle line that happens to lie in a section
    // or waterline plane is listed as a knuckle only.
    if (C->RibbonTangentType() == rtcKnuckle) {
      AKnuckles.Add(C);
      continue;
    }
    TMPlane Plane;
    if (!GetCurvePlane(C, Plane)) continue;
    // With a unit normal at most one component can exceed the 5 degree cosine, so the order of
    // these tests does not affect the result. The absolute value makes a normal pointing either
    // way count the same.
    if (std::fabs(Plane.Normal.X) > MhtCos5)
      ASections.Add(C);
    else if (std::fabs(Plane.Normal.Y) > MhtCos5)
      AButtocks.Add(C);
    else if (std::fabs(Plane.Normal.Z) > MhtCos5)
      AWaterlines.Add(C);
  }
}

// Flat of side: the curve on the outermost side plane; flat of bottom: the one on the lowest bottom
// plane, both measured at station AX. Each curve found leaves the candidates.
void MhtFindFlats(TCNCurves& ACandidates, double AX, double AMaxZ, TCNCurve*& AFlatOfSide,
                  TCNCurve*& AFlatOfBottom) {
  // The start values lie beyond any real coordinate, so the first qualifying plane always replaces
  // them. The two output pointers are written only when a curve qualifies, so the caller has to
  // hand them in as null.
  double BestY = -MhtMaxDouble, BestZ = MhtMaxDouble;
  for (int I = 0; I < ACandidates.Count(); ++I) {
    TCNCurve* C = ACandidates.GetCurve(I);
    TMPlane Plane;
    if (C->RibbonTangentType() != rtcTangentialToCurve || !GetCurvePlane(C, Plane)) continue;
    if (std::fabs(Plane.Normal.Y) > MhtCos15) {
      // Solves Normal · P = Offset for Y at X = AX and Z = AMaxZ. Dividing by Normal.Y removes the
      // effect of the normal's direction: normal (0, -1, 0) with offset -10 and normal (0, 1, 0)
      // with offset 10 both give Y = 10.
      const double Y = (Plane.Offset - Plane.Normal.X * AX - Plane.Normal.Z * AMaxZ) / Plane.Normal.Y;
      // The strict comparison keeps the earliest candidate when two planes lie equally far out.
      if (Y > BestY) {
        BestY = Y;
        AFlatOfSide = C;
      }
    }
  }
  // The deletion waits until the loop is over, because removing an entry while indexing the list
  // would skip its successor.
  if (AFlatOfSide != nullptr) ACandidates.Delete(AFlatOfSide);
  for (int I = 0; I < ACandidates.Count(); ++I) {
    TCNCurve* C = ACandidates.GetCurve(I);
    TMPlane Plane;
    if (C->RibbonTangentType() != rtcTangentialToCurve || !GetCurvePlane(C, Plane)) continue;
    if (std::fabs(Plane.Normal.Z) > MhtCos15) {
      // The same plane equation solved for Z, with the Y term left out, so the height is the one
      // at Y = 0. A bottom plane that rises outboard is therefore compared by its height on the
      // centreline.
      const double Z = (Plane.Offset - Plane.Normal.X * AX) / Plane.Normal.Z;
      if (Z < BestZ) {
        BestZ = Z;
        AFlatOfBottom = C;
      }
    }
  }
  if (AFlatOfBottom != nullptr) ACandidates.Delete(AFlatOfBottom);
}

// A deck walk starts at the last point of the midship section that meets a candidate; AList gets
// the candidates met there. Null when no point of the section meets one.
TCNPoint* MhtDeckWalkStart(TCNCurve* AMidshipSection, TCNCurves& ACandidates, TCNCurves& AList) {
  TCNCurveConnectionInfo Info(AMidshipSection);
  for (int I = Info.Count() - 1; I >= 0; --I) {
    // MhtReduce clears AList on each pass, so after the loop it holds only the candidates of the
    // returned point, or nothing if no point matched.
    MhtReduce(Info.GetPoint(I)->Curves(), ACandidates, AList);
    if (AList.Count() > 0) return Info.GetPoint(I)->Point();
  }
  return nullptr;
}

// One step of a deck walk: picks the next deck curve from AList, adds it to ADeck and sets the end
// the walk leaves it by. A single curve, reached from APrevious, is left by the end its tangent
// points to along ALean; of several meeting ACurrent, the one climbing most steeply in the walk's
// direction (ASign +1 forward, -1 aft) wins. False when the walk must stop.
bool MhtDeckWalkStep(TCNCurves& AList, TCNPoint* ACurrent, TCNCurve* APrevious, double ASign,
                     const TMVector& ALean, TCNCurves& ADeck, TCNCurve*& AChosen, TCNPoint*& ANext) {
  // Both outputs are reset first, so a curve chosen in an earlier step cannot leak into this one
  // when the function gives up early.
  AChosen = nullptr;
  ANext = nullptr;
  if (AList.Count() == 1) {
    TCNCurve* C = AList.GetCurve(0);
    if (C == nullptr) return false;
    // The tangent is needed at the place where C meets the previous curve, so without a usable
    // address there the walk stops.
    auto Connection = ExtractPointConnection(C, APrevious);
    TCNBeadAddress Address;
    if (Connection == nullptr || !MhtConnectionAddress(*C, *Connection, Address)) return false;
    // The tangent points towards increasing parameter, that is towards Last. With ALean (1, 0, 0)
    // and tangent (-0.9, 0.3, 0.3) the product is -0.9, so the walk runs against the curve's
    // direction and leaves it by First. A product of exactly 0 also gives First.
    const TMVector T = C->Frenet(Address).Tangent;
    AChosen = C;
    ANext = T.X * ALean.X + T.Y * ALean.Y + T.Z * ALean.Z <= 0 ? C->First() : C->Last();
  } else {
    double Best = -MhtMaxDouble;
    for (int I = 0; I < AList.Count(); ++I) {
      TCNCurve* C = AList.GetCurve(I);
      TCNBeadAddress Address;
      if (C == nullptr || !MhtLocatePoint(ACurrent, *C, Address)) continue;
      const TMVector T = C->Frenet(Address).Tangent;
      // A curve may run with the walk or against it. With the walk, X has to advance and Z has to
      // rise along the tangent. Against it, both signs are reversed and the climb is -T.Z. For
      // ASign = 1, tangents with X and Z of (0.99, 0.1) and (-0.95, -0.2) climb 0.1 and 0.2, so
      // the second curve wins and is left by First.
      if (ASign * T.X > 0 && T.Z > 0 && T.Z > Best) {
        AChosen = C;
        ANext = C->Last();
        Best = T.Z;
      } else if (ASign * T.X < 0 && T.Z < 0 && -T.Z > Best) {
        AChosen = C;
        ANext = C->First();
        Best = -T.Z;
      }
    }
  }
  // Meeting a curve that is already in the deck ends the walk. Without this test a closed chain of
  // deck curves would be followed forever, since the callers loop for as long as a step succeeds.
  if (AChosen == nullptr || ADeck.Contains(AChosen)) return false;
  // The curve is added before the test for a next point, so the last curve of a walk stays in the
  // deck even when the walk cannot go on from it.
  ADeck.Add(AChosen);
  return ANext != nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Crossings

bool SmallestCrossingX(const TMPlane& APlane, TCNCurves& AList, const std::function<bool(double)>& AAccept,
                       double& ABest) {
  // ABest is both input and output: only a crossing below its incoming value counts, so callers
  // start it at the largest double. With an accept test X > 50 and crossings at 30, 95 and 102,
  // ABest becomes 95. When the result is false, ABest is unchanged.
  bool Found = false;
  for (int I = 0; I < AList.Count(); ++I) {
    TCNCurve* Curve = AList.GetCurve(I);
    if (Curve == nullptr) continue;
    auto Crossings = BSplinePlaneIntersections(APlane, Curve->BSpline().BSpline());
    if (Crossings == nullptr) continue;
    for (int J = 0; J < Crossings->Count(); ++J) {
      const double X = Crossings->GetPoint(J)->X;
      if (AAccept(X) && X < ABest) {
        ABest = X;
        Found = true;
      }
    }
  }
  return Found;
}


// ---------------------------------------------------------------------------------------------
// Sections

TCNCurve* TSectionSort::GetCurve(int Index) const { return GetInfo(Index).Curve; }

const TSectionSortInfo& TSectionSort::GetInfo(int Index) const {
  // The explicit check covers negative indices too, which would otherwise become huge values in
  // the cast to size_t.
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)];
}

void TSectionSort::Add(TCNCurve* ACurve, double AX, double AArea) { FList.push_back({ACurve, AX, AArea}); }

// Sorts by ascending X, so a higher index lies further forward. The sort is stable: sections at
// equal X keep the order in which they were added, and the choice of midship section stays
// repeatable.
void TSectionSort::Sort() {
  std::stable_sort(FList.begin(), FList.end(),
                   [](const TSectionSortInfo& A, const TSectionSortInfo& B) { return A.X < B.X; });
}

void TSectionSort::SaveToFile(const std::string& AFilename) const {
  std::ofstream F(AFilename);
  if (!F) throw Exception("Cannot create file \"" + AFilename + "\"");
  for (const TSectionSortInfo& I : FList) F << MhtName(I.Curve) << ' ' << Format("%0.3f %0.3f", I.X, I.Area) << '\n';
}

std::unique_ptr<TPolyline> MonohullClosedSection(TCNCurve& ACurve) {
  auto Polyline = std::make_unique<TPolyline>();
  Polyline->Assign(ACurve.Representation());
  if (Polyline->Count() == 0) return Polyline;
  // The start point has to be settled before mirroring, because the loop below leaves out point 0
  // and so treats it as the one shared by both halves.
  DefineSectionStartPoint(*Polyline);
  if (!Polyline->Closed()) {
    // The mirrored half is added from the last point back to point 1, so the outline continues
    // down the other side. A half section (0, 0), (5, 0), (5, 3) in Y and Z gains (-5, 3) and (-5,
    // 0). The loop starts from the old count, so the points being added are not mirrored again.
    for (int I = Polyline->Count() - 1; I >= 1; --I) {
      const TRPoint& P = *Polyline->GetPoint(I);
      Polyline->Add(P.X, -P.Y, P.Z);
    }
    Polyline->SetClosed(true);
  }
  return Polyline;
}

double MonohullSectionArea(TCNCurve& ACurve) {
  const auto Polyline = MonohullClosedSection(ACurve);
  return std::fabs(MhtShoelace(*Polyline)) / 2;
}

bool SameSectionShape(TCNCurve& A, TCNCurve& B) {
  const int N = A.Count();
  // The comparison is point by point, so two sections of the same form but with different numbers
  // of points count as different.
  if (N != B.Count()) return false;
  if (N == 0) return true;
  // Tells whether the curve runs downwards, with ends of equal height counted as downwards. When
  // the two curves run in opposite directions, B is read from its end: with N = 5, point 0 of A is
  // compared with point 4 of B.
  const bool ADown = A.First()->Z() + MhtPointTolerance >= A.Last()->Z();
  const bool BDown = B.First()->Z() + MhtPointTolerance >= B.Last()->Z();
  for (int K = 0; K < N; ++K) {
    TCNPoint* P = A.GetPoint(K);
    TCNPoint* Q = B.GetPoint(ADown == BDown ? K : N - 1 - K);
    // X is not compared, since the sections are expected at different stations. The negated form
    // makes a coordinate that is not a number count as a difference.
    if (!(std::fabs(P->Y() - Q->Y()) < MhtPointTolerance && std::fabs(P->Z() - Q->Z()) < MhtPointTolerance))
      return false;
  }
  return true;
}

// Expects ASort to be sorted by X, because the entries next to the largest section are taken as
// its neighbours aft and forward.
bool ChooseMidshipSections(const TSectionSort& ASort, int& AForward, int& AAft) {
  int Best = -1;
  double BestArea = 0;
  // Only a strictly larger area replaces the best one, so among equal areas the aftmost section is
  // kept. Sections of zero area are not chosen, and a list without any positive area gives false.
  for (int I = 0; I < ASort.Count(); ++I)
    if (ASort.GetInfo(I).Area > BestArea) {
      Best = I;
      BestArea = ASort.GetInfo(I).Area;
    }
  if (Best < 0) return false;
  auto Matches = [&](int J) {
    if (J < 0 || J >= ASort.Count()) return false;
    // The area test is a cheap filter ahead of the point comparison. With a best area of 100, a
    // neighbour of 91 goes on to the shape test and one of 90 does not. Indices outside the list
    // are turned away above, so the first and last entries need no special case.
    return std::fabs(ASort.GetInfo(J).Area - BestArea) < 0.1 * BestArea &&
           SameSectionShape(*ASort.GetCurve(Best), *ASort.GetCurve(J));
  };
  const bool PreviousMatches = Matches(Best - 1);
  const bool NextMatches = Matches(Best + 1);
  if (PreviousMatches && NextMatches)
    throw Exception(
        "TCNHullTopology.ProcessMidshipSections - Midship section curve abiguous, unable to generate hull topology");
  // At most one neighbour matches here. With areas 80, 100 and 100, the last two of the same
  // shape, Best is 1, the forward section is 2 and the aft one 1. Without a match both indices
  // equal Best, which is how a hull without parallel middle body is expressed.
  AForward = NextMatches ? Best + 1 : Best;
  AAft = PreviousMatches ? Best - 1 : Best;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Classification

TCNMonohullTopology::TCNMonohullTopology(TCNNodes* ANodes)
    : TCNFormTopology(ANodes), FNodes(ANodes), FForward(std::make_unique<TCNHullSurfaceForward>()),
      FMidship(std::make_unique<TCNHullSurfaceMidship>()), FAft(std::make_unique<TCNHullSurfaceAft>()) {
  Classify();
}

TCNMonohullTopology::~TCNMonohullTopology() = default;

// The order matters: the extents are copied into the regions, the midship sections supply the
// limits of all three, the midship stage reads the flats found at both ends, and the merge reads
// every region.
void TCNMonohullTopology::Classify() {
  FSize.Clear();
  if (FNodes == nullptr) return;
  FNodes->Update();
  for (int I = 0; I < FNodes->Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(FNodes->GetNode(I)); C != nullptr && C->Count() > 0) FSize.Add(C->Size());
  FindBoundaryCurves();
  ProcessMidshipSections();
  // Without midship sections there is nothing to divide the hull by, so the regions and the merged
  // lists stay unfilled. Extents and boundary curves are already set at this point and can still
  // be reported.
  if (FForward->FMidshipSection == nullptr || FAft->FMidshipSection == nullptr) return;
  ProcessForward();
  ProcessAft();
  // The midship region exists only between two different sections. Otherwise its curves stay unset
  // and the merge passes over them.
  if (FForward->FMidshipSection != FAft->FMidshipSection) ProcessMidship();
  MergeLists();
}

void TCNMonohullTopology::FindBoundaryCurves() {
  FBoundaryCurves.Clear();
  for (int I = 0; I < FNodes->Count(); ++I) {
    auto* Surface = dynamic_cast<TCNSurfaceTopology*>(FNodes->GetNode(I));
    if (Surface == nullptr) continue;
    TManifold* Manifold = &Surface->Manifold();
    for (TEdge* Edge : Manifold->Edges()) {
      // An edge has up to two fins, and one lying against a boundary face is enough. Missing fins
      // or faces simply do not count as boundary.
      const bool OnBoundary =
          (Edge->Fin1() != nullptr && Edge->Fin1()->Face() != nullptr && Edge->Fin1()->Face()->Boundary()) ||
          (Edge->Fin2() != nullptr && Edge->Fin2()->Face() != nullptr && Edge->Fin2()->Face()->Boundary());
      if (!OnBoundary) continue;
      // Several edges can belong to the same curve, and neighbouring surfaces can share one, hence
      // the adding only once.
      if (auto* CNEdge = dynamic_cast<TCNEdge*>(Edge)) MhtAddOnce(FBoundaryCurves, CNEdge->CNCurve());
    }
  }
}

void TCNMonohullTopology::ProcessMidshipSections() {
  TSectionSort Sort;
  for (int I = 0; I < FNodes->Count(); ++I) {
    auto* C = dynamic_cast<TCNCurve*>(FNodes->GetNode(I));
    // At least four points are required. This also means that a chosen midship section has a first
    // point, which the later stages read without testing for it.
    if (C == nullptr || C->Count() <= 3) continue;
    TMPlane Plane;
    if (!GetCurvePlane(C, Plane) || !(std::fabs(Plane.Normal.X) > MhtCos5)) continue;
    // One end has to lie on the centreline, because the area is taken from an outline made by
    // mirroring the half section about Y = 0.
    if (!(std::fabs(C->First()->Y()) < MhtPointTolerance || std::fabs(C->Last()->Y()) < MhtPointTolerance)) continue;
    // Offset / Normal.X is the X at which the plane meets the axis Y = Z = 0, so a slightly tilted
    // section is still given a single station to sort by.
    Sort.Add(C, Plane.Offset / Plane.Normal.X, MonohullSectionArea(*C));
  }
  Sort.Sort();
  int ForwardIndex = -1, AftIndex = -1;
  if (!ChooseMidshipSections(Sort, ForwardIndex, AftIndex)) return;
  FForward->FMidshipSection = Sort.GetCurve(ForwardIndex);
  FAft->FMidshipSection = Sort.GetCurve(AftIndex);
}

void TCNMonohullTopology::ProcessForward() {
  TCNHullSurfaceForward& R = *FForward;
  const double XFwd = R.FMidshipSection->First()->X();
  R.FSize = FSize;
  // Only the aft limit is narrowed. The Y and Z extents remain those of the whole model, so FSize
  // has to be complete before the regions are processed.
  R.FSize.MinX = XFwd;
  TCNCurves Candidates;
  // Any curve reaching forward of the section is a candidate, including one that also extends aft
  // of it, so one curve can belong to several regions. The tolerance keeps out a midship section
  // lying flat at XFwd.
  for (int I = 0; I < FNodes->Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(FNodes->GetNode(I));
        C != nullptr && C->Count() > 0 && C->Size().MaxX > XFwd + MhtPointTolerance)
      MhtAddOnce(Candidates, C);

  // Each stage removes what it claims from the candidates, so earlier stages take precedence: a
  // curve chosen as a flat can no longer become stem, deck or knuckle.
  MhtFindFlats(Candidates, R.FSize.MaxX, R.FSize.MaxZ, R.FFlatOfSide, R.FFlatOfBottom);

  for (int I = Candidates.Count() - 1; I >= 0; --I) {
    TCNCurve* C = Candidates.GetCurve(I);
    if (MhtAllOnCentreline(*C)) R.FStem.Add(C);
  }
  // Keep the node order in the stem list.
  {
    TCNCurves Ordered;
    for (int I = 0; I < Candidates.Count(); ++I)
      if (R.FStem.Contains(Candidates.GetNode(I))) Ordered.Add(Candidates.GetNode(I));
    MhtCopy(Ordered, R.FStem);
    // Deleting is harmless to this loop because it counts through the stem list and removes from
    // the candidates. The deck walk must not find stem curves among its candidates, so this comes
    // first.
    for (int I = 0; I < R.FStem.Count(); ++I) Candidates.Delete(R.FStem.GetCurve(I));
  }

  DeckWalkForward(Candidates);
  for (int I = 0; I < R.FDeck.Count(); ++I) Candidates.Delete(R.FDeck.GetCurve(I));

  MhtClassifyRest(Candidates, R.FKnuckles, R.FSections, R.FButtocks, R.FWaterlines);
}

void TCNMonohullTopology::ProcessAft() {
  TCNHullSurfaceAft& R = *FAft;
  const double XAft = R.FMidshipSection->First()->X();
  R.FSize = FSize;
  R.FSize.MaxX = XAft;
  TCNCurves Candidates;
  // The mirror image of the forward test: the curve has to reach aft of XAft by more than the
  // tolerance. Curves that pass through the midship region can be candidates at both ends.
  for (int I = 0; I < FNodes->Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(FNodes->GetNode(I));
        C != nullptr && C->Count() > 0 && C->Size().MinX < XAft - MhtPointTolerance)
      MhtAddOnce(Candidates, C);

  MhtFindFlats(Candidates, XAft, R.FSize.MaxZ, R.FFlatOfSide, R.FFlatOfBottom);

  for (int I = 0; I < Candidates.Count(); ++I)
    if (MhtAllOnCentreline(*Candidates.GetCurve(I))) R.FStern.Add(Candidates.GetCurve(I));
  for (int I = 0; I < R.FStern.Count(); ++I) Candidates.Delete(R.FStern.GetCurve(I));

  // The transom search needs the stern list filled, since it looks for curves connected to it. It
  // runs before the deck walk so that transom curves are no longer available as deck curves.
  FindTransom(Candidates);
  DeckWalkAft(Candidates);
  for (int I = 0; I < R.FDeck.Count(); ++I) Candidates.Delete(R.FDeck.GetCurve(I));

  MhtClassifyRest(Candidates, R.FKnuckles, R.FSections, R.FButtocks, R.FWaterlines);
}

void TCNMonohullTopology::FindTransom(TCNCurves& ACandidates) {
  TSectionSort Qualifying;
  for (int I = 0; I < ACandidates.Count(); ++I) {
    TCNCurve* C = ACandidates.GetCurve(I);
    const TMaxMin Box = C->Size();
    const double DX = Box.MaxX - Box.MinX;
    // The curve has to be shorter along X than it is wide and high: a box of 0.5 by 8 by 5 passes,
    // one of 6 by 8 by 5 does not.
    if (!(DX < Box.MaxY - Box.MinY && DX < Box.MaxZ - Box.MinZ)) continue;
    // Rejects only a straight curve of at most two points. A straight curve with three or more
    // points passes.
    if (!(C->Count() > 2 || !IsStraightCurve(C))) continue;
    bool Connected = false;
    for (int J = 0; J < FAft->FStern.Count() && !Connected; ++J)
      Connected = CurvesAreConnected(C, FAft->FStern.GetCurve(J));
    // The sort key is the middle of the curve's X range. The area has no use here and is given as
    // 0.
    if (Connected) Qualifying.Add(C, (Box.MaxX + Box.MinX) / 2, 0);
  }
  Qualifying.Sort();
  // Runs from the foremost curve to the aftmost, so the transom list is ordered by falling X.
  // Deleting from ACandidates does not disturb the loop, which counts through the separate sorted
  // list.
  for (int I = Qualifying.Count() - 1; I >= 0; --I) {
    TCNCurve* C = Qualifying.GetCurve(I);
    TCNCurveConnectionInfo Info(C);
    bool Transom = true;
    for (int J = 0; J < Info.Count() && Transom; ++J) {
      TCNPointConnectionInfo* P = Info.GetPoint(J);
      // A point that rides as a bead on another curve disqualifies the whole curve.
      if (P->PointType() == ctBead) {
        Transom = false;
        break;
      }
      TCNPointAssociations& Points = P->Points();
      // Each point associated with the curve has to be an end of its own curve. One that lies in
      // the middle means that a curve carries on past this place, so the candidate is not where
      // the hull ends.
      for (int K = 0; K < Points.Count() && Transom; ++K) Transom = MhtEndOfCurve(Points.GetPoint(K));
    }
    if (!Transom) continue;
    FAft->FTransom.Add(C);
    ACandidates.Delete(C);
  }
}

void TCNMonohullTopology::DeckWalkForward(TCNCurves& ACandidates) {
  TCNHullSurfaceForward& R = *FForward;
  TCNCurves List;
  TCNPoint* Current = MhtDeckWalkStart(R.FMidshipSection, ACandidates, List);
  if (Current == nullptr) return;
  // The first step has no deck curve behind it, so the midship section serves as the previous
  // curve from which the connection is measured.
  TCNCurve* Previous = R.FMidshipSection;
  // Every pass adds a new curve to the deck list or stops.
  while (List.Count() > 0) {
    TCNCurve* Chosen = nullptr;
    TCNPoint* Next = nullptr;
    if (!MhtDeckWalkStep(List, Current, Previous, 1, TMVector{1, 0, 0}, R.FDeck, Chosen, Next)) break;
    TCNCurves AtPoint;
    CollectCurvesAtPoint(Next, AtPoint);
    // Reaching a stem curve completes the deck. The curve just walked is already in the deck list,
    // so leaving the loop keeps it.
    if (MhtAnyIn(AtPoint, R.FStem)) break;
    TCNPointConnectionInfo NextInfo(Next);
    MhtCopy(NextInfo.Curves(), List);
    if (MhtAnyIn(List, R.FStem)) break;
    Current = Next;
    Previous = Chosen;
  }
}

void TCNMonohullTopology::DeckWalkAft(TCNCurves& ACandidates) {
  TCNHullSurfaceAft& R = *FAft;
  TCNCurves List;
  TCNPoint* Current = MhtDeckWalkStart(R.FMidshipSection, ACandidates, List);
  if (Current == nullptr) return;
  TCNCurve* Previous = R.FMidshipSection;
  // The single-curve test leans outboard as well as aft: n along (-1, -1, 0).
  const double H = 1 / std::sqrt(2.0);
  const TMVector N{-H, -H, 0};
  while (List.Count() > 0) {
    TCNCurve* Chosen = nullptr;
    TCNPoint* Next = nullptr;
    if (!MhtDeckWalkStep(List, Current, Previous, -1, N, R.FDeck, Chosen, Next)) break;
    TCNPointConnectionInfo NextInfo(Next);
    // The walk ends at the stern profile, with the curve that reached it kept in the deck.
    if (MhtAnyIn(NextInfo.Curves(), R.FStern)) break;
    // Only aft candidates are followed, which leaves out flats, stern and transom curves. Deck
    // curves already walked remain candidates until the walk is over, so the repeat test in
    // MhtDeckWalkStep is still needed.
    MhtReduce(NextInfo.Curves(), ACandidates, List);
    Current = Next;
    Previous = Chosen;
  }
}

void TCNMonohullTopology::ProcessMidship() {
  TCNHullSurfaceMidship& R = *FMidship;
  TCNCurve* SecF = FForward->FMidshipSection;
  TCNCurve* SecA = FAft->FMidshipSection;
  R.FMidshipSectionForward = SecF;
  R.FMidshipSectionAft = SecA;
  R.FSize = FSize;
  R.FSize.MaxX = SecF->First()->X();
  R.FSize.MinX = SecA->First()->X();
  TCNCurves Candidates;
  for (int I = 0; I < FNodes->Count(); ++I) {
    auto* C = dynamic_cast<TCNCurve*>(FNodes->GetNode(I));
    if (C == nullptr || C->Count() == 0) continue;
    const TMaxMin Box = C->Size();
    // The curve has to overlap the range between the sections by at least the tolerance. With a
    // range of 40 to 80, sections lying flat at 40 or 80 are left out, while a curve from 20 to
    // 100 is in. The list is built from all nodes, so curves already used at the ends can appear
    // again.
    if (Box.MinX <= R.FSize.MaxX - MhtPointTolerance && Box.MaxX >= R.FSize.MinX + MhtPointTolerance)
      MhtAddOnce(Candidates, C);
  }
  auto Upper = [](TCNCurve* S) {
    return S->First()->Z() + MhtPointTolerance >= S->Last()->Z() ? S->First() : S->Last();
  };
  // Uses the same test as Upper with the results exchanged, so the two give opposite ends even
  // when both lie at the same height.
  auto Lower = [](TCNCurve* S) {
    return S->First()->Z() + MhtPointTolerance >= S->Last()->Z() ? S->Last() : S->First();
  };
  TCNPoint* UpperF = Upper(SecF);
  TCNPoint* UpperA = Upper(SecA);
  TCNPoint* LowerF = Lower(SecF);
  TCNPoint* LowerA = Lower(SecA);

  for (int I = 0; I < Candidates.Count(); ++I) {
    TCNCurve* C = Candidates.GetCurve(I);
    // The centreline curve is the first one that passes through the lower ends of both sections.
    // Leaving the loop straight after the deletion avoids going on with shifted indices.
    if (CurvePassesThroughPoint(C, LowerF) && CurvePassesThroughPoint(C, LowerA)) {
      R.FCL = C;
      Candidates.Delete(C);
      break;
    }
  }
  // A midship flat is sought only when both ends have one. It is either the end flat itself, when
  // one curve runs on into this region, or a separate curve connected to both end flats.
  auto FindFlat = [&](TCNCurve* AForward, TCNCurve* AAft) -> TCNCurve* {
    if (AForward == nullptr || AAft == nullptr) return nullptr;
    for (int I = 0; I < Candidates.Count(); ++I) {
      TCNCurve* C = Candidates.GetCurve(I);
      if (C == AForward || C == AAft || (CurvesAreConnected(C, AForward) && CurvesAreConnected(C, AAft))) {
        // Removing the curve keeps the flat of bottom, the deck and the knuckles from claiming it
        // again, and the return ends the loop whose list has just changed.
        Candidates.Delete(C);
        return C;
      }
    }
    return nullptr;
  };
  R.FFlatOfSide = FindFlat(FForward->FFlatOfSide, FAft->FFlatOfSide);
  R.FFlatOfBottom = FindFlat(FForward->FFlatOfBottom, FAft->FFlatOfBottom);
  for (int I = 0; I < Candidates.Count(); ++I) {
    TCNCurve* C = Candidates.GetCurve(I);
    // It is enough that the curve passes through the upper end of one section and connects
    // anywhere to the other, so a deck edge that misses one of the upper ends is still found.
    if ((CurvePassesThroughPoint(C, UpperA) && CurvesAreConnected(C, SecF)) ||
        (CurvePassesThroughPoint(C, UpperF) && CurvesAreConnected(C, SecA))) {
      R.FDeck = C;
      Candidates.Delete(C);
      break;
    }
  }
  // Only knuckles are gathered from what remains. The midship region has no section, buttock or
  // waterline lists to merge or report.
  for (int I = 0; I < Candidates.Count(); ++I)
    if (Candidates.GetCurve(I)->RibbonTangentType() == rtcKnuckle) R.FKnuckles.Add(Candidates.GetCurve(I));
}

// Regions are merged from forward to aft. A curve that runs through several regions appears once
// in the overall list, at the place of its first region.
void TCNMonohullTopology::MergeLists() {
  TCNHullSurfaceForward& F = *FForward;
  TCNHullSurfaceMidship& M = *FMidship;
  TCNHullSurfaceAft& A = *FAft;
  MhtAddAllOnce(FSections, F.FSections);
  MhtAddAllOnce(FSections, A.FSections);
  MhtAddAllOnce(FWaterlines, F.FWaterlines);
  MhtAddAllOnce(FWaterlines, A.FWaterlines);
  MhtAddAllOnce(FButtocks, F.FButtocks);
  MhtAddAllOnce(FButtocks, A.FButtocks);
  MhtAddAllOnce(FKnuckles, F.FKnuckles);
  MhtAddAllOnce(FKnuckles, M.FKnuckles);
  MhtAddAllOnce(FKnuckles, A.FKnuckles);
  // The array may contain nulls for regions without a flat. MhtAddOnce drops them.
  for (TCNCurve* C : {F.FFlatOfSide, M.FFlatOfSide, A.FFlatOfSide}) MhtAddOnce(FFlatOfSide, C);
  for (TCNCurve* C : {F.FFlatOfBottom, M.FFlatOfBottom, A.FFlatOfBottom}) MhtAddOnce(FFlatOfBottom, C);
  MhtAddAllOnce(FDeck, F.FDeck);
  MhtAddOnce(FDeck, M.FDeck);
  MhtAddAllOnce(FDeck, A.FDeck);
  MhtAddAllOnce(FCentreLine, F.FStem);
  MhtAddOnce(FCentreLine, M.FCL);
  MhtAddAllOnce(FCentreLine, A.FStern);

  // The curves that IsTopology answers for. Ordinary sections, buttocks and waterlines are left
  // out. This part has to follow the merging above because it copies the overall lists.
  MhtAddOnce(FTopologyCurves, F.FMidshipSection);
  MhtAddOnce(FTopologyCurves, A.FMidshipSection);
  MhtAddAllOnce(FTopologyCurves, FCentreLine);
  MhtAddAllOnce(FTopologyCurves, FDeck);
  MhtAddAllOnce(FTopologyCurves, A.FTransom);
  MhtAddAllOnce(FTopologyCurves, FFlatOfBottom);
  MhtAddAllOnce(FTopologyCurves, FFlatOfSide);
  MhtAddAllOnce(FTopologyCurves, FKnuckles);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool TCNMonohullTopology::IsTopology(TCNNode* ANode) { return ANode != nullptr && FTopologyCurves.Contains(ANode); }

// Two separate curves are needed: one section serving as both forward and aft limit means that
// there is no parallel middle body.
bool TCNMonohullTopology::HasParallelMiddleBody() const {
  return FForward->FMidshipSection != nullptr && FAft->FMidshipSection != nullptr &&
         FForward->FMidshipSection != FAft->FMidshipSection;
}

// The station is read from the section's first point. A hull without midship section gives 0,
// which cannot be told from a section at X = 0.
double TCNMonohullTopology::PMBF() const {
  return FForward->FMidshipSection != nullptr && FForward->FMidshipSection->Count() > 0
             ? FForward->FMidshipSection->First()->X()
             : 0;
}

double TCNMonohullTopology::PMBA() const {
  return FAft->FMidshipSection != nullptr && FAft->FMidshipSection->Count() > 0 ? FAft->FMidshipSection->First()->X()
                                                                                : 0;
}

// One node can carry several idents, since regional and overall lists are tested independently. A
// stem curve, for example, gets both the stem and the centreline ident. An unknown or null node
// gives the empty set.
TCNFormTopologyIdents TCNMonohullTopology::QueryTopologyIdent(TCNNode* ANode) {
  TCNFormTopologyIdents R;
  if (ANode == nullptr) return R;
  auto InList = [&](TCNCurves& L, TCNFormTopologyIdent I) {
    if (L.Contains(ANode)) R.Include(I);
  };
  auto IsCurve = [&](TCNCurve* C, TCNFormTopologyIdent I) {
    if (C != nullptr && C == ANode) R.Include(I);
  };
  InList(FForward->FStem, tiStem);
  InList(FAft->FStern, tiStern);
  IsCurve(FMidship->FCL, tiCentrelineMidship);
  InList(FCentreLine, tiCentreline);
  InList(FFlatOfSide, tiFlatOfSide);
  IsCurve(FForward->FFlatOfSide, tiFlatOfSideForward);
  IsCurve(FMidship->FFlatOfSide, tiFlatOfSideMidship);
  IsCurve(FAft->FFlatOfSide, tiFlatOfSideAft);
  InList(FFlatOfBottom, tiFlatOfBottom);
  IsCurve(FForward->FFlatOfBottom, tiFlatOfBottomForward);
  IsCurve(FMidship->FFlatOfBottom, tiFlatOfBottomMidship);
  IsCurve(FAft->FFlatOfBottom, tiFlatOfBottomAft);
  InList(FDeck, tiDeck);
  InList(FForward->FDeck, tiDeckForward);
  IsCurve(FMidship->FDeck, tiDeckMidship);
  InList(FAft->FDeck, tiDeckAft);
  if (HasParallelMiddleBody()) {
    IsCurve(FForward->FMidshipSection, tiMidshipSectionForward);
    IsCurve(FAft->FMidshipSection, tiMidshipSectionAft);
  } else {
    // Both ends refer to the same section here, or both are null, so testing the forward one
    // covers the two.
    IsCurve(FForward->FMidshipSection, tiMidshipSection);
  }
  InList(FAft->FTransom, tiTransom);
  InList(FKnuckles, tiKnuckle);
  InList(FForward->FKnuckles, tiKnuckleForward);
  InList(FMidship->FKnuckles, tiKnuckleMidship);
  InList(FAft->FKnuckles, tiKnuckleAft);
  InList(FSections, tiSection);
  InList(FForward->FSections, tiSectionForward);
  InList(FAft->FSections, tiSectionAft);
  InList(FWaterlines, tiWaterline);
  InList(FForward->FWaterlines, tiWaterlineForward);
  InList(FAft->FWaterlines, tiWaterlineAft);
  InList(FButtocks, tiButtock);
  InList(FForward->FButtocks, tiButtockForward);
  InList(FAft->FButtocks, tiButtockAft);
  return R;
}

void TCNMonohullTopology::QueryFormTopology(TCNFormTopologyIdent ATopologyIdent, TCNNodes& ANodes) {
  // Cleared first, so an ident without matching curves gives an empty list and not the leftovers
  // of an earlier query.
  ANodes.Clear();
  auto AddList = [&](TCNCurves& L) {
    for (int I = 0; I < L.Count(); ++I) ANodes.Add(L.GetNode(I));
  };
  auto AddCurve = [&](TCNCurve* C) {
    if (C != nullptr) ANodes.Add(C);
  };
  switch (ATopologyIdent) {
  case tiCentreline: AddList(FCentreLine); break;
  case tiStem: AddList(FForward->FStem); break;
  case tiStern: AddList(FAft->FStern); break;
  case tiCentrelineMidship: AddCurve(FMidship->FCL); break;
  case tiFlatOfSide: AddList(FFlatOfSide); break;
  case tiFlatOfSideForward: AddCurve(FForward->FFlatOfSide); break;
  case tiFlatOfSideMidship: AddCurve(FMidship->FFlatOfSide); break;
  case tiFlatOfSideAft: AddCurve(FAft->FFlatOfSide); break;
  case tiFlatOfBottom: AddList(FFlatOfBottom); break;
  case tiFlatOfBottomAft: AddCurve(FAft->FFlatOfBottom); break;
  case tiFlatOfBottomMidship: AddCurve(FMidship->FFlatOfBottom); break;
  case tiFlatOfBottomForward: AddCurve(FForward->FFlatOfBottom); break;
  case tiDeck: AddList(FDeck); break;
  case tiDeckForward: AddList(FForward->FDeck); break;
  case tiDeckMidship: AddCurve(FMidship->FDeck); break;
  case tiDeckAft: AddList(FAft->FDeck); break;
  case tiMidshipSection:
    // Answers only when one section serves both ends. If both are null the comparison also holds,
    // but AddCurve then adds nothing. With a parallel middle body the two idents below answer
    // instead.
    if (FForward->FMidshipSection == FAft->FMidshipSection) AddCurve(FForward->FMidshipSection);
    break;
  case tiMidshipSectionForward:
    if (HasParallelMiddleBody()) AddCurve(FForward->FMidshipSection);
    break;
  case tiMidshipSectionAft:
    if (HasParallelMiddleBody()) AddCurve(FAft->FMidshipSection);
    break;
  case tiTransom: AddList(FAft->FTransom); break;
  // No curve is stored for this ident, so the query gives an empty list.
  case tiDesignWaterline: break;
  case tiKnuckle: AddList(FKnuckles); break;
  case tiKnuckleForward: AddList(FForward->FKnuckles); break;
  case tiKnuckleMidship: AddList(FMidship->FKnuckles); break;
  case tiKnuckleAft: AddList(FAft->FKnuckles); break;
  case tiSection: AddList(FSections); break;
  case tiSectionForward: AddList(FForward->FSections); break;
  case tiSectionAft: AddList(FAft->FSections); break;
  case tiWaterline: AddList(FWaterlines); break;
  case tiWaterlineForward: AddList(FForward->FWaterlines); break;
  case tiWaterlineAft: AddList(FAft->FWaterlines); break;
  case tiButtock: AddList(FButtocks); break;
  case tiButtockForward: AddList(FForward->FButtocks); break;
  case tiButtockAft: AddList(FAft->FButtocks); break;
  }
}

// ---------------------------------------------------------------------------------------------
// Report

void TCNMonohullTopology::SaveToFile(const std::string& AFileName) {
  // The stream is checked before anything is written, so a path that cannot be opened raises an
  // exception and no report is lost unnoticed.
  std::ofstream F(AFileName);
  if (!F) throw Exception("Cannot create file \"" + AFileName + "\"");
  SaveToStream(F);
}

void TCNMonohullTopology::SaveToStream(std::ostream& F) {
  F << "Model Dimensions:\n";
  F << Format("  X: %0.3f - %0.3f", FSize.MinX, FSize.MaxX) << '\n';
  F << Format("  Y: %0.3f - %0.3f", FSize.MinY, FSize.MaxY) << '\n';
  F << Format("  Z: %0.3f - %0.3f", FSize.MinZ, FSize.MaxZ) << '\n';
  F << '\n';
  F << "Boundary Curves:\n";
  for (int I = 0; I < FBoundaryCurves.Count(); ++I) F << "  " << FBoundaryCurves.GetNode(I)->Name() << '\n';
  F << '\n';
  TCNCurve* SecF = FForward->FMidshipSection;
  TCNCurve* SecA = FAft->FMidshipSection;
  // When no midship section was chosen, neither branch writes anything. The region blocks below
  // are still written, with nil and none in place of names.
  if (SecF != nullptr && SecF == SecA) {
    F << "Midship Section: (Ship without Parallel Middlebody)\n";
    F << "   Midship Section: " << SecF->Name() << " at " << Format("%0.3f", PMBF()) << '\n';
  } else if (SecF != nullptr && SecA != nullptr) {
    F << "Midship Section: (Ship with Parallel Middlebody)\n";
    F << "   Midship Section Aft: " << SecA->Name() << " at " << Format("%0.3f", PMBA()) << '\n';
    F << "   Midship Section Forward: " << SecF->Name() << " at " << Format("%0.3f", PMBF()) << '\n';
  }
  F << '\n';

  auto Knuckle = [&](TCNCurves& L) { MhtListLine(F, "  Knuckle Curves: ", "  Knuckle Curves: none", L); };
  auto Section = [&](TCNCurves& L) { MhtListLine(F, "  Section Curves: ", "  Sections Curves: none", L); };
  auto Buttock = [&](TCNCurves& L) { MhtListLine(F, "  Buttock Curves: ", "  Buttock Curves: none", L); };
  auto Waterline = [&](TCNCurves& L) { MhtListLine(F, "  Waterline Curves: ", "  Waterline Curves: none", L); };
  auto Deck = [&](TCNCurves& L) { MhtListLine(F, "  Deck Curves: ", "  Deck Curves: none", L); };
  auto Transom = [&](TCNCurves& L) { MhtListLine(F, "  Transom Curves: ", "  Transom Curves: none", L); };
  auto EndHead = [&](TCNCurve* ASection, TCNCurve* AFlatOfBottom, TCNCurve* AFlatOfSide) {
    MhtCurveLine(F, "  Midship Curve: ", ASection);
    MhtCurveLine(F, "  Flat of Bottom Curve: ", AFlatOfBottom);
    MhtCurveLine(F, "  Flat of Side Curve: ", AFlatOfSide);
  };
  // Shared by both ends and the overall block, so that the four kinds of curve come in the same
  // order in each of them.
  auto Classified = [&](TCNCurves& AKnuckles, TCNCurves& ASections, TCNCurves& AButtocks, TCNCurves& AWaterlines) {
    Knuckle(AKnuckles);
    Section(ASections);
    Buttock(AButtocks);
    Waterline(AWaterlines);
  };

  F << "Forward End Curves:\n";
  EndHead(SecF, FForward->FFlatOfBottom, FForward->FFlatOfSide);
  MhtListLine(F, "  Stem Curves: ", "  Stem Curves: none", FForward->FStem);
  Deck(FForward->FDeck);
  Classified(FForward->FKnuckles, FForward->FSections, FForward->FButtocks, FForward->FWaterlines);
  F << '\n';

  F << "Aft End Curves:\n";
  EndHead(SecA, FAft->FFlatOfBottom, FAft->FFlatOfSide);
  MhtListLine(F, "  Stern Curves: ", "  Stern Curves: none", FAft->FStern);
  Deck(FAft->FDeck);
  Transom(FAft->FTransom);
  Classified(FAft->FKnuckles, FAft->FSections, FAft->FButtocks, FAft->FWaterlines);
  F << '\n';

  F << "Midship Curves:\n";
  MhtCurveLine(F, "  Midship Curve Aft: ", FMidship->FMidshipSectionAft);
  MhtCurveLine(F, "  Midship Curve Forward: ", FMidship->FMidshipSectionForward);
  MhtCurveLine(F, "  Flat of Bottom Curve: ", FMidship->FFlatOfBottom);
  MhtCurveLine(F, "  Flat of Side Curve: ", FMidship->FFlatOfSide);
  MhtCurveLine(F, "  Deck Curve: ", FMidship->FDeck);
  Knuckle(FMidship->FKnuckles);
  F << '\n';

  F << "Overall Definition:\n";
  MhtListLine(F, "  Centreline Curves: ", "  Centreline Curves: none", FCentreLine);
  Deck(FDeck);
  MhtListLine(F, "  Flat Of Side Curves: ", "  Flat Of Side Curves: none", FFlatOfSide);
  MhtListLine(F, "  Flat Of Bottom Curves: ", "  Flat Of Bottom Curves: none", FFlatOfBottom);
  Transom(FAft->FTransom);
  Classified(FKnuckles, FSections, FButtocks, FWaterlines);
}

// ---------------------------------------------------------------------------------------------
// Measurements

double TCNMonohullTopology::CalculateDWLForward(double ADraught) {
  const TMPlane Plane = WaterplaneAtDraught(ADraught);
  // Crossings at or aft of this station are ignored, so a centreline curve that reaches far aft
  // cannot supply the forward end of the waterline.
  const double Mid = PMBMid();
  double Best = MhtMaxDouble;
  if (!SmallestCrossingX(Plane, FForward->FStem, [Mid](double X) { return X > Mid; }, Best))
    throw Exception("TCNMonohullTopology.CalculateDWLForward - Intersection of Stem at Draught not found");
  return Best;
}

double TCNMonohullTopology::CalculateDWLAft(double ADraught) {
  const TMPlane Plane = WaterplaneAtDraught(ADraught);
  const double Mid = PMBMid();
  auto Search = [&](TCNCurves& AList, double& ABest) {
    return SmallestCrossingX(Plane, AList, [Mid](double X) { return X < Mid; }, ABest);
  };
  // The stern profile is asked first, and the transom only when the profile has no crossing aft of
  // Mid. Within either list the smallest X, the aftmost crossing, wins.
  double Best = MhtMaxDouble;
  if (Search(FAft->FStern, Best)) return Best;
  Best = MhtMaxDouble;
  if (Search(FAft->FTransom, Best)) return Best;
  throw Exception("TCNMonohullTopology.CalculateDWLAft - Intersection of Stern at Draught not found");
}

double TCNMonohullTopology::CalculateMidshipSectionArea(double ADraught) {
  // A hull without midship section has no such area; 0 rather than a failure.
  if (FAft->FMidshipSection == nullptr) return 0;
  // The aft section stands for the midship area even when the hull has a separate forward one. The
  // two have matching points within the tolerance, as ChooseMidshipSections requires.
  auto Section = MonohullClosedSection(*FAft->FMidshipSection);
  if (Section->Count() < 3) return 0;
  TUnderwaterSectionIterator Iterator(WaterplaneAtDraught(ADraught), *Section);
  // A section that lies entirely above the waterplane has no immersed area. This is a normal
  // result and not an error.
  if (!Iterator.Immersed()) return 0;
  TSectionSummary Summary;
  EvaluateSectionSummary(Iterator, Summary);
  return std::fabs(Summary.Area);
}

namespace {

// The part of the transom below the waterplane at ADraught: its curves welded into one outline,
// closed against the model's extents; false when there is none.
bool MhtTransomBelow(TCNCurves& AList, const TMaxMin& ASize, double ADraught, TSectionSummary& ASummary) {
  if (AList.Count() == 0) return false;
  TPolylineList Polylines;
  for (int I = 0; I < AList.Count(); ++I) {
    auto Copy = std::make_unique<TPolyline>();
    Copy->Assign(AList.GetCurve(I)->Representation());
    if (Copy->Count() > 0) Polylines.Add(std::move(Copy));
  }
  if (Polylines.Count() == 0) return false;
  // The transom may be made of several curves, but the section iterator works on a single outline,
  // so they are joined first. Curves without points were left out above.
  std::unique_ptr<TPolyline> Welded = WeldToSinglePolyline(Polylines);
  if (Welded == nullptr || Welded->Count() < 2) return false;
  // Two points are enough to go into this step, but three are demanded after it, because an
  // outline with fewer encloses nothing.
  CloseSectionForExtents(Welded.get(), ASize);
  if (Welded->Count() < 3) return false;
  TUnderwaterSectionIterator Iterator(WaterplaneAtDraught(ADraught), *Welded);
  if (!Iterator.Immersed()) return false;
  EvaluateSectionSummary(Iterator, ASummary);
  return true;
}

} // namespace

double TCNMonohullTopology::CalculateTransomArea(double ADraught) {
  TSectionSummary Summary;
  // The absolute value is taken because the sign of the area carries no meaning for the caller. No
  // immersed transom gives 0.
  return MhtTransomBelow(FAft->FTransom, FSize, ADraught, Summary) ? std::fabs(Summary.Area) : 0;
}

double TCNMonohullTopology::CalculateTransomForwardX(double ADraught) {
  TSectionSummary Summary;
  // Here 0 would be a valid X, so a missing transom is reported as not a number. Callers have to
  // test for that explicitly, since comparisons with such a value come out false.
  return MhtTransomBelow(FAft->FTransom, FSize, ADraught, Summary) ? Summary.Size.MaxX
                                                                    : std::numeric_limits<double>::quiet_NaN();
}

bool FindBulbExtremes(TBSpline& AStem, double AXMid, TMVector& ARoot, TMVector& ATip) {
  const int N = AStem.Count();
  const int K = AStem.Order();
  // The knot indices used below start at K - 1, and a spline of order K needs at least K control
  // points. Anything less is refused before a knot is read.
  if (N < 2 || K < 2 || N < K) return false;
  const double Span = AStem.dT();
  // Exactly one root, a local minimum of X, and one tip, a local maximum of X, are accepted ahead
  // of AXMid. A second one at another place makes the shape ambiguous and the result false. ARoot
  // and ATip may have been written even then, so they count only when the result is true.
  bool HaveRoot = false, HaveTip = false, Ambiguous = false;
  double RootT = 0, TipT = 0;
  auto MinimaOf = [&](double T) { return AStem.Derivatives(T).Q.X; };
  // Brent looks for a minimum, so the maximum of X is found as the minimum of -X.
  auto MaximaOf = [&](double T) { return -AStem.Derivatives(T).Q.X; };
  auto Record = [&](bool ATipFound, double T, const TMVector& P) {
    bool& Have = ATipFound ? HaveTip : HaveRoot;
    double& Where = ATipFound ? TipT : RootT;
    if (Have) {
      // The same extreme can be reported twice by neighbouring intervals. Parameters within a
      // ten-thousandth of Span count as one: with Span 100 that is a distance of 0.01.
      if (std::fabs(T - Where) > Span * 1e-4) Ambiguous = true;
      return;
    }
    Have = true;
    Where = T;
    (ATipFound ? ATip : ARoot) = P;
  };

  bool HavePrevious = false;
  double PrevT = 0, PrevX = 0, PrevDX = 0;
  auto Sample = [&](double T) {
    const TCurveDerivatives D = AStem.Derivatives(T);
    const double X = D.Q.X, DX = D.Qd.X;
    if (HavePrevious && PrevX > AXMid && X > AXMid) {
      // A change of sign in dX/dT between two samples brackets an extreme. With -0.4 at T = 2 and
      // 0.1 at T = 3, X falls and then rises, so the minimum lies between 2 and 3 and is the root.
      // The opposite change gives the tip.
      if (PrevDX < 0 && DX > 0) {
        double TMin = T;
        Brent(TMin, PrevT, T, MinimaOf);
        Record(false, TMin, AStem.Derivatives(TMin).Q);
      } else if (PrevDX > 0 && DX < 0) {
        double TMax = T;
        Brent(TMax, PrevT, T, MaximaOf);
        Record(true, TMax, AStem.Derivatives(TMax).Q);
      }
    }
    // A sample lying exactly on an extreme escapes the strict sign tests, both in the interval
    // that ends there and in the one that starts there, so it is handled by itself. The second
    // derivative tells maximum from minimum, and a value near zero, as at a level inflection, is
    // ignored.
    if (X > AXMid && DX == 0) {
      if (D.Qdd.X < -1e-30) {
        if (HaveTip)
          Ambiguous = true;
        else
          Record(true, T, D.Q);
      } else if (D.Qdd.X > 1e-30) {
        if (HaveRoot)
          Ambiguous = true;
        else
          Record(false, T, D.Q);
      }
    }
    HavePrevious = true;
    PrevT = T;
    PrevX = X;
    PrevDX = DX;
  };

  // The first sample has no predecessor and mainly supplies the previous values for the first
  // interval.
  Sample(AStem.Knot(K - 1));
  for (int I = K + 1; I <= N; ++I) {
    const double A = AStem.Knot(I - 2), B = AStem.Knot(I - 1);
    // Repeated knots give spans of no length, which would only sample the same parameter again.
    if (!(B > A)) continue;
    // Three samples per span, the last one on its end knot: from A = 0 to B = 3 they fall at 1, 2
    // and 3. The start of a span needs no sample because the previous call already covered it.
    for (int S = 1; S <= 3; ++S) Sample(A + (B - A) * S / 3.0);
  }
  return HaveRoot && HaveTip && !Ambiguous;
}

bool TCNMonohullTopology::CalculateBulbGeometry(TMVector& ABulbRoot, TMVector& ABulbTip, double& ALateralArea) {
  ALateralArea = 0;
  TCNCurves& Stems = FForward->FStem;
  if (Stems.Count() == 0) return false;
  // The middle of the whole model's length, not of the parallel middle body. It separates the bow
  // part of a stem curve from the part that may run aft along the keel.
  const double XMid = (FSize.MaxX + FSize.MinX) / 2;
  TCNCurve* Stem = nullptr;
  if (Stems.Count() == 1) {
    Stem = Stems.GetCurve(0);
  } else {
    const TMaxMin Box = Stems.Size();
    // With several stem curves, the one that crosses the level halfway up their common box ahead
    // of XMid is taken. For stems reaching from Z = 0 to 12 the cut is made at draught 6. The
    // first match in list order ends the search.
    const TMPlane Plane = WaterplaneAtDraught((Box.MaxZ + Box.MinZ) / 2);
    for (int I = 0; I < Stems.Count() && Stem == nullptr; ++I) {
      auto Crossings = BSplinePlaneIntersections(Plane, Stems.GetCurve(I)->BSpline().BSpline());
      if (Crossings == nullptr) continue;
      for (int J = 0; J < Crossings->Count(); ++J)
        if (Crossings->GetPoint(J)->X > XMid) {
          Stem = Stems.GetCurve(I);
          break;
        }
    }
  }
  if (Stem == nullptr) return false;
  return FindBulbExtremes(Stem->BSpline().BSpline(), XMid, ABulbRoot, ABulbTip);
}

} // namespace hulvane
