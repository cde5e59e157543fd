#pragma once
// The small vocabulary that the curve network and the surface builder share: the elastic editing
// mode with the program's current mode, the surface draw options and patch types, the surface
// generation options, and the identifiers of hull form curves with the abstract recogniser that
// answers in them. Ordinals and texts are stored in node blocks, entity blocks and the settings,
// so the value order and the text forms below must not change.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace hulvane {

class TCNNode;
class TCNNodes;

// A set of the values of an enumeration E, member n in bit n of Bits.
template <typename E, typename Bits>
class TCNSet {
public:
  constexpr TCNSet() = default;
  constexpr TCNSet(std::initializer_list<E> Elements) {
    for (E Element : Elements) Include(Element);
  }
  constexpr bool Contains(E Element) const { return (FBits >> Element) & Bits(1); }
  constexpr void Include(E Element) { FBits |= Bits(Bits(1) << Element); }
  constexpr void Exclude(E Element) { FBits &= Bits(~(Bits(1) << Element)); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr Bits ToBits() const { return FBits; }
  constexpr bool operator==(const TCNSet&) const = default;

private:
  Bits FBits = 0;
};

// Elastic adjustment compares the mode as a number: the order is part of its meaning.
enum TCNElasticMode : uint8_t {
  emOff,      // no elastic adjustment
  emOnCurves, // free points follow a single reference point moved by the curve it lies on
  emOnChange  // free points follow after any edit of the curve's points
};

// The program's current elastic mode (emOnCurves at start). Operations that move many points at
// once set it to emOff while they work and give the old value back afterwards.
TCNElasticMode ElasticMode();
void SetElasticMode(TCNElasticMode AMode);

// Switches elastic editing off for its lifetime and gives the old mode back, also on failure.
class TCNElasticOff {
public:
  TCNElasticOff() : FMode(ElasticMode()) { SetElasticMode(emOff); }
  ~TCNElasticOff() { SetElasticMode(FMode); }
  TCNElasticOff(const TCNElasticOff&) = delete;
  TCNElasticOff& operator=(const TCNElasticOff&) = delete;

private:
  TCNElasticMode FMode;
};

enum TCNSurfaceDrawOption : uint8_t {
  sdoVertices,
  sdoEdges,
  sdoEdgeTangents,
  sdoVertexNormals,
  sdoEdgeSurfaceTangents,
  sdoEdgeSurfaceNormals,
  sdoGlobalFacePolygons,
  sdoSurfaces,
  sdoSurfacePolygons,
  sdoSurfaceNormals,
  sdoLocalEdges,
  sdoLocalEdgeTangents,
  sdoLocalEdgeDerivatives,
  sdoLocalEdgeNormals,
  sdoLocalFacePolygons
};
using TCNSurfaceDrawOptions = TCNSet<TCNSurfaceDrawOption, uint16_t>;

enum TCNSurfacePatchType : uint8_t {
  sptLinearCoonsBezier,
  sptCubicCoonsBezier,
  sptCoons,
  sptGregory,
  sptCoonsBrown,
  sptCoonsGregory,
  sptSubdivision,
  sptLSqrsNPatch_C0,
  sptLSqrsNPatch_C1,
  sptGregoryNPatch,
  sptBoundedPlane,
  sptNone
};

struct TCNSurfaceGenerationOptions {
  TCNSurfacePatchType PatchType = sptLinearCoonsBezier;
  bool JoinEdges = false;
  bool BezierEdges = false;
  bool AllowTriangles = false;
  bool PerformRegularSubdivision = false;
  bool PerformIrregularSubdivision = false;
  int32_t SubdivisionIterations = 0;
  bool LinearEdgeTangents = false;
  bool ForceAverageTwist = false;
  double AverageTwistTolerance = 0;
  // With the bicubic Bezier-Coons type: triangles (a collapsed corner) and the pieces of a face
  // that was split take the Coons-Gregory construction, whose derivative across each side is the
  // one its neighbour uses, so they join their neighbours without a crease. A new surface sets
  // it; a stored surface whose options do not mention it keeps the plain blend it was made with.
  bool SmoothSplitFaces = false;
};

// The identifiers of hull form curves.
enum TCNFormTopologyIdent : uint8_t {
  tiCentreline,
  tiStem,
  tiStern,
  tiCentrelineMidship,
  tiFlatOfSide,
  tiFlatOfSideForward,
  tiFlatOfSideMidship,
  tiFlatOfSideAft,
  tiFlatOfBottom,
  tiFlatOfBottomAft,
  tiFlatOfBottomMidship,
  tiFlatOfBottomForward,
  tiDeck,
  tiDeckForward,
  tiDeckMidship,
  tiDeckAft,
  tiMidshipSection,
  tiMidshipSectionForward,
  tiMidshipSectionAft,
  tiTransom,
  tiDesignWaterline,
  tiKnuckle,
  tiKnuckleForward,
  tiKnuckleMidship,
  tiKnuckleAft,
  tiSection,
  tiSectionForward,
  tiSectionAft,
  tiWaterline,
  tiWaterlineForward,
  tiWaterlineAft,
  tiButtock,
  tiButtockForward,
  tiButtockAft
};
using TCNFormTopologyIdents = TCNSet<TCNFormTopologyIdent, uint64_t>;

// The recogniser of hull form curves among the nodes of a network; the hull generator implements
// it.
class TCNFormTopology {
public:
  // The base ignores the nodes.
  explicit TCNFormTopology(TCNNodes* ANodes);
  virtual ~TCNFormTopology() = default;
  virtual bool IsTopology(TCNNode* ANode) = 0;
  virtual TCNFormTopologyIdents QueryTopologyIdent(TCNNode* ANode) = 0;
  // Fills ANodes with the nodes that carry the identifier.
  virtual void QueryFormTopology(TCNFormTopologyIdent AFormTopologyIdent, TCNNodes& ANodes) = 0;
  virtual void SaveToFile(const std::string& AFilename) = 0;
};

// "[" + the member names + "]"; sdoSurfacePolygons and sdoSurfaceNormals are written last.
std::string SurfaceDrawOptionsToString(TCNSurfaceDrawOptions Options);
// A member for every name that occurs anywhere in the text (letter case counts).
TCNSurfaceDrawOptions StringToSurfaceDrawOptions(const std::string& Text);

std::string SurfacePatchTypeToString(TCNSurfacePatchType PatchType);
// The first name found anywhere in the text, longer names tested before the names they hold;
// none gives sptLinearCoonsBezier.
TCNSurfacePatchType StringToSurfacePatchType(const std::string& Text);

// Ten comma-separated fields, no blanks: "sptGregory,True,False,False,False,False,True,2,False,0.5";
// the tolerance with up to 15 significant digits, so that it reads back.
std::string SurfaceGenerationOptionsToString(const TCNSurfaceGenerationOptions& Options);
// Raises StrToInt's message for field 8 and TextToFloat's for field 10.
void StringToSurfaceGenerationOptions(const std::string& Text, TCNSurfaceGenerationOptions& Options);
// Every field but AverageTwistTolerance is compared.
bool SameSurfaceGenerationOptions(const TCNSurfaceGenerationOptions& A, const TCNSurfaceGenerationOptions& B);

// The member names in ordinal order separated by ", ", without brackets.
std::string FormTopologyIdentsToString(TCNFormTopologyIdents Idents);

} // namespace hulvane
