/*
 * Turns control curves into section, waterline and buttock lines, and serves them for drawing,
 * cutting and files. The draw, extract and intersect methods call Update while FUpdated is false,
 * and DoUpdate runs Generate, which wraps the control curves and builds each end through
 * GenerateEnd and FinishLine. The ends own the lines; the three family lists point at the same
 * curves. A setting change travels from a stage through its sequence to the loft's Change. The
 * text block is read by line order, so its writer and reader have to change together.
 */
#include "crossnet/entities/CNLofting.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <istream>
#include <ostream>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ProcessTiming.h"
#include "foundation/ZtWinTools.h"
#include "kernel/SectionPolylines.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// The next line of the block; a block that ends early is an error rather than default settings.
std::string LoftingBlockLine(std::istream& F) {
  std::string Line;
  if (!ReadBlockLine(F, Line)) throw EReadError("TCNLofting.ReadDataFromFile - Unexpected end of file");
  return Line;
}

// Flag lines are read by position: "TRUE" anywhere in the line, in capitals.
bool LoftingFlagLine(std::istream& F) { return LoftingBlockLine(F).find("TRUE") != std::string::npos; }

// The capitals matter: LoftingFlagLine searches for "TRUE" case-sensitively and takes anything
// else as false.
const char* LoftingBool(bool Value) { return Value ? "TRUE" : "FALSE"; }

bool LoftingPlaneIn(const std::vector<TCNLoftPlaneType>& APlanes, TCNLoftPlaneType APlane) {
  for (TCNLoftPlaneType P : APlanes)
    if (P == APlane) return true;
  return false;
}

// Fills the list with multiples of AStep strictly between the limits, at least 1e-4 clear of each.
// From 0 to 5000 with step 1000, First moves from 0 to 1 and Last from 5 to 4, giving 1000, 2000,
// 3000 and 4000. From 0.2 to 0.8 with step 1, First becomes 1 and Last 0, so the list stays empty.
// AStep must be positive.
void LoftingStations(TCNLoftIntersections& AList, double AMin, double AMax, double AStep) {
  AList.Clear();
  // Written as a negation so that a NaN limit is turned away along with an inverted range. The
  // list is already cleared, so both early returns leave it empty rather than stale.
  if (!(AMax >= AMin)) return;
  // Rounding may land on either side of the limit; the next line moves up a step only when it
  // landed on or below it. For AMin 2.4 the 2 becomes 3, while for 2.6 the rounded 3 stays.
  double First = std::nearbyint(AMin / AStep);
  if (First * AStep <= AMin + 1e-4) First += 1;
  double Last = std::nearbyint(AMax / AStep);
  if (Last * AStep >= AMax - 1e-4) Last -= 1;
  // A box far beyond any hull would make more stations than a list may hold.
  if (Last - First >= CNMaxLoftStations) return;
  // The counter holds whole numbers and each station is multiplied out, so rounding errors do not
  // add up along the list.
  for (double I = First; I <= Last; I += 1) AList.Add(I * AStep);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNLoftEnd

TCNLoftEnd::TCNLoftEnd() = default;
TCNLoftEnd::~TCNLoftEnd() = default;

// Pointers to these curves in the loft's family lists are left dangling by this, which is why
// ClearLines empties those lists first.
void TCNLoftEnd::Clear() {
  FButtocks.Clear();
  FWaterlines.Clear();
  FSections.Clear();
}

TMaxMin TCNLoftEnd::Size() const {
  TMaxMin Box;
  Box.Add(FButtocks.Size());
  Box.Add(FWaterlines.Size());
  Box.Add(FSections.Size());
  return Box;
}

void TCNLoftEnd::Draw(IGraphics& View, bool Mirrored) {
  FButtocks.Draw(View, Mirrored);
  FWaterlines.Draw(View, Mirrored);
  FSections.Draw(View, Mirrored);
}

void TCNLoftEnd::DrawCurvature(IGraphics& View) {
  FButtocks.DrawCurvature(View);
  FWaterlines.DrawCurvature(View);
  FSections.DrawCurvature(View);
}

// The three families add to the same APoints, so the caller gets one mixed set of crossings and
// has to clear it between planes.
void TCNLoftEnd::Intersect(const TCNLoftPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection,
                           double AXSplit) {
  FButtocks.Intersect(APlane, APoints, AEndSelection, AXSplit);
  FWaterlines.Intersect(APlane, APoints, AEndSelection, AXSplit);
  FSections.Intersect(APlane, APoints, AEndSelection, AXSplit);
}

void TCNLoftEnd::Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection,
                           double AXSplit) {
  FButtocks.Intersect(APlane, APoints, AEndSelection, AXSplit);
  FWaterlines.Intersect(APlane, APoints, AEndSelection, AXSplit);
  FSections.Intersect(APlane, APoints, AEndSelection, AXSplit);
}

void TCNLoftEnd::PurgePostGeneration() {
  FButtocks.PurgePostGeneration();
  FWaterlines.PurgePostGeneration();
  FSections.PurgePostGeneration();
}

// Uses the same plane mapping as TCNLofting::Intersects and TCNLofting::FamilyList: lpX sections,
// lpY buttocks, otherwise waterlines. The three switches must agree, or lines would be filed under
// another family than their stations.
TCNLoftCurveList& TCNLoftEnd::Family(TCNLoftPlaneType APlane) {
  switch (APlane) {
  case lpX:
    return FSections;
  case lpY:
    return FButtocks;
  default:
    return FWaterlines;
  }
}

// ---------------------------------------------------------------------------------------------
// Stages and sequences

void TCNLoftSequenceStage1::SetPlane(TCNLoftPlaneType Value) {
  // Setting the value already held returns early, so it does not mark the loft as changed and
  // cause a needless regeneration. The other setters do the same.
  if (Value == FPlane) return;
  // Stage 2 may now hold this same plane. The clash is not settled here but in
  // TCNLoftSequenceStage2::Plane, when it is next asked.
  FPlane = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage1::SetGenerateStage1Curves(bool Value) {
  if (Value == FGenerateStage1Curves) return;
  FGenerateStage1Curves = Value;
  FLoftSequence->Changed();
}

// Fields are copied directly, past the setters, so that copying a whole sequence sends no
// notification per field; TCNLofting::Assign sends one at the end.
void TCNLoftSequenceStage1::Assign(const TCNLoftSequenceStage1& AStage) {
  FPlane = AStage.FPlane;
  FGenerateStage1Curves = AStage.FGenerateStage1Curves;
}

std::vector<TCNLoftPlaneType> TCNLoftSequenceStage2::AvailablePlanes() const {
  std::vector<TCNLoftPlaneType> Planes;
  const TCNLoftPlaneType Taken = FLoftSequence->Stage1().Plane();
  for (TCNLoftPlaneType P : {lpX, lpY, lpZ})
    if (P != Taken) Planes.push_back(P);
  return Planes;
}

// Not const, because the fallback is stored. With stage 1 on lpZ and lpZ stored here, the result
// is lpY; with both on lpX it is lpZ. Once replaced, the old choice does not come back when stage
// 1 moves away again.
TCNLoftPlaneType TCNLoftSequenceStage2::Plane() {
  const std::vector<TCNLoftPlaneType> Available = AvailablePlanes();
  if (LoftingPlaneIn(Available, FPlane)) return FPlane;
  for (TCNLoftPlaneType P : {lpZ, lpY, lpX})
    if (LoftingPlaneIn(Available, P)) {
      FPlane = P;
      break;
    }
  return FPlane;
}

void TCNLoftSequenceStage2::SetPlane(TCNLoftPlaneType Value) {
  // Compares with the stored plane, not the resolved one, and so does not trigger the fallback in
  // Plane.
  if (Value == FPlane || Value == FLoftSequence->Stage1().Plane()) return;
  FPlane = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage2::SetGenerateStage2Curves(bool Value) {
  if (Value == FGenerateStage2Curves) return;
  FGenerateStage2Curves = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage2::SetInterpolateControlCurves(bool Value) {
  if (Value == FInterpolateControlCurves) return;
  FInterpolateControlCurves = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage2::SetInterpolateStage1Curves(bool Value) {
  if (Value == FInterpolateStage1Curves) return;
  FInterpolateStage1Curves = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage2::Assign(const TCNLoftSequenceStage2& AStage) {
  FPlane = AStage.FPlane;
  FGenerateStage2Curves = AStage.FGenerateStage2Curves;
  FInterpolateControlCurves = AStage.FInterpolateControlCurves;
  FInterpolateStage1Curves = AStage.FInterpolateStage1Curves;
}

// Derived on each call, so stage 3 has no plane field to store or copy. With stage 1 on lpZ and
// stage 2 on lpY, Left holds lpX and lpY, and lpX is returned. Asking stage 2 for its plane may
// make it store its fallback.
TCNLoftPlaneType TCNLoftSequenceStage3::Plane() {
  std::vector<TCNLoftPlaneType> Left = FLoftSequence->Stage2().AvailablePlanes();
  const TCNLoftPlaneType Stage2 = FLoftSequence->Stage2().Plane();
  for (TCNLoftPlaneType P : {lpX, lpY, lpZ})
    if (P != Stage2 && LoftingPlaneIn(Left, P)) return P;
  return lpZ;
}

void TCNLoftSequenceStage3::SetGenerateStage3Curves(bool Value) {
  if (Value == FGenerateStage3Curves) return;
  FGenerateStage3Curves = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage3::SetInterpolateControlCurves(bool Value) {
  if (Value == FInterpolateControlCurves) return;
  FInterpolateControlCurves = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage3::SetInterpolateStage1Curves(bool Value) {
  if (Value == FInterpolateStage1Curves) return;
  FInterpolateStage1Curves = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage3::SetInterpolateStage2Curves(bool Value) {
  if (Value == FInterpolateStage2Curves) return;
  FInterpolateStage2Curves = Value;
  FLoftSequence->Changed();
}

void TCNLoftSequenceStage3::Assign(const TCNLoftSequenceStage3& AStage) {
  FGenerateStage3Curves = AStage.FGenerateStage3Curves;
  FInterpolateControlCurves = AStage.FInterpolateControlCurves;
  FInterpolateStage1Curves = AStage.FInterpolateStage1Curves;
  FInterpolateStage2Curves = AStage.FInterpolateStage2Curves;
}

// Each stage keeps a raw pointer back to this sequence, which stays valid because the sequence
// owns the stages and cannot be copied.
TCNLoftSequence::TCNLoftSequence(TCNLofting* ALofting)
    : FLofting(ALofting),
      FStage1(std::make_unique<TCNLoftSequenceStage1>(this)),
      FStage2(std::make_unique<TCNLoftSequenceStage2>(this)),
      FStage3(std::make_unique<TCNLoftSequenceStage3>(this)) {}

TCNLoftSequence::~TCNLoftSequence() = default;

void TCNLoftSequence::Assign(const TCNLoftSequence& ASequence) {
  FStage1->Assign(*ASequence.FStage1);
  FStage2->Assign(*ASequence.FStage2);
  FStage3->Assign(*ASequence.FStage3);
}

void TCNLoftSequence::Changed() {
  if (FLofting != nullptr) FLofting->Change();
}

// ---------------------------------------------------------------------------------------------
// TCNLofting

TCNLofting::TCNLofting()
    : FCurves(std::make_unique<TCNCurveReferences>(this)),
      FSplitCurve(std::make_unique<TCNReference>(this)),
      FSections(std::make_unique<TCNLoftCurves>()),
      FWaterlines(std::make_unique<TCNLoftCurves>()),
      FButtocks(std::make_unique<TCNLoftCurves>()),
      FCurvesIntersections(std::make_unique<TCNLoftCurveList>()),
      FAftEnd(std::make_unique<TCNLoftEnd>()),
      FFwdEnd(std::make_unique<TCNLoftEnd>()),
      FAftSequence(std::make_unique<TCNLoftSequence>(this)),
      FFwdSequence(std::make_unique<TCNLoftSequence>(this)),
      FSectionIntersects(std::make_unique<TCNLoftIntersections>(this)),
      FWaterlineIntersects(std::make_unique<TCNLoftIntersections>(this)),
      FButtockIntersects(std::make_unique<TCNLoftIntersections>(this)) {}

TCNLofting::~TCNLofting() {
  // The family lists refer to curves the ends own.
  ClearLines();
  // References go while the node is whole.
  FSplitCurve.reset();
  // Reset here rather than left to member destruction, which would run only after this destructor
  // body has ended.
  FCurves.reset();
}

// The family lists go first because they point at curves owned by the ends. After this call, curve
// pointers taken earlier from the family lists or from ExtractCurves are no longer valid.
void TCNLofting::ClearLines() {
  FSections->Clear();
  FButtocks->Clear();
  FWaterlines->Clear();
  FCurvesIntersections->Clear();
  FFwdEnd->Clear();
  FAftEnd->Clear();
}

// Copies the settings only. Change then marks the loft as out of date, so its lines are built from
// its own references instead of being shared with the source.
void TCNLofting::Assign(TCNLofting& ALofting) {
  if (&ALofting == this) return;
  FCurves->Assign(*ALofting.FCurves);
  FSplitCurve->Assign(*ALofting.FSplitCurve);
  FSectionIntersects->Assign(*ALofting.FSectionIntersects);
  FWaterlineIntersects->Assign(*ALofting.FWaterlineIntersects);
  FButtockIntersects->Assign(*ALofting.FButtockIntersects);
  FAftSequence->Assign(*ALofting.FAftSequence);
  FFwdSequence->Assign(*ALofting.FFwdSequence);
  Change();
}

// Gives null both when the reference has no node and when its node is not a curve; callers treat
// either case as an unsplit loft.
TCNCurve* TCNLofting::SplitCurve() { return dynamic_cast<TCNCurve*>(FSplitCurve->Node()); }

void TCNLofting::SetSplitCurve(TCNCurve* ACurve) {
  if (ACurve == nullptr)
    FSplitCurve->SetName("");
  else
    FSplitCurve->SetNode(ACurve);
  Change();
}

// The returned list is the member itself, not a copy. The next regeneration empties and refills
// it, so curve pointers from it should not be kept across a change.
TCNLoftCurves& TCNLofting::SectionCurves() {
  if (!FUpdated) Update();
  return *FSections;
}

TCNLoftCurves& TCNLofting::WaterlineCurves() {
  if (!FUpdated) Update();
  return *FWaterlines;
}

TCNLoftCurves& TCNLofting::ButtockCurves() {
  if (!FUpdated) Update();
  return *FButtocks;
}

// There is one station list per plane kind, shared by both ends; only the stage sequences differ
// between forward and aft.
TCNLoftIntersections& TCNLofting::Intersects(TCNLoftPlaneType APlane) {
  switch (APlane) {
  case lpX:
    return *FSectionIntersects;
  case lpY:
    return *FButtockIntersects;
  default:
    return *FWaterlineIntersects;
  }
}

// Does not check FUpdated, unlike SectionCurves and its siblings. FinishLine needs that, as it
// runs inside Generate while the flag is still false.
TCNLoftCurves& TCNLofting::FamilyList(TCNLoftPlaneType APlane) {
  switch (APlane) {
  case lpX:
    return *FSections;
  case lpY:
    return *FButtocks;
  default:
    return *FWaterlines;
  }
}

void TCNLofting::DoUpdate() {
  Generate();
  // Set only after Generate returns, so an exception during generation leaves the loft marked as
  // out of date and the next read tries again.
  FUpdated = true;
}

void TCNLofting::ResolveReferencesPostCopy() { FCurves->ResolveReferencesPostCopy(); }
void TCNLofting::ResolveReferencesPostPaste() { FCurves->ResolveReferencesPostPaste(); }
void TCNLofting::ValidateReferences() { FCurves->ValidateReferences(); }

// Measures the lines as they stand and does not start a regeneration. A box without extent in two
// dimensions, as before the first generation, gives way to the control curves' box.
TMaxMin TCNLofting::Size() {
  TMaxMin Box;
  Box.Add(FCurvesIntersections->Size());
  Box.Add(FAftEnd->Size());
  Box.Add(FFwdEnd->Size());
  if (!MaxMinHasTwoDimensions(Box)) return FCurves->Size();
  return Box;
}

void TCNLofting::EnumerateSplitCurves(std::vector<std::pair<std::string, TCNNode*>>& AStrings) {
  AStrings.clear();
  AStrings.emplace_back("<none>", nullptr);
  for (int I = 0; I < FCurves->Count(); ++I) {
    TCNCurve* Curve = FCurves->GetCurve(I);
    // A null entry is a reference that yields no curve; it is passed over here, as in Generate and
    // SaveToFile.
    if (Curve == nullptr || Curve->RibbonTangentType() != rtcX) continue;
    TMPlane Plane;
    if (!GetCurvePlane(Curve, Plane)) continue;
    // Only normals within about 1e-4 of +X pass, which for a unit normal allows a tilt of roughly
    // 0.8 degrees.
    if (Plane.Normal.X > 1 - 1e-4) AStrings.emplace_back(Curve->Name(), Curve);
  }
}

void TCNLofting::InitialiseIntersects() {
  const TMaxMin Box = FCurves->Size();
  // The length along X alone picks the step for all three axes. A model 1200 long and 900 wide,
  // from Y -450 to 450, gets step 1000 and so a single buttock station at 0. A length of exactly
  // 1000 still uses step 1.
  const double Step = Box.MaxX - Box.MinX > 1000 ? 1000 : 1;
  LoftingStations(*FSectionIntersects, Box.MinX, Box.MaxX, Step);
  LoftingStations(*FButtockIntersects, Box.MinY, Box.MaxY, Step);
  LoftingStations(*FWaterlineIntersects, Box.MinZ, Box.MaxZ, Step);
}

// Fits one line through the crossings at a station and files it twice. A station without
// crossings, or one whose fit yields no curve or an empty one, leaves no entry.
void TCNLofting::FinishLine(TCNLoftEnd& AEnd, const TCNLoftPlane& APlane, TCNIntersectionPoints& APoints) {
  if (APoints.Count() == 0) return;
  std::unique_ptr<TCNLoftCurve> Curve = GenerateLoftCurve(APlane, APoints);
  if (!Curve || Curve->Count() == 0) return;
  // Ownership passes to the end's family; the loft's family list gets the same pointer without
  // owning it. The curve must therefore be added to both, and freed through the end alone.
  TCNLoftCurve* Line = Curve.release();
  AEnd.Family(APlane.Normal).Add(Line);
  FamilyList(APlane.Normal).Add(Line);
}

// Runs the three stages in order for one end. Each stage has its own plane, so new lines go into a
// different family from those being cut. AEndSelection and AXSplit limit the crossings to this
// end's side of the split.
void TCNLofting::GenerateEnd(TCNLoftEnd& AEnd, TCNLoftSequence& ASequence, double AXSplit,
                             TCNEndSelection AEndSelection) {
  TCNIntersectionPoints Points;
  // Switching off a stage also skips the later ones: without stage 1 this end gets no lines at
  // all, and without stage 2 there is no stage 3 either.
  if (!ASequence.Stage1().GenerateStage1Curves()) return;
  const TCNLoftPlaneType P1 = ASequence.Stage1().Plane();
  for (double V : Intersects(P1).Values()) {
    // Crossings accumulate, so the points of the previous station must go before this one is cut.
    Points.Clear();
    const TCNLoftPlane Plane{P1, V};
    FCurvesIntersections->Intersect(Plane, Points, AEndSelection, AXSplit);
    FinishLine(AEnd, Plane, Points);
  }

  TCNLoftSequenceStage2& Stage2 = ASequence.Stage2();
  if (!Stage2.GenerateStage2Curves()) return;
  const TCNLoftPlaneType P2 = Stage2.Plane();
  for (double V : Intersects(P2).Values()) {
    Points.Clear();
    const TCNLoftPlane Plane{P2, V};
    if (Stage2.InterpolateControlCurves()) FCurvesIntersections->Intersect(Plane, Points, AEndSelection, AXSplit);
    // Cuts only this end's stage 1 lines, finished by the loop above, so the new line passes
    // through them. If both interpolate flags are off, Points stays empty and FinishLine adds
    // nothing.
    if (Stage2.InterpolateStage1Curves()) AEnd.Family(P1).Intersect(Plane, Points, AEndSelection, AXSplit);
    FinishLine(AEnd, Plane, Points);
  }

  TCNLoftSequenceStage3& Stage3 = ASequence.Stage3();
  if (!Stage3.GenerateStage3Curves()) return;
  const TCNLoftPlaneType P3 = Stage3.Plane();
  for (double V : Intersects(P3).Values()) {
    Points.Clear();
    const TCNLoftPlane Plane{P3, V};
    if (Stage3.InterpolateControlCurves()) FCurvesIntersections->Intersect(Plane, Points, AEndSelection, AXSplit);
    if (Stage3.InterpolateStage1Curves()) AEnd.Family(P1).Intersect(Plane, Points, AEndSelection, AXSplit);
    if (Stage3.InterpolateStage2Curves())
      AEnd.Family(Stage2.Plane()).Intersect(Plane, Points, AEndSelection, AXSplit);
    FinishLine(AEnd, Plane, Points);
  }
}

// Works on the members directly and not through accessors such as SectionCurves, which would call
// Update again while FUpdated is still false.
void TCNLofting::Generate() {
  GlobalConsole->Writeln(Format("[%s] Begin Generating Loft: %s", TimeOfDayText(), Name()));
  const uint32_t Start = TProcessTiming::Now();
  ClearLines();
  for (int I = 0; I < FCurves->Count(); ++I)
    if (TCNCurve* Curve = FCurves->GetCurve(I)) {
      // The curve must be current before it is wrapped on the next line, or the stages would cut
      // outdated geometry.
      if (!Curve->Updated()) Curve->Update();
      FCurvesIntersections->Add(new TCNLoftCurve(*Curve));
    }
  // A split curve without points has no X to split at, so the loft is then generated as if there
  // were no split.
  if (TCNCurve* Split = SplitCurve(); Split != nullptr && Split->Count() > 0) {
    // The first point's X stands for the whole curve, which fits a split curve lying in a plane of
    // constant X, the kind EnumerateSplitCurves offers.
    const double XSplit = Split->First()->Position().X;
    GenerateEnd(*FFwdEnd, *FFwdSequence, XSplit, esFwd);
    GenerateEnd(*FAftEnd, *FAftSequence, XSplit, esAft);
  } else {
    // Unsplit, the whole hull goes into the forward end with the forward sequence. The aft end
    // stays empty and the aft settings have no effect.
    GenerateEnd(*FFwdEnd, *FFwdSequence, 0, esAny);
  }
  // Comes after all stages of both ends, because later stages still cut the lines of earlier ones.
  PurgePostGeneration();
  // Unsigned subtraction stays right when the 32-bit counter wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32.
  const uint32_t Elapsed = TProcessTiming::Now() - Start;
  GlobalConsole->Writeln(Format("[%s] End Generating Loft: %s", TimeOfDayText(), Name()));
  GlobalConsole->Writeln(Format("Loft %s generated in %d msec", Name(), static_cast<int>(Elapsed)));
}

void TCNLofting::PurgePostGeneration() {
  FAftEnd->PurgePostGeneration();
  FFwdEnd->PurgePostGeneration();
}

// Fills the list with pointers to curves the ends still own, so its contents last only until the
// next ClearLines.
void TCNLofting::ExtractCurves(TCNLoftCurves& ACurves) {
  if (!FUpdated) Update();
  ACurves.Clear();
  for (TCNLoftEnd* End : {FAftEnd.get(), FFwdEnd.get()})
    for (TCNLoftCurveList* List : {&End->Sections(), &End->Waterlines(), &End->Buttocks()})
      for (int I = 0; I < List->Count(); ++I) ACurves.Add(List->GetCurve(I));
}

void TCNLofting::Draw(IGraphics& View) {
  if (!FUpdated) Update();
  FCurvesIntersections->Draw(View, false);
  FFwdEnd->Draw(View);
  FAftEnd->Draw(View);
}

void TCNLofting::DrawCurvature(IGraphics& View) {
  if (!FUpdated) Update();
  FFwdEnd->DrawCurvature(View);
  FAftEnd->DrawCurvature(View);
}

namespace {

// The forward and aft lists are drawn together so that a split hull shows the family as a whole;
// the control curves are left out, unlike in TCNLofting::Draw.
void LoftingDrawFamily(TCNLoftCurveList& AFwd, TCNLoftCurveList& AAft, IGraphics& View, bool ADrawCurvature) {
  AFwd.Draw(View, false);
  AAft.Draw(View, false);
  if (!ADrawCurvature) return;
  AFwd.DrawCurvature(View);
  AAft.DrawCurvature(View);
}

void LoftingDrawFamily(TCNLoftCurveList& AFwd, TCNLoftCurveList& AAft, IGraphics& View,
                       const TCurvatureDrawOptions& Options) {
  AFwd.Draw(View, false);
  AAft.Draw(View, false);
  AFwd.DrawCurvature(View, Options);
  AAft.DrawCurvature(View, Options);
}

} // namespace

void TCNLofting::DrawSections(IGraphics& View, bool ADrawCurvature) {
  if (!FUpdated) Update();
  LoftingDrawFamily(FFwdEnd->Sections(), FAftEnd->Sections(), View, ADrawCurvature);
}

void TCNLofting::DrawWaterlines(IGraphics& View, bool ADrawCurvature) {
  if (!FUpdated) Update();
  LoftingDrawFamily(FFwdEnd->Waterlines(), FAftEnd->Waterlines(), View, ADrawCurvature);
}

void TCNLofting::DrawButtocks(IGraphics& View, bool ADrawCurvature) {
  if (!FUpdated) Update();
  LoftingDrawFamily(FFwdEnd->Buttocks(), FAftEnd->Buttocks(), View, ADrawCurvature);
}

void TCNLofting::DrawSections(IGraphics& View, const TCurvatureDrawOptions& Options) {
  if (!FUpdated) Update();
  LoftingDrawFamily(FFwdEnd->Sections(), FAftEnd->Sections(), View, Options);
}

void TCNLofting::DrawWaterlines(IGraphics& View, const TCurvatureDrawOptions& Options) {
  if (!FUpdated) Update();
  LoftingDrawFamily(FFwdEnd->Waterlines(), FAftEnd->Waterlines(), View, Options);
}

void TCNLofting::DrawButtocks(IGraphics& View, const TCurvatureDrawOptions& Options) {
  if (!FUpdated) Update();
  LoftingDrawFamily(FFwdEnd->Buttocks(), FAftEnd->Buttocks(), View, Options);
}

// Does not bring the loft up to date; the caller must have done so, as Intersect does.
void TCNLofting::CollectCrossings(const TMPlane& APlane, TCNIntersectionPoints& APoints) {
  FCurvesIntersections->Intersect(APlane, APoints, esAny, 0);
  FFwdEnd->Intersect(APlane, APoints, esAny, 0);
  if (SplitCurve() != nullptr) FAftEnd->Intersect(APlane, APoints, esAny, 0);
}

void TCNLofting::Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) {
  if (!FUpdated) Update();
  CollectCrossings(APlane, APoints);
}

// Fits segments through the crossings and chains their polylines in segment order, without sorting
// or reversing them. Segments without a curve or without points are skipped; if none remains, the
// result is null.
std::unique_ptr<TPolyline> TCNLofting::JoinSegments(TCNIntersectionPoints& APoints) {
  TCNLoftGeneratorSegments Segments(&APoints);
  Segments.Update();
  std::unique_ptr<TPolyline> Result;
  for (int I = 0; I < Segments.Count(); ++I) {
    TBSpline* Curve = Segments.GetSegment(I)->Curve();
    if (Curve == nullptr) continue;
    std::unique_ptr<TPolyline> Piece = Curve->ResultLine();
    if (!Piece || Piece->Count() == 0) continue;
    if (!Result) {
      Result = std::move(Piece);
      continue;
    }
    int From = 0;
    // Neighbouring pieces that meet share an end point, which is kept once: pieces of 10 and 8
    // points give 17. If they do not meet, both points stay and a straight edge bridges the gap.
    if (Result->Count() > 0 && SamePoint(*Piece->GetPoint(0), *Result->Last())) From = 1;
    for (int J = From; J < Piece->Count(); ++J) Result->AddPoint(Piece->GetPoint(J));
  }
  return Result;
}

// Repeats the steps of CollectCrossings because a TCNLoftPlane selects a different Intersect
// overload from a TMPlane.
std::unique_ptr<TPolyline> TCNLofting::Intersect(const TCNLoftPlane& ALoftPlane) {
  if (!FUpdated) Update();
  TCNIntersectionPoints Points;
  FCurvesIntersections->Intersect(ALoftPlane, Points, esAny, 0);
  FFwdEnd->Intersect(ALoftPlane, Points, esAny, 0);
  if (SplitCurve() != nullptr) FAftEnd->Intersect(ALoftPlane, Points, esAny, 0);
  return JoinSegments(Points);
}

std::unique_ptr<TPolyline> TCNLofting::Intersect(const TMPlane& APlane) {
  TCNIntersectionPoints Points;
  // This overload does the update check, so none is needed here.
  Intersect(APlane, Points);
  return JoinSegments(Points);
}

std::unique_ptr<TPolyline> TCNLofting::GenerateSection(double X) {
  std::unique_ptr<TPolyline> Section = Intersect(TCNLoftPlane{lpX, X});
  // Skipped when nothing is crossed at X, since Intersect then returns null and there is nothing
  // to close.
  if (Section) CloseSectionForExtents(Section.get(), FCurves->Size());
  return Section;
}

// ---------------------------------------------------------------------------------------------
// Files

void TCNLofting::WriteSequence(std::ostream& F, TCNLoftSequence& ASequence) {
  TCNLoftSequenceStage1& S1 = ASequence.Stage1();
  TCNLoftSequenceStage2& S2 = ASequence.Stage2();
  TCNLoftSequenceStage3& S3 = ASequence.Stage3();
  F << "Stage1Plane=" << LoftPlaneTypeToString(S1.Plane()) << "\n";
  F << "GenerateStage1Curves=" << LoftingBool(S1.GenerateStage1Curves()) << "\n";
  // Writes the stored plane, as Plane() could replace it and saving would then alter the settings.
  // With stage 1 and the stored stage 2 plane both on lpY, the file keeps that pair and the
  // fallback is applied after loading.
  F << "Stage2Plane=" << LoftPlaneTypeToString(S2.StoredPlane()) << "\n";
  F << "GenerateStage2Curves=" << LoftingBool(S2.GenerateStage2Curves()) << "\n";
  F << "InterpolateControlCurves=" << LoftingBool(S2.InterpolateControlCurves()) << "\n";
  F << "InterpolateStage1Curves=" << LoftingBool(S2.InterpolateStage1Curves()) << "\n";
  F << "GenerateStage3Curves=" << LoftingBool(S3.GenerateStage3Curves()) << "\n";
  F << "InterpolateControlCurves=" << LoftingBool(S3.InterpolateControlCurves()) << "\n";
  F << "InterpolateStage1Curves=" << LoftingBool(S3.InterpolateStage1Curves()) << "\n";
  F << "InterpolateStage2Curves=" << LoftingBool(S3.InterpolateStage2Curves()) << "\n";
}

// Takes ten lines in exactly the order WriteSequence writes them. Keys are not checked, and
// InterpolateControlCurves and InterpolateStage1Curves occur in two stages, so a line added or
// moved on one side alone would shift all later settings.
void TCNLofting::ReadSequence(std::istream& F, TCNLoftSequence& ASequence) {
  TCNLoftSequenceStage1& S1 = ASequence.Stage1();
  TCNLoftSequenceStage2& S2 = ASequence.Stage2();
  TCNLoftSequenceStage3& S3 = ASequence.Stage3();
  // Fields are set directly because SetPlane would notify on each change, and stage 2's setter
  // would refuse a plane equal to stage 1's, which a file may hold.
  S1.FPlane = StringToLoftPlaneType(LoftingBlockLine(F));
  S1.FGenerateStage1Curves = LoftingFlagLine(F);
  S2.FPlane = StringToLoftPlaneType(LoftingBlockLine(F));
  S2.FGenerateStage2Curves = LoftingFlagLine(F);
  S2.FInterpolateControlCurves = LoftingFlagLine(F);
  S2.FInterpolateStage1Curves = LoftingFlagLine(F);
  S3.FGenerateStage3Curves = LoftingFlagLine(F);
  S3.FInterpolateControlCurves = LoftingFlagLine(F);
  S3.FInterpolateStage1Curves = LoftingFlagLine(F);
  S3.FInterpolateStage2Curves = LoftingFlagLine(F);
}

void TCNLofting::WriteDataToFile(std::ostream& F) {
  F << "Name=" << Name() << "\n";
  if (const std::string Split = FSplitCurve->Name(); !Split.empty()) F << "SplitCurve=" << Split << "\n";
  F << "NumCurves=" << FCurves->Count() << "\n";
  // Writes the names held by the references, including those that yield no curve, so the number of
  // lines matches NumCurves.
  for (int I = 0; I < FCurves->Count(); ++I) F << FCurves->GetReference(I)->Name() << "\n";
  WriteSequence(F, *FAftSequence);
  WriteSequence(F, *FFwdSequence);
  FSectionIntersects->WriteDataToFile(F, "Sections");
  FWaterlineIntersects->WriteDataToFile(F, "Waterlines");
  FButtockIntersects->WriteDataToFile(F, "Buttocks");
}

void TCNLofting::ReadDataFromFile(std::istream& F) {
  SetName(BlockFieldText(LoftingBlockLine(F)));
  std::string Line = LoftingBlockLine(F);
  // The split line is optional, so it is recognised by its key. Without it, Line already holds the
  // NumCurves line and no further line may be read.
  if (Line.find("SplitCurve") != std::string::npos) {
    const size_t Eq = Line.find('=');
    // Everything after the first equals sign is the name, so "SplitCurve=A=B" gives "A=B".
    FSplitCurve->SetName(Eq == std::string::npos ? std::string() : Line.substr(Eq + 1));
    Line = LoftingBlockLine(F);
  }
  const int Count = StrToInt(BlockFieldValue(Line));
  FCurves->Clear();
  for (int I = 0; I < Count; ++I) FCurves->Add(LoftingBlockLine(F));
  ReadSequence(F, *FAftSequence);
  ReadSequence(F, *FFwdSequence);
  // All three lists are emptied before any is read, so that no earlier stations remain beside
  // those from the block.
  FSectionIntersects->Clear();
  FWaterlineIntersects->Clear();
  FButtockIntersects->Clear();
  FSectionIntersects->ReadDataFromFile(F);
  FWaterlineIntersects->ReadDataFromFile(F);
  FButtockIntersects->ReadDataFromFile(F);
  Change();
}

// Writes a bracketed class name before each block and a blank line after it. References that yield
// no curve get no block of their own, though the loft's block still lists their names.
void TCNLofting::SaveToFile(const std::string& FileName) {
  std::ofstream F = CreateBlockFile(FileName);
  for (int I = 0; I < FCurves->Count(); ++I)
    if (TCNCurve* Curve = FCurves->GetCurve(I)) {
      F << "[" << Curve->ClassName() << "]\n";
      Curve->WriteDataToFile(F);
      F << "\n";
    }
  F << "[" << ClassName() << "]\n";
  WriteDataToFile(F);
  F << "\n";
  FinishBlockFile(F, FileName);
}

} // namespace hulvane
