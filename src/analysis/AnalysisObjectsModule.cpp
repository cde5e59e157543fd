/*
 * Answers a script's commands on lists of points of interest and finds where those points, and an
 * optional deck line, go under water as a hull heels. The module owns the script objects: a NEW
 * command adds one and returns its alias, and later commands through that alias go to
 * EvaluateMember, which matches the member with its parameters. The free Evaluate balances the
 * hull at each heel, finds the equilibrium and leaves its results in the points, the deck and the
 * curve. The members that answer results, and Report, only read that state, so points and deck
 * must be given before Evaluate and read after it.
 */
#include "analysis/AnalysisObjectsModule.h"

#include <cmath>

#include "analysis/ZtHydroResults.h"
#include "analysis/ZtStabilityPoints.h"
#include "controls/ZtGrid.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/HydrostaticsData.h"
#include "hydrostatics/HydrostaticsReferences.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Curve.h"
#include "model/Geometry.h"

namespace hulvane {

namespace {

constexpr double DegreesPerRadian = 180 / M_PI;
// What the script reads for an angle that does not exist: the point is under water already or
// never immerses within the heels evaluated.
constexpr double NoAngleDegrees = 9999;

// A script's list of points, its deck line and the righting levers of the last evaluation.
class TScriptStabilityPoints : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TScriptStabilityPoints", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPointsOfInterest Points;
  std::unique_ptr<TDeckImmersion> Deck;
  std::unique_ptr<THydrostaticsData> Curve;
};

// Component 0 is the alias and component 1 the member called through it, so a command must have
// more than one component before this is used; the module's Evaluate tests that.
TCommandComponent& Member(TCommand& ACommand) { return *ACommand.GetComponent(1); }
TVariable& Parameter(TCommand& ACommand, int AIndex) {
  return *Member(ACommand).Parameters().GetVariable(AIndex);
}

TGeometry* EntityParameter(TCommand& ACommand, int AIndex) {
  const TAlias Alias = Parameter(ACommand, AIndex).AliasValue();
  auto* Entity = dynamic_cast<TGeometry*>(Alias.Instance);
  if (Entity == nullptr) throw Exception("PointsOfInterest - The parameter is not an entity of the document");
  return Entity;
}

TPointOfInterest& IndexedPoint(TCommand& ACommand, TScriptStabilityPoints& AObject) {
  const int Index = Parameter(ACommand, 0).IntValue();
  // Indices count from 0: with three points, 0 to 2 pass and 3 raises.
  if (Index < 0 || Index >= AObject.Points.Count())
    throw Exception(Format("PointsOfInterest - Point index out of range (%d)", Index));
  return *AObject.Points.GetPoint(Index);
}

double AngleDegrees(TStabilityPointImmersionState AState, double AAngle) {
  // The angle comes in radians, so 0.5 becomes about 28.65 degrees; it has a meaning only for a
  // point that goes under between the heels.
  return AState == isImmersesUnderHeel ? AAngle * DegreesPerRadian : NoAngleDegrees;
}

std::string PointLine(const std::string& AName, TStabilityPointImmersionState AState, double AHeight, double AAngle,
                      double AGZ) {
  switch (AState) {
  case isImmersed: return Format("%s: immersed at equilibrium, height %s", AName, FormatWithDecimalPoint("%0.3f", AHeight));
  case isImmersesUnderHeel:
    return Format("%s: height %s, immerses at %s deg, GZ %s", AName, FormatWithDecimalPoint("%0.3f", AHeight),
                  FormatWithDecimalPoint("%0.2f", AAngle * DegreesPerRadian), FormatWithDecimalPoint("%0.3f", AGZ));
  case isNotImmersed: break;
  }
  return Format("%s: height %s, does not immerse", AName, FormatWithDecimalPoint("%0.3f", AHeight));
}

// The body the hull entity offers to the engine.
IHydrostatics& HullBody(TGeometry& AHull) {
  if (!AHull.Style().Contains(gsHasHydrostatics))
    throw Exception("PointsOfInterest.Evaluate - " + AHull.GetName() + " has no hydrostatics");
  THullRepresentation* Representation = AHull.GetHullRepresentation();
  if (Representation == nullptr)
    throw Exception("PointsOfInterest.Evaluate - " + AHull.GetName() + " has no hull representation");
  return *Representation;
}

void Evaluate(TScriptStabilityPoints& AObject, TGeometry& AHull, double ADisplacement, const TMVector& AG,
              const std::string& AHeels) {
  // The negated comparison refuses a NaN along with zero and negative values.
  if (!(ADisplacement > 0)) throw Exception("PointsOfInterest.Evaluate - The displacement must be above zero");
  const TArray Heels(AHeels);
  if (Heels.Count() < 2) throw Exception("PointsOfInterest.Evaluate - At least two heel angles are needed");
  IHydrostatics& Body = HullBody(AHull);
  if (SinksUnder(Body, ADisplacement))
    throw Exception("PointsOfInterest.Evaluate - " + SinksMessage(AHull.GetName()));
  // The balance at each heel, free in trim, without a console line per position.
  THydrostaticsBalance Balance;
  Balance.SetLogging({});
  Balance.SetHull(&Body);
  Balance.SetDisplacement(ADisplacement);
  Balance.SetCentreOfGravity(AG);
  std::unique_ptr<THydrostaticsData> Curve = BalanceAtHeels(Balance, Heels);
  // Draught and trim of each attitude as the free-floating calculation gives them: at the
  // perpendiculars a new configuration of this hull starts from (aft at 0, forward at the hull's
  // forward end, amidships halfway). Each row keeps the heel it was asked for.
  const THydrostaticsReferences References(Body.Size());
  for (int I = 0; I < Curve->Count(); ++I) {
    THydrostaticsSummary Row = Curve->GetHydrostatics(I);
    const double Heel = Row.Heel;
    SetReferenceAttitude(Row, References.AP(), References.XMid(), References.FP());
    Row.Heel = Heel;
    Curve->SetHydrostatics(I, Row);
  }
  // The levers are filled in and the rows put in heel order before the equilibrium is searched
  // for; the script may have listed its heels in another order.
  CalculateRightingLevers(*Curve);
  Curve->SortHeel();
  int Index = 0;
  double Equilibrium = 0;
  if (!Curve->FindEquilibrium(Index, Equilibrium))
    throw Exception("PointsOfInterest.Evaluate - No equilibrium within the heel angles");
  const THydrostaticsSummary AtEquilibrium = Curve->FHeel(Equilibrium);
  // The function's own refusals all lie above this line, so an evaluation refused there leaves the
  // results of the previous one in the list. The equilibrium position is evaluated before the
  // immersion angles, for the points and the deck alike.
  AObject.Points.EvaluateEquilibriumPosition(AtEquilibrium);
  AObject.Points.EvaluateImmersionAngle(Curve.get());
  if (AObject.Deck) {
    AObject.Deck->EvaluateEquilibriumPosition(AtEquilibrium);
    AObject.Deck->EvaluateImmersionAngle(Curve.get());
  }
  // Moved last, because the calls above still read it through the local pointer. The curve of the
  // previous evaluation is freed here.
  AObject.Curve = std::move(Curve);
}

void Report(TScriptStabilityPoints& AObject) {
  // Before the first evaluation there is no curve: the table is left out and the points are still
  // listed.
  if (AObject.Curve) {
    TZtGridBase Grid;
    FillHydroResultsGrid(*AObject.Curve, {tvHeelAngle, tvGZ, tvGZArea, tvDraught, tvTrim}, Grid);
    for (int Row = 0; Row < Grid.RowCount(); ++Row) {
      std::string Line;
      for (int Col = 0; Col < Grid.ColCount(); ++Col) {
        if (Col > 0) Line += "\t";
        const TZtCell& Cell = Grid.GetCell(Col, Row);
        Line += Row == 0 ? GridValueText(Cell.Value())
                         : Grid.GetColumn(Col).FloatFormat().FloatToText(GridValueToDouble(Cell.Value()));
      }
      GlobalConsole->Writeln(Line);
    }
  }
  for (int I = 0; I < AObject.Points.Count(); ++I) {
    const TPointOfInterest& P = *AObject.Points.GetPoint(I);
    GlobalConsole->Writeln(PointLine(P.Name(), P.ImmersionState(), P.DistanceToWaterplane(), P.ImmersionAngle(), P.GZLever()));
  }
  if (AObject.Deck && AObject.Deck->ImmersionAngleCalculated()) {
    const TDeckImmersion& D = *AObject.Deck;
    // The lever printed for the deck is that of its critical point, or 0 when it has none.
    const TPointOfInterest* Critical = D.CriticalPointImmersion();
    GlobalConsole->Writeln(PointLine("Deck", D.ImmersionState(), D.DistanceToWaterplane(), D.ImmersionAngle(),
                                     Critical != nullptr ? Critical->GZLever() : 0));
  }
  if (const TPointOfInterest* First = AObject.Points.CriticalPointImmersion())
    GlobalConsole->Writeln("First to immerse: " + First->Name());
}

// True when the command was one of the list's members.
bool EvaluateMember(TCommand& ACommand, TScriptStabilityPoints& AObject) {
  // The letters in a pattern line up with the parameters read below it: s a string, v a vector, b
  // a boolean, a an entity's alias, f a number, i an index. The longer form is tried first, and
  // only it sets the mirrored flag.
  const bool Mirrored = ACommand.Match("*.Add(svb)", false);
  if (Mirrored || ACommand.Match("*.Add(sv)", true)) {
    TPointOfInterest* P = AObject.Points.Add(Parameter(ACommand, 0).StringValue(), Parameter(ACommand, 1).VectorValue());
    if (Mirrored) P->SetMirrored(Parameter(ACommand, 2).BoolValue());
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Add", true)) {
    AObject.Points.Add();
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Count", true)) {
    ACommand.Return(static_cast<int32_t>(AObject.Points.Count()));
    return true;
  }
  const bool MirroredDeck = ACommand.Match("*.Deck(ab)", false);
  if (MirroredDeck || ACommand.Match("*.Deck(a)", true)) {
    TPolyline Line;
    TGeometry* Entity = EntityParameter(ACommand, 0);
    if (!Entity->Style().Contains(gsHasPolyline))
      throw Exception("PointsOfInterest.Deck - " + Entity->GetName() + " is not a curve");
    Entity->AsPolyline(Line);
    if (Line.Count() == 0) throw Exception("PointsOfInterest.Deck - " + Entity->GetName() + " has no points");
    // The deck is replaced only after the curve has passed both tests, so a refused one leaves the
    // earlier deck line in place. The new one has no results until the next evaluation.
    AObject.Deck = std::make_unique<TDeckImmersion>(Line);
    if (MirroredDeck) AObject.Deck->SetMirrored(Parameter(ACommand, 1).BoolValue());
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Evaluate(afvs)", true)) {
    Evaluate(AObject, *EntityParameter(ACommand, 0), Parameter(ACommand, 1).FloatValue(),
             Parameter(ACommand, 2).VectorValue(), Parameter(ACommand, 3).StringValue());
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Name(i)", true)) {
    ACommand.Return(IndexedPoint(ACommand, AObject).Name());
    return true;
  }
  if (ACommand.Match("*.Height(i)", true)) {
    ACommand.Return(IndexedPoint(ACommand, AObject).DistanceToWaterplane());
    return true;
  }
  if (ACommand.Match("*.Angle(i)", true)) {
    const TPointOfInterest& P = IndexedPoint(ACommand, AObject);
    ACommand.Return(AngleDegrees(P.ImmersionState(), P.ImmersionAngle()));
    return true;
  }
  if (ACommand.Match("*.GZ(i)", true)) {
    const TPointOfInterest& P = IndexedPoint(ACommand, AObject);
    // A point without an immersion heel answers 0, which a real lever can also be; State(i) tells
    // the two apart.
    ACommand.Return(P.ImmersionState() == isImmersesUnderHeel ? P.GZLever() : 0.0);
    return true;
  }
  if (ACommand.Match("*.State(i)", true)) {
    ACommand.Return(EnumerationToString(StabilityPointImmersionStateInfo, IndexedPoint(ACommand, AObject).ImmersionState(), false));
    return true;
  }
  if (ACommand.Match("*.First", true)) {
    const TPointOfInterest* First = AObject.Points.CriticalPointImmersion();
    ACommand.Return(First != nullptr ? First->Name() : std::string());
    return true;
  }
  if (ACommand.Match("*.DeckFreeboard", true)) {
    ACommand.Return(AObject.Deck ? AObject.Deck->DistanceToWaterplane() : 0.0);
    return true;
  }
  if (ACommand.Match("*.DeckAngle", true)) {
    // Without a deck the answer is the same 9999 as for a deck that has no immersion angle.
    ACommand.Return(AObject.Deck ? AngleDegrees(AObject.Deck->ImmersionState(), AObject.Deck->ImmersionAngle())
                                 : NoAngleDegrees);
    return true;
  }
  if (ACommand.Match("*.Report", true)) {
    Report(AObject);
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Save(s)", true)) {
    AObject.Points.SaveToFile(Parameter(ACommand, 0).StringValue());
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Load(s)", true)) {
    // A file that cannot be read leaves the list as it was.
    TPointsOfInterest Read;
    Read.LoadFromFile(Parameter(ACommand, 0).StringValue());
    // The points read are appended to those already there: two in the list and three in the file
    // make five, the new ones at indices 2 to 4. A script that wants only the file's points clears
    // the list first.
    for (int I = 0; I < Read.Count(); ++I) {
      TPointOfInterest* P = AObject.Points.Add();
      *P = *Read.GetPoint(I);
    }
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Clear", true)) {
    // Only the points go; the deck line and the curve of the last evaluation stay.
    AObject.Points.Clear();
    ACommand.Return();
    return true;
  }
  return false;
}

} // namespace

TAnalysisObjectsModule::TAnalysisObjectsModule() = default;
TAnalysisObjectsModule::~TAnalysisObjectsModule() = default;

// Aliases point straight at these objects, so one kept from an earlier run is invalid after this.
void TAnalysisObjectsModule::Initialise() { FObjects.clear(); }

void TAnalysisObjectsModule::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  if (ACommand.MatchAlias(this)) {
    // The cast relies on this module putting only TScriptStabilityPoints into FObjects and making
    // aliases to nothing else.
    auto* Object = static_cast<TScriptStabilityPoints*>(ACommand.First()->Alias().Instance);
    // A member it does not know is left to the parser, which reports it.
    if (ACommand.Count() > 1) EvaluateMember(ACommand, *Object);
    return;
  }
  std::unique_ptr<TCommandInstance> Created;
  if (ACommand.MatchNew("PointsOfInterest", Created, true)) {
    FObjects.push_back(std::make_unique<TScriptStabilityPoints>());
    // The alias is made from a plain pointer. The object stays where it is while FObjects grows,
    // because the vector moves its unique_ptrs and not the objects they own.
    ACommand.Return(MakeAlias(this, FObjects.back().get()));
  }
}

} // namespace hulvane
