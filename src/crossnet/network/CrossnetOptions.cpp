/*
 * Converts surface and form topology settings between enum sets, records and the text forms in
 * which they are stored, and holds one elastic mode shared by the whole program. The name tables
 * are indexed by enum value, so writers look names up directly; separate order tables decide in
 * which sequence names are written or searched for. Names are read back by substring search,
 * case-sensitively, while the generation options form one comma-separated record whose writer and
 * reader must agree field by field. Apart from the elastic mode, the functions keep no state
 * between calls.
 */
#include "crossnet/network/CrossnetOptions.h"

#include <array>
#include <string_view>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Holds the mode in a function-local static, created as emOnCurves on the first call, so it is
// usable even from another file's static initialisation. The returned reference is what lets
// SetElasticMode write the same variable that ElasticMode reads.
TCNElasticMode& CurrentElasticMode() {
  static TCNElasticMode Mode = emOnCurves;
  return Mode;
}

// Each name stands at the index equal to its enum value. An entry left out would be an empty view,
// which a substring search finds in every text, so the option would always be read as set. No name
// here contains another, so the search needs no special order.
constexpr std::array<std::string_view, 15> SurfaceDrawOptionNames{
    "sdoVertices",          "sdoEdges",           "sdoEdgeTangents",
    "sdoVertexNormals",     "sdoEdgeSurfaceTangents", "sdoEdgeSurfaceNormals",
    "sdoGlobalFacePolygons", "sdoSurfaces",       "sdoSurfacePolygons",
    "sdoSurfaceNormals",    "sdoLocalEdges",      "sdoLocalEdgeTangents",
    "sdoLocalEdgeDerivatives", "sdoLocalEdgeNormals", "sdoLocalFacePolygons"};

// The written order: the ordinal order with the two surface-polygon options moved to the end,
// as stored texts have them.
constexpr std::array<TCNSurfaceDrawOption, 15> SurfaceDrawOptionWriteOrder{
    sdoVertices,         sdoEdges,            sdoEdgeTangents,     sdoVertexNormals,
    sdoEdgeSurfaceTangents, sdoEdgeSurfaceNormals, sdoGlobalFacePolygons, sdoSurfaces,
    sdoLocalEdges,       sdoLocalEdgeTangents, sdoLocalEdgeDerivatives, sdoLocalEdgeNormals,
    sdoLocalFacePolygons, sdoSurfacePolygons, sdoSurfaceNormals};

// Indexed by enum value, so its order must follow the enum; the search order is kept apart in
// SurfacePatchTypeReadOrder.
constexpr std::array<std::string_view, 12> SurfacePatchTypeNames{
    "sptLinearCoonsBezier", "sptCubicCoonsBezier", "sptCoons",          "sptGregory",
    "sptCoonsBrown",        "sptCoonsGregory",     "sptSubdivision",    "sptLSqrsNPatch_C0",
    "sptLSqrsNPatch_C1",    "sptGregoryNPatch",    "sptBoundedPlane",   "sptNone"};

// A name that holds another (sptGregoryNPatch holds sptGregory, sptCoonsBrown holds sptCoons)
// comes first, so that the longer name wins.
constexpr std::array<TCNSurfacePatchType, 12> SurfacePatchTypeReadOrder{
    sptLinearCoonsBezier, sptCubicCoonsBezier, sptGregoryNPatch, sptGregory,
    sptCoonsBrown,        sptCoonsGregory,     sptCoons,         sptSubdivision,
    sptLSqrsNPatch_C0,    sptLSqrsNPatch_C1,   sptBoundedPlane,  sptNone};

// Indexed by enum value. Some names contain others (tiDeck is part of tiDeckForward), so a plain
// substring search could not tell them apart as it does the draw options.
constexpr std::array<std::string_view, 34> FormTopologyIdentNames{
    "tiCentreline",          "tiStem",                  "tiStern",
    "tiCentrelineMidship",   "tiFlatOfSide",            "tiFlatOfSideForward",
    "tiFlatOfSideMidship",   "tiFlatOfSideAft",         "tiFlatOfBottom",
    "tiFlatOfBottomAft",     "tiFlatOfBottomMidship",   "tiFlatOfBottomForward",
    "tiDeck",                "tiDeckForward",           "tiDeckMidship",
    "tiDeckAft",             "tiMidshipSection",        "tiMidshipSectionForward",
    "tiMidshipSectionAft",   "tiTransom",               "tiDesignWaterline",
    "tiKnuckle",             "tiKnuckleForward",        "tiKnuckleMidship",
    "tiKnuckleAft",          "tiSection",               "tiSectionForward",
    "tiSectionAft",          "tiWaterline",             "tiWaterlineForward",
    "tiWaterlineAft",        "tiButtock",               "tiButtockForward",
    "tiButtockAft"};

const char* CrossnetBooleanText(bool Value) { return Value ? "True" : "False"; }

// Fields count from 1. Only the word "true", in whatever letter case, gives true; other text such
// as "1" or "yes" gives false.
bool CrossnetBooleanField(const std::string& Text, int Field) {
  return UpperCase(GetCommaField(Text, Field)) == "TRUE";
}

} // namespace

TCNElasticMode ElasticMode() { return CurrentElasticMode(); }
void SetElasticMode(TCNElasticMode AMode) { CurrentElasticMode() = AMode; }

TCNFormTopology::TCNFormTopology(TCNNodes*) {}

// Gives a bracketed list in the write order, not the enum order: sdoSurfacePolygons with
// sdoLocalEdges becomes "[sdoLocalEdges, sdoSurfacePolygons]", and an empty set becomes "[]".
std::string SurfaceDrawOptionsToString(TCNSurfaceDrawOptions Options) {
  std::string Text = "[";
  for (TCNSurfaceDrawOption Option : SurfaceDrawOptionWriteOrder)
    if (Options.Contains(Option)) {
      Text += SurfaceDrawOptionNames[Option];
      Text += ", ";
    }
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
  // The last option leaves ", " behind: the loop above takes the space, then this takes the comma.
  // With no options the text ends in "[" and neither step removes anything.
  if (!Text.empty() && Text.back() == ',') Text.pop_back();
  return Text + "]";
}

// Brackets, separators, order and unknown words do not matter: an option is set when its name
// occurs somewhere in the text.
TCNSurfaceDrawOptions StringToSurfaceDrawOptions(const std::string& Text) {
  TCNSurfaceDrawOptions Options;
  for (size_t I = 0; I < SurfaceDrawOptionNames.size(); ++I)
    if (Text.find(SurfaceDrawOptionNames[I]) != std::string::npos)
      Options.Include(static_cast<TCNSurfaceDrawOption>(I));
  return Options;
}

std::string SurfacePatchTypeToString(TCNSurfacePatchType PatchType) {
  // A value beyond the table is written as sptNone instead of indexing past the end.
  if (PatchType >= SurfacePatchTypeNames.size()) return std::string(SurfacePatchTypeNames[sptNone]);
  return std::string(SurfacePatchTypeNames[PatchType]);
}

// Returns the first match in the read order: for "sptGregoryNPatch" the longer name is tried
// before sptGregory and wins.
TCNSurfacePatchType StringToSurfacePatchType(const std::string& Text) {
  for (TCNSurfacePatchType PatchType : SurfacePatchTypeReadOrder)
    if (Text.find(SurfacePatchTypeNames[PatchType]) != std::string::npos) return PatchType;
  // Text without a known name, an empty one included, falls back to this type and not to sptNone.
  return sptLinearCoonsBezier;
}

// Field positions are the format: 1 patch type, 2 to 7 the flags in the loop's order, 8
// subdivision iterations, 9 forced twist, 10 tolerance and an optional 11.
// StringToSurfaceGenerationOptions reads by these numbers, so a new field belongs at the end and
// must be added to both.
std::string SurfaceGenerationOptionsToString(const TCNSurfaceGenerationOptions& Options) {
  std::string Text = SurfacePatchTypeToString(Options.PatchType);
  for (bool Flag : {Options.JoinEdges, Options.BezierEdges, Options.AllowTriangles,
                    Options.PerformRegularSubdivision, Options.PerformIrregularSubdivision,
                    Options.LinearEdgeTangents}) {
    Text += ',';
    Text += CrossnetBooleanText(Flag);
  }
  Text += ',' + std::to_string(Options.SubdivisionIterations);
  Text += ',';
  Text += CrossnetBooleanText(Options.ForceAverageTwist);
  // Up to 15 significant digits: one decimal would turn the default tolerance (about one degree in
  // radians) into 0, and a reloaded surface that forces twists would then work with none.
  Text += ',' + FloatToStr(Options.AverageTwistTolerance);
  // Written only when set, so that a surface that does not ask for it writes what it always did.
  if (Options.SmoothSplitFaces) Text += ",True";
  return Text;
}

// Overwrites the members named here in the caller's record and leaves others as they were. The
// patch type goes through the substring search, so an unknown first field yields
// sptLinearCoonsBezier.
void StringToSurfaceGenerationOptions(const std::string& Text, TCNSurfaceGenerationOptions& Options) {
  Options.PatchType = StringToSurfacePatchType(GetCommaField(Text, 1));
  Options.JoinEdges = CrossnetBooleanField(Text, 2);
  Options.BezierEdges = CrossnetBooleanField(Text, 3);
  Options.AllowTriangles = CrossnetBooleanField(Text, 4);
  Options.PerformRegularSubdivision = CrossnetBooleanField(Text, 5);
  Options.PerformIrregularSubdivision = CrossnetBooleanField(Text, 6);
  Options.LinearEdgeTangents = CrossnetBooleanField(Text, 7);
  Options.SubdivisionIterations = StrToInt(GetCommaField(Text, 8));
  Options.ForceAverageTwist = CrossnetBooleanField(Text, 9);
  Options.AverageTwistTolerance = TextToFloat(GetCommaField(Text, 10));
  // The writer adds this field only when the flag is set, so a ten-field text is normal.
  Options.SmoothSplitFaces = CrossnetBooleanField(Text, 11);
}

bool SameSurfaceGenerationOptions(const TCNSurfaceGenerationOptions& A, const TCNSurfaceGenerationOptions& B) {
  return A.PatchType == B.PatchType && A.JoinEdges == B.JoinEdges && A.BezierEdges == B.BezierEdges &&
         A.AllowTriangles == B.AllowTriangles && A.PerformRegularSubdivision == B.PerformRegularSubdivision &&
         A.PerformIrregularSubdivision == B.PerformIrregularSubdivision &&
         A.SubdivisionIterations == B.SubdivisionIterations && A.LinearEdgeTangents == B.LinearEdgeTangents &&
         A.ForceAverageTwist == B.ForceAverageTwist;
}

// Lists the names in enum order without brackets: tiDeck and tiStem give "tiStem, tiDeck", and an
// empty set gives an empty string.
std::string FormTopologyIdentsToString(TCNFormTopologyIdents Idents) {
  std::string Text;
  for (size_t I = 0; I < FormTopologyIdentNames.size(); ++I) {
    if (!Idents.Contains(static_cast<TCNFormTopologyIdent>(I))) continue;
    if (!Text.empty()) Text += ", ";
    Text += FormTopologyIdentNames[I];
  }
  return Text;
}

} // namespace hulvane
