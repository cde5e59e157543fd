#pragma once
// Decomposition (irregular subdivision) of a many-sided face of a network surface into three- and
// four-sided faces by parallel cuts. For each coordinate axis that is not nearly along the face's
// normal, the face is cut by planes normal to the axis through its vertices; the cuts are merged,
// trimmed and scored by how elongated the strips between them are, and the cuts of the best axis
// are carried out: crossed edges are split where a cut meets them and every cut becomes a new
// cubic edge whose end derivatives follow the curves at its ends.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetPoints.h"
#include "crossnet/surface/CNPatchBuilders.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TCNDecomposition;
class TCNDecompositionDirection;
class TFace;
class TFin;
struct TEdgeSubDivisionResult;

enum TCNDecompositionSliceEndType : uint8_t { etVertex, etIntersection };

struct TCNDecompositionSliceEnd {
  TFin* Fin = nullptr; // a vertex end's fin at the vertex; an intersection end's crossed fin
  TCNDecompositionSliceEndType EndType = etVertex;
  TMVector Position;
  TCNBeadAddress Bead = NullBeadAddress;
  TMVector Derivative;
};

// One cut: a vertex of the face (End1) and where the plane through it leaves the face (End2).
class TCNDecompositionSlice {
public:
  TCNDecompositionSlice(TCNDecompositionDirection* ADirection, TFin* AFin, double ALocation);

  bool HasEnd2() const { return End2.Fin != nullptr; }
  // End2 as the first crossing of the face's sides with the cut; true when there is none.
  bool FindIntersection();
  // A vertex end where the cut leaves the face's corner on the outside.
  bool HasConcaveEnd() const;
  // End1 is a corner where the face's side runs straight on (a curve passing smoothly through).
  bool StartsAtStraightCorner() const;
  // Face counts and strip ratios of the two sides of the cut.
  void CalculateCounts();
  // An intersection end made a vertex, and the end derivatives; true when that failed.
  bool SubdivideEdge();
  // The new edge across the face; true when that failed.
  bool SubdivideFace();
  // Follows a split of another slice's edge.
  void UpdateSlicesAfterSubdivision(const TEdgeSubDivisionResult& ASubdivision);
  // The slice's report line (without indentation).
  std::string Report(int Index) const;
  void Draw(IGraphics& View);
  // End2 is a vertex next to End1 in the loop: the cut is an existing side.
  bool EndsAtNeighbour() const;

  double FLocation;
  int FFace1Count = 0;
  int FFace2Count = 0;
  double FRatio1 = std::numeric_limits<double>::max();
  double FRatio2 = std::numeric_limits<double>::max();
  // Kept only so that its straight corner is no corner of a piece: the direction is measured
  // without it.
  bool FKeptForStraightCorner = false;
  TCNDecompositionSliceEnd End1;
  TCNDecompositionSliceEnd End2;

private:
  // The cut's end derivative at a vertex end F, towards the other end G.
  TMVector Derivative(const TCNDecompositionSliceEnd& F, const TCNDecompositionSliceEnd& G) const;
  TMPlane CutPlane() const;

  TCNDecompositionDirection* FDirection;
};

class TCNDecompositionDirection {
public:
  TCNDecompositionDirection(TCNDecomposition* ADecomposition, const TMVector& ADirection);

  // Builds, trims and scores the cuts; answers the failed flag.
  bool GenerateSlices(TCNDecomposition& ADecomposition, const TMVector& ADirection);
  // Carries out the cuts; true when that failed.
  bool Slice();
  // Every slice but the current one follows an edge split.
  void UpdateSlicesAfterSubdivision(TCNDecompositionSlice* CurrentSlice, const TEdgeSubDivisionResult& Subdivision);
  void Report(std::vector<std::string>& AStrings) const;
  void Draw(IGraphics& View);

  int Count() const { return static_cast<int>(FList.size()); }
  TCNDecompositionSlice* GetSlice(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  const TMVector& Direction() const { return FDirection; }
  bool DecompositionFailed() const { return FDecompositionFailed; }
  double AspectRatio() const { return FAspectRatio; }
  TCNDecomposition* Decomposition() const { return FDecomposition; }
  double Location(const TMVector& P) const;

private:
  void Delete(int Index) { FList.erase(FList.begin() + Index); }

  TCNDecomposition* FDecomposition;
  TMVector FDirection;
  std::vector<std::unique_ptr<TCNDecompositionSlice>> FList;
  bool FDecompositionFailed = false;
  double FAspectRatio = std::numeric_limits<double>::max();
};

class TCNDecomposition : public ICNDecomposition {
public:
  TCNDecomposition();
  ~TCNDecomposition() override;

  bool GenerateDecomposition(TFace& AFace) override;
  bool Decompose() override;
  TMVector SelectedDirection() const override;
  // "Original Face Sides: n", then each direction's lines indented by two spaces and an empty line.
  void Report(std::vector<std::string>& AStrings) const;
  // The report lines to the console.
  void Report() const;
  void SaveReportToFile(const std::string& AFileName) const;
  void Draw(IGraphics& View);
  // One step of a stepwise run: the first call reports to the console and selects the direction
  // as Decompose does; each later call splits one cut's edge and, after the last cut, one cut's
  // face. False once there is nothing left to do or a step failed.
  bool Debug();

  int Count() const { return static_cast<int>(FList.size()); }
  TCNDecompositionDirection* GetDirection(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TCNDecompositionDirection* Selected() const { return FSelectedDirection; }
  TFace* Face() const { return FFace; }
  const TMVector& Normal() const { return FNormal; }

private:
  std::vector<std::unique_ptr<TCNDecompositionDirection>> FList;
  TFace* FFace = nullptr;
  TMVector FNormal;
  int FOriginalSides = 0;
  int FDebugStage = 0; // 0 not started, 1 splitting edges, 2 splitting faces, 3 done
  int FDebugIndex = 0;
  TCNDecompositionDirection* FSelectedDirection = nullptr;
};

// Creates a decomposition, generates it and, when that succeeded, carries it out; true when
// either failed.
bool DecomposeFace(TFace& AFace);

} // namespace hulvane
