/*
 * Builds a hull from curves, keeps a list of form parameters measured from it, and turns an edit
 * of such a value back into a change of the curves. Generation puts flat-tangent and volume
 * control rows among the panel rows, sets them from the stored percentages, then measures the
 * surface and refills the list. An edit travels from the parameter through its list to the hull,
 * which shifts or scales definition curves, resets a control, or has the hydrostatics model seek a
 * displacement and LCB with the two volume controls. While the list is being refilled a flag
 * blocks edits, so measured values are not mistaken for user input.
 */
#include "hullgen/parametric/WiroHull.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <cmath>
#include <istream>
#include <ostream>
#include <vector>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/parametric/Constraints.h"
#include "hullgen/parametric/WiroFunctions.h"
#include "hullgen/parametric/WiroMorph.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/PolygonList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// Null and a node of another class both come back as null, so callers have one result to test
// before using the curve.
TWiroCurve* HullCurveNode(TNode* N) {
  return N && N->InheritsFrom(TWiroCurve::ClassInfo) ? static_cast<TWiroCurve*>(N) : nullptr;
}

// The class check comes before the static_cast, which would otherwise hand out a pointer of the
// wrong type for an ordinary curve in the same row.
template <class T> T* CurveAs(TWiroCurve* C) { return C && C->InheritsFrom(T::ClassInfo) ? static_cast<T*>(C) : nullptr; }

// The owner is invalidated even when Value is the curve already held; setters that want to spare
// that work compare first.
void SetCurveReference(TNodeReference& R, TWiroCurve* Value, TNode& Owner) {
  R.SetNode(Value);
  Owner.Invalidate(false);
}

bool TextHas(std::string_view Text, std::string_view Part) { return Text.find(Part) != std::string_view::npos; }

// The trimmed text before the first "," (the whole line without one): a legacy line's curve name.
std::string LegacyCurveName(const std::string& Line) {
  const size_t Comma = Line.find(',');
  return Trim(Comma == std::string::npos ? Line : Line.substr(0, Comma));
}

// Used for the two leading lines of the earlier file layout, which hold the volume factors as
// fractions, not percentages.
double LegacyValue(const std::string& Line) { return TextToFloat(Trim(BlockFieldText(Line))); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Control curves

TWHFlatTangentControlCurve::TWHFlatTangentControlCurve()
    : FShapeReference(std::make_unique<TNodeReference>(this)),
      FFlatReference(std::make_unique<TNodeReference>(this)),
      FPanelEndReference(std::make_unique<TNodeReference>(this)) {}

TWHFlatTangentControlCurve::~TWHFlatTangentControlCurve() = default;

TWiroCurve* TWHFlatTangentControlCurve::ShapeCurve() const { return HullCurveNode(FShapeReference->Node()); }
TWiroCurve* TWHFlatTangentControlCurve::FlatCurve() const { return HullCurveNode(FFlatReference->Node()); }
TWiroCurve* TWHFlatTangentControlCurve::PanelEndCurve() const { return HullCurveNode(FPanelEndReference->Node()); }
void TWHFlatTangentControlCurve::SetShapeCurve(TWiroCurve* Value) { SetCurveReference(*FShapeReference, Value, *this); }
void TWHFlatTangentControlCurve::SetFlatCurve(TWiroCurve* Value) { SetCurveReference(*FFlatReference, Value, *this); }
void TWHFlatTangentControlCurve::SetPanelEndCurve(TWiroCurve* Value) {
  SetCurveReference(*FPanelEndReference, Value, *this);
}

void TWHFlatTangentControlCurve::SetPercentage(double Value) {
  FPercentage = Value;
  Invalidate(false);
}

// Handling a message may destroy this curve, and the references go with it. The guard is therefore
// asked before each reference is touched, and the loop ends as soon as the curve is gone.
void TWHFlatTangentControlCurve::HandleMessage(TNodeMessage& AMessage) {
  const TLifeGuard Life = Guard();
  TWiroCurve::HandleMessage(AMessage);
  for (TNodeReference* R : {FShapeReference.get(), FFlatReference.get(), FPanelEndReference.get()}) {
    if (!Life.Alive()) return;
    R->HandleMessage(AMessage);
  }
}

void TWHFlatTangentControlCurve::UpdateNode() {
  TWiroCurve *Flat = FlatCurve(), *Shape = ShapeCurve(), *End = PanelEndCurve();
  // Flat and Shape need points because their last points are read below. When a curve is missing
  // or empty the control keeps its present points, name and operation, and just the base update
  // runs.
  if (Flat && Shape && End && Flat->Count() > 0 && Shape->Count() > 0) {
    SetName("FlatTangentControl for " + Flat->Name());
    const TRPoint &S = *Shape->Last(), &L = *Flat->Last();
    // The unit direction from the end of the flat curve to the end of the shape curve. With the
    // flat ending at (60, 10, 12) and the shape at (55, 10, 12) it is (-1, 0, 0), the straight
    // line the flat side already follows between them.
    const TMVector D = NormaliseVector(VectorSubtract({S.X, S.Y, S.Z}, {L.X, L.Y, L.Z}));
    MakeFlatTangentControl(D, *Flat, *End, *this, FPercentage);
    SetSurfaceOperation(soTangent);
  }
  // The base update comes last so that it works on the control points just written, not on those
  // of the previous state.
  TWiroCurve::UpdateNode();
}

TWHVolumeControlCurve::TWHVolumeControlCurve()
    : FEndCurveReference(std::make_unique<TNodeReference>(this)),
      FFlatCurveReference(std::make_unique<TNodeReference>(this)) {}

TWHVolumeControlCurve::~TWHVolumeControlCurve() = default;

TWiroCurve* TWHVolumeControlCurve::EndCurve() const { return HullCurveNode(FEndCurveReference->Node()); }
TWiroCurve* TWHVolumeControlCurve::FlatCurve() const { return HullCurveNode(FFlatCurveReference->Node()); }

// Setting the curve already held does nothing, so repeating a set does not force the control to be
// rebuilt.
void TWHVolumeControlCurve::SetEndCurve(TWiroCurve* Value) {
  if (Value != EndCurve()) SetCurveReference(*FEndCurveReference, Value, *this);
}

void TWHVolumeControlCurve::SetFlatCurve(TWiroCurve* Value) {
  if (Value != FlatCurve()) SetCurveReference(*FFlatCurveReference, Value, *this);
}

// A fraction, where the parameters VolumeF% and VolumeA% hold percentages: their callers divide by
// 100, so 50 % arrives here as 0.5. An unchanged value leaves the curve valid.
void TWHVolumeControlCurve::SetControl(double Value) {
  if (Value == FControl) return;
  FControl = Value;
  Invalidate(false);
}

void TWHVolumeControlCurve::HandleMessage(TNodeMessage& AMessage) {
  const TLifeGuard Life = Guard();
  TWiroCurve::HandleMessage(AMessage);
  for (TNodeReference* R : {FEndCurveReference.get(), FFlatCurveReference.get()}) {
    if (!Life.Alive()) return;
    R->HandleMessage(AMessage);
  }
}

// Without both curves the control keeps its last points. Unlike the flat-tangent control, nothing
// is read from the two curves here; MakeVolumeControl gets them whole, together with the blend
// value.
void TWHVolumeControlCurve::UpdateNode() {
  TWiroCurve *Flat = FlatCurve(), *End = EndCurve();
  if (Flat && End) {
    SetName("VolumeControl");
    SetSurfaceOperation(soControl);
    MakeVolumeControl(*Flat, *End, *this, FControl);
  }
  TWiroCurve::UpdateNode();
}

// ---------------------------------------------------------------------------------------------
// Form parameters

TFTParameter::TFTParameter(const std::string& AName) : FName(AName), FCaption(AName) {}

// The value is stored before the hull is told, and nothing of this object is used afterwards. That
// order matters: an edit of DISP or LCB ends in UpdateParameters, which clears the list and
// destroys this parameter while the call is still on the stack.
void TFTParameter::SetValue(double AValue) {
  if (AValue == FValue) return;
  const double Old = FValue;
  FValue = AValue;
  if (FParameters) FParameters->ParameterChanged(FName, Old, AValue);
}

// Copies the descriptive fields and the value without telling a hull, and leaves FParameters
// alone, so the parameter stays with the list it belongs to.
void TFTParameter::Assign(const TFTParameter& AParameter) {
  FName = AParameter.FName;
  FValue = AParameter.FValue;
  FCaption = AParameter.FCaption;
  FUnits = AParameter.FUnits;
  FCategory = AParameter.FCategory;
  FDecimalPlaces = AParameter.FDecimalPlaces;
}

TFTParameters::TFTParameters(TWiroHull* AOwner) : FWiroHull(AOwner) {}

TFTParameters::~TFTParameters() { Clear(); }

// The range check behind the index-based calls: they go through here and raise EListError instead
// of reading past the list.
TFTParameter* TFTParameters::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[Index].get();
}

IParameter* TFTParameters::GetParameter(int32_t Index) const { return Item(Index); }

// A plain lookup that gives null for an unknown name, unlike GetNameParameter, which would add it.
IParameter* TFTParameters::GetParameterByName(std::string_view AName) const {
  const int I = IndexOf(AName);
  return I >= 0 ? FList[I].get() : nullptr;
}

double TFTParameters::GetValue(int Index) const { return Item(Index)->FValue; }

void TFTParameters::SetValue(int Index, double Val) { Item(Index)->SetValue(Val); }

// Matches the name or the caption, ignoring case, so "lbp" and "Length BP" find the same
// parameter. The first match in list order wins, and -1 means none.
int TFTParameters::IndexOf(std::string_view AName) const {
  const std::string Key = UpperCase(AName);
  for (int I = 0; I < Count(); ++I)
    if (UpperCase(FList[I]->FName) == Key || UpperCase(FList[I]->FCaption) == Key) return I;
  return -1;
}

// Takes the name from an assignment: the text before "=", less a prefix up to its first dot, so
// "Hull.LBP = 120" looks for LBP. The dot is sought in the part before "=" so that the decimal
// point of "LBP=12.5" is not taken for a prefix. Captions do not count here.
int TFTParameters::IndexOfMacroLine(std::string_view ALine) const {
  const size_t Equals = ALine.find('=');
  if (Equals == std::string_view::npos) return -1;
  std::string_view Name = ALine.substr(0, Equals);
  const size_t Dot = Name.find('.');
  if (Dot != std::string_view::npos) Name = Name.substr(Dot + 1);
  const std::string Key = UpperCase(Trim(std::string(Name)));
  for (int I = 0; I < Count(); ++I)
    if (UpperCase(FList[I]->FName) == Key) return I;
  return -1;
}

int TFTParameters::IndexOf(const TFTParameter* AParameter) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[I].get() == AParameter) return I;
  return -1;
}

// Creates the parameter when the name is unknown. GetValueByName and SetValueByName rely on this,
// so even reading by name can lengthen the list; use Contains or GetParameterByName to ask without
// that effect.
TFTParameter* TFTParameters::GetNameParameter(std::string_view AName) {
  const int I = IndexOf(AName);
  return I >= 0 ? FList[I].get() : Add(std::string(AName));
}

double TFTParameters::GetValueByName(std::string_view AName) { return GetNameParameter(AName)->FValue; }

void TFTParameters::SetValueByName(std::string_view AName, double Val) { GetNameParameter(AName)->SetValue(Val); }

TFTParameter* TFTParameters::Add(const std::string& AName) { return Add(std::make_unique<TFTParameter>(AName)); }

// Takes ownership and sets the back pointer through which SetValue reports changes. AParameter
// must not be null. The returned pointer survives further additions, since the list holds pointers
// and not the objects, but ends with Delete, Clear or Assign.
TFTParameter* TFTParameters::Add(std::unique_ptr<TFTParameter> AParameter) {
  AParameter->FParameters = this;
  FList.push_back(std::move(AParameter));
  return FList.back().get();
}

TFTParameter* TFTParameters::Add(const std::string& AName, const std::string& ACaption, const std::string& AUnit,
                                 const std::string& ACategory, int ADecimalPlaces) {
  TFTParameter* P = Add(AName);
  P->FCaption = ACaption;
  P->FUnits = AUnit;
  P->FCategory = ACategory;
  P->FDecimalPlaces = ADecimalPlaces;
  return P;
}

void TFTParameters::Delete(std::string_view AName) {
  const int I = IndexOf(AName);
  if (I >= 0) Delete(I);
}

void TFTParameters::Delete(int Index) {
  // Called for its range check alone: a bad index raises EListError before erase could be given an
  // invalid iterator.
  Item(Index);
  FList.erase(FList.begin() + Index);
}

void TFTParameters::Clear() { FList.clear(); }

void TFTParameters::Assign(const TFTParameters& AParameters) {
  Clear();
  for (const auto& P : AParameters.FList) {
    // Each parameter is copied into a new object, and Add ties that copy to this list, so later
    // edits of it reach this list's hull and not the source's.
    auto Copy = std::make_unique<TFTParameter>(P->FName);
    Copy->Assign(*P);
    Add(std::move(Copy));
  }
}

// A list without a hull stores values and has nobody to tell.
void TFTParameters::ParameterChanged(const std::string& Name, double OldValue, double NewValue) {
  if (FWiroHull) FWiroHull->ParameterChanged(Name, OldValue, NewValue);
}

// Writes lines such as "LBP=120.5;Length BP". Units, category and decimal places are not written;
// UpdateParameters supplies them when it next fills the list.
void TFTParameters::WriteToFile(std::ostream& F) const {
  F << "NumParameters=" << Count() << '\n';
  for (const auto& P : FList) {
    char Buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point on every system. Fifteen
    // significant digits write 0.1 as 0.1, without the tail of digits its binary form would show
    // at full length.
    const auto R = std::to_chars(Buffer, Buffer + sizeof Buffer, P->FValue, std::chars_format::general, 15);
    F << P->FName << '=' << std::string_view(Buffer, R.ptr - Buffer) << ';' << P->FCaption << '\n';
  }
}

void TFTParameters::ReadFromFile(std::istream& F) {
  const std::string Head = ReadBlockLine(F);
  // A block without the count line is taken as having no parameters. The line has been consumed by
  // then, so the caller reads on from the one after it.
  if (!TextHas(Head, "NumParameters=")) return;
  const std::string CountText = BlockFieldValue(Head);
  int N = 0;
  if (!TryBlockInteger(CountText, N) || N < 0)
    throw EReadError("TFTParameters.ReadFromFile - Error in field NumParameters: '" + CountText + "'");
  for (int I = 0; I < N; ++I) {
    std::string Line;
    if (!ReadBlockLine(F, Line))
      throw EReadError("TFTParameters.ReadFromFile - Missing parameter " + std::to_string(I + 1) + " of " +
                       std::to_string(N));
    const size_t Eq = Line.find('='), Semi = Line.find(';');
    const std::string Name = Eq == std::string::npos ? std::string() : Trim(Line.substr(0, Eq));
    const std::string Caption = Semi == std::string::npos ? std::string() : Line.substr(Semi + 1);
    const size_t From = Eq == std::string::npos ? 0 : Eq + 1;
    // In "LBP=120.5;Length BP" the "=" is at 3 and the ";" at 9, so the value is the five
    // characters from 4 up to 9. Without a ";" after the value, it runs to the end of the line.
    const size_t To = Semi == std::string::npos || Semi < From ? Line.size() : Semi;
    const double Value = TextToFloat(Trim(Line.substr(From, To - From)));
    TFTParameter* P = Add(Name);
    // The value is stored directly instead of through SetValue, because a value being loaded is
    // not an edit that should reshape the hull.
    P->StoreValue(Value);
    P->FCaption = Caption;
  }
}

// ---------------------------------------------------------------------------------------------
// Hull

TWiroHull::TWiroHull()
    : FParameters(std::make_unique<TFTParameters>(this)), FBulb(std::make_unique<TWiroBulb>(&Surface())) {}

// The bulb was given the address of the hull's surface and the parameters point back at the hull.
// Both are released here, bulb first, whatever order the class declares them in.
TWiroHull::~TWiroHull() {
  FBulb.reset();
  FParameters.reset();
}

void TWiroHull::SetMorphBulb(bool Value) {
  if (Value == FMorphBulb) return;
  FMorphBulb = Value;
  Invalidate(false);
}

// The layout the form parameters count on: panel 0 is the entrance, 1 the parallel middle body, 2
// the run. The lookups below give null for a different number of panels, which switches the
// matching parameters off.
bool TWiroHull::ThreePanels() const { return Panels().Count() == 3; }

TWiroCurve* TWiroHull::ParallelMiddleBodyCurve() const {
  if (!ThreePanels()) return nullptr;
  TWiroPanel& P = *Panels().GetPanel(1);
  // Exactly three rows are asked for, so that the row between the two ends is unambiguous.
  return P.Count() == 3 ? P.GetCurve(1) : nullptr;
}

TWHFlatTangentControlCurve* TWiroHull::EntranceTangentControl() const {
  if (!ThreePanels()) return nullptr;
  TWiroPanel& P = *Panels().GetPanel(0);
  // Generation puts the tangent control just inside the flat row. In the entrance the flat row is
  // the last, so the control is next to last; in the run the flat row is the first, and the
  // control is the second.
  return P.Count() >= 2 ? CurveAs<TWHFlatTangentControlCurve>(P.GetCurve(P.Count() - 2)) : nullptr;
}

TWHFlatTangentControlCurve* TWiroHull::RunTangentControl() const {
  if (!ThreePanels()) return nullptr;
  TWiroPanel& P = *Panels().GetPanel(2);
  return P.Count() >= 2 ? CurveAs<TWHFlatTangentControlCurve>(P.GetCurve(1)) : nullptr;
}

namespace {
TWHVolumeControlCurve* FirstVolumeControl(const TWiroPanel& P) {
  for (int I = 0; I < P.Count(); ++I)
    if (auto* C = CurveAs<TWHVolumeControlCurve>(P.GetCurve(I))) return C;
  return nullptr;
}
} // namespace

TWHVolumeControlCurve* TWiroHull::EntranceVolumeControl() const {
  return ThreePanels() ? FirstVolumeControl(*Panels().GetPanel(0)) : nullptr;
}

TWHVolumeControlCurve* TWiroHull::RunVolumeControl() const {
  return ThreePanels() ? FirstVolumeControl(*Panels().GetPanel(2)) : nullptr;
}

// Looks at the rows directly before and after a tangent curve for one related to it by descent,
// the one before being preferred. ParameterChanged takes the break index from that neighbour when
// breadth or depth changes, so that the tangent row is split at the same point as the curve it
// belongs to.
TWiroCurve* TWiroHull::TangentNeighbour(const TWiroCurve* ACurve) const {
  if (!ACurve || ACurve->SurfaceOperation() != soTangent) return nullptr;
  const TWiroCurves& Rows = Panels().Curves();
  const int I = Rows.IndexOf(ACurve);
  if (I < 0) return nullptr;
  if (I > 0) {
    TWiroCurve* Before = Rows.GetCurve(I - 1);
    if (Before && Before->IsDirectDescendant(ACurve)) return Before;
  }
  if (I + 1 < Rows.Count()) {
    TWiroCurve* After = Rows.GetCurve(I + 1);
    if (After && After->IsDirectDescendant(ACurve)) return After;
  }
  return nullptr;
}

bool TWiroHull::IsDefinitionCurve(const TWiroCurve* C) const { return Curves().Contains(C); }

// Curve operations from the earlier file layout have to be in place before the base class
// generates the surface, and the parameters can be measured just after it, hence the order. The
// argument true has the hydrostatics calculated afresh.
void TWiroHull::GenerateSurface() {
  if (FLegacyDefinitions) ApplyLegacyCurveDefinitions();
  TWiroSurface::GenerateSurface();
  UpdateParameters(true);
}

// The order counts. Tangent controls go in before the base class generates its curves; the volume
// controls follow, because their placing measures distances between rows; the stored percentages
// come last, since the new controls start from fixed defaults.
void TWiroHull::GenerateCurves() {
  GlobalConsole().Writeln("Generating Curves");
  CreateFlatTangentControlCurves();
  TWiroSurface::GenerateCurves();
  CreateVolumeControlCurves();
  ApplyControlParameters();
}

void TWiroHull::CreateFlatTangentControlCurves() {
  TWiroCurves& Rows = Panels().Curves();
  // An end row that is an offset copy of a single curve lying outside the panel.
  auto OffsetAncestor = [&](TWiroCurve* Row) -> TWiroCurve* {
    if (!Row || Row->Ancestors().Count() != 1) return nullptr;
    if (OffsetConstraintKind().StatusQuery(*Row) != csqAlready) return nullptr;
    return HullCurveNode(Row->Ancestors().GetNode(0));
  };
  const int Count = Panels().Count();
  for (int I = 0; I < Count; ++I) {
    TWiroPanel& P = *Panels().GetPanel(I);
    TWiroCurve *First = P.First(), *Last = P.Last();
    // A shape curve before the first row or beyond the last lies on the far side of the flat row,
    // so the panel leaves the flat there and needs a tangent control. The opposite end of the
    // panel is passed on as the third curve.
    if (TWiroCurve* A = OffsetAncestor(First); A && Rows.IndexOf(A) < P.FirstIndex())
      AddFlatTangentControlCurve(First, A, Last);
    if (TWiroCurve* A = OffsetAncestor(Last); A && Rows.IndexOf(A) > P.LastIndex())
      AddFlatTangentControlCurve(Last, A, First);
  }
}

void TWiroHull::AddFlatTangentControlCurve(TWiroCurve* Flat, TWiroCurve* Shape, TWiroCurve* PanelEnd) {
  TWiroCurves& Rows = Panels().Curves();
  auto Owned = std::make_unique<TWHFlatTangentControlCurve>();
  TWHFlatTangentControlCurve* C = Owned.get();
  C->SetManager(Manager());
  C->SetShapeCurve(Shape);
  C->SetFlatCurve(Flat);
  C->SetPanelEndCurve(PanelEnd);
  C->SetPercentage(20);
  // GeneratedCurves owns the control while the rows hold a plain pointer to it, so a row must not
  // outlive that container's content.
  const_cast<TWiroCurvesContainer&>(GeneratedCurves()).Add(std::move(Owned));
  C->Update();
  const int FlatIndex = Rows.IndexOf(Flat);
  // Places the control on the side of the flat row away from the shape curve, which is inside the
  // panel. With Flat at 5 and Shape at 3 it goes in at 6, after Flat; with Shape at 8 it goes in
  // at 5 and pushes Flat to 6.
  Rows.Insert(FlatIndex >= Rows.IndexOf(Shape) ? FlatIndex + 1 : FlatIndex, C);
}

void TWiroHull::CreateVolumeControlCurves() {
  for (int K = 0; K < Panels().Count(); ++K) {
    TWiroPanel& P = *Panels().GetPanel(K);
    const int N = P.Count();
    // Two rows leave no inner row to measure from, so such a panel gets no volume control.
    if (N < 3) continue;
    bool FreeCurve = false;
    for (int I = 1; I <= N - 2; ++I) {
      TWiroCurve* C = P.GetCurve(I);
      // An inner control row without ancestors was drawn by the user and already shapes the
      // volume, so nothing is generated beside it.
      if (C && C->SurfaceOperation() == soControl && C->Ancestors().Count() == 0) FreeCurve = true;
    }
    if (FreeCurve) continue;
    TWiroCurve *First = P.First(), *Last = P.Last();
    // The comparison pairs points by index, so the rows of a panel must have equal point counts;
    // AverageDistanceBetweenPoints raises otherwise. A tie counts as nearer the last row.
    auto NearerLast = [&](TWiroCurve* R) {
      return AverageDistanceBetweenPoints(*R, *Last) <= AverageDistanceBetweenPoints(*First, *R);
    };
    // Read anew for each panel, after the insertions made for the panels before it.
    const int F = P.FirstIndex();
    // With a single inner row the control goes into the wider of the two gaps: before the inner
    // row when that lies nearer the last row, after it otherwise.
    if (N == 3) {
      TWiroCurve* M = P.GetCurve(1);
      if (NearerLast(M))
        AddVolumeControlCurve(M, First, F + 1);
      else
        AddVolumeControlCurve(M, Last, F + 2);
      continue;
    }
    for (int I = 1; I <= N - 2; ++I) {
      TWiroCurve *R = P.GetCurve(I), *Next = P.GetCurve(I + 1);
      // Finds the gap where the rows change from being nearer the first to being nearer the last,
      // and puts the control there. If rows 1 and 2 of a panel starting at 4 are such a pair, the
      // control goes in at 4 + 1 + 1 = 6, between rows 5 and 6.
      if (!NearerLast(R) && NearerLast(Next)) {
        AddVolumeControlCurve(R, Next, F + I + 1);
        break;
      }
    }
  }
}

void TWiroHull::AddVolumeControlCurve(TWiroCurve* A, TWiroCurve* B, int Index) {
  TWiroCurves& Rows = Panels().Curves();
  const TWiroCurve* Middle = ParallelMiddleBodyCurve();
  const int K = Middle ? Rows.IndexOf(Middle) : -1;
  auto Owned = std::make_unique<TWHVolumeControlCurve>();
  TWHVolumeControlCurve* C = Owned.get();
  C->SetManager(Manager());
  // The row of the middle body curve decides which of the two neighbours is the flat one: from K
  // on it is A, before K it is B. Without a middle body curve K is -1, so A is taken as flat
  // wherever the control goes.
  if (Index >= K) {
    C->SetEndCurve(B);
    C->SetFlatCurve(A);
  } else {
    C->SetEndCurve(A);
    C->SetFlatCurve(B);
  }
  C->SetControl(0.5);
  C->SetSurfaceOperation(soControl);
  const_cast<TWiroCurvesContainer&>(GeneratedCurves()).Add(std::move(Owned));
  C->Update();
  Rows.Insert(Index, C);
}

// Carries the user's settings over a regeneration, which makes the controls afresh at 20 % and
// 0.5. A control that does not exist or a name not in the list is passed over, and each control
// changed is updated at once so that its points are current.
void TWiroHull::ApplyControlParameters() {
  auto Apply = [&](const char* Name, TWiroCurve* C, const std::function<void(double)>& Set) {
    if (!C || !FParameters->Contains(Name)) return;
    Set(FParameters->GetValueByName(Name));
    C->Update();
  };
  TWHFlatTangentControlCurve *TF = EntranceTangentControl(), *TA = RunTangentControl();
  TWHVolumeControlCurve *VF = EntranceVolumeControl(), *VA = RunVolumeControl();
  Apply("TangentF%", TF, [&](double V) { TF->SetPercentage(V); });
  Apply("TangentA%", TA, [&](double V) { TA->SetPercentage(V); });
  Apply("VolumeF%", VF, [&](double V) { VF->SetControl(V / 100); });
  Apply("VolumeA%", VA, [&](double V) { VA->SetControl(V / 100); });
}

void TWiroHull::PostProcessSurface() {
  if (!FMorphBulb) return;
  // The bulb's height is the draught, so there has to be one before the bulb is updated.
  if (!FParameters->Contains("Draught")) AddDefaultDraught();
  FBulb->SetHeight(FParameters->GetValueByName("Draught"));
  FBulb->HullSurfaceUpdate();
  // A net too coarse at the stem for the bulb's rows cannot take it: the hull stays without the
  // bulb and says so, rather than failing every drawing of the document.
  std::unique_ptr<TBSplineSurface> Merged;
  try {
    Merged = MergeLocalSurface(Surface(), FBulb->Surface());
  } catch (const std::exception& E) {
    GlobalConsole().Writeln("Error: The bulb cannot be merged into %s: %s", Name(), E.what());
    return;
  }
  // Merged is a separate surface, so the hull's own is replaced just when the merge has succeeded.
  // The net has changed by then, and the knots are calculated again to fit it.
  Surface().Assign(*Merged);
  Surface().CalcKnots();
}

namespace {

// The largest immersed section of a half hull's surface below Z = ADraught, both sides: the surface
// sampled on a grid eight times as fine as its net and cut at stations along its immersed length,
// each cut's half-breadth integrated over its height. The mesh's frontal area is no section area
// here: the half hull's faces turn their normals either way, and with the mirrored half both
// ends' projections count, about twice the largest section.
double LargestSectionArea(TBSplineSurface& S, double ADraught, double AMinX, double AMaxX) {
  // Written as a negated comparison so that NaN limits are turned away along with an empty length;
  // past this line the station spacing H is positive.
  if (!(AMaxX > AMinX)) return 0;
  const int NU = 8 * S.NumU(), NV = 8 * S.NumV();
  // Row by row, NV + 1 points each, so point (A, B) stands at A * (NV + 1) + B. A net of 10 by 6
  // gives 80 by 48 steps and 81 * 49 points.
  std::vector<TMVector> G(static_cast<size_t>((NU + 1) * (NV + 1)));
  for (int A = 0; A <= NU; ++A)
    for (int B = 0; B <= NV; ++B)
      G[static_cast<size_t>(A * (NV + 1) + B)] = S.Fuv(S.MinU() + S.dU() * A / NU, S.MinV() + S.dV() * B / NV);
  constexpr int Stations = 100;
  std::vector<double> Area(Stations + 1, 0.0);
  const double H = (AMaxX - AMinX) / Stations;
  const auto Triangle = [&](const TMVector& P, const TMVector& Q, const TMVector& R) {
    const TMVector* V[3] = {&P, &Q, &R};
    const double Lo = std::min({P.X, Q.X, R.X}), Hi = std::max({P.X, Q.X, R.X});
    // The stations the triangle spans, counted in doubles: a triangle far beyond the immersed
    // length (or not finite) spans none, and its station numbers would not fit an int.
    const double First = std::ceil((Lo - AMinX) / H), Last = std::floor((Hi - AMinX) / H);
    // Negated comparisons again: a NaN bound makes them true and the triangle is skipped before
    // the casts to int.
    if (!(First <= Stations) || !(Last >= 0)) return;
    const int K0 = static_cast<int>(std::max(0.0, First));
    const int K1 = static_cast<int>(std::min<double>(Stations, Last));
    for (int K = K0; K <= K1; ++K) {
      const double X = AMinX + K * H;
      double Y[2] = {0, 0}, Z[2] = {0, 0};
      int N = 0;
      for (int E = 0; E < 3 && N < 2; ++E) {
        const TMVector &A = *V[E], &B = *V[(E + 1) % 3];
        // An edge with both ends on one side of the station does not cross it. An edge of constant
        // X lies along the station plane and would divide by zero in the next line.
        if ((A.X - X) * (B.X - X) > 0 || A.X == B.X) continue;
        const double F = (X - A.X) / (B.X - A.X);
        // The absolute value lets the surface lie on either side of the centre plane and still
        // give a positive half-breadth.
        Y[N] = std::fabs(A.Y + F * (B.Y - A.Y));
        Z[N] = A.Z + F * (B.Z - A.Z);
        ++N;
      }
      if (N < 2) continue;
      // Ordering the cut by height makes the strip's height positive whichever way the triangle
      // turns, and leaves the end at index 1 as the one to trim at the waterline.
      if (Z[0] > Z[1]) {
        std::swap(Y[0], Y[1]);
        std::swap(Z[0], Z[1]);
      }
      if (Z[0] >= ADraught) continue;
      if (Z[1] > ADraught) {
        // The cut is trimmed at the waterline by interpolation. From half-breadth 4 at Z = 3 to 6
        // at Z = 7 with a draught of 5, the upper end becomes 4 + 2 * 2 / 4 = 5 at Z = 5, and the
        // strip adds (4 + 5) * 2 = 18.
        Y[1] = Y[0] + (Y[1] - Y[0]) * (ADraught - Z[0]) / (Z[1] - Z[0]);
        Z[1] = ADraught;
      }
      Area[static_cast<size_t>(K)] += (Y[0] + Y[1]) * (Z[1] - Z[0]);
    }
  };
  for (int A = 0; A < NU; ++A)
    for (int B = 0; B < NV; ++B) {
      const TMVector &P00 = G[static_cast<size_t>(A * (NV + 1) + B)], &P10 = G[static_cast<size_t>((A + 1) * (NV + 1) + B)];
      const TMVector &P01 = G[static_cast<size_t>(A * (NV + 1) + B + 1)],
                     &P11 = G[static_cast<size_t>((A + 1) * (NV + 1) + B + 1)];
      Triangle(P00, P10, P11);
      Triangle(P00, P11, P01);
    }
  // Each half-breadth pair summed is twice the mean: the sum is already both sides.
  return *std::max_element(Area.begin(), Area.end());
}

} // namespace

void TWiroHull::UpdateHydrostatics() {
  TBSplineSurface& S = Surface();
  // A net with fewer than two rows or columns, or with points missing, has nothing to mesh. The
  // results are then cleared so that those of an earlier hull do not linger, and the listener is
  // still told.
  if (S.NumU() < 2 || S.NumV() < 2 || S.Count() < S.NumU() * S.NumV()) {
    FHydrostatics.Clear();
  } else {
    if (!FParameters->Contains("Draught")) AddDefaultDraught();
    const TMPlane Waterplane{{0, 0, 1}, FParameters->GetValueByName("Draught")};
    S.CalcKnots();
    std::unique_ptr<TPolygonList> Mesh = S.Polygons(2 * S.NumU(), 2 * S.NumV());
    // The stern row closed to the centre plane, where it stands off it.
    std::unique_ptr<TBSplineSurface> Transom = CentrelineSurfaceFromEdge(S, seUMax);
    // The closing surface joins the mesh when it has a breadth worth counting; a stern already on
    // the centre plane would add faces of no area.
    if (Transom && Transom->Size().MaxY > 1e-4) {
      Transom->CalcKnots();
      std::unique_ptr<TPolygonList> Closing = Transom->Polygons(2 * Transom->NumU(), 2 * Transom->NumV());
      Mesh->TransferList(*Closing);
    }
    FHydrostatics = Mesh->EvaluateHydrostatics(Waterplane);
    // The coefficients of the largest section are those of the surface's own sections.
    THydrostaticsSummary& H = FHydrostatics;
    H.MaxSecArea = LargestSectionArea(S, Waterplane.Offset, H.MinX, H.MaxX);
    constexpr double Eps = 1e-9;
    // Each divisor is checked, and without a usable one the coefficients stay as
    // EvaluateHydrostatics gave them. For a volume of 3000 on a length of 100 and a section of 50,
    // Cp is 3000 / 5000 = 0.6.
    if (std::fabs(H.Lwl) > Eps && std::fabs(H.Bwl) > Eps && std::fabs(H.ImmersedDraught) > Eps && H.MaxSecArea > Eps) {
      H.Cp = H.Volume / (H.Lwl * H.MaxSecArea);
      if (std::fabs(H.Draught) > Eps) H.Cm = H.MaxSecArea / (H.Bwl * H.Draught);
      H.CmImmersed = H.MaxSecArea / (H.Bwl * H.ImmersedDraught);
    }
  }
  DoIteration();
}

// The listener gets the aft control before the forward one, then displacement and LCB. A control
// that does not exist is reported as 0.
void TWiroHull::DoIteration() {
  if (!FOnIteration) return;
  TWHVolumeControlCurve *VA = RunVolumeControl(), *VF = EntranceVolumeControl();
  FOnIteration(VA ? VA->Control() : 0, VF ? VF->Control() : 0, FHydrostatics.Displacement, FHydrostatics.X);
}

// Takes 40 % of the hull's height, so 4 for a height of 10, or 0 for an empty surface. It adds
// without looking for an existing entry, so callers first make sure that the list has no draught.
void TWiroHull::AddDefaultDraught() {
  const TMaxMin Box = Surface().Size();
  const double Height = Surface().Count() > 0 ? Box.MaxZ - Box.MinZ : 0;
  FParameters->Add("Draught", "Draught", "m", "Main Dimensions", 3)->StoreValue(0.4 * Height);
}

// Rebuilds the list from the measured hull. Fresh asks for new hydrostatics; OptimiseHydrostatics
// passes false because the model's last evaluation has just left them current.
void TWiroHull::UpdateParameters(bool Fresh) {
  if (FUpdatingParameters) return;
  FUpdatingParameters = true;
  // Clears the flag on each way out, the early returns and exceptions included; a flag left set
  // would make the hull ignore further edits.
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } Clear{FUpdatingParameters};

  // The draught is an input and cannot be measured back from the hull, so it is kept over the
  // Clear below and put back before UpdateHydrostatics needs it.
  const int DraughtIndex = FParameters->IndexOf("Draught");
  const std::optional<double> Draught =
      DraughtIndex >= 0 ? std::optional<double>(FParameters->GetValue(DraughtIndex)) : std::nullopt;
  FParameters->Clear();
  TWiroCurves& Rows = Panels().Curves();
  // Nothing to show before the hull has had rows.
  if (Rows.Count() == 0) return;
  struct TEntry {
    const char *Name, *Caption, *Category, *Units;
  };
  const std::string Mass = DesignMassUnitsToString(DesignMassUnits());
  const char* const Dims = "Main Dimensions";
  const char* const Hydro = "Hydrostatics";
  const char* const PMBGroup = "Parallel Middle Body (PMB)";
  const TEntry Entries[] = {{"LOA", "Length OA", Dims, "m"},
                            {"DWL", "Design Waterline Length", Dims, "m"},
                            {"LBP", "Length BP", Dims, "m"},
                            {"BWL", "Breadth Waterline", Dims, "m"},
                            {"D", "Depth", Dims, "m"},
                            {"DISP", "Displacement", Hydro, Mass.c_str()},
                            {"CB", "Cb", Hydro, ""},
                            {"CP", "Cp", Hydro, ""},
                            {"LCB", "LCB", Hydro, "m"},
                            {"PDF", "Forward End of Side Deck", PMBGroup, "m"},
                            {"PDA", "Aft End of Side Deck", PMBGroup, "m"},
                            {"PD", "Length of Side Deck", PMBGroup, "m"},
                            {"PMBF", "Forward End of PMB", PMBGroup, "m"},
                            {"PMBA", "Aft End of PMB", PMBGroup, "m"},
                            {"PMB", "Length of PMB", PMBGroup, "m"},
                            {"TangentF%", "Entrance Tangent Length", "Tangent Lengths", "%"},
                            {"TangentA%", "Run Tangent Length", "Tangent Lengths", "%"},
                            {"VolumeF%", "Entrance Volume Factor", "Volume Factors", "%"},
                            {"VolumeA%", "Run Volume Factor", "Volume Factors", "%"}};
  for (const TEntry& E : Entries) FParameters->Add(E.Name, E.Caption, E.Units, E.Category, 3);
  const TMaxMin Box = Surface().Count() > 0 ? Surface().Size() : TMaxMin{};
  TWiroCurve* Stern = Rows.Last();
  if (Draught)
    FParameters->Add("Draught", "Draught", "m", Dims, 3)->StoreValue(*Draught);
  else
    AddDefaultDraught();
  if (Fresh) UpdateHydrostatics();
  // Values go in with StoreValue, as measurements and not as edits to act on.
  auto Set = [&](const char* Name, double Value) { FParameters->GetNameParameter(Name)->StoreValue(Value); };
  Set("LOA", Box.MaxX - Box.MinX);
  Set("DWL", FHydrostatics.Lwl);
  Set("LBP", FHydrostatics.MaxX);
  Set("BWL", FHydrostatics.Bwl);
  Set("D", Box.MaxZ - Box.MinZ);
  Set("DISP", FHydrostatics.Displacement);
  Set("CB", FHydrostatics.Cb);
  Set("CP", FHydrostatics.Cp);
  Set("LCB", FHydrostatics.X);
  // The parameters below describe the middle panel's end rows and the controls, which exist just
  // in the three-panel layout.
  if (!ThreePanels() || !Stern) return;
  TWiroPanel& Middle = *Panels().GetPanel(1);
  const TBSpline &A = Middle.First()->BSpline(), &B = Middle.Last()->BSpline(), &R = Stern->BSpline();
  if (A.Count() == 0 || B.Count() == 0 || R.Count() == 0) return;
  const TRPoint &ALast = *A.GetPoint(A.Count() - 1), &BLast = *B.GetPoint(B.Count() - 1),
                &RLast = *R.GetPoint(R.Count() - 1);
  Set("PDF", ALast.X);
  // When the aft row of the middle panel and the stern end at the same half-breadth, the side deck
  // has no aft end of its own. PDA is then removed, and its absence also tells ParameterChanged to
  // ignore an edit of PD.
  if (std::fabs(BLast.Y - RLast.Y) >= 1e-4) {
    Set("PDA", BLast.X);
    Set("PD", ALast.X - BLast.X);
  } else {
    // The side deck runs to the stern.
    Set("PD", ALast.X - RLast.X);
    FParameters->Delete("PDA");
  }
  // X grows forward, so the smallest X of the forward row and the largest of the aft row bound the
  // stretch lying wholly between them. A forward row from 60 to 65 and an aft row from 38 to 40
  // give a PMB of 60 - 40 = 20.
  const double PMBF = A.Size().MinX, PMBA = B.Size().MaxX;
  Set("PMBF", PMBF);
  Set("PMBA", PMBA);
  Set("PMB", PMBF - PMBA);
  // A percentage without a control behind it is removed from the list, so the user is not offered
  // a setting that moves nothing.
  auto Control = [&](const char* Name, TWiroCurve* C, double Value) {
    if (C)
      Set(Name, Value);
    else
      FParameters->Delete(Name);
  };
  TWHFlatTangentControlCurve *TF = EntranceTangentControl(), *TA = RunTangentControl();
  TWHVolumeControlCurve *VF = EntranceVolumeControl(), *VA = RunVolumeControl();
  Control("TangentF%", TF, TF ? TF->Percentage() : 0);
  Control("TangentA%", TA, TA ? TA->Percentage() : 0);
  Control("VolumeF%", VF, VF ? VF->Control() * 100 : 0);
  Control("VolumeA%", VA, VA ? VA->Control() * 100 : 0);
}

// First picks the forward or aft row of the middle panel. FromMinimum has to match the way
// UpdateParameters measured the reference: the minimum X for the forward row, the maximum for the
// aft one. It asks for three panels, since it takes panel 1 unchecked.
void TWiroHull::ShiftPanelRow(bool First, bool AboveOnly, bool FromMinimum, double Target, double Reference) {
  TWiroPanel& P = *Panels().GetPanel(1);
  TWiroCurve* C = First ? P.First() : P.Last();
  if (!C) return;
  if (AboveOnly)
    FromMinimum ? ShiftAboveMinimumX(*C, Target, Reference) : ShiftAboveMaximumX(*C, Target, Reference);
  else
    FromMinimum ? ShiftFromMinimumX(*C, Target, Reference) : ShiftFromMaximumX(*C, Target, Reference);
}

void TWiroHull::ParameterChanged(const std::string& Name, double OldValue, double NewValue) {
  // A hull waiting for an update has no current measurements to work a change from, and a list
  // being refilled is not being edited; in both cases the value is kept and the curves are left
  // alone.
  if (!Updated() || FUpdatingParameters) return;
  // Key is a copy for good reason: Name refers to the text inside the parameter that was edited,
  // and the optimisation below may destroy that parameter.
  const std::string Key = UpperCase(Name);
  const double Delta = NewValue - OldValue;
  const bool Three = ThreePanels();
  if (Key == "LBP") {
    ChangeLength(OldValue, NewValue);
  } else if (Key == "BWL" || Key == "D") {
    for (TWiroCurve* C : ResolvedCurves(false)) {
      // With -1 the curve finds its own break point. A tangent curve takes the index from its
      // neighbour instead, so both are split at the same control point.
      int Index = -1;
      if (C->SurfaceOperation() == soTangent)
        if (TWiroCurve* N = TangentNeighbour(C))
          Index = Key == "BWL" ? BreakIndexBeforePeak(N->BSpline()) : BreakIndexAfterPeak(N->BSpline());
      if (Key == "BWL")
        WidenCurve(*C, Index, NewValue, OldValue);
      else
        StretchCurveAbove(*C, Index, NewValue, OldValue);
    }
  } else if (Key == "PMBF" && Three) {
    ShiftPanelRow(true, false, true, NewValue, OldValue);
  } else if (Key == "PMBA" && Three) {
    ShiftPanelRow(false, false, false, NewValue, OldValue);
  } else if (Key == "PMB" && Three) {
    ChangePMBLength(Delta);
  } else if (Key == "PDF" && Three) {
    ShiftPanelRow(true, true, true, NewValue, OldValue);
  } else if (Key == "PDA" && Three) {
    ShiftPanelRow(false, true, false, NewValue, OldValue);
  } else if (Key == "PD" && Three && FParameters->Contains("PDA")) {
    ChangeSideDeckLength(NewValue);
  } else if (Key == "TANGENTF%" || Key == "TANGENTA%") {
    if (TWHFlatTangentControlCurve* C = Key == "TANGENTF%" ? EntranceTangentControl() : RunTangentControl()) {
      C->SetPercentage(NewValue);
      Invalidate(false);
    }
  } else if (Key == "VOLUMEF%" || Key == "VOLUMEA%") {
    if (TWHVolumeControlCurve* C = Key == "VOLUMEF%" ? EntranceVolumeControl() : RunVolumeControl()) {
      C->SetControl(NewValue / 100);
      Invalidate(false);
    }
  } else if (Key == "DISP") {
    // One target is new and the other is the hull's present value, so changing the displacement
    // tries to hold the LCB, and the other way round.
    OptimiseHydrostatics(NewValue, Parameter("LCB"));
  } else if (Key == "LCB") {
    OptimiseHydrostatics(Parameter("DISP"), NewValue);
  } else if (Key == "CP") {
    // A coefficient is turned into the displacement that would give it, and setting DISP brings
    // the call back here for the optimisation. With a waterline of 100, Cp 0.6 and a largest
    // section of 50 the volume asked for is 3000.
    FParameters->SetValueByName("DISP",
                                VolumeToDisplacement(Parameter("DWL") * NewValue * FHydrostatics.MaxSecArea));
  } else if (Key == "CB") {
    FParameters->SetValueByName(
        "DISP", VolumeToDisplacement(Parameter("DWL") * NewValue * Parameter("BWL") * Parameter("Draught")));
  }
}

std::string TWiroHull::ParameterWithoutEffect(const std::string& Name) const {
  // The same conditions as the edits in ParameterChanged: the value is stored either way.
  const std::string Key = UpperCase(Name);
  if (Key == "TANGENTF%") return EntranceTangentControl() ? "" : "the hull has no entrance tangent control";
  if (Key == "TANGENTA%") return RunTangentControl() ? "" : "the hull has no run tangent control";
  if (Key == "VOLUMEF%") return EntranceVolumeControl() ? "" : "the hull has no entrance volume control";
  if (Key == "VOLUMEA%") return RunVolumeControl() ? "" : "the hull has no run volume control";
  if (Key == "PMBF" || Key == "PMBA" || Key == "PMB" || Key == "PDF" || Key == "PDA" || Key == "PD") {
    if (!ThreePanels()) return "the hull has not the three panels of entrance, parallel middle body and run";
    if (Key == "PD" && !FParameters->Contains("PDA")) return "the side deck runs to the stern (there is no PDA)";
  }
  return {};
}

// The middle body takes up a change of length as far as it can, which keeps the ends' shape. For a
// length of 100 with a PMB of 20, going to 110 makes the PMB 30. Going to 70 would need -10, so
// the PMB is first taken out, leaving 80, and the hull is scaled by 70 / 80 = 0.875.
void TWiroHull::ChangeLength(double Old, double New) {
  const double Delta = New - Old;
  const bool Three = ThreePanels();
  const double PMB = Parameter("PMB");
  if (Three && PMB + Delta > 0) {
    ShiftParallelMiddleBody(Delta);
    return;
  }
  if (Three && PMB > 0) ShiftParallelMiddleBody(-PMB);
  if (Old - PMB != 0) ScaleLength(New / (Old - PMB));
}

// Moves the entrance by Delta and spreads the inner rows of the middle panel, while the run stays
// in place. Generated rows are left out, as they are rebuilt from the definition curves.
void TWiroHull::ShiftParallelMiddleBody(double Delta) {
  if (!ThreePanels()) return;
  TWiroPanel &Entrance = *Panels().GetPanel(0), &Middle = *Panels().GetPanel(1);
  // The rows first: shifting invalidates the hull, and the next generation rebuilds the rows.
  std::vector<TWiroCurve*> Forward, Inner;
  for (int I = 0; I < Entrance.Count(); ++I)
    if (TWiroCurve* C = Entrance.GetCurve(I); IsDefinitionCurve(C)) Forward.push_back(C);
  for (int I = 1; I < Middle.Count() - 1; ++I)
    if (TWiroCurve* C = Middle.GetCurve(I); IsDefinitionCurve(C)) Inner.push_back(C);
  const double PMB = Parameter("PMB"), PMBA = Parameter("PMBA");
  std::vector<double> InnerShift;
  // An inner row moves in proportion to its distance from the aft end: with PMBA 40, PMB 20 and
  // Delta 10, a row at 50 moves by 5. A PMB too short to divide by gives half of Delta. The shifts
  // are worked out before the first curve moves.
  for (TWiroCurve* C : Inner) InnerShift.push_back(PMB > 1e-4 ? Delta * (C->BSpline().X() - PMBA) / PMB : Delta / 2);
  for (TWiroCurve* C : Forward) ShiftCurveX(*C, Delta);
  for (size_t I = 0; I < Inner.size(); ++I) ShiftCurveX(*Inner[I], InnerShift[I]);
}

void TWiroHull::ScaleLength(double Factor) {
  for (TWiroCurve* C : ResolvedCurves(false)) ScaleCurveX(*C, Factor);
}

namespace {
// How the two ends share a length change: in proportion to their distances from M, or evenly.
void EndShares(double F, double A, double M, double& kF, double& kA) {
  // kF - kA is 1 in both cases, so the distance between the ends grows by exactly the change asked
  // for. With F = 60, A = 40 and M = 45 the shares are 0.75 and -0.25, and a change of 4 gives 63
  // and 39.
  if (std::fabs(F - A) > 1e-4) {
    kF = (F - M) / (F - A);
    kA = (A - M) / (F - A);
  } else {
    kF = 0.5;
    kA = -0.5;
  }
}
} // namespace

void TWiroHull::ChangePMBLength(double Delta) {
  const double F = Parameter("PMBF"), A = Parameter("PMBA");
  const TWiroCurve* Middle = ParallelMiddleBodyCurve();
  // The ends spread from the middle body curve, or from halfway between them when there is none,
  // so that this point keeps its place in the proportions.
  const double M = Middle ? Middle->BSpline().X() : (F + A) / 2;
  double kF = 0, kA = 0;
  EndShares(F, A, M, kF, kA);
  ShiftPanelRow(true, false, true, F + kF * Delta, F);
  ShiftPanelRow(false, false, false, A + kA * Delta, A);
}

void TWiroHull::ChangeSideDeckLength(double New) {
  const double F = Parameter("PDF"), A = Parameter("PDA");
  // The change is taken from the measured ends, not from the old PD value. M is the middle of the
  // whole hull here, so the side deck spreads from amidships.
  const double Change = New - (F - A);
  const TMaxMin Box = Surface().Size();
  const double M = (Box.MaxX + Box.MinX) / 2;
  double kF = 0, kA = 0;
  EndShares(F, A, M, kF, kA);
  ShiftPanelRow(true, true, true, F + kF * Change, F);
  ShiftPanelRow(false, true, false, A + kA * Change, A);
}

// Brings the hull to the given controls and measures it. The controls are updated before the
// surface is built from them, and the bulb is merged before measuring so that its volume counts.
// The forward control comes first here, while the prediction methods put the aft one first.
void TWiroHull::EvaluateControls(double Fwd, double Aft) {
  TWHVolumeControlCurve *VF = EntranceVolumeControl(), *VA = RunVolumeControl();
  if (VF) VF->SetControl(Fwd);
  if (VA) VA->SetControl(Aft);
  if (VF) VF->Update();
  if (VA) VA->Update();
  BuildSurface();
  PostProcessSurface();
  UpdateHydrostatics();
  GlobalConsole().Writeln("  Hydrostatics Iteration; F=%0.3f; A=%0.3f; Displacement: %0.3f; LCB: %0.3f", Fwd, Aft,
                          FHydrostatics.Displacement, FHydrostatics.X);
}

bool TWiroHull::OptimiseHydrostatics(double TargetDisplacement, double TargetLCB) {
  if (!EntranceVolumeControl() || !RunVolumeControl()) {
    GlobalConsole().Writeln("Error: The hull has no entrance and run volume controls to reach the hydrostatic "
                            "targets with; it is left as it was");
    // The requested value is already stored, so the list is refilled to show again what the hull
    // really has.
    UpdateParameters(false);
    return false;
  }
  {
    // Creating the model already evaluates the hull four times to measure its range; Iterate
    // continues from there.
    TWiroHullHydrostaticsModel Model(*this);
    Model.Iterate(TargetDisplacement, TargetLCB);
  }
  UpdateParameters(false);
  return true;
}

void TWiroHull::ApplyLegacyCurveDefinitions() {
  for (const std::string& Line : *FLegacyDefinitions) {
    // A line naming a curve that cannot be found is passed over, and the rest still apply.
    TWiroCurve* C = HullCurveNode(FindNode(LegacyCurveName(Line)));
    if (!C) continue;
    if (TextHas(Line, "ctFlat"))
      C->SetSurfaceOperation(soPanelBreak);
    else if (TextHas(Line, "ctTangent"))
      C->SetSurfaceOperation(soTangent);
  }
  // Dropped after the first use, so later generations keep operations the user has changed since.
  FLegacyDefinitions.reset();
}

void TWiroHull::WriteDataToFile(std::ostream& F) const {
  F << "Version=WiroHull2S\n";
  TWiroSurface::WriteDataToFile(F);
  FParameters->WriteToFile(F);
  if (FMorphBulb) {
    F << "ApplyBulb=True\n";
    FBulb->WriteDataToFile(F);
  } else {
    F << "ApplyBulb=False\n";
  }
}

void TWiroHull::ReadDataFromFile(std::istream& F) {
  // The first line decides the layout. In the earlier one that line already carries the entrance
  // volume factor, so it is kept and not read again.
  const std::string First = ReadBlockLine(F);
  if (TextHas(First, "WiroHull2S")) {
    TWiroSurface::ReadDataFromFile(F);
    FParameters->ReadFromFile(F);
    FMorphBulb = TextHas(UpperCase(ReadBlockLine(F)), "TRUE");
    if (FMorphBulb) FBulb->ReadDataFromFile(F);
    Invalidate(false);
    return;
  }
  // The earlier layout: volume factors, the curve lines with their operations, the bulb.
  const double Ve = LegacyValue(First);
  const double Va = LegacyValue(ReadBlockLine(F));
  const std::string CountText = BlockFieldValue(ReadBlockLine(F));
  int N = 0;
  if (!TryBlockInteger(CountText, N) || N < 0)
    throw EReadError("TWiroHull.ReadDataFromFile - Error in the number of curve definitions: '" + CountText + "'");
  // 20 % is used for a side whose length no curve line states, the same as the default of a new
  // tangent control.
  double TangentF = 20, TangentA = 20;
  std::vector<std::string> Lines;
  for (int I = 0; I < N; ++I) {
    std::string Line;
    if (!ReadBlockLine(F, Line))
      throw EReadError("TWiroHull.ReadDataFromFile - Missing curve definition " + std::to_string(I + 1) + " of " +
                       std::to_string(N));
    Lines.push_back(Line);
    Curves().Add(LegacyCurveName(Line));
    for (auto [Key, Target] : {std::pair{"ctFlat,Left,", &TangentF}, std::pair{"ctFlat,Right,", &TangentA}}) {
      const size_t At = Line.find(Key);
      if (At != std::string::npos) {
        // The number is what lies between the key and the next comma: "ctFlat,Left,25," gives 25
        // for the entrance, and "ctFlat,Right," does the same for the run.
        std::string Rest = Line.substr(At + std::string_view(Key).size());
        Rest = Rest.substr(0, Rest.find(','));
        *Target = TextToFloat(Trim(Rest));
      }
    }
  }
  // Kept as text because the operations are set later, by GenerateSurface, once the curves can be
  // looked up by name.
  FLegacyDefinitions = std::move(Lines);
  ReadBlockLine(F); // a value no longer used
  const std::string BulbLine = UpperCase(ReadBlockLine(F));
  FMorphBulb = TextHas(BulbLine, "APPLYBULB") && TextHas(BulbLine, "TRUE");
  if (FMorphBulb) {
    FBulb->ReadDataFromFile(F);
    FBulb->Surface().ReadDataFromFile(F);
  }
  // The old settings are kept as parameters, which ApplyControlParameters hands to the controls
  // when the next generation has made them. The factors were fractions, so 0.5 is stored as 50.
  FParameters->GetNameParameter("TangentF%")->StoreValue(TangentF);
  FParameters->GetNameParameter("TangentA%")->StoreValue(TangentA);
  FParameters->GetNameParameter("VolumeF%")->StoreValue(Ve * 100);
  FParameters->GetNameParameter("VolumeA%")->StoreValue(Va * 100);
  Invalidate(false);
}

// ---------------------------------------------------------------------------------------------
// Hydrostatics model

TWiroHullHydrostaticsModel::TWiroHullHydrostaticsModel(TWiroHull& AWiroHull) : FWiroHull(AWiroHull) {
  MeasureRange();
}

// Fits the linear model the predictions use: a base volume FVm at FXm, plus what each control adds
// at full setting, with the centre of that addition. H follows the hull, so it shows new results
// after each evaluation.
void TWiroHullHydrostaticsModel::MeasureRange() {
  const THydrostaticsSummary& H = FWiroHull.Hydrostatics();
  // The range is what the hull reaches at the four corners of its controls: more volume in the
  // entrance does not always mean more in the whole hull, so no one corner holds an extreme.
  const auto Reached = [this, &H] {
    FMinDisplacement = std::min(FMinDisplacement, H.Displacement);
    FMaxDisplacement = std::max(FMaxDisplacement, H.Displacement);
    FMinLCB = std::min(FMinLCB, H.X);
    FMaxLCB = std::max(FMaxLCB, H.X);
  };
  FWiroHull.EvaluateControls(0, 0);
  FVm = H.Displacement;
  FXm = H.X;
  FMinDisplacement = FMaxDisplacement = FVm;
  FMinLCB = FMaxLCB = FXm;
  FWiroHull.EvaluateControls(0, 1);
  FVa = H.Displacement - FVm;
  // The centre of the added volume comes from the difference of moments. From 1000 at 50 to 1200
  // at 55, the added 200 lies at (66000 - 50000) / 200 = 80. A control that adds nothing has no
  // centre and gets 0.
  FXa = FVa != 0 ? (H.X * H.Displacement - FVm * FXm) / FVa : 0;
  Reached();
  FWiroHull.EvaluateControls(1, 0);
  FVf = H.Displacement - FVm;
  FXf = FVf != 0 ? (H.X * H.Displacement - FVm * FXm) / FVf : 0;
  Reached();
  FWiroHull.EvaluateControls(1, 1);
  Reached();
  TConsole& C = GlobalConsole();
  C.Writeln(" ");
  C.Writeln("Hull Hydrostatics Extreme Range:");
  C.Writeln("   Displacement [%0.3f, %0.3f]", FMinDisplacement, FMaxDisplacement);
  C.Writeln("   LCB          [%0.3f, %0.3f]", FMinLCB, FMaxLCB);
  C.Writeln(" ");
}

void TWiroHullHydrostaticsModel::PredictHydrostatics(double AftControl, double FwdControl, double& Displacement,
                                                     double& LCB) const {
  // Volumes add in proportion to the controls, and the LCB is the mean of the three centres
  // weighted by their volumes; no volume gives 0.
  Displacement = FVm + FwdControl * FVf + AftControl * FVa;
  LCB = Displacement != 0
            ? (FwdControl * FVf * FXf + FVm * FXm + AftControl * FVa * FXa) / Displacement
            : 0;
}

bool TWiroHullHydrostaticsModel::PredictControlCurves(double D, double L, double& AftControl,
                                                      double& FwdControl) const {
  // The two equations have one solution just when both controls add volume and do so at different
  // places; otherwise no pair of settings is predicted.
  if (FVf == 0 || FVa == 0 || FXf - FXa == 0) return false;
  // Solves volume and moment together. With FVm 1000 at 50, FVf 200 at 80 and FVa 200 at 20, a
  // target of 1200 at 50 gives (60000 - 50000 - 20 * 200) / (200 * 60) = 0.5 forward, then (1200 -
  // 100 - 1000) / 200 = 0.5 aft. Results outside 0 to 1 are passed on for Iterate to clamp.
  FwdControl = (D * L - FVm * FXm - FXa * (D - FVm)) / (FVf * (FXf - FXa));
  AftControl = (D - FVf * FwdControl - FVm) / FVa;
  return std::isfinite(FwdControl) && std::isfinite(AftControl);
}

double TWiroHullHydrostaticsModel::Objective() const {
  const THydrostaticsSummary& H = FWiroHull.Hydrostatics();
  // The factor 100 puts the two errors on a comparable scale: an LCB off by 0.1 weighs as much as
  // a displacement off by 10.
  const double dD = FTargetDisplacement - H.Displacement, dL = 100 * FTargetLCB - 100 * H.X;
  return dD * dD + dL * dL;
}

// Each trial rebuilds and measures the hull, with the forward control held at its present setting,
// so this costs far more than a prediction.
double TWiroHullHydrostaticsModel::AftObjective(double T) {
  const TWHVolumeControlCurve* F = FWiroHull.EntranceVolumeControl();
  FWiroHull.EvaluateControls(F ? F->Control() : 0, T);
  return Objective();
}

double TWiroHullHydrostaticsModel::ForwardObjective(double T) {
  const TWHVolumeControlCurve* A = FWiroHull.RunVolumeControl();
  FWiroHull.EvaluateControls(T, A ? A->Control() : 0);
  return Objective();
}

void TWiroHullHydrostaticsModel::Search(double F, double A, double FClamped, double AClamped) {
  TConsole& C = GlobalConsole();
  C.Writeln(" ");
  C.Writeln("Hydrostatics Outside of Range - Searching for closest match...");
  C.Writeln(" ");
  FSearched = true;
  // The controls stand where the last pass left them.
  if (std::fabs(FClamped - F) >= std::fabs(AClamped - A)) {
    BrentMinimum(0, 1, [this](double T) { return AftObjective(T); });
  } else {
    BrentMinimum(0, 1, [this](double T) { return ForwardObjective(T); });
  }
}

// Predicts, evaluates and corrects until the real hull is within 1 of the displacement and 0.1 of
// the LCB. It falls back on a search of one control when five passes running ask for settings
// outside 0 to 1, or when the passes run out.
void TWiroHullHydrostaticsModel::Iterate(double Dt, double Lt) {
  FTargetDisplacement = Dt;
  FTargetLCB = Lt;
  FPasses = 0;
  FSearched = false;
  const THydrostaticsSummary& H = FWiroHull.Hydrostatics();
  double D = Dt, L = Lt;
  int OutOfRange = 0;
  double F = 0, A = 0, Fc = 0, Ac = 0;
  // Without a prediction (a control that adds no volume), only the search can help.
  if (!PredictControlCurves(D, L, A, F)) {
    const TWHVolumeControlCurve *VF = FWiroHull.EntranceVolumeControl(), *VA = FWiroHull.RunVolumeControl();
    Fc = F = VF ? VF->Control() : 0;
    Ac = A = VA ? VA->Control() : 0;
    Search(F, A, Fc, Ac);
    return;
  }
  while (true) {
    if (!PredictControlCurves(D, L, A, F)) break;
    // Counts passes in a row: a single prediction back inside the range starts the count again.
    OutOfRange = (A < 0 || A > 1 || F < 0 || F > 1) ? OutOfRange + 1 : 0;
    Fc = std::clamp(F, 0.0, 1.0);
    Ac = std::clamp(A, 0.0, 1.0);
    FWiroHull.EvaluateControls(Fc, Ac);
    ++FPasses;
    // The aim is moved by the remaining error while Dt and Lt stay fixed. If 5000 is wanted and
    // the hull reaches 4900, the next prediction aims at 5100, which makes up for the hull not
    // being quite linear.
    D += Dt - H.Displacement;
    L += Lt - H.X;
    if (OutOfRange == 5) break;
    if (std::fabs(Dt - H.Displacement) < 1 && std::fabs(Lt - H.X) < 0.1) return;
    // A hull that does not answer its controls nearly linearly would go on for ever.
    if (FPasses >= MaximumPasses) break;
  }
  Search(F, A, Fc, Ac);
}

} // namespace hulvane
