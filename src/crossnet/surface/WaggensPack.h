#pragma once
// Face finding in the edge graph of a manifold that has vertices and edges but no faces (a network
// of curves cut at their crossings). The edges are taken one at a time; the shortest cycles
// through an edge are grown from both its ends at once, a cycle is accepted as a face when
// removing it does not split the graph, and the open loops left at the end are closed by boundary
// faces. The search can also run one step at a time so that a tool can show its progress.
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "crossnet/network/Manifold.h"

namespace hulvane {

class IGraphics;
class TWaggensPack;

// The finder's record of a vertex during a run (in the vertex's construction data).
struct TWPVertexData {
  bool CanTraverse = false;
  bool Traversed = false;
  double Length = 0;                   // shortest-path distance
  TEdge* NextEdge = nullptr;           // the edge through which the vertex was reached
  TVertex* DestinationVertex = nullptr; // the root of its shortest-path tree
  bool Settled = false;                // its distance is final in the current search
  bool Critical = false;               // its tree path holds an edge that already has a face
  uint64_t Visit = 0;                  // the local connectivity test that last reached it
  int Flood = 0;                       // in that test: the neighbour of the cut it was reached from
};

// The finder's record of an edge during a run (in the edge's construction data).
struct TWPEdgeData {
  bool CanTraverse = false;
  bool Traversed = false;
  bool IsEdgeSeparable = false;
  int CycleSearchCount = 0;
  bool InHeap = false;   // still to be processed
  int Order = 0;         // its place in the manifold's edge list when the run began
  double Length = 0;     // its length
  int ConflictPass = -1; // the source pass whose new face made cycles through it conflict
  bool OnMirror = false; // on the centreline plane of a sheet that lies on one side of it
  bool TangentsKnown = false;
  TMVector Tangents[2];  // unit directions into the edge at Fin1's and Fin2's vertex
};

// One edge of a candidate cycle and the end at which the cycle arrives walking by Next.
class TWPCycleEdge {
public:
  // The fin of Edge whose vertex is Vertex; nullptr when either is missing.
  TFin* Fin() const;

  TEdge* Edge = nullptr;
  TVertex* Vertex = nullptr;
  TWPCycleEdge* Next = nullptr;
  TWPCycleEdge* Last = nullptr;
};

class TWPCycle {
public:
  // The cycle through ADestinationEdge closed along the two shortest-path trees rooted at the ends
  // of ASourceEdge. Raises "TWPCycle.GenerateCycle - Could not find StartVertex and EndVertex from
  // DestinationEdge [i - j]" when the destination edge does not join the two trees.
  TWPCycle(TEdge* ADestinationEdge, TEdge* ASourceEdge, TWaggensPack& AWaggensPack);
  // The open boundary loop that starts with AFin (empty when it cannot be walked consistently).
  explicit TWPCycle(TFin* AFin);
  // From AVertex through AEdge and back along the NextEdge links.
  TWPCycle(TVertex* AVertex, TEdge* AEdge, TWaggensPack& AWaggensPack);
  TWPCycle(const TWPCycle&) = delete;
  TWPCycle& operator=(const TWPCycle&) = delete;

  // Every cycle edge swaps Next and Last and moves its Vertex to the other end of its edge.
  void Reverse();
  bool Contains(const TEdge* AEdge) const;
  void Draw(IGraphics& View) const;
  // The cycle edges from the loop's start by Next.
  std::vector<TWPCycleEdge*> Edges() const;

  int FCount = 0;
  double FLength = 0;
  TWPCycleEdge* FLoop = nullptr;
  bool FIsCritical = false;
  bool FIsValidFace = false;

private:
  TWPCycleEdge* NewCycleEdge(TEdge* AEdge, TVertex* AVertex);
  // Closes the edges made, in this order, into the ring and computes count, length and critical.
  void CloseRing(const std::vector<TWPCycleEdge*>& AOrder);
  void Validate(TWaggensPack& AWaggensPack);

  std::vector<std::unique_ptr<TWPCycleEdge>> FOwned;
};

// A reference list of cycles; TWPCycleCtr owns its cycles.
class TWPCycles {
public:
  TWPCycles() = default;
  virtual ~TWPCycles() = default;
  TWPCycles(const TWPCycles&) = delete;
  TWPCycles& operator=(const TWPCycles&) = delete;

  virtual void Delete(TWPCycle* ACycle);
  virtual void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TWPCycle* GetCycle(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Add(TWPCycle* ACycle) { FList.push_back(ACycle); }
  // Critical cycles first, then ascending length.
  void Sort();
  void Draw(IGraphics& View) const;

protected:
  std::vector<TWPCycle*> FList;
};

class TWPCycleCtr : public TWPCycles {
public:
  ~TWPCycleCtr() override { TWPCycleCtr::Clear(); }
  void Delete(TWPCycle* ACycle) override;
  void Clear() override;
};

// The vertices still to be settled by the shortest-path search.
class TWPVertexHeap : public TVertices {
public:
  using TVertices::TVertices;
  // Descending by distance, so that the last entry is the nearest.
  void Sort();
};

// The edges still to be processed.
class TWPEdgeHeap : public TEdges {
public:
  using TEdges::TEdges;
  // Ascending by the number of fins with a face, then descending by search count, then by length:
  // the last entry is the next source edge. Stable; between passes only a few keys change, so
  // the list is nearly sorted and an insertion sort settles it in about one sweep.
  void Sort();
  // Removes, from the last entry to the first, every edge with a face on both fins.
  void RemoveFullyConnectedEdges();
  void AddEdge(TEdge* AEdge);
  void RemoveEdge(TEdge* AEdge);
};

// The edges still to be searched from, in the order TWPEdgeHeap::Sort gives when it sorts the
// whole list again after every pass, without keeping a sorted list: a binary heap whose entries
// carry the key they were placed with and a stamp. Giving an edge a new key adds an entry and
// leaves the old one stale; a stale entry is dropped when it comes to the top. Edges are small
// dense ids (their place in the manifold's edge list).
class TWPEdgeQueue {
public:
  struct TKey {
    int Faces = 0;
    int Searches = 0;
    double Length = 0;
  };
  // Empties the queue for ids below ACount.
  void Reset(int ACount);
  // Adds an edge not yet in the queue; among equal keys a later one is taken first, as the last
  // entry of a stably sorted list is.
  void Add(int AId, const TKey& AKey);
  // The next edge (the one with most faces, then fewest searches, then shortest), staying in the
  // queue; -1 when the queue is empty.
  int Next();
  // New face counts for the edges in AChanged (ids not in the queue and repeats are ignored):
  // an edge with two faces leaves, the others are placed again; ARemove leaves as well. Among
  // equal keys the edges placed again are taken after the edges already there and keep their
  // former order among themselves, which is where a stable sort of the former order puts them
  // as long as face counts only rise (the edges with the new key stood after them before).
  void Rekey(const std::vector<std::pair<int, int>>& AChanged, int ARemove);
  bool Contains(int AId) const { return AId >= 0 && AId < static_cast<int>(FSlots.size()) && FSlots[static_cast<size_t>(AId)].In; }
  int Count() const { return FCount; }

private:
  struct TEntry {
    TKey Key;
    int64_t Stamp; // among equal keys the higher stamp comes first
    int Id;
    uint32_t Version;
  };
  struct TSlot {
    TKey Key;
    int64_t Stamp = 0;
    uint32_t Version = 0;
    uint32_t Epoch = 0; // the Rekey call that last took it
    int NewFaces = 0;
    bool In = false;
  };
  // True when A stands before B in the sorted list, i.e. B is taken first.
  static bool Before(const TKey& A, int64_t AStamp, const TKey& B, int64_t BStamp);
  static bool EntryBefore(const TEntry& A, const TEntry& B) { return Before(A.Key, A.Stamp, B.Key, B.Stamp); }
  void Push(int AId);

  std::vector<TEntry> FHeap;
  std::vector<TSlot> FSlots;
  std::vector<int> FMovers;
  int64_t FNextStamp = 0;
  int64_t FLowStamp = -1;
  uint32_t FEpoch = 0;
  int FCount = 0;
};

class TWaggensPack {
public:
  TWaggensPack();
  // Ends a stepped run still going: its records leave the manifold.
  ~TWaggensPack();
  TWaggensPack(const TWaggensPack&) = delete;
  TWaggensPack& operator=(const TWaggensPack&) = delete;

  // Finds all faces; true when Validate is set and the validation found a fault (listed on the
  // console). Raises "TWaggensPack.CheckForStruts - Manifold Contains Struts, Cannot generate
  // faces" before changing anything when a vertex has a single edge.
  bool GenerateManifold(TManifold& AManifold, bool Validate);
  // The same search one step at a time; the stepped run does not validate.
  void Start(TManifold& AManifold);
  void Next();
  void Finish();
  bool Active() const { return FManifold != nullptr; }
  void Draw(IGraphics& View);

  TManifold* Manifold() const { return FManifold; }
  TEdge* CurrentEdge() const { return FEdge; }
  const TWPCycles* Cycles() const { return FCycles.get(); }

  // Records of a run (nullptr outside one).
  static TWPVertexData* VertexData(const TVertex* AVertex);
  static TWPEdgeData* EdgeData(const TEdge* AEdge);
  // Over the CanTraverse flags of the records: true when some traversable vertex or edge cannot
  // be reached from the first traversable vertex that has a traversable edge (with no such vertex:
  // when a traversable edge is left at all).
  bool IsDisconnected() const;
  // Removing the cycle's edges and vertices splits the rest of the graph (a chord counts, unless
  // it lies outside the loop seen along the loop's mean normal).
  bool IsCycleSeparating(const TWPCycle& ACycle);
  // IsDisconnected decided near the blocked vertices ACut alone, for a connected graph in which
  // every edge between two unblocked vertices is traversable: 0 when the rest holds together,
  // 1 when it splits (a traversable edge between blocked vertices), -1 when the search would have
  // to go far (then the whole-graph test decides).
  int CutSplitsNearby(const std::vector<TVertex*>& ACut);
  // With the cycle blocked over the whole graph: the pieces left lie beside the loop, as round
  // a face of an open sheet that meets the sheet's rim more than once. No edge leaves a vertex of
  // the loop into it, no vertex of the loop touches two pieces, and along the loop each piece
  // holds on to one stretch.
  bool PiecesLieBesideTheLoop(const TWPCycle& ACycle);
  // True when, at some vertex of the cycle, another edge of that vertex leaves into the loop:
  // its direction there lies inside the corner the loop turns through, seen along the loop's
  // mean normal with the loop running counterclockwise. Such a loop spans more than one face
  // (a chord or a branch runs inside it), or it is the open rim of a sheet, which closes every
  // face of the sheet from the other side. False when the loop is too flat in every view to tell.
  bool HasEdgeInside(const TWPCycle& ACycle);
  bool InEdgeHeap(const TEdge* AEdge) const;
  // Called for every edge that ends the run without a face, just before it is deleted.
  std::function<void(TEdge*)> OnEdgeDropped;
  // Every search runs over the whole reachable graph before its cycles are taken, as a check
  // that the searches cut short find the same faces (slow).
  bool FullSearch = false;

private:
  void CheckForStruts() const;
  void CreateVertexData();
  void CreateEdgeData();
  void FreeVertexData();
  void FreeEdgeData();
  void FindSeparableEdges();
  // Marks the edges lying in the plane Y = 0 when the network reaches off that plane on one side
  // only: a half hull, mirrored across its centreline plane, has its rim there, so those edges
  // bound one face, never two (the second would close the hull's opening).
  void FindMirrorEdges();
  // One search entry: a vertex reached at a distance (stale once the vertex has a shorter one).
  struct TQueueEntry {
    double Length;
    uint64_t Sequence;
    TVertex* Vertex;
    bool operator>(const TQueueEntry& B) const {
      return Length != B.Length ? Length > B.Length : Sequence > B.Sequence;
    }
  };
  // A destination edge whose ends lie in different trees, with the length and critical flag of
  // the cycle it closes (known before the cycle is built).
  struct TCandidate {
    TEdge* Edge;
    double Length;
    bool Critical;
  };
  // Resets the records and starts the shortest-path search from both ends of the source edge.
  void StartSearch(TEdge* ASourceEdge);
  // Settles the vertices not farther than ARadius; with ACandidates, every edge whose second end
  // is settled and whose ends lie in different trees is added. True when the search is exhausted
  // or, with ACandidates, has found every such edge it can (one tree can grow no further and no
  // edge leads from it to a vertex not settled yet).
  bool Settle(TEdge* ASourceEdge, double ARadius, std::vector<TCandidate>* ACandidates);
  // The distance of the next vertex the search settles (stale entries dropped); infinity when
  // the search is exhausted.
  double NextQueueLength();
  // 0 or 1 for the tree grown from the source edge's first or second end (2 for neither).
  int TreeOf(const TVertex* ARoot) const;
  // The edges that could still close a cycle from the settled vertices of the tree rooted at
  // ARoot: those to vertices not settled yet.
  int OpenEdges(TEdge* ASourceEdge, const TVertex* ARoot) const;
  // The cycles through the source edge, shortest first, made into faces until the edge has two.
  // With a face on the source edge already every cycle is critical, so the order is by length
  // alone and the search only grows as far as the next cycle needs.
  void SearchAndProcess(TEdge* ASourceEdge);
  bool TryCandidate(const TCandidate& ACandidate, TEdge* ASourceEdge);
  // True when the source edge lies on the mirror with a face that leaves it and no path of
  // edges on the mirror that a search may use joins its ends: every cycle through it is then
  // refused by the mirror rule, and searching can be skipped.
  bool MirrorRejectsEveryCycle(TEdge* ASourceEdge);
  std::unique_ptr<TWPCycleCtr> FindCycles(TEdge* ASourceEdge);
  void ProcessCycles(TWPCycles& ACycles, TEdge* ASourceEdge);
  TFace* MakeFace(TWPCycle& ACycle);
  void RemoveConflictingCycles(TWPCycle& ACycle, TEdge* ASourceEdge, TWPCycles& ACycles);
  void CreateBoundaryFaces();
  bool ValidateManifold() const;
  void UpdateVertexNormals();
  void CloseCurrentEdge();
  void DropEdgesWithoutFaces();
  // Steps 1.1 to 1.4 of a run: struts, records, separable edges, the filled heap.
  void Prepare(TManifold& AManifold);

  TManifold* FManifold = nullptr;
  std::unique_ptr<TWPEdgeHeap> FEdges;
  // The whole run's edge order (the stepped run sorts FEdges instead).
  TWPEdgeQueue FEdgeQueue;
  std::vector<TEdge*> FEdgeById;
  std::unique_ptr<TWPCycleCtr> FCycles;
  TEdge* FEdge = nullptr;
  int FPass = 0;
  uint64_t FSequence = 0;
  std::priority_queue<TQueueEntry, std::vector<TQueueEntry>, std::greater<TQueueEntry>> FQueue;
  std::vector<TWPVertexData> FWPVertexData;
  std::vector<TWPEdgeData> FWPEdgeData;
  // The graph is connected and every edge has both its vertices: the separation tests may then
  // look only near the vertices they remove.
  bool FConnected = false;
  uint64_t FVisitStamp = 0;
  // The local connectivity test's queue and the floods that have met (kept between tests).
  std::vector<TVertex*> FFloodQueue;
  std::vector<int> FFloodParent;
  // The vertices whose search records the last search changed; FRecordsClean when every other
  // vertex holds the reset values.
  std::vector<TVertex*> FTouched;
  bool FRecordsClean = false;
  // The current search: the roots of its two trees, how many vertices of each (and of neither)
  // wait to be settled, which tree can grow no further and how many edges from it could still
  // close a cycle, and whether every cycle it can find is known.
  TVertex* FRoots[2] = {nullptr, nullptr};
  int FFrontier[3] = {0, 0, 0};
  bool FDead[2] = {false, false};
  int FOpen[2] = {0, 0};
  bool FComplete = false;
  // The least distance, over the edges the search could not cross from a settled vertex to one
  // not settled (other than into the corner of a face), of the settled end plus the edge: the
  // cycles through them are not bounded by twice the search radius.
  double FBlockedReach = 0;
  // The edges of the faces made since the edge heap was last sorted.
  std::vector<TEdge*> FChanged;
  std::vector<std::pair<int, int>> FRekeyed;
};

// Creates a finder, runs GenerateManifold and frees it; the same result.
bool GenerateManifoldFaces(TManifold& AManifold, bool Validate);

} // namespace hulvane
