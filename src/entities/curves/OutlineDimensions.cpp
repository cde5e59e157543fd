/*
 * Holds a box-shaped hull as eight stored numbers, from which lengths, overhangs, points, lines
 * and faces are derived. Edits arrive through the writers or, by name, through the parameter set,
 * which calls the same writers; these drag dependent values along, scale by the two flags and
 * invalidate the generated lists. The point and line lists are a cache that Update refills on the
 * next request, while Polygons, Draw and Size work from the numbers directly. BlockOf turns the
 * dimensions into rounded values and three conditions, so the lists, the faces and the drawing
 * branch alike. Initialise, Assign and ReadDataFromFile store the numbers without the coupling
 * rules.
 */
#include "entities/curves/OutlineDimensions.h"

#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

constexpr double OutlineTolerance = 1e-4;

// Rounds to four decimals, the same step as OutlineTolerance: 12.34567 becomes 12.3457.
double RoundedDimension(double AValue) { return std::round(AValue * 1e4) / 1e4; }

bool Differ(double A, double B) { return std::fabs(A - B) >= OutlineTolerance; }

// The rounded dimensions and the three conditions every generated shape tests.
struct TOutlineBlock {
  // Positions along the length are a and b for the extents, p and f for the perpendiculars and m
  // for midship; D and T are heights, s and w the halves of the breadth and the waterline breadth.
  double a, b, p, f, m, D, T, s, w;
  // R: the two breadths differ, so there is a step at the draught. A and F: there is an overhang
  // aft or forward.
  bool R, A, F;
};

// The conditions always compare rounded values, but the half breadths are rounded only on request:
// Draw asks for it, the generated lists and faces keep the full breadth.
TOutlineBlock BlockOf(const TOutlineDimensions& O, bool RoundedBreadths) {
  TOutlineBlock K{};
  K.a = RoundedDimension(O.XMin());
  K.b = RoundedDimension(O.XMax());
  K.p = RoundedDimension(O.AP());
  K.f = RoundedDimension(O.FP());
  K.m = RoundedDimension(O.Midship());
  K.D = RoundedDimension(O.Depth());
  K.T = RoundedDimension(O.Draught());
  const double B = RoundedDimension(O.Breadth()), W = RoundedDimension(O.BreadthWL());
  K.s = RoundedBreadths ? B / 2 : O.Breadth() / 2;
  K.w = RoundedBreadths ? W / 2 : O.BreadthWL() / 2;
  K.R = Differ(B, W);
  K.A = Differ(K.a, K.p);
  K.F = Differ(K.b, K.f);
  return K;
}

void AddLine(TPolylineList& AList, std::initializer_list<TMVector> APoints) {
  auto Line = std::make_unique<TPolyline>();
  for (const TMVector& P : APoints) Line->Add(P);
  AList.Add(std::move(Line));
}

void AddTriangle(TPolygonList& AList, const TMVector& Q1, const TMVector& Q2, const TMVector& Q3) {
  auto Face = std::make_unique<TPolygon>(ptTri);
  Face->SetPoint(0, std::make_unique<TRPoint>(Q1));
  Face->SetPoint(1, std::make_unique<TRPoint>(Q2));
  Face->SetPoint(2, std::make_unique<TRPoint>(Q3));
  AList.Add(std::move(Face));
}

// A quadrilateral as the triangles (q1, q2, q3) and (q1, q3, q4).
void AddQuad(TPolygonList& AList, const TMVector& Q1, const TMVector& Q2, const TMVector& Q3, const TMVector& Q4) {
  AddTriangle(AList, Q1, Q2, Q3);
  AddTriangle(AList, Q1, Q3, Q4);
}

// The first column is the key that GetParameterValue and SetParameterValue compare as text, so a
// renamed or added row needs a matching branch in both.
const char* const OutlineParameterTable[12][3] = {
    {"LOA", "Length Overall", "Main Dimensions"},
    {"LBP", "Length Between Perpendiculars", "Main Dimensions"},
    {"BMax", "Breadth", "Main Dimensions"},
    {"Depth", "Depth", "Main Dimensions"},
    {"AP", "Aft Perpendicular", "Aft End"},
    {"XMin", "Aft Extent", "Aft End"},
    {"AOH", "Aft Overhang", "Aft End"},
    {"FP", "Fore Perpendicular", "Forward End"},
    {"XMax", "Forward Extent", "Forward End"},
    {"FOH", "Forward Overhang", "Forward End"},
    {"Bwl", "Waterline Breadth", "Waterline"},
    {"Draught", "Draught", "Waterline"},
};

} // namespace

TOutlineDimensions::TOutlineDimensions()
    : FPolylines(std::make_unique<TPolylineList>()), FParameters(std::make_unique<TParameters>()) {
  // Both handlers capture this, which ties the parameter set to this one object; Assign therefore
  // copies the numbers and leaves the set alone.
  FParameters->SetOnGetParameter([this](TParameter* P, TParameterValue& V) { GetParameterValue(P, V); });
  FParameters->SetOnSetParameter([this](TParameter* P, TParameterValue& V) { SetParameterValue(P, V); });
  BuildParameters();
  Initialise();
}

TOutlineDimensions::~TOutlineDimensions() = default;

void TOutlineDimensions::BuildParameters() {
  FParameters->Clear();
  // The unit text is taken once, when the constructor builds the set.
  const std::string Units = DesignUnitsToString(DesignUnits());
  for (const auto& Row : OutlineParameterTable) FParameters->AddParameter(Row[0], Row[1], Units, Row[2], 3);
}

// Lengths and overhangs are computed on request, so they agree with the stored ends after any
// edit. An unknown name yields a text in place of a number.
void TOutlineDimensions::GetParameterValue(TParameter* AParameter, TParameterValue& AValue) const {
  const std::string Name = AParameter->Name();
  if (Name == "LOA") AValue = LOA();
  else if (Name == "LBP") AValue = LBP();
  else if (Name == "FP") AValue = FFP;
  else if (Name == "AP") AValue = FAP;
  else if (Name == "XMin") AValue = FXMin;
  else if (Name == "XMax") AValue = FXMax;
  else if (Name == "FOH") AValue = ForwardOverhang();
  else if (Name == "AOH") AValue = AftOverhang();
  else if (Name == "BMax") AValue = FBreadth;
  else if (Name == "Bwl") AValue = FBreadthWL;
  else if (Name == "Depth") AValue = FDepth;
  else if (Name == "Draught") AValue = FDraught;
  else AValue = Name + " not found";
}

void TOutlineDimensions::SetParameterValue(TParameter* AParameter, const TParameterValue& AValue) {
  double V = 0;
  // Accepts a floating or a 32-bit whole number; a value of another kind leaves the dimensions
  // untouched, as does an unknown name.
  if (const double* D = std::get_if<double>(&AValue)) V = *D;
  else if (const int32_t* I = std::get_if<int32_t>(&AValue)) V = *I;
  else return;
  const std::string Name = AParameter->Name();
  if (Name == "LOA") SetLOA(V);
  else if (Name == "LBP") SetLBP(V);
  else if (Name == "FP") SetFP(V);
  else if (Name == "AP") SetAP(V);
  else if (Name == "XMin") SetXMin(V);
  else if (Name == "XMax") SetXMax(V);
  else if (Name == "FOH") SetForwardOverhang(V);
  else if (Name == "AOH") SetAftOverhang(V);
  else if (Name == "BMax") SetBreadth(V);
  else if (Name == "Bwl") SetBreadthWL(V);
  else if (Name == "Depth") SetDepth(V);
  else if (Name == "Draught") SetDraught(V);
}

// Writes the fields directly, so no coupling rule runs on a half-set block.
void TOutlineDimensions::Initialise() {
  FAP = 0;
  FFP = 100;
  FXMin = 0;
  FXMax = 100;
  FDepth = 12;
  FDraught = 6;
  FBreadth = 20;
  FBreadthWL = 20;
  Invalidate();
}

void TOutlineDimensions::Assign(const TOutlineDimensions& AOutlineDimensions) {
  FAP = AOutlineDimensions.FAP;
  FFP = AOutlineDimensions.FFP;
  FXMin = AOutlineDimensions.FXMin;
  FXMax = AOutlineDimensions.FXMax;
  FDepth = AOutlineDimensions.FDepth;
  FDraught = AOutlineDimensions.FDraught;
  FBreadth = AOutlineDimensions.FBreadth;
  FBreadthWL = AOutlineDimensions.FBreadthWL;
  FScaleBreadthWithLength = AOutlineDimensions.FScaleBreadthWithLength;
  FScaleDepthWithBreadth = AOutlineDimensions.FScaleDepthWithBreadth;
  Invalidate();
}

// Empties the lists at once instead of waiting for Update, so a reference obtained earlier from
// Points or Polylines shows an empty list until the next request.
void TOutlineDimensions::Invalidate() {
  FInvalidated = true;
  FPoints.Clear();
  FPolylines->Clear();
}

void TOutlineDimensions::Update() {
  if (!FInvalidated) return;
  GenerateOutline();
  // Cleared only after generation has succeeded: if it throws, the next request starts again from
  // empty lists.
  FInvalidated = false;
}

TMaxMin TOutlineDimensions::Size() const {
  TMaxMin Box;
  Box.Add(FXMin, -FBreadth / 2, 0);
  Box.Add(FXMax, FBreadth / 2, FDepth);
  return Box;
}

// ---------------------------------------------------------------------------------------------
// Coupling rules

void TOutlineDimensions::ScaleWithBreadth(double B0, double D0, double T0) {
  // Without a breadth before the change there is no ratio to keep.
  if (!FScaleDepthWithBreadth || B0 == 0) return;
  // FBreadth must already hold the new breadth while B0 is the old one. From breadth 20 to 30, a
  // depth of 12 becomes 18 and a draught of 6 becomes 9.
  FDepth = FBreadth * D0 / B0;
  FDraught = FBreadth * T0 / B0;
}

void TOutlineDimensions::ScaleWithLength(double L0) {
  if (!FScaleBreadthWithLength || L0 == 0) return;
  // The perpendiculars have already moved, so LBP gives the new length. With L0 = 100 and a new
  // length of 150, breadths of 20 become 30. The old breadth is kept for ScaleWithBreadth, which
  // checks its own flag, so depth and draught follow only when both flags are set.
  const double B0 = FBreadth, W0 = FBreadthWL, L1 = LBP();
  FBreadth = L1 * B0 / L0;
  FBreadthWL = L1 * W0 / L0;
  ScaleWithBreadth(B0, FDepth, FDraught);
}

void TOutlineDimensions::SetAP(double Value) {
  if (Value == FAP) return;
  // The old length and the overhang test must be taken before FAP changes.
  const double L0 = LBP();
  const bool NoOverhang = std::fabs(FAP - FXMin) < OutlineTolerance;
  FAP = Value;
  // Without an overhang the extent travels with the perpendicular in both directions; with one it
  // moves only when overtaken. For XMin -3 and AP 0, AP 2 leaves XMin at -3, while AP -5 pulls it
  // to -5.
  if (NoOverhang || Value < FXMin) FXMin = Value;
  ScaleWithLength(L0);
  Invalidate();
}

void TOutlineDimensions::SetFP(double Value) {
  if (Value == FFP) return;
  const double L0 = LBP();
  // Mirrors SetAP at the forward end: the extent follows if it coincided with the perpendicular or
  // would fall behind it.
  const bool NoOverhang = std::fabs(FFP - FXMax) < OutlineTolerance;
  FFP = Value;
  if (NoOverhang || Value > FXMax) FXMax = Value;
  ScaleWithLength(L0);
  Invalidate();
}

void TOutlineDimensions::SetXMin(double Value) {
  if (Value == FXMin) return;
  FXMin = Value;
  // The extent may move freely outward. Only when it passes the perpendicular does it push that
  // along, and only then does the length change and scaling apply.
  if (Value > FAP) {
    const double L0 = LBP();
    FAP = Value;
    ScaleWithLength(L0);
  }
  Invalidate();
}

void TOutlineDimensions::SetXMax(double Value) {
  if (Value == FXMax) return;
  FXMax = Value;
  // An extent pulled aft of the perpendicular takes it along and shortens the length between
  // perpendiculars.
  if (Value < FFP) {
    const double L0 = LBP();
    FFP = Value;
    ScaleWithLength(L0);
  }
  Invalidate();
}

void TOutlineDimensions::SetBreadth(double Value) {
  Value = std::max(Value, 0.0);
  if (Value == FBreadth) return;
  const double B0 = FBreadth, W0 = FBreadthWL;
  FBreadth = Value;
  // A waterline breadth equal to the old breadth follows it both ways; a smaller one stays until
  // the new breadth drops below it. For 20 and 16, breadth 18 keeps 16, but breadth 14 makes both
  // 14.
  if (std::fabs(W0 - B0) < OutlineTolerance || FBreadthWL > FBreadth) FBreadthWL = FBreadth;
  ScaleWithBreadth(B0, FDepth, FDraught);
  Invalidate();
}

void TOutlineDimensions::SetBreadthWL(double Value) {
  Value = std::max(Value, 0.0);
  if (Value == FBreadthWL) return;
  const double B0 = FBreadth;
  FBreadthWL = Value;
  // Widening the waterline past the breadth takes the breadth along, which can then scale depth
  // and draught. Otherwise the breadth is unchanged and the scaling below leaves both as they are.
  if (Value > FBreadth) FBreadth = Value;
  ScaleWithBreadth(B0, FDepth, FDraught);
  Invalidate();
}

void TOutlineDimensions::SetDepth(double Value) {
  Value = std::max(Value, 0.0);
  if (Value == FDepth) return;
  FDepth = Value;
  // A draught that no longer fits is set to two thirds of the new depth: with draught 6, depth 3
  // gives draught 2.
  if (Value < FDraught) FDraught = Value * 2 / 3;
  Invalidate();
}

void TOutlineDimensions::SetDraught(double Value) {
  Value = std::max(Value, 0.0);
  if (Value == FDraught) return;
  FDraught = Value;
  // The reverse of the rule in SetDepth: a draught of 14 in a depth of 12 raises the depth to 21.
  if (Value > FDepth) FDepth = Value * 1.5;
  Invalidate();
}

void TOutlineDimensions::SetLBP(double Value) {
  if (Value == LBP()) return;
  // Remembered because SetFP may move the forward extent. With FP 100 and XMax 105, a length of
  // 110 from AP 0 first moves both to 110, then SetXMax restores the overhang of 5 at 115. SetFP
  // has already done the scaling.
  const double F0 = ForwardOverhang();
  SetFP(FAP + Value);
  SetXMax(FFP + F0);
  Invalidate();
}

void TOutlineDimensions::SetLOA(double Value) {
  if (Value == LOA()) return;
  const double A0 = AftOverhang(), F0 = ForwardOverhang(), L0 = LBP();
  // Both overhangs and the aft end stay, so the whole change goes into the length between
  // perpendiculars. With XMin -2, AP 0, FP 100 and XMax 103, an overall length of 115 gives FP 110
  // and XMax 113. FFP is set directly, since SetFP would scale as well and ScaleWithLength below
  // would then apply the ratio a second time.
  FFP = FAP + Value - A0 - F0;
  SetXMax(FXMin + Value);
  ScaleWithLength(L0);
  Invalidate();
}

void TOutlineDimensions::SetForwardOverhang(double Value) {
  if (Value < 0) return;
  // Only the extent moves. As the overhang is not negative it cannot push the perpendicular, so
  // the breadths are not scaled.
  SetXMax(FFP + Value);
}

void TOutlineDimensions::SetAftOverhang(double Value) {
  if (Value < 0) return;
  SetXMin(FAP - Value);
}

// ---------------------------------------------------------------------------------------------
// Generated geometry

const TMVectors& TOutlineDimensions::Points() {
  Update();
  return FPoints;
}

TPolylineList& TOutlineDimensions::Polylines() {
  Update();
  return *FPolylines;
}

// Coinciding corners are merged through the three conditions, so a plain box gives 24 points,
// while a block with a step and both overhangs gives 32.
void TOutlineDimensions::GenerateOutline() {
  FPoints.Clear();
  FPolylines->Clear();
  const TOutlineBlock K = BlockOf(*this, false);
  const double a = K.a, b = K.b, p = K.p, f = K.f, m = K.m, D = K.D, T = K.T, s = K.s, w = K.w;
  const bool R = K.R, A = K.A, F = K.F;
  for (double Z : {0.0, T}) {
    for (double X : {p, m, f}) {
      FPoints.Add(X, -w, Z);
      FPoints.Add(X, w, Z);
    }
    FPoints.Add(p, 0, Z);
    FPoints.Add(f, 0, Z);
  }
  if (R) {
    FPoints.Add(m, -s, T);
    FPoints.Add(m, s, T);
  }
  if (A) FPoints.Add(a, 0, T);
  if (F) FPoints.Add(b, 0, T);
  // Without a step or an aft overhang these corners coincide with the waterline corners at the aft
  // perpendicular, which are already in the list.
  if (R || A) {
    FPoints.Add(a, -s, T);
    FPoints.Add(a, s, T);
  }
  if (R || F) {
    FPoints.Add(b, -s, T);
    FPoints.Add(b, s, T);
  }
  for (double X : {a, m, b}) {
    FPoints.Add(X, -s, D);
    FPoints.Add(X, s, D);
  }
  FPoints.Add(a, 0, D);
  FPoints.Add(b, 0, D);

  TPolylineList& L = *FPolylines;
  AddLine(L, {{p, -w, 0}, {p, w, 0}, {f, w, 0}, {f, -w, 0}, {p, -w, 0}});
  AddLine(L, {{p, -w, T}, {p, w, T}, {f, w, T}, {f, -w, T}, {p, -w, T}});
  if (R) {
    AddLine(L, {{a, -s, T}, {b, -s, T}});
    AddLine(L, {{a, s, T}, {b, s, T}});
  }
  if (A) AddLine(L, {{a, s, T}, {a, -s, T}});
  if (F) AddLine(L, {{b, s, T}, {b, -s, T}});
  AddLine(L, {{a, -s, D}, {a, s, D}, {b, s, D}, {b, -s, D}, {a, -s, D}});
  // Vertical edges come in two parts, up to the draught and from there to the deck. Where there is
  // neither step nor overhang the two parts line up as one edge.
  AddLine(L, {{p, -w, 0}, {p, -w, T}});
  AddLine(L, {{a, -s, T}, {a, -s, D}});
  AddLine(L, {{p, w, 0}, {p, w, T}});
  AddLine(L, {{a, s, T}, {a, s, D}});
  AddLine(L, {{f, -w, 0}, {f, -w, T}});
  AddLine(L, {{b, -s, T}, {b, -s, D}});
  AddLine(L, {{f, w, 0}, {f, w, T}});
  AddLine(L, {{b, s, T}, {b, s, D}});
  // Joins the waterline corner to the outer corner only when exactly one condition holds, so the
  // line runs straight across or straight along. With both it would be a diagonal over the ledge,
  // with neither it would have no length.
  if (R != A) {
    AddLine(L, {{p, -w, T}, {a, -s, T}});
    AddLine(L, {{p, w, T}, {a, s, T}});
  }
  if (R != F) {
    AddLine(L, {{f, -w, T}, {b, -s, T}});
    AddLine(L, {{f, w, T}, {b, s, T}});
  }
  // The section is open at the deck: four points without a step, eight with one.
  auto Midship = std::make_unique<TPolyline>();
  Midship->Add(m, -s, D);
  if (R) {
    Midship->Add(m, -s, T);
    Midship->Add(m, -w, T);
  }
  Midship->Add(m, -w, 0);
  Midship->Add(m, w, 0);
  if (R) {
    Midship->Add(m, w, T);
    Midship->Add(m, s, T);
  }
  Midship->Add(m, s, D);
  L.Add(std::move(Midship));
  // The centre plane profile is also open at the deck; an overhang adds two points at its end,
  // going in or out at the draught.
  auto Profile = std::make_unique<TPolyline>();
  Profile->Add(a, 0, D);
  if (A) {
    Profile->Add(a, 0, T);
    Profile->Add(p, 0, T);
  }
  Profile->Add(p, 0, 0);
  Profile->Add(f, 0, 0);
  if (F) {
    Profile->Add(f, 0, T);
    Profile->Add(b, 0, T);
  }
  Profile->Add(b, 0, D);
  L.Add(std::move(Profile));
}

// Builds a new list on each call and leaves the cache alone. The corner order makes the right-hand
// normals point out of the hull, so the port and starboard faces run in opposite directions; keep
// that when changing a face. A plain box gives ten triangles.
std::unique_ptr<TPolygonList> TOutlineDimensions::Polygons() const {
  auto List = std::make_unique<TPolygonList>();
  TPolygonList& G = *List;
  const TOutlineBlock K = BlockOf(*this, false);
  const double a = K.a, b = K.b, p = K.p, f = K.f, D = K.D, T = K.T, s = K.s, w = K.w;
  const bool R = K.R, A = K.A, F = K.F;
  AddQuad(G, {p, -w, 0}, {p, w, 0}, {f, w, 0}, {f, -w, 0});
  // With a step or an overhang the sides split at the draught, since the upper and lower parts
  // then differ in breadth or length. Otherwise one face reaches from bottom to deck.
  if (R || A || F) {
    AddQuad(G, {p, -w, 0}, {f, -w, 0}, {f, -w, T}, {p, -w, T});
    AddTriangle(G, {p, w, 0}, {f, w, T}, {f, w, 0});
    AddTriangle(G, {p, w, 0}, {p, w, T}, {f, w, T});
    AddQuad(G, {a, -s, T}, {b, -s, T}, {b, -s, D}, {a, -s, D});
    AddTriangle(G, {a, s, T}, {b, s, D}, {b, s, T});
    AddTriangle(G, {a, s, T}, {a, s, D}, {b, s, D});
    // The horizontal ledges at the draught. With an overhang too, this side ledge meets the end
    // ledge below along the line from the perpendicular's corner to the extent's corner, so they
    // share an edge without overlapping.
    if (R) {
      AddQuad(G, {p, -w, T}, {f, -w, T}, {b, -s, T}, {a, -s, T});
      AddTriangle(G, {p, w, T}, {b, s, T}, {f, w, T});
      AddTriangle(G, {p, w, T}, {a, s, T}, {b, s, T});
    }
  } else {
    AddQuad(G, {p, -w, 0}, {f, -w, 0}, {b, -s, D}, {a, -s, D});
    AddTriangle(G, {p, w, 0}, {b, s, D}, {f, w, 0});
    AddTriangle(G, {p, w, 0}, {a, s, D}, {b, s, D});
  }
  if (R || A) {
    AddTriangle(G, {p, -w, 0}, {p, w, T}, {p, w, 0});
    AddTriangle(G, {p, -w, 0}, {p, -w, T}, {p, w, T});
    AddTriangle(G, {a, -s, T}, {a, s, D}, {a, s, T});
    AddTriangle(G, {a, -s, T}, {a, -s, D}, {a, s, D});
    if (A) {
      AddTriangle(G, {p, -w, T}, {a, s, T}, {p, w, T});
      AddTriangle(G, {p, -w, T}, {a, -s, T}, {a, s, T});
    }
  } else {
    AddTriangle(G, {p, -w, 0}, {a, s, D}, {p, w, 0});
    AddTriangle(G, {p, -w, 0}, {a, -s, D}, {a, s, D});
  }
  if (R || F) {
    AddQuad(G, {f, -w, 0}, {f, w, 0}, {f, w, T}, {f, -w, T});
    AddQuad(G, {b, -s, T}, {b, s, T}, {b, s, D}, {b, -s, D});
    if (F) AddQuad(G, {f, -w, T}, {f, w, T}, {b, s, T}, {b, -s, T});
  } else {
    AddQuad(G, {f, -w, 0}, {f, w, 0}, {b, s, D}, {b, -s, D});
  }
  return List;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TOutlineDimensions::Draw(IGraphics& View) const {
  const TOutlineBlock K = BlockOf(*this, true);
  const double a = K.a, b = K.b, p = K.p, f = K.f, m = K.m, D = K.D, T = K.T, s = K.s, w = K.w;
  for (double Y : {-w, w}) View.Line(p, Y, 0, f, Y, 0);
  View.Line(p, -w, 0, p, w, 0);
  View.Line(f, -w, 0, f, w, 0);
  for (double X : {p, f})
    for (double Y : {-w, w}) View.Line(X, Y, 0, X, Y, T);
  for (double Y : {-s, s}) View.Line(a, Y, D, b, Y, D);
  View.Line(a, -s, D, a, s, D);
  View.Line(b, -s, D, b, s, D);
  for (double X : {a, b})
    for (double Y : {-s, s}) View.Line(X, Y, T, X, Y, D);
  // Without an overhang the extent lies on the perpendicular, so one line over the full breadth
  // also covers the waterline part.
  if (!K.A) {
    View.Line(p, -s, T, p, s, T);
  } else {
    View.Line(p, -w, T, p, w, T);
    View.Line(a, -s, T, a, s, T);
  }
  if (!K.F) {
    View.Line(f, -s, T, f, s, T);
  } else {
    View.Line(f, -w, T, f, w, T);
    View.Line(b, -s, T, b, s, T);
  }
  for (double Y : {-s, s}) View.Line(a, Y, T, b, Y, T);
  // Without a step these would repeat the lines just drawn at the full breadth.
  if (K.R)
    for (double Y : {-w, w}) View.Line(p, Y, T, f, Y, T);
  View.Line(m, -w, 0, m, w, 0);
  if (!K.R) {
    for (double Y : {-s, s}) View.Line(m, Y, 0, m, Y, D);
  } else {
    for (double Sign : {-1.0, 1.0}) {
      View.Line(m, Sign * w, 0, m, Sign * w, T);
      View.Line(m, Sign * w, T, m, Sign * s, T);
      View.Line(m, Sign * s, T, m, Sign * s, D);
    }
  }
  // The centre plane dashed, in the view's line style.
  const TPenStyle Style = View.GetLineStyle();
  // The previous style is put back at the end, so later drawing in the same view is not dashed.
  View.SetLineStyle(psDash);
  View.Line(p, 0, 0, f, 0, 0);
  if (!K.A) {
    View.Line(p, 0, 0, p, 0, D);
  } else {
    View.Line(p, 0, 0, p, 0, T);
    View.Line(p, 0, T, a, 0, T);
    View.Line(a, 0, T, a, 0, D);
  }
  if (!K.F) {
    View.Line(f, 0, 0, f, 0, D);
  } else {
    View.Line(f, 0, 0, f, 0, T);
    View.Line(f, 0, T, b, 0, T);
    View.Line(b, 0, T, b, 0, D);
  }
  View.SetLineStyle(Style);
}

void TOutlineDimensions::DrawPoints(IGraphics& View) {
  // Points come from the cache, unlike the lines in Draw, so it must be refreshed first.
  Update();
  for (int I = 0; I < FPoints.Count(); ++I) {
    const TMVector P = FPoints[I];
    View.EditHandle(P.X, P.Y, P.Z, eiDot);
  }
}

void TOutlineDimensions::DrawPolygons(IGraphics& View) const {
  std::unique_ptr<TPolygonList> Faces = Polygons();
  Faces->SetDrawNormals(true);
  Faces->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// Text block

void TOutlineDimensions::WriteDataToFile(std::ostream& F) const {
  // The order is the format, because reading goes by position. Three decimals are kept, so 6.12345
  // comes back as 6.123.
  F << Format("AP=%0.3f", FAP) << '\n';
  F << Format("FP=%0.3f", FFP) << '\n';
  F << Format("XMin=%0.3f", FXMin) << '\n';
  F << Format("XMax=%0.3f", FXMax) << '\n';
  F << Format("Breadth=%0.3f", FBreadth) << '\n';
  F << Format("BreadthWL=%0.3f", FBreadthWL) << '\n';
  F << Format("Depth=%0.3f", FDepth) << '\n';
  F << Format("Draught=%0.3f", FDraught) << '\n';
  F << "ScaleBreadthWithLength=" << (FScaleBreadthWithLength ? "TRUE" : "FALSE") << '\n';
  F << "ScaleDepthWithBreadth=" << (FScaleDepthWithBreadth ? "TRUE" : "FALSE") << '\n';
}

void TOutlineDimensions::ReadDataFromFile(std::istream& F) {
  // Must stay in the order WriteDataToFile uses, which differs from the order of the members: the
  // breadths come before depth and draught.
  double* const Fields[8] = {&FAP, &FFP, &FXMin, &FXMax, &FBreadth, &FBreadthWL, &FDepth, &FDraught};
  std::string Line;
  for (int I = 0; I < 10; ++I) {
    if (!ReadBlockLine(F, Line))
      throw Exception("TOutlineDimensions.ReadDataFromFile - Unexpected end of the Outline Dimensions");
    if (I < 8) {
      // The name before the equals sign is not compared; only the line's position selects the
      // field.
      const size_t Equals = Line.find('=');
      const std::string Value = Equals == std::string::npos ? std::string() : Line.substr(Equals + 1, 255);
      *Fields[I] = TextToFloat(Value);
    } else if (I == 8) {
      FScaleBreadthWithLength = UpperCase(Line).find("TRUE") != std::string::npos;
    } else {
      FScaleDepthWithBreadth = UpperCase(Line).find("TRUE") != std::string::npos;
    }
  }
  Invalidate();
}

void TOutlineDimensions::SaveToFile(const std::string& AFileName) const {
  std::ofstream F = CreateBlockFile(AFileName);
  F << "[" << ClassInfo.Name << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

void TOutlineDimensions::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + AFileName + "\"");
  std::string Header;
  ReadBlockLine(F, Header);
  // Tested before any dimension is overwritten, so a file of another kind leaves the block as it
  // was.
  if (Header != "[" + std::string(ClassInfo.Name) + "]")
    throw Exception("TOutlineDimensions.LoadFromFile - File does not contain Outline Dimensions");
  ReadDataFromFile(F);
}

} // namespace hulvane
