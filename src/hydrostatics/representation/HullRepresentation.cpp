/*
 * Builds a floating body's sections, contours, volumes and hydrostatics from the extents, mesh and
 * plane cuts that descendants supply. A request runs down a chain: plane cuts become closed
 * calculation sections, those are summarised at the waterplane, and the summary takes its length,
 * depth and breadth from the extents. The results share cached members, and two flags noted while
 * the sections are made later decide whether the breadth is doubled. The draught event can drop
 * cached summaries, so code asks for the draught before it trusts them. The rest cuts contours
 * through several members, picks a representation class for a geometry class and shades face
 * meshes.
 */
#include "hydrostatics/representation/HullRepresentation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ProcessTiming.h"
#include "kernel/Plane.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"

namespace hulvane {

namespace {

// Two points within this distance are the same point.
constexpr double PointTolerance = 1e-4;

int ElapsedSince(uint32_t Start) { return static_cast<int>(TProcessTiming::Now() - Start); }

} // namespace


// ---------------------------------------------------------------------------------------------
// Class references

std::unique_ptr<THullRepresentation> THullRepresentationClass::CreateFromGeometry(TObject& AGeometry) const {
  // Construction has two steps, so that AcceptGeometry runs as a virtual call on the finished
  // object. If it raises, the unique_ptr frees the half-made representation.
  std::unique_ptr<THullRepresentation> R = Create();
  R->AcceptGeometry(AGeometry);
  return R;
}

// ---------------------------------------------------------------------------------------------
// THullRepresentation

THullRepresentation::THullRepresentation() = default;
THullRepresentation::~THullRepresentation() = default;

void THullRepresentation::AcceptGeometry(TObject& AGeometry) {
  throw Exception(ClassName() + ".Create - This constructor is not supporting " + AGeometry.ClassName());
}

// The side farther from Y = 0 decides the breadth: MinY 0.2 with MaxY 5 becomes -5 to 5, and MinY
// -6 with MaxY 0.1 becomes -6 to 6. The box is changed in a copy, so the caller's cached one keeps
// the modelled side.
TMaxMin THullRepresentation::SymmetricSize(const TMaxMin& ABox) const {
  TMaxMin B = ABox;
  if (FMirrored && !B.Unassigned()) {
    if (std::abs(B.MinY) < std::abs(B.MaxY))
      B.MinY = -B.MaxY;
    else if (std::abs(B.MinY) > std::abs(B.MaxY))
      B.MaxY = -B.MinY;
  }
  return B;
}

TAreaSummary THullRepresentation::MirroredArea(const TAreaSummary& AArea) const {
  TAreaSummary A = AArea;
  if (FMirrored) {
    A.Area *= 2;
    A.Y = 0;
  }
  return A;
}

// Sums the moments first and divides once at the end: areas 2 at X 1 and 6 at X 5 give (2 + 30) /
// 8 = 4.
TAreaSummary THullRepresentation::CombinedArea(const std::vector<TAreaSummary>& AAreas,
                                               const std::function<TMaxMin()>& AExtents) {
  TAreaSummary Sum;
  double X = 0, Y = 0, Z = 0;
  for (const TAreaSummary& A : AAreas) {
    Sum.Area += A.Area;
    X += A.Area * A.X;
    Y += A.Area * A.Y;
    Z += A.Area * A.Z;
  }
  if (Sum.Area != 0) {
    Sum.X = X / Sum.Area;
    Sum.Y = Y / Sum.Area;
    Sum.Z = Z / Sum.Area;
  } else if (const TMaxMin B = AExtents(); !B.Unassigned()) {
    // No area to weigh by: the centre of the extents stands for the centroid.
    const TMVector C = B.Centre();
    Sum.X = C.X, Sum.Y = C.Y, Sum.Z = C.Z;
  }
  return Sum;
}

double THullRepresentation::NormalLength(const TMaxMin& ABox) {
  if (ABox.Unassigned()) return 0;
  // The outer max keeps the length from going negative for a box whose maxima lie below its
  // minima. A box of 100 by 12 by 8 gives 1.
  return std::max(0.0, 0.01 * std::max({ABox.MaxX - ABox.MinX, ABox.MaxY - ABox.MinY, ABox.MaxZ - ABox.MinZ}));
}

void THullRepresentation::DrawFaceNormals(IGraphics& View) {
  TPolygonList* Mesh = PolygonRepresentation();
  const TMaxMin B = Size();
  if (!Mesh || B.Unassigned()) return;
  const double Length = NormalLength(B);
  for (int i = 0; i < Mesh->Count(); ++i) {
    const TPolygon& P = *Mesh->GetPolygon(i);
    const TMVector Normal = PointToVector(*P.Normal());
    const TMVector Centre = PointToVector(*P.Centre());
    View.Vector(Centre, Normal, Length, true);
    // The mesh holds the modelled side, so the other side's arrow is worked out here. Both the
    // foot and the direction change sign in Y; with the foot alone changed, the arrow would lean
    // the wrong way.
    if (Mirrored())
      View.Vector(TMVector{Centre.X, -Centre.Y, Centre.Z}, TMVector{Normal.X, -Normal.Y, Normal.Z}, Length, true);
  }
}

TVolumeSummary THullRepresentation::Volume() {
  // Comes before the sections are asked for, so that a hull that may not be measured raises before
  // any are built or cached.
  RequireMeasurable();
  TPolylineList* Sections = CalculationSections();
  return Sections ? Sections->Volume() : TVolumeSummary{};
}

void THullRepresentation::SetMirrored(bool Value) {
  // Assigning the value already held keeps the mirrored contours and the surface area.
  if (Value != FMirrored) {
    FIntersectionsMirrored.reset();
    FHasSurfaceArea = false;
  }
  FMirrored = Value;
}

TSectionsSummary* THullRepresentation::SectionArea() {
  // A draught that the owner changed through the event makes the cached summaries stale: ask
  // first, so that the summaries always belong to the draught the representation reports.
  if (FSectionArea && FHasDraught && OnRequestDraught) Draught();
  // Tested afresh, as Draught may just have dropped the summary. If the event moves the draught
  // from 3.0 to 3.5, FSectionArea is empty by now, and Waterplane below asks the event again for
  // the plane to use.
  if (!FSectionArea) {
    CalculationSections();
    const TMPlane Plane = Waterplane();
    // Asked again: reading the draught may have run the owner's event or built members anew.
    TPolylineList* Sections = CalculationSections();
    // The clock starts once the sections exist, so the message times the summary and not the
    // cutting.
    const uint32_t Start = TProcessTiming::Now();
    if (Sections) {
      FSectionArea = Sections->CalculateSectionSummary(Plane);
      GlobalConsole->Writeln(Format("Calculated Hydrostatics at %0.3fm draught in %d msec", FDraught,
                                    ElapsedSince(Start)));
    }
  }
  return FSectionArea.get();
}

std::unique_ptr<TPolylineList> THullRepresentation::DoGenerateCalculationSections() {
  const TMaxMin B = Size();
  // An empty list rather than nullptr: CalculationSections then has something to cache and does
  // not start again at the next request.
  if (B.Unassigned()) return std::make_unique<TPolylineList>(); // nothing to cut
  // The callback goes through the virtual GenerateCalculationSection, so a descendant that cuts
  // its sections differently need override just that.
  return GenerateCalculationSections(B, [this](double X) { return GenerateCalculationSection(X); });
}

// The two section flags go together with the sections they describe; left standing, they would
// make PatchExtents judge the breadth by sections that are gone. FHydrostatics keeps its old
// numbers, but the lowered flag makes Hydrostatics refill it.
void THullRepresentation::ClearCalculations() {
  FIntersectionsMirrored.reset();
  FIntersections.reset();
  FDefaultContours.reset();
  FCalculationSections.reset();
  FPolygonRepresentation.reset();
  FSectionArea.reset();
  FHasSize = false;
  FHydrostaticsAvailable = false;
  FHasSurfaceArea = false;
  FSectionsMade = false;
  FSectionMirrored = false;
}

void THullRepresentation::DrawOutline(IGraphics&) {}
// Draw forwards here, so it draws nothing unless a descendant overrides this.
void THullRepresentation::DrawParameters(IGraphics&) {}

// Cuts at X, sorts the pieces into closed and open ones, welds the open ones and merges the result
// with the closed ones. A section that is still open is then cleaned, oriented, completed by its
// mirror half if it ends at the centre plane, and closed.
std::unique_ptr<TPolyline> THullRepresentation::GenerateCalculationSection(double X) {
  std::unique_ptr<TPolylineList> List;
  auto Cut = [&](double AX) {
    // A new graph for each cut, so a second try does not mix its edges with those of the first.
    TPolygonIntersections Graph;
    Graph.SetSort(true);
    GenerateIntersection(AX, Graph);
    List = Graph.GenerateContours(true);
  };
  Cut(X);
  if (!List) {
    // A station right on a border between faces can fall just outside the faces on both sides
    // (their points computed with rounding) and cut nothing inside the body; a station a hair
    // further on cuts them, and the section is taken as the station's.
    const TMaxMin B = Size();
    // The comparison is strict, so a station at either end of the body is not tried again; there
    // an empty cut can be the right answer.
    if (!B.Unassigned() && X > B.MinX && X < B.MaxX) {
      // The shift follows the length: a body 120 long is cut 0.00012 further on. The floor of 1e-9
      // takes over for lengths under 0.001. SetX then moves the contours back to the station asked
      // for.
      Cut(X + std::max(1e-6 * (B.MaxX - B.MinX), 1e-9));
      if (List)
        for (int i = 0; i < List->Count(); ++i) List->GetPolyline(i)->SetX(X);
    }
  }
  if (!List) return nullptr;

  std::unique_ptr<TPolyline> Section;
  if (List->Count() > 0) {
    std::unique_ptr<TPolylineList> ClosedLines;
    // Runs backwards because Remove shifts the later entries down; going forwards would skip the
    // one after each removal.
    for (int i = List->Count() - 1; i >= 0; --i)
      if (List->GetPolyline(i)->Closed()) {
        if (!ClosedLines) ClosedLines = std::make_unique<TPolylineList>();
        ClosedLines->Add(List->Remove(i));
      }
    // What remains in the list are the open pieces.
    if (List->Count() > 0) Section = WeldToSinglePolyline(*List);
    if (ClosedLines) {
      // A copy joins the closed lines, since Section itself may still be needed if the merge
      // leaves nothing.
      if (Section && Section->Count() > 0) ClosedLines->Add(Section->Copy());
      MergeClosedPolylines(*ClosedLines);
      // The first polyline left after merging becomes the section, replacing the welded open one
      // if there was one. With none left, Section stays as it was.
      if (ClosedLines->Count() > 0) {
        if (Section)
          Section->Assign(*ClosedLines->First());
        else
          Section = ClosedLines->First()->Copy();
      }
    }
  }

  if (Section && !Section->Closed()) {
    // Measured before points are removed, so the side is judged by the section as it was cut.
    const TMaxMin E = Section->Size();
    RemoveCoincidentPoints(*Section);
    RemoveCloseSectionPoints(*Section);
    OrientSection(*Section);
    const int Side = ClassifyCentrelineExtents(E);
    // Noted here because PatchExtents later doubles the breadth of a half body only if a section
    // was completed this way.
    NoteCalculationSection(Side == 0 || Side == 1);
    if (Side == 0 || Side == 1) {
      // The mirrored half in reverse order; the first point is not mirrored, closing repeats it.
      const int N = Section->Count();
      // N was read before the loop, as Add makes the section grow. Points with Y 0, 3, 5 are
      // followed by -5 and -3, and closing leads back to the first point at 0.
      for (int i = N - 1; i >= 1; --i) {
        const TRPoint& P = *Section->GetPoint(i);
        Section->Add(P.X, -P.Y, P.Z);
      }
    }
    Section->SetClosed(true);
  } else if (Section) {
    // A section that was closed from the start counts as whole, even if it lies on one side of the
    // centre plane.
    NoteCalculationSection(false);
  }
  return Section;
}

std::unique_ptr<TPolylineList> THullRepresentation::GenerateIntersection(const TMPlane& APlane,
                                                                         TIntersectionOptions AIntersectionOptions,
                                                                         bool ARemoveColinearPoints) {
  std::unique_ptr<TPolylineList> List;
  {
    // The inner block ends the graph's life before the weld, so its edges are not held in memory
    // beside the welded lines.
    TPolygonIntersections Graph;
    Graph.SetSort(true);
    GenerateIntersection(APlane, Graph, AIntersectionOptions);
    List = Graph.GenerateContours(ARemoveColinearPoints);
  }
  if (!List || List->Count() == 0) return nullptr;
  return WeldPolylineListWithTolerance(*List, PointTolerance);
}

std::unique_ptr<TPolygonList> THullRepresentation::GeneratePolygons(TDigitisationQuality) {
  return GeneratePolygons();
}

std::unique_ptr<TPolygonList> THullRepresentation::GeneratePolygons() {
  TPolygonList* Mesh = PolygonRepresentation();
  return Mesh ? Mesh->Copy() : nullptr;
}

// Works at a plane of the caller's choice and leaves the draught and the cached summary alone;
// sections are built if there are none yet.
TVolumeSummary THullRepresentation::EvaluateVolume(const TMPlane& AWaterplane) {
  RequireMeasurable();
  TPolylineList* Sections = CalculationSections();
  return Sections ? Sections->EvaluateVolume(AWaterplane) : TVolumeSummary{};
}

THydrostaticsSummary THullRepresentation::EvaluateHydrostatics(const TMPlane& AWaterplane) {
  RequireMeasurable();
  THydrostaticsSummary Result;
  if (TPolylineList* Sections = CalculationSections())
    Result = Sections->EvaluateHydrostatics(AWaterplane);
  else
    Result.Waterplane = AWaterplane;
  // Must follow the request for sections: making them sets the flags that PatchExtents reads.
  PatchExtents(Result);
  return Result;
}

std::unique_ptr<TSectionsSummary> THullRepresentation::EvaluateSectionArea(const TMPlane& AWaterplane) {
  RequireMeasurable();
  TPolylineList* Sections = CalculationSections();
  if (!Sections) return nullptr;
  const uint32_t Start = TProcessTiming::Now();
  std::unique_ptr<TSectionsSummary> Result = Sections->CalculateSectionSummary(AWaterplane);
  GlobalConsole->Writeln(Format("Calculated Hydrostatics in %d msec", ElapsedSince(Start)));
  return Result;
}

TImmersionLimits THullRepresentation::EvaluateImmersionLimits(const TMPlane& AWaterplane) {
  RequireMeasurable();
  TPolylineList* Sections = CalculationSections();
  return Sections ? Sections->EvaluateImmersionLimits(AWaterplane) : TImmersionLimits{};
}

// With no extents the summary keeps the values it came with.
void THullRepresentation::PatchExtents(THydrostaticsSummary& ASummary) {
  const TMaxMin B = Size();
  if (B.Unassigned()) return;
  ASummary.Loa = B.MaxX - B.MinX;
  ASummary.Depth = B.MaxZ - B.MinZ;
  const int Side = ClassifyCentrelineExtents(B);
  // Take extents from Y 0 to 6. Before any section is made, or once one was mirrored, they count
  // as half a body and BMax is 12. If sections were made and none was mirrored, the body is whole
  // and BMax is 6.
  const bool Half = (Side == 0 || Side == 1) && (!FSectionsMade || FSectionMirrored);
  ASummary.BMax = Half ? (B.MaxY - B.MinY) * 2 : B.MaxY - B.MinY;
}

double THullRepresentation::Draught() {
  // The first request fixes the mid-height, 4 for extents from 0 to 8, and does not ask the event;
  // later requests do. The value then stays, even if the extents change, until it is set, changed
  // by the event or reset.
  if (!FHasDraught) {
    const TMaxMin B = Size();
    FDraught = B.Unassigned() ? 0 : (B.MinZ + B.MaxZ) / 2;
    FHasDraught = true;
  } else if (OnRequestDraught) {
    double D = FDraught;
    // The handler works on a copy, so the old draught is still there to compare with. It must not
    // ask the sender for its draught, as that would call the handler again.
    OnRequestDraught(this, D);
    if (D != FDraught) {
      FSectionArea.reset();
      FHydrostaticsAvailable = false;
    }
    FDraught = D;
  }
  return FDraught;
}

void THullRepresentation::SetDraught(double Value) {
  // The first test matters for 0: without it, SetDraught(0) on a new representation would equal
  // the initial FDraught, leave FHasDraught down, and Draught would put the mid-height in its
  // place.
  if (!FHasDraught || Value != FDraught) {
    FSectionArea.reset();
    FHydrostaticsAvailable = false;
    FHasDraught = true;
  }
  FDraught = Value;
}

// Reading the plane goes through Draught, so it may run the owner's event and drop the cached
// summary.
TMPlane THullRepresentation::Waterplane() { return WaterplaneAtDraught(Draught()); }

// An assigned event takes the place of FContours altogether: if it leaves the result null, the
// default sets are used and not FContours. The defaults last until ClearCalculations;
// ResetContours keeps them.
TContours* THullRepresentation::Contours() {
  TContours* Result = nullptr;
  if (OnRequestContours)
    OnRequestContours(this, Result);
  else
    Result = FContours;
  if (Result) return Result;
  const TMaxMin B = Size();
  if (B.Unassigned()) return nullptr;
  if (!FDefaultContours) {
    FDefaultContours = std::make_unique<TContours>();
    FDefaultContours->GenerateContours(1, 1, 1, B, {ciSections, ciWaterlines, ciButtocks});
  }
  return FDefaultContours.get();
}

void THullRepresentation::SetContours(TContours* Value) {
  FContours = Value;
  ResetContours();
}

// With no station sets at all, an empty list replaces the cached one, which ends the life of
// pointers handed out before. With empty sets the cache is returned as it is, possibly nullptr, so
// callers test the result. A null from the generator is not remembered and the next call tries
// again.
TPolylineList* THullRepresentation::Intersections() {
  TContours* C = Contours();
  if (!C) {
    FIntersections = std::make_unique<TPolylineList>();
  } else if (!C->Empty() && !FIntersections) {
    const uint32_t Start = TProcessTiming::Now();
    FIntersections = DoGenerateIntersections(*C);
    GlobalConsole->Writeln(Format("Contours generated in %d msec", ElapsedSince(Start)));
  }
  return FIntersections.get();
}

TPolylineList* THullRepresentation::IntersectionsMirrored() {
  if (!FMirrored) return nullptr;
  if (!FIntersectionsMirrored) {
    TPolylineList* Plain = Intersections();
    if (!Plain) return nullptr;
    // Copied before the transform, so that Intersections keeps the modelled side.
    FIntersectionsMirrored = Plain->Copy();
    FIntersectionsMirrored->Transform(MirrorYMatrix);
  }
  return FIntersectionsMirrored.get();
}

TPolylineList* THullRepresentation::CalculationSections() {
  if (!FCalculationSections) {
    GlobalConsole->Writeln("Generating Calculation Sections...");
    const uint32_t Start = TProcessTiming::Now();
    // In the base, this step also sets the flags that PatchExtents needs, through
    // GenerateCalculationSection.
    FCalculationSections = DoGenerateCalculationSections();
    GlobalConsole->Writeln(Format("  Calculation Sections generated in %d msec", ElapsedSince(Start)));
  }
  return FCalculationSections.get();
}

const THydrostaticsSummary& THullRepresentation::Hydrostatics() {
  // Comes before the flag is tested: SectionArea may ask for the draught, and a changed draught
  // lowers FHydrostaticsAvailable. In the other order the old numbers would be returned once more.
  TSectionsSummary* Summary = SectionArea();
  if (!FHydrostaticsAvailable) {
    if (Summary) {
      FHydrostatics = Summary->Hydrostatics();
    } else {
      FHydrostatics.Clear();
      FHydrostatics.Waterplane = Waterplane();
    }
    PatchExtents(FHydrostatics);
    FHydrostaticsAvailable = true;
  }
  // The reference points at the member, so its numbers change when a later call refills it; copy
  // it to compare two draughts.
  return FHydrostatics;
}

void THullRepresentation::ResetContours() {
  // The mirrored list is a copy made from the plain one, so the two go together.
  FIntersectionsMirrored.reset();
  FIntersections.reset();
}

void THullRepresentation::ResetDraught() {
  FHasDraught = false;
  FDraught = 0;
}

// Keeps the calculation sections, so the next request repeats the summary but not the cutting.
void THullRepresentation::ResetHydrostatics() {
  FSectionArea.reset();
  FHydrostatics.Clear();
  FHydrostaticsAvailable = false;
}

void THullRepresentation::Update() {
  // The hourglass cursor of the interactive program is the caller's business here: this core
  // runs headless.
  Reset();
  CalculateAll();
}

void THullRepresentation::DrawIntersections(IGraphics& View) {
  if (TPolylineList* Lines = Intersections()) Lines->Draw(View);
  if (FMirrored)
    if (TPolylineList* Lines = IntersectionsMirrored()) Lines->Draw(View);
}

void THullRepresentation::DrawIntersectionsNoColor(IGraphics& View) {
  if (TPolylineList* Lines = Intersections()) Lines->NoColorDraw(View);
  if (FMirrored)
    if (TPolylineList* Lines = IntersectionsMirrored()) Lines->NoColorDraw(View);
}

void THullRepresentation::DrawCalculationSections(IGraphics& View) {
  TPolylineList* Sections = CalculationSections();
  if (Sections && Sections->Count() > 0) Sections->Draw(View);
}

void THullRepresentation::DrawWaterplane(IGraphics& View) {
  TMaxMin B = Size();
  if (B.Unassigned()) return;
  if (FMirrored) B.MinY = -B.MaxY;
  const TColor Color = View.GetLineColor();
  // The qualifier is needed: inside the class the plain name finds this one-argument method and
  // hides the free function.
  hulvane::DrawWaterplane(Waterplane(), B, View);
  // Puts the caller's line colour back, so later drawing does not depend on what was set for the
  // waterplane.
  View.SetLineColor(Color);
}

void THullRepresentation::DrawCentreOfBuoyancy(IGraphics& View) {
  const THydrostaticsSummary& H = Hydrostatics();
  View.EditHandle(H.X, H.Y, H.Z, eiCentroid);
}

// The base ignores the box and adds the whole mesh. The surfaces keep pointers to its faces, so
// the cached mesh must not be cleared while they are in use.
void THullRepresentation::AddPolygonSurfaces(TPolygonSurfaces& ASurfaces, const TMaxMin&) {
  if (TPolygonList* Mesh = PolygonRepresentation()) ASurfaces.AddPolygons(*Mesh);
}

// Pairs the faces of both bodies and collects the segment where two of them cross as a graph edge,
// which the graph then joins into curves. Box tests narrow the search from bodies to surfaces to
// faces: two meshes of 1000 faces make a million pairs, and the exact cut is worked out for those
// whose boxes overlap.
std::unique_ptr<TPolylineList> THullRepresentation::Intersection(THullRepresentation& AHullRepresentation) {
  TMaxMin Box;
  const TMaxMin Own = Size();
  const TMaxMin Other = AHullRepresentation.Size();
  if (Own.Unassigned() || Other.Unassigned() || !MaxMinIntersection(Own, Other, Box)) return nullptr;
  // The common region is grown by a factor of 1.1, so the test on the first body's faces is a
  // little wider than the strict overlap.
  ScaleMaxMin(Box, 1.1);

  TPolygonSurfaces First, Second;
  AddPolygonSurfaces(First, Box);
  AHullRepresentation.AddPolygonSurfaces(Second, Box);

  TPolygonIntersections Graph;
  Graph.SetSort(true);
  for (int s = 0; s < First.Count(); ++s) {
    const TPolygonSurface& S1 = First.GetSurface(s);
    for (int i = 0; i < S1.Count(); ++i) {
      const TPolygonSize& P1 = S1.GetPolygon(i);
      if (!MaxMinOverlap(P1.FSize, Box)) continue;
      for (int t = 0; t < Second.Count(); ++t) {
        const TPolygonSurface& S2 = Second.GetSurface(t);
        // One test against the union box can pass over a whole surface of the second body.
        if (!MaxMinOverlap(S2.Size(), P1.FSize)) continue;
        for (int j = 0; j < S2.Count(); ++j) {
          const TPolygonSize& P2 = S2.GetPolygon(j);
          if (!MaxMinOverlap(P2.FSize, P1.FSize)) continue;
          std::unique_ptr<TPolyline> Segment = TriangleIntersectionSegment(*P1.FPolygon, *P2.FPolygon);
          if (Segment && Segment->Count() > 0)
            Graph.AddEdge(PointToVector(*Segment->First()), PointToVector(*Segment->Last()));
        }
      }
    }
  }
  return Graph.GenerateContours(true);
}

// ---------------------------------------------------------------------------------------------
// Contours of members

namespace {

// Frees the members' per-face extents however the contouring ends.
class TMemberExtentsGuard {
public:
  explicit TMemberExtentsGuard(const std::vector<THullRepresentation*>& AMembers) : FMembers(AMembers) {}
  ~TMemberExtentsGuard() {
    // The extents point at faces of the member's cached mesh, so they must not stay behind when
    // that mesh may be cleared.
    for (THullRepresentation* M : FMembers) M->FPolygonExtents.reset();
  }
  // A copy's destructor would free the extents while the first guard's owner still used them.
  TMemberExtentsGuard(const TMemberExtentsGuard&) = delete;
  TMemberExtentsGuard& operator=(const TMemberExtentsGuard&) = delete;

private:
  // Held by reference, so the vector must outlive the guard.
  const std::vector<THullRepresentation*>& FMembers;
};

// Picks the limits along the axis that the stations are measured on; the default branch takes Z.
void StationRange(const TContourPolygonExtent& E, TCoordComponent C, double& Min, double& Max) {
  switch (C) {
  case ccX: Min = E.MinX, Max = E.MaxX; break;
  case ccY: Min = E.MinY, Max = E.MaxY; break;
  default: Min = E.MinZ, Max = E.MaxZ; break;
  }
}

void StationRange(const TMaxMin& B, TCoordComponent C, double& Min, double& Max) {
  switch (C) {
  case ccX: Min = B.MinX, Max = B.MaxX; break;
  case ccY: Min = B.MinY, Max = B.MaxY; break;
  default: Min = B.MinZ, Max = B.MaxZ; break;
  }
}

} // namespace

TMaxMin CombinedMemberSize(const std::vector<THullRepresentation*>& AMembers) {
  TMaxMin B;
  for (THullRepresentation* M : AMembers) B.Add(M->Size());
  return B;
}

std::unique_ptr<TPolygonList> JoinedMemberPolygons(const std::vector<THullRepresentation*>& AMembers) {
  auto Result = std::make_unique<TPolygonList>();
  for (THullRepresentation* M : AMembers)
    if (TPolygonList* Mesh = M->PolygonRepresentation()) Result->AddList(Mesh);
  // With no meshes the list is empty, not nullptr.
  return Result;
}

// For each station, collects the segments of the faces it meets from all the members and chains
// them into polylines of that kind.
std::unique_ptr<TPolylineList> GenerateMemberContours(const std::vector<THullRepresentation*>& AMembers,
                                                      const TContours& AContours) {
  if (AContours.Empty()) return nullptr;
  GlobalConsole->Writeln("  Creating Contours from Polygon Representation...");
  auto Result = std::make_unique<TPolylineList>();
  // Stands before the extents are made, so those already made are freed if a later member raises.
  TMemberExtentsGuard Guard(AMembers);
  std::vector<TMaxMin> Boxes;
  for (THullRepresentation* M : AMembers) {
    // A member without a mesh gets no extents here and is passed over in the loop below.
    if (TPolygonList* Mesh = M->PolygonRepresentation())
      M->FPolygonExtents = std::make_unique<TContourPolygonExtents>(*Mesh);
    // Asked once per member and kept at the same index as in AMembers. For a mirrored member the
    // box can be wider than the mesh, which just lets some stations through to the test per face.
    Boxes.push_back(M->Size());
  }
  TLines Segments;
  const TCoordComponent Kinds[3] = {ccX, ccY, ccZ};
  const TContourIntersections* Stations[3] = {&AContours.XContours(), &AContours.YContours(),
                                              &AContours.ZContours()};
  for (int k = 0; k < 3; ++k) {
    const TCoordComponent Kind = Kinds[k];
    for (int s = 0; s < Stations[k]->Count(); ++s) {
      const double V = Stations[k]->GetValue(s);
      for (size_t m = 0; m < AMembers.size(); ++m) {
        const TContourPolygonExtents* Faces = AMembers[m]->FPolygonExtents.get();
        double Min, Max;
        StationRange(Boxes[m], Kind, Min, Max);
        // A station at 12 passes over a member reaching from 0 to 10 without looking at its faces.
        if (!Faces || Boxes[m].Unassigned() || V < Min || V > Max) continue;
        for (int f = 0; f < Faces->Count(); ++f) {
          const TContourPolygonExtent& E = Faces->GetPolygon(f);
          StationRange(E, Kind, Min, Max);
          // Both limits are included, so a station lying exactly on the border of two faces
          // reaches both and is not lost between them.
          if (V >= Min && V <= Max) PolygonContourSegment(*E.Polygon, Kind, Segments, V);
        }
      }
      // Called once per station, after the last member, so segments of different members can join
      // into one line. Segments is not cleared here; the next station relies on this call to use
      // it up.
      ChainContourSegments(Segments, *Result, Kind);
    }
  }
  if (Result->Count() == 0) return nullptr;
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Registry

const THullRepresentationMap& THullRepresentationRegistry::GetMap(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return *FList[static_cast<size_t>(Index)];
}

void THullRepresentationRegistry::Add(const TClassDescriptor* AGeometryClass,
                                      const THullRepresentationClass* AHullRepresentationClass) {
  auto Map = std::make_unique<THullRepresentationMap>();
  Map->GeometryClass = AGeometryClass;
  Map->HullRepresentationClass = AHullRepresentationClass;
  // The maps live on the heap, so a reference from GetMap stays valid when the vector grows; Clear
  // ends it.
  FList.push_back(std::move(Map));
}

int THullRepresentationRegistry::IndexOf(const TObject& AGeometryObject) const {
  return IndexOf(&AGeometryObject.ClassType());
}

int THullRepresentationRegistry::IndexOf(const TClassDescriptor* AGeometryClass) const {
  if (!AGeometryClass) return -1;
  // Order decides: a map for a base class registered first also answers for descendants registered
  // later, so the more special class has to be added before the general one.
  for (int i = 0; i < Count(); ++i)
    if (AGeometryClass->InheritsFrom(FList[static_cast<size_t>(i)]->GeometryClass)) return i;
  return -1;
}

const THullRepresentationClass* THullRepresentationRegistry::Representation(const TObject& AGeometryObject) const {
  const int i = IndexOf(AGeometryObject);
  return i >= 0 ? FList[static_cast<size_t>(i)]->HullRepresentationClass : nullptr;
}

namespace {

THullRepresentationRegistry*& GlobalRegistry() {
  // Null means not set up yet. As a local static it is ready even for a registration made while
  // other globals are still being initialised.
  static THullRepresentationRegistry* Registry = nullptr;
  return Registry;
}

} // namespace

// Defined with the surface representations: the standard maps, registered once.
void RegisterStandardHullRepresentations();

void RegisterHullRepresentation(const TClassDescriptor* AGeometryClass,
                                const THullRepresentationClass* AHullRepresentationClass) {
  HullRepresentationRegistry().Add(AGeometryClass, AHullRepresentationClass);
}

THullRepresentationRegistry& HullRepresentationRegistry() {
  THullRepresentationRegistry*& Registry = GlobalRegistry();
  if (!Registry) {
    // Kept until the program ends, as every registration may come at any time.
    static THullRepresentationRegistry Instance;
    // Set before the standard maps are registered, because RegisterHullRepresentation comes back
    // to this function; with the pointer still null that would start the set-up again without end.
    Registry = &Instance;
    RegisterStandardHullRepresentations();
  }
  return *Registry;
}

// ---------------------------------------------------------------------------------------------
// Faces of the cut of two representations

TPolygonSize::TPolygonSize(const TPolygon* APolygon) : FPolygon(APolygon), FSize(APolygon->MaxMin()) {}

// Stores pointers to the faces, so the mesh must outlive this object.
TPolygonSurface::TPolygonSurface(const TPolygonList& APolygonList) {
  FList.reserve(static_cast<size_t>(APolygonList.Count()));
  for (int i = 0; i < APolygonList.Count(); ++i) {
    FList.emplace_back(APolygonList.GetPolygon(i));
    FSize.Add(FList.back().FSize);
  }
}

void TPolygonSurfaces::AddPolygons(const TPolygonList& APolygonList) {
  FList.push_back(std::make_unique<TPolygonSurface>(APolygonList));
  FSize.Add(FList.back()->Size());
}

void TPolygonSurfaces::Clear() {
  FList.clear();
  FSize.Clear();
}

// ---------------------------------------------------------------------------------------------
// Shading buffers

namespace {

// Works on its own copy of the mesh, so it stays valid when the representation clears its caches.
// The mirrored faces are made at the first mirrored drawing and kept from then on.
class TPolygonShadingBuffer : public TShadingBuffer {
public:
  explicit TPolygonShadingBuffer(const TPolygonList& APolygons) : FFaces(APolygons.Copy()) {}

  TMaxMin Size() override {
    TMaxMin B = FFaces->Size();
    // Mirroring swaps the Y limits as well as their signs: 1 to 4 becomes -4 to -1, and the union
    // is -4 to 4.
    if (Mirrored && !B.Unassigned()) B.Add(TMaxMin{B.MaxX, -B.MinY, B.MaxZ, B.MinX, -B.MaxY, B.MinZ});
    return B;
  }

  void Render(IGraphics& View) override {
    for (int i = 0; i < FFaces->Count(); ++i) View.Polygon(*FFaces->GetPolygon(i));
    // Mirrored is a public flag read at each drawing, so it may be switched between two of them.
    if (!Mirrored) return;
    if (!FMirroredFaces) {
      FMirroredFaces = FFaces->Copy();
      FMirroredFaces->Transform(MirrorYMatrix);
      FMirroredFaces->FlipNormals(); // mirroring turns the faces inside out
    }
    for (int i = 0; i < FMirroredFaces->Count(); ++i) View.Polygon(*FMirroredFaces->GetPolygon(i));
  }

private:
  std::unique_ptr<TPolygonList> FFaces;
  std::unique_ptr<TPolygonList> FMirroredFaces;
};

TShadingBufferFactory& ShadingBufferFactory() {
  static TShadingBufferFactory Factory;
  return Factory;
}

} // namespace

std::unique_ptr<TShadingBuffer> CreateShadingBuffer(const TPolygonList& APolygons) {
  // An empty std::function tests false, so the default buffer is used until a factory is
  // installed.
  if (ShadingBufferFactory()) return ShadingBufferFactory()(APolygons);
  return std::make_unique<TPolygonShadingBuffer>(APolygons);
}

// Passing an empty function brings the default buffer back; buffers made earlier are not affected.
void SetShadingBufferFactory(TShadingBufferFactory AFactory) { ShadingBufferFactory() = std::move(AFactory); }

} // namespace hulvane
