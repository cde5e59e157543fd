/*
 * Builds a polyline that follows the cloud between successive vertices of a given one. For each
 * segment, TCloudSection::Route runs a least-cost search over nodes attached to the grid's cells,
 * stepping between adjacent cells and jumping across empty space where no step leads on. The
 * search state, FDistance, FJumped and FNext, lives in the nodes themselves, so it must be reset
 * between segments. FNext leads from the target back to the source, and the chain is reversed when
 * its smoothed points are added to the result.
 */
#include "pointcloud/sections/CloudSectionRoute.h"

#include <algorithm>
#include <limits>

#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"

namespace hulvane {

namespace {

// No finite cost can exceed this, so the first real cost offered to a node replaces it.
constexpr double Unreached = std::numeric_limits<double>::max();
// The cell's smoothed point gathers the points within this distance of their mean.
constexpr float RoutePointRadius = 0.05f;

// Squaring favours chains of short steps over long leaps: two steps of 1 cost 2, one leap of 2
// costs 4.
double SquaredDistance(const TCloudSectionPoint& A, const TCloudSectionPoint& B) {
  const double D = A.Distance(B);
  return D * D;
}

// Takes a node of least cost out of the open list: the list is scanned once, which is all a
// search that lowers costs of open nodes at every pass needs. nullptr when the list is empty.
TCloudSectionRoute* Least(const std::vector<TCloudSectionRoute*>& AOpen) {
  TCloudSectionRoute* Best = nullptr;
  for (TCloudSectionRoute* R : AOpen)
    if (Best == nullptr || R->FDistance < Best->FDistance) Best = R;
  return Best;
}

// Frees the cell nodes on every way out of a routing.
struct TRoutesScope {
  TCloudSectionRectangleGrid& Grid;
  ~TRoutesScope() { Grid.FreeRoutes(); }
};

} // namespace

TCloudSectionRoute::TCloudSectionRoute(TCloudSectionRectangle* ARectangle)
    : FCentre(ARectangle->Points().Centre()), FRectangle(ARectangle) {
  Reset();
}

// A free node for a polyline vertex that gets no cell node; Route recognises it by its null
// FRectangle.
TCloudSectionRoute::TCloudSectionRoute(const TCloudSectionPoint& APoint) : FCentre(APoint) { Reset(); }

void TCloudSectionRoute::Reset() {
  FDistance = Unreached;
  // True means not yet reached by a step from a neighbour, so an untouched node counts as jumped.
  FJumped = true;
  FNext = nullptr;
}

void TCloudSectionRouteList::Remove(TCloudSectionRoute* ARoute) {
  auto It = std::find(FList.begin(), FList.end(), ARoute);
  if (It != FList.end()) FList.erase(It);
}

void TCloudSectionRouteList::Sort() {
  // Largest distance first, so the cheapest route ends up last; equal distances keep their order.
  std::stable_sort(FList.begin(), FList.end(),
                   [](const TCloudSectionRoute* A, const TCloudSectionRoute* B) { return A->FDistance > B->FDistance; });
}

// Returns nullptr without a grid or when no point was produced. On cancelling, the caller gets the
// pieces of the segments finished so far.
std::unique_ptr<TPolyline> TCloudSection::Route(const TPolyline& APolyline, IProgress* AProgress) {
  if (!FRectangles) return nullptr;
  TCloudSectionRectangleGrid& Grid = *FRectangles;
  TCloudProgressRun Run(AProgress, "Generating Curve Data Points", "Generating Data Points Segments", true);
  Grid.CreateRoutes();
  TRoutesScope Scope{Grid};
  std::vector<TCloudSectionRoute*> CellNodes;
  for (int I = 0; I < Grid.Count(); ++I)
    if (TCloudSectionRoute* R = Grid.GetRectangleByIndex(I)->Route()) CellNodes.push_back(R);

  std::unique_ptr<TPolyline> Result;
  const int N = APolyline.Count();
  for (int Segment = 0; Segment + 1 < N; ++Segment) {
    // Old costs would block the new search, and an old FNext may point to a free node destroyed
    // with its segment.
    if (Segment > 0) Grid.ResetRoutes();
    // A copy, because CellNodes must stay complete: closed nodes are still needed as origins of
    // jumps.
    std::vector<TCloudSectionRoute*> Open = CellNodes;
    std::vector<std::unique_ptr<TCloudSectionRoute>> FreeNodes;

    const TRPoint* GP = APolyline.GetPoint(Segment);
    const TCloudSectionPoint P = Map(*GP);
    TCloudSectionRectangle* SourceCell = Grid.ClosestRectangleToPoint(P, true);
    TCloudSectionRoute* FreeSource = nullptr;
    if (SourceCell != nullptr && SourceCell->Route() != nullptr) {
      SourceCell->Route()->FDistance = 0;
      SourceCell->Route()->FJumped = false;
    } else {
      FreeNodes.push_back(std::make_unique<TCloudSectionRoute>(P));
      FreeSource = FreeNodes.back().get();
      // FJumped stays true on purpose: a free source has no neighbours to step to, so the search
      // must begin with a jump from it.
      FreeSource->FDistance = 0;
      Open.push_back(FreeSource);
    }

    const TRPoint* GQ = APolyline.GetPoint(Segment + 1);
    const TCloudSectionPoint Q = Map(*GQ);
    TCloudSectionRectangle* TargetCell = Grid.ClosestRectangleToPoint(Q, true);
    TCloudSectionRoute* Target = nullptr;
    // Distance 0 marks the source cell. When both vertices fall into it, the target becomes a free
    // node, so source and target are always different nodes.
    if (TargetCell != nullptr && TargetCell->Route() != nullptr && TargetCell->Route()->FDistance != 0) {
      Target = TargetCell->Route();
    } else {
      FreeNodes.push_back(std::make_unique<TCloudSectionRoute>(Q));
      Target = FreeNodes.back().get();
      Open.push_back(Target);
    }

    bool Reached = false, Cancelled = false;
    for (int Pass = 1; !Open.empty(); ++Pass) {
      TCloudSectionRoute* C = Least(Open);
      if (C->FJumped) {
        // Not reached from a neighbour: every jumped open node may be reached by a jump, from
        // the free source alone when that is the node, else from any node reached by a step.
        std::vector<TCloudSectionRoute*> Origins;
        if (C == FreeSource)
          Origins.push_back(FreeSource);
        else
          for (TCloudSectionRoute* R : CellNodes)
            if (!R->FJumped) Origins.push_back(R);
        for (TCloudSectionRoute* J : Open) {
          if (!J->FJumped) continue;
          for (TCloudSectionRoute* O : Origins) {
            const double Cost = O->FDistance + SquaredDistance(O->FCentre, J->FCentre);
            if (Cost < J->FDistance) {
              J->FDistance = Cost;
              J->FNext = O;
            }
          }
        }
        // The new jump costs may have made another node the cheapest, so the choice is made again.
        // Clearing FJumped lets the chosen node, if it belongs to a cell, serve as an origin for
        // later jumps.
        C = Least(Open);
        C->FJumped = false;
      }
      Open.erase(std::find(Open.begin(), Open.end(), C));
      if (C->FRectangle != nullptr) {
        const int CU = C->FRectangle->U(), CV = C->FRectangle->V();
        for (int U = CU - 1; U <= CU + 1; ++U)
          for (int V = CV - 1; V <= CV + 1; ++V) {
            if (U == CU && V == CV) continue;
            TCloudSectionRectangle* Cell = Grid.GetRectangle(U, V);
            TCloudSectionRoute* Next = Cell != nullptr ? Cell->Route() : nullptr;
            if (Next == nullptr) continue;
            const double Cost = C->FDistance + SquaredDistance(C->FCentre, Next->FCentre);
            if (Cost < Next->FDistance) {
              Next->FDistance = Cost;
              Next->FNext = C;
              // A cheaper step overrides an earlier jump cost, and the node no longer takes part
              // in jumps as a destination.
              Next->FJumped = false;
            }
          }
      }
      // Every tenth pass keeps the application responsive and allows cancelling within a long
      // segment.
      if (Pass % 10 == 0) {
        PlatformServices().ProcessMessages();
        if (AProgress != nullptr && AProgress->GetCancel()) {
          Cancelled = true;
          break;
        }
      }
      // Tested only once the target is taken from the open list, not when it first gets a cost,
      // since a cheaper way may still turn up until then.
      if (C == Target) {
        Reached = true;
        break;
      }
    }
    if (Cancelled) return Result;

    if (Reached) {
      TPolyline Piece;
      // Costs fall strictly along the chain, so it ends; the bound only guards against a fault.
      size_t Steps = 0;
      for (TCloudSectionRoute* R = Target; R != nullptr && Steps <= CellNodes.size() + 2; R = R->FNext, ++Steps) {
        // Free nodes only anchor the search and add no point to the curve.
        if (R->FRectangle == nullptr) continue;
        TCloudSectionPoints Near;
        Grid.Collect(R->FRectangle->Points().Centre(), RoutePointRadius, Near);
        if (Near.Count() > 0) Piece.Add(UnMapVector(Near.Centre()));
      }
      if (Piece.Count() > 0) {
        if (!Result) Result = std::make_unique<TPolyline>();
        // Piece runs from target to source, so it is copied backwards.
        for (int I = Piece.Count() - 1; I >= 0; --I) {
          const TRPoint* Pt = Piece.GetPoint(I);
          Result->Add(Pt->X, Pt->Y, Pt->Z);
        }
      }
    }
    // For N = 5 the segments 0 to 3 report 0, 33, 66 and 100. A single segment is left out because
    // N - 2 would be zero.
    if (N > 2 && Run.Poll(static_cast<int64_t>(Segment) * 100 / (N - 2))) return Result;
  }
  return Result;
}

} // namespace hulvane
