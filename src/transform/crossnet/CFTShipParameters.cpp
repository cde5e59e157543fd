/*
 * Measures the named dimensions of a hull and changes them by moving points of its form. Measure
 * reads vertices where two form curves meet, the hull's extent or its hydrostatics, and mostly
 * tells through FValid whether the geometry it needs is there. DoExecute takes the difference
 * between FChangedValue and FValue, sets translations on transformation points or a plane, and has
 * the control carry them out through Apply; the bulb length opens and ends its step itself. FValue
 * must therefore be the value measured on the present hull. X runs along the ship, Y outboard from
 * the centreline and Z upwards, so a full breadth is twice a Y.
 */
#include "transform/crossnet/CFTShipParameters.h"

#include <cmath>
#include <memory>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetNode.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hydrostatics/ZtHydro.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/Curve.h"
#include "transform/crossnet/CFTBulb.h"
#include "transform/crossnet/CFTTransformation.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TCFTShipParameter

void TCFTShipParameter::DefineLength(const char* AName, const char* ADescription, const char* ACategory,
                                     bool ACanChange) {
  // The common start of the parameters given in metres. Validity and ACanChange are first values
  // only: many Measure methods set FValid anew, and those of LOA, LBP and DWL also set FCanChange
  // from the geometry they find.
  FName = AName;
  FDescription = ADescription;
  FCategory = ACategory;
  FUnits = "m";
  FDecimalPlaces = 3;
  FSortTag = 0;
  FValid = true;
  FCanChange = ACanChange;
}

// With a parallel middle body midship is halfway between its ends: 60 forward and 40 aft give 50.
// Otherwise the single midship section gives it. AX is left as it was when neither is found, so
// the result must be tested.
bool TCFTShipParameter::MidshipX(double& AX) {
  TVertex* F = FindCommonVertex(tiMidshipSectionForward, tiCentreline);
  TVertex* A = FindCommonVertex(tiMidshipSectionAft, tiCentreline);
  if (F && A) {
    AX = (F->Position().X + A->Position().X) / 2;
    return true;
  }
  if (TVertex* M = FindCommonVertex(tiMidshipSection, tiCentreline)) {
    AX = M->Position().X;
    return true;
  }
  return false;
}

// The extent of the curves alone, for a hull without a usable surface. Without a control or any
// curve the box stays unassigned, which callers test with Unassigned().
TMaxMin TCFTShipParameter::CurvesSize() {
  TMaxMin Box;
  TCFTTransformationControl* C = Control();
  if (!C) return Box;
  TCNNodes& Nodes = C->Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* Curve = dynamic_cast<TCNCurve*>(Nodes.GetNode(I))) Box.Add(Curve->Representation().Size());
  return Box;
}

bool TCFTShipParameter::HullSize(TMaxMin& ABox) {
  TCFTTransformationControl* C = Control();
  if (!C) return false;
  // A representation whose surface could not be built has no extent: the curves still have.
  if (THullRepresentation* R = C->Representation()) ABox = R->Size();
  // The curves step in both when there is no representation and when there is one with an
  // unassigned size.
  if (!C->Representation() || ABox.Unassigned()) ABox = CurvesSize();
  return !ABox.Unassigned();
}

bool TCFTShipParameter::DraughtValue(double& ADraught) {
  // The draught is looked up by name among the parameters. LBP, DWL and TransomImmersion rest on
  // it and become invalid when no parameter of that name is there.
  TCFTParameter* D = FParameters ? FParameters->GetParameterByName("Draught") : nullptr;
  if (!D) return false;
  ADraught = D->Value();
  return true;
}

// Carries out what was set on the transformation before, as one step named by ChangeDescription().
// Set all translations that belong together first and call this once; it needs a control.
void TCFTShipParameter::Apply() {
  TCFTTransformationControl* C = Control();
  C->ApplyTransformation(*C->Transformation(), ChangeDescription());
}

bool TCFTShipParameter::MovePoint(TCFTTransformationPoint* APoint, const TMVector& AVector) {
  // A null point is accepted, so callers can pass the result of FindCommonPoint untested. An
  // unchanged value makes no step either.
  if (!APoint || !Changed()) return false;
  APoint->SetTransformation(AVector);
  Apply();
  return true;
}

bool TCFTShipParameter::SmallestCrossingX(TCNFormTopologyIdent AIdent, double AHeight,
                                          const std::function<bool(double)>& AAccept, double& ABest) {
  TCNCurves Curves;
  FindFormCurves(AIdent, Curves);
  // The waterplane is the plane with normal Z at AHeight. The qualified name is needed: inside the
  // class the plain name finds this member, which hides the function of the namespace.
  return hulvane::SmallestCrossingX(TMPlane{{0, 0, 1}, AHeight}, Curves, AAccept, ABest);
}

// With a parallel middle body the forebody is shifted and the length goes into the middle body;
// with a single midship section the ship is stretched along X. As the shift moves the bow by the
// full difference, LOA and LBP can share this method.
bool TCFTShipParameter::ChangeLength() {
  if (!Changed()) return false;
  TCFTTransformationControl* C = Control();
  const double Delta = FChangedValue - FValue;
  TCFTTransformationPoint* Forward = FindCommonPoint(tiMidshipSectionForward, tiCentreline);
  TCFTTransformationPoint* Aft = FindCommonPoint(tiMidshipSectionAft, tiCentreline);
  if (Forward && Aft) {
    TMaxMin Box;
    if (!HullSize(Box)) return false;
    // The box runs from the forward end of the parallel middle body to the bow, over the full
    // breadth and height. For a length from 100 to 105 the points in it move 5 forward, and those
    // further aft stay.
    Box.MinX = Forward->OriginalPosition().X;
    // The margin of 1e-4 takes in points lying exactly on a face of the box, above all those of
    // the forward section itself. If they stayed behind, the shift would not lengthen the parallel
    // middle body.
    Box.MinX -= 1e-4;
    Box.MinY -= 1e-4;
    Box.MinZ -= 1e-4;
    Box.MaxX += 1e-4;
    Box.MaxY += 1e-4;
    Box.MaxZ += 1e-4;
    TCFTTransformationPointsSelection Selection(C->Transformation());
    Selection.AddPointsWithinBox(Box);
    Selection.Translate({Delta, 0, 0});
    Apply();
    return true;
  }
  if (FindCommonPoint(tiMidshipSection, tiCentreline)) {
    // A length of 0 cannot be scaled to another.
    if (FValue == 0) return false;
    // Scales X alone: from 100 to 110 the factor is 1.1, while breadth and height keep a factor of
    // 1.
    TransformByMatrix(ScaleMatrix(FChangedValue / FValue, 1, 1));
    return false;
  }
  return false;
}

TMVector TCFTShipParameter::CurveTangent(TCNCurve& ACurve, const TMVector& APosition) {
  // The position is located on the curve first. When that gives no valid address the answer is the
  // zero vector, which the caller has to allow for.
  const TCNBeadAddress Address = ACurve.F(APosition);
  if (!IsValidBeadAddress(Address)) return {};
  return vecmath::Unit(ACurve.Frenet(Address).Tangent);
}

namespace {

double X(TVertex* V) { return V->Position().X; }

// The vertex at the other end of the first straight edge of the section curve at AVertex that
// leaves it inboard: the keel flat's inner end.
TVertex* FindKeelFlatVertex(TCNCurve* ASection, TVertex* AVertex) {
  // Missing input is let through as "not found", so that callers can pass a curve lookup without
  // testing it.
  if (!ASection || !AVertex) return nullptr;
  for (TEdge* E : AVertex->Edges()) {
    auto* Edge = dynamic_cast<TCFTEdge*>(E);
    if (!Edge || Edge->CNCurve() != ASection) continue;
    TFin* Fin = Edge->GetFin(AVertex);
    // A tangent with Y of 0 or more leaves the vertex outboard or straight up, as the bilge does.
    // With the bottom's edge at Y 11 and the keel flat out to 1, the edge from 11 towards 1
    // passes.
    if (!Fin || Fin->Tangent().Y >= 0) continue;
    if (Edge->EdgeType() != etStraight) continue;
    return Edge->OtherVertex(AVertex);
  }
  return nullptr;
}

TMVector PositionOf(TCFTTransformationPoint* APoint, TVertex* AVertex) {
  // A transformation point gives its original position, a vertex without one its own. AVertex may
  // therefore be null only when APoint is not.
  return APoint ? APoint->OriginalPosition() : AVertex->Position();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The parallel middle body and parallel deck

#define CFT_CLASS(T)                                                                                                  \
  const TCFTParameterClass& T::Class() { return CFTParameterClassOf<T>(#T); }

// Writes the parameter's Class() method, handing on the class name as text.
CFT_CLASS(TCFTPDF)
void TCFTPDF::Define() { DefineLength("PDF", "Parallel Deck Forward", "Parallel Middle Body", true); }
double TCFTPDF::Measure() {
  TVertex* V = FindCommonVertex(tiFlatOfSideForward, tiDeckForward);
  FValid = V != nullptr;
  return V ? X(V) : 0;
}
// The measured value is the X of the vertex, so the difference is the motion itself: from 80 to 82
// the point moves 2 forward. PDA, PMBF, PMBA and ForefootX work the same way on their own points.
bool TCFTPDF::DoExecute() {
  return MovePoint(FindCommonPoint(tiFlatOfSideForward, tiDeckForward), {FChangedValue - FValue, 0, 0});
}

CFT_CLASS(TCFTPDA)
void TCFTPDA::Define() { DefineLength("PDA", "Parallel Deck Aft", "Parallel Middle Body", true); }
double TCFTPDA::Measure() {
  TVertex* V = FindCommonVertex(tiFlatOfSideAft, tiDeckAft);
  FValid = V != nullptr;
  return V ? X(V) : 0;
}
bool TCFTPDA::DoExecute() {
  return MovePoint(FindCommonPoint(tiFlatOfSideAft, tiDeckAft), {FChangedValue - FValue, 0, 0});
}

CFT_CLASS(TCFTPD)
void TCFTPD::Define() { DefineLength("PD", "Parallel Deck", "Parallel Middle Body", true); }
// The deck is measured aft to the transom when the two meet, and otherwise to the aft end of the
// flat of side. One of the two has to exist beside the forward end.
double TCFTPD::Measure() {
  TVertex* F = FindCommonVertex(tiFlatOfSideForward, tiDeckForward);
  TVertex* T = FindCommonVertex(tiTransom, tiDeckAft);
  TVertex* A = FindCommonVertex(tiFlatOfSideAft, tiDeckAft);
  FValid = F && (T || A);
  if (!FValid) return 0;
  return X(F) - X(T ? T : A);
}

CFT_CLASS(TCFTPMBF)
void TCFTPMBF::Define() { DefineLength("PMBF", "Parallel Middle Body Foreward", "Parallel Middle Body", true); }
double TCFTPMBF::Measure() {
  TVertex* V = FindCommonVertex(tiMidshipSectionForward, tiCentreline);
  FValid = V != nullptr;
  return V ? X(V) : 0;
}
bool TCFTPMBF::DoExecute() {
  return MovePoint(FindCommonPoint(tiMidshipSectionForward, tiCentreline), {FChangedValue - FValue, 0, 0});
}

CFT_CLASS(TCFTPMBA)
void TCFTPMBA::Define() { DefineLength("PMBA", "Parallel Middle Body Aft", "Parallel Middle Body", true); }
double TCFTPMBA::Measure() {
  TVertex* V = FindCommonVertex(tiMidshipSectionAft, tiCentreline);
  FValid = V != nullptr;
  return V ? X(V) : 0;
}
bool TCFTPMBA::DoExecute() {
  return MovePoint(FindCommonPoint(tiMidshipSectionAft, tiCentreline), {FChangedValue - FValue, 0, 0});
}

CFT_CLASS(TCFTPMB)
void TCFTPMB::Define() { DefineLength("PMB", "Parallel Middle Body", "Parallel Middle Body", true); }
double TCFTPMB::Measure() {
  TVertex* F = FindCommonVertex(tiMidshipSectionForward, tiCentreline);
  TVertex* A = FindCommonVertex(tiMidshipSectionAft, tiCentreline);
  FValid = F && A;
  return FValid ? X(F) - X(A) : 0;
}
// Each end takes half the difference, in opposite directions, so midship stays where it is: from
// 20 to 24 the forward end moves by 2 and the aft end by -2. Both are set before the one Apply(),
// which makes it a single step.
bool TCFTPMB::DoExecute() {
  TCFTTransformationPoint* F = FindCommonPoint(tiMidshipSectionForward, tiCentreline);
  TCFTTransformationPoint* A = FindCommonPoint(tiMidshipSectionAft, tiCentreline);
  if (!F || !A || !Changed()) return false;
  const double Delta = FChangedValue - FValue;
  F->SetTransformation({Delta / 2, 0, 0});
  A->SetTransformation({-Delta / 2, 0, 0});
  Apply();
  return true;
}

CFT_CLASS(TCFTXMid)
void TCFTXMid::Define() { DefineLength("XMid", "Midship", "Parallel Middle Body", true); }
double TCFTXMid::Measure() {
  double Mid = 0;
  FValid = MidshipX(Mid);
  return FValid ? Mid : 0;
}
bool TCFTXMid::DoExecute() {
  if (!Changed()) return false;
  const TMVector Delta{FChangedValue - FValue, 0, 0};
  TCFTTransformationPoint* F = FindCommonPoint(tiMidshipSectionForward, tiCentreline);
  TCFTTransformationPoint* A = FindCommonPoint(tiMidshipSectionAft, tiCentreline);
  // Both ends get the same motion, so midship moves and the length of the parallel middle body is
  // kept. A hull with a single midship section has one point to move.
  if (F && A) {
    F->SetTransformation(Delta);
    A->SetTransformation(Delta);
    Apply();
    return true;
  }
  return MovePoint(FindCommonPoint(tiMidshipSection, tiCentreline), Delta);
}

// ---------------------------------------------------------------------------------------------
// Lengths

CFT_CLASS(TCFTLOA)
void TCFTLOA::Define() { DefineLength("LOA", "Length Overall", "Main Dimensions", false); }
double TCFTLOA::Measure() {
  // The conditions are those under which ChangeLength finds something to move or scale: both ends
  // of a parallel middle body, or a single midship section.
  FCanChange = (FindCommonPoint(tiMidshipSectionForward, tiCentreline) &&
                FindCommonPoint(tiMidshipSectionAft, tiCentreline)) ||
               FindCommonPoint(tiMidshipSection, tiCentreline);
  TMaxMin Box;
  return HullSize(Box) ? Box.MaxX - Box.MinX : 0;
}
bool TCFTLOA::DoExecute() { return ChangeLength(); }

CFT_CLASS(TCFTLBP)
void TCFTLBP::Define() { DefineLength("LBP", "Length Between Perpendiculars", "Main Dimensions", false); }
double TCFTLBP::Measure() {
  double Mid = 0;
  if (!MidshipX(Mid)) {
    FValid = false;
    FCanChange = false;
    return 0;
  }
  FCanChange = true;
  // Once the stem has been found not to cross the waterplane, the parameter stays invalid.
  if (!FValid) return 0;
  // Lowered before the draught is asked for, so that the early return leaves the parameter
  // invalid.
  FValid = false;
  double Draught = 0;
  if (!DraughtValue(Draught)) return 0;
  double Best = MaxDouble;
  // Crossings aft of midship are refused, and of the others the smallest X counts: a stem crossed
  // at 98.5 and again at 101 gives 98.5. That X is itself the value, so the length counts from X =
  // 0.
  FValid = SmallestCrossingX(tiStem, Draught, [Mid](double X) { return X > Mid; }, Best);
  return FValid ? Best : 0;
}
bool TCFTLBP::DoExecute() { return ChangeLength(); }

CFT_CLASS(TCFTDWL)
void TCFTDWL::Define() { DefineLength("DWL", "Design Waterline Length", "Main Dimensions", false); }
double TCFTDWL::Measure() {
  double Mid = 0;
  FCanChange = FindCommonVertex(tiMidshipSectionForward, tiCentreline) &&
               FindCommonVertex(tiMidshipSectionAft, tiCentreline);
  if (!MidshipX(Mid)) FValid = false;
  if (!FValid) return 0;
  FValid = false;
  double Draught = 0;
  if (!DraughtValue(Draught)) return 0;
  // Both searches look for a smallest X and so start from the largest number.
  double Forward = MaxDouble, Aft = MaxDouble;
  const bool HaveForward = SmallestCrossingX(tiStem, Draught, [Mid](double X) { return X > Mid; }, Forward);
  bool HaveAft = SmallestCrossingX(tiStern, Draught, [Mid](double X) { return X < Mid; }, Aft);
  // The call stands before the "||" on purpose: with HaveAft first, a crossing of the stern would
  // skip the transom. The search goes on from the stern's result, so that the aftmost crossing
  // counts: 1.5 on the stern and -2 on the transom give -2.
  HaveAft = SmallestCrossingX(tiTransom, Draught, [Mid](double X) { return X < Mid; }, Aft) || HaveAft;
  FValid = HaveForward && HaveAft;
  // With the waterline from -2 aft to 98.5 forward this gives 100.5.
  return FValid ? Forward - Aft : 0;
}

// ---------------------------------------------------------------------------------------------
// Aft and forward features

CFT_CLASS(TCFTTransomX)
void TCFTTransomX::Define() { DefineLength("TransomX", "Transom Location", "Aft Geometry", true); }
double TCFTTransomX::Measure() {
  TVertex* V = FindCommonVertex(tiTransom, tiStern);
  FValid = V != nullptr;
  return V ? X(V) : 0;
}
bool TCFTTransomX::DoExecute() {
  if (!Changed()) return false;
  // The measured vertex is one point of the transom. Moving the points of all transom curves by
  // the same distance shifts the transom as a whole and keeps its shape.
  TCNCurves Transom;
  FindFormCurves(tiTransom, Transom);
  if (Transom.Count() == 0) return false;
  TCFTTransformationPointsSelection Selection(Control()->Transformation());
  Selection.AddPointsOnCurves(Transom);
  Selection.Translate({FChangedValue - FValue, 0, 0});
  Apply();
  return true;
}

CFT_CLASS(TCFTTransomImmersion)
void TCFTTransomImmersion::Define() { DefineLength("TransomImmersion", "Transom Immersion", "Aft Geometry", true); }
double TCFTTransomImmersion::Measure() {
  TVertex* V = FindCommonVertex(tiTransom, tiStern);
  double Draught = 0;
  FValid = V && DraughtValue(Draught);
  // Positive when the lowest transom point lies under the waterline: a draught of 8 and a Z of 7
  // give 1.
  return FValid ? Draught - V->Position().Z : 0;
}
bool TCFTTransomImmersion::DoExecute() {
  // More immersion means a lower point, hence the minus sign: from 1 to 1.5 the point moves by
  // -0.5 in Z.
  return MovePoint(FindCommonPoint(tiTransom, tiStern), {0, 0, -(FChangedValue - FValue)});
}

CFT_CLASS(TCFTTransomBreadth)
void TCFTTransomBreadth::Define() { DefineLength("TransomBreadth", "Transom Breadth", "Aft Geometry", true); }
double TCFTTransomBreadth::Measure() {
  TVertex* Side = FindCommonVertex(tiTransom, tiFlatOfSideAft);
  TVertex* Deck = FindCommonVertex(tiTransom, tiDeckAft);
  // The deck corner stands for the breadth where no flat of side reaches the transom. Where one
  // does, the parameter is invalid.
  FValid = !Side && Deck;
  return FValid ? 2 * Deck->Position().Y : 0;
}
bool TCFTTransomBreadth::DoExecute() {
  // The value is a full breadth and the point lies on one side, so it moves by half the
  // difference: from 20 to 22 by 1.
  return MovePoint(FindCommonPoint(tiTransom, tiDeckAft), {0, (FChangedValue - FValue) / 2, 0});
}

CFT_CLASS(TCFTForefootX)
void TCFTForefootX::Define() {
  DefineLength("ForefootX", "Forefoot Location (Intersection of Flat of Bottom/Stem)", "Forward Geometry", true);
}
double TCFTForefootX::Measure() {
  TVertex* V = FindCommonVertex(tiFlatOfBottomForward, tiStem);
  FValid = V != nullptr;
  return V ? X(V) : 0;
}
bool TCFTForefootX::DoExecute() {
  return MovePoint(FindCommonPoint(tiFlatOfBottomForward, tiStem), {FChangedValue - FValue, 0, 0});
}

CFT_CLASS(TCFTDepth)
void TCFTDepth::Define() { DefineLength("Depth", "Depth", "Main Dimensions", true); }
double TCFTDepth::Measure() {
  TMaxMin Box;
  FValid = HullSize(Box);
  return FValid ? Box.MaxZ - Box.MinZ : 0;
}
bool TCFTDepth::DoExecute() {
  if (!Changed()) return false;
  // Depth is changed at its upper end: the points on the deck curves move by the whole difference,
  // while the lower end of the measured box is not touched.
  TCNCurves Deck;
  FindFormCurves(tiDeck, Deck);
  if (Deck.Count() == 0) return false;
  TCFTTransformationPointsSelection Selection(Control()->Transformation());
  Selection.AddPointsOnCurves(Deck);
  Selection.Translate({0, 0, FChangedValue - FValue});
  Apply();
  return true;
}

CFT_CLASS(TCFTBwl)
void TCFTBwl::Define() { DefineLength("BWL", "Waterline Breadth", "Main Dimensions", false); }
double TCFTBwl::Measure() {
  TCFTTransformationControl* C = Control();
  THullRepresentation* R = C ? C->Representation() : nullptr;
  // The breadth comes from the hydrostatics of the representation; with the curves alone the value
  // is 0.
  return R ? R->Hydrostatics().Bwl : 0;
}

// ---------------------------------------------------------------------------------------------
// Maximum breadth

CFT_CLASS(TCFTBMax)
void TCFTBMax::Define() { DefineLength("BMax", "Maximum Breadth", "Main Dimensions", true); }
double TCFTBMax::Measure() {
  TCFTTransformationControl* C = Control();
  if (!C) {
    FValid = false;
    return 0;
  }
  // The hydrostatics give a full breadth. Without a representation the curves are taken as one
  // side of the hull, hence twice their largest Y.
  if (THullRepresentation* R = C->Representation()) return R->Hydrostatics().BMax;
  const TMaxMin Box = CurvesSize();
  FValid = !Box.Unassigned();
  return FValid ? 2 * Box.MaxY : 0;
}
bool TCFTBMax::DoExecute() {
  if (!Changed()) return false;
  TCFTTransformationControl* C = Control();
  // One side moves by half the difference: from 30 to 32 by 1.
  const TMVector Move{0, (FChangedValue - FValue) / 2, 0};
  // The section curves' points moved out, except those of the flat of bottom (inboard of its
  // edge), or only each section's highest point when the flat of bottom is not found.
  auto MoveSections = [&](const std::vector<TCNCurve*>& ASections, TCFTTransformationPoint* ABottom) {
    TCFTTransformationPointsSelection Selection(C->Transformation());
    if (ABottom) {
      for (TCNCurve* S : ASections) Selection.AddPointsOnCurve(S);
      // The box is unbounded in X and Z, so Y alone decides which points are dropped from the
      // selection.
      TMaxMin Box;
      Box.MinX = -MaxDouble;
      Box.MaxX = MaxDouble;
      Box.MinZ = -MaxDouble;
      Box.MaxZ = MaxDouble;
      Box.MinY = 0;
      // Stops 1e-4 short of the edge, so that the edge point itself stays selected and the flat of
      // bottom widens with the hull. With the edge at 12, points out to 11.9999 are dropped and
      // the one at 12 moves.
      Box.MaxY = ABottom->OriginalPosition().Y - 1e-4;
      Selection.RemovePointsInsideBox(Box);
    } else {
      for (TCNCurve* S : ASections) {
        // A selection for each section alone, so that every section gives its own highest point to
        // the common one.
        TCFTTransformationPointsSelection One(C->Transformation());
        One.AddPointsOnCurve(S);
        TCFTTransformationPoint* Highest = nullptr;
        for (int I = 0; I < One.Count(); ++I)
          if (!Highest || One.GetPoint(I)->OriginalPosition().Z > Highest->OriginalPosition().Z)
            Highest = One.GetPoint(I);
        if (Highest) Selection.Add(Highest);
      }
    }
    Selection.Translate(Move);
    Apply();
  };
  TCNCurve* Forward = FindFormCurve(tiMidshipSectionForward);
  TCNCurve* Aft = FindFormCurve(tiMidshipSectionAft);
  if (Forward && Aft) {
    TCFTTransformationPoint* BF = FindCommonPoint(tiFlatOfBottomForward, tiMidshipSectionForward);
    TCFTTransformationPoint* BA = FindCommonPoint(tiFlatOfBottomAft, tiMidshipSectionAft);
    // The bottom's edge must be known on both ends; its half-breadth on the forward one then
    // serves for both sections. With one of them missing, both sections move by their highest
    // points.
    MoveSections({Forward, Aft}, BF && BA ? BF : nullptr);
    return true;
  }
  if (TCNCurve* Midship = FindFormCurve(tiMidshipSection)) {
    MoveSections({Midship}, FindCommonPoint(tiFlatOfBottom, tiMidshipSection));
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Bilge radius

CFT_CLASS(TCFTBilgeRadius)
void TCFTBilgeRadius::Define() { DefineLength("BilgeRadius", "BilgeRadius", "Midship Section Geometry", true); }
double TCFTBilgeRadius::Measure() {
  TVertex* S = FindCommonVertex(tiFlatOfSideForward, tiMidshipSectionForward);
  TVertex* B = FindCommonVertex(tiFlatOfBottom, tiMidshipSectionForward);
  TCNCurve* Curve = nullptr;
  if (S && B) {
    Curve = FindFormCurve(tiMidshipSectionForward);
  } else {
    S = FindCommonVertex(tiFlatOfSideForward, tiMidshipSection);
    B = FindCommonVertex(tiFlatOfBottom, tiMidshipSection);
    if (S && B) Curve = FindFormCurve(tiMidshipSection);
  }
  if (!Curve) {
    FValid = false;
    return 0;
  }
  // The bilge is taken as an arc between the flat of bottom and the flat of side. The cross
  // product of a tangent with the X axis lies in the section plane, square to the curve, so the
  // two normals meet in the centre of the arc.
  const TMVector PB = B->Position(), PS = S->Position();
  const TMVector NB = vecmath::Cross(CurveTangent(*Curve, PB), XAxis);
  const TMVector NS = vecmath::Cross(CurveTangent(*Curve, PS), XAxis);
  // A zero normal arises when CurveTangent found no place on the curve, or when the tangent runs
  // along X. Neither gives a line to the centre.
  if (vecmath::IsZero(NB) || vecmath::IsZero(NS)) {
    FValid = false;
    return 0;
  }
  const TMVector Centre = PointOnLineClosestToLine(TMVectorLine{PB, NB}, TMVectorLine{PS, NS});
  // The two distances agree on a true arc and are averaged on any other shape. With the bottom's
  // edge at Y 8, Z 0 and the side's at Y 10, Z 2 the centre is Y 8, Z 2 and both distances are 2.
  return (vecmath::Len(vecmath::Sub(Centre, PB)) + vecmath::Len(vecmath::Sub(Centre, PS))) / 2;
}
bool TCFTBilgeRadius::DoExecute() {
  if (!Changed()) return false;
  TCFTTransformationPoint* PSF = FindCommonPoint(tiFlatOfSideForward, tiMidshipSectionForward);
  TCFTTransformationPoint* PBF = FindCommonPoint(tiFlatOfBottomForward, tiMidshipSectionForward);
  TCFTTransformationPoint* PSA = FindCommonPoint(tiFlatOfSideAft, tiMidshipSectionAft);
  TCFTTransformationPoint* PBA = FindCommonPoint(tiFlatOfBottomAft, tiMidshipSectionAft);
  TCFTTransformationPoint* PSM = FindCommonPoint(tiFlatOfSideForward, tiMidshipSection);
  TCFTTransformationPoint* PBM = FindCommonPoint(tiFlatOfBottom, tiMidshipSection);
  TCNCurve* Curve = nullptr;
  TCFTTransformationPoint *Side = nullptr, *Bottom = nullptr;
  // Forward and single-section points are told apart here as in Measure; the section found gives
  // the tangents for all motions, also for those of the aft section.
  if (PSF && PBF) {
    Curve = FindFormCurve(tiMidshipSectionForward);
    Side = PSF;
    Bottom = PBF;
  } else if (PSM && PBM) {
    Curve = FindFormCurve(tiMidshipSection);
    Side = PSM;
    Bottom = PBM;
  }
  if (!Curve) return false;
  const double Delta = FChangedValue - FValue;
  const TMVector TB = CurveTangent(*Curve, Bottom->OriginalPosition());
  const TMVector TS = CurveTangent(*Curve, Side->OriginalPosition());
  // The motions follow the hull, not the direction in which the curve runs.
  const double Sign = TB.Y <= 0 ? -1 : 1;
  // A larger radius draws the bottom point inboard and the side point up, each along its tangent
  // by the difference. From 2 to 2.5 with tangents +Y and +Z the bottom moves by -0.5 in Y and the
  // side by 0.5 in Z. On a curve running the other way both tangents and Sign turn round, and the
  // motions stay the same.
  const TMVector BottomMotion = vecmath::Mul(TB, -Sign * Delta);
  const TMVector SideMotion = vecmath::Mul(TS, Sign * Delta);
  // The aft section follows when both its points exist, with the same motions, which keeps the two
  // ends of the parallel middle body alike.
  if (PSF && PBF && PSA && PBA) {
    PSF->SetTransformation(SideMotion);
    PSA->SetTransformation(SideMotion);
    PBF->SetTransformation(BottomMotion);
    PBA->SetTransformation(BottomMotion);
  } else {
    Side->SetTransformation(SideMotion);
    Bottom->SetTransformation(BottomMotion);
  }
  Apply();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Rise of floor

namespace {

// The half-breadth at which the rise of floor is measured: half the hull's greatest breadth.
double LocalBMax(TCFTTransformationControl* AControl, const TMaxMin& ACurvesSize) {
  // Returns the full breadth, which callers halve. A box that begins within 0.1 of the centreline
  // holds one side and is doubled: 0 to 16 gives 32, as does -16 to 16 without doubling.
  if (THullRepresentation* R = AControl->Representation()) {
    const TMaxMin Box = R->Size();
    return std::fabs(Box.MinY) < 0.1 ? 2 * (Box.MaxY - Box.MinY) : Box.MaxY - Box.MinY;
  }
  return ACurvesSize.Unassigned() ? 0 : 2 * ACurvesSize.MaxY;
}

// The working points of the rise of floor: the section, its side, bottom and keel-flat points,
// the constraining plane of the bottom, and whether the aft end of a parallel middle body moves
// with the forward one.
struct TFloorGeometry {
  // The members are filled by FindFloor. SideAft and BottomAft stay null unless TwoSections is
  // set, and Keel is a position because the keel-flat vertex need not have a transformation point.
  TCNCurve* Curve = nullptr;
  TCFTTransformationPoint *Side = nullptr, *Bottom = nullptr, *SideAft = nullptr, *BottomAft = nullptr;
  TMVector Keel;
  TCFTPlane* Plane = nullptr;
  bool TwoSections = false;
};

} // namespace

// Finds the keel flat, the flat of bottom and their plane, on both ends of the parallel middle
// body or on the single midship section; false when any of them is missing.
static bool FindFloor(TCFTShipParameter& AParameter, TFloorGeometry& AFloor) {
  TCFTTransformationPoint* PSF = AParameter.FindCommonPoint(tiFlatOfSideForward, tiMidshipSectionForward);
  TCFTTransformationPoint* PBF = AParameter.FindCommonPoint(tiFlatOfBottomForward, tiMidshipSectionForward);
  TCFTTransformationPoint* PSA = AParameter.FindCommonPoint(tiFlatOfSideAft, tiMidshipSectionAft);
  TCFTTransformationPoint* PBA = AParameter.FindCommonPoint(tiFlatOfBottomAft, tiMidshipSectionAft);
  // Once all four points are there the hull counts as having a parallel middle body; a missing
  // keel flat or common plane then ends the search without trying the single section.
  if (PSF && PBF && PSA && PBA) {
    TCNCurve* Forward = AParameter.FindFormCurve(tiMidshipSectionForward);
    TCNCurve* Aft = AParameter.FindFormCurve(tiMidshipSectionAft);
    TVertex* KF = FindKeelFlatVertex(Forward, PBF->Vertex());
    TVertex* KA = FindKeelFlatVertex(Aft, PBA->Vertex());
    if (!KF || !KA) return false;
    // The keel flats and the bottom's edges of both sections must lie in one plane, since
    // DoExecute turns that plane as a whole.
    TVertices Four(nullptr);
    Four.Add(KF);
    Four.Add(KA);
    Four.Add(PBF->Vertex());
    Four.Add(PBA->Vertex());
    AFloor.Plane = AParameter.FindCommonPlane(Four);
    if (!AFloor.Plane) return false;
    AFloor.Curve = Forward;
    AFloor.Side = PSF;
    AFloor.Bottom = PBF;
    AFloor.SideAft = PSA;
    AFloor.BottomAft = PBA;
    AFloor.Keel = PositionOf(AParameter.PointOfVertex(KF), KF);
    AFloor.TwoSections = true;
    return true;
  }
  TCFTTransformationPoint* PSM = AParameter.FindCommonPoint(tiFlatOfSideForward, tiMidshipSection);
  TCFTTransformationPoint* PBM = AParameter.FindCommonPoint(tiFlatOfBottom, tiMidshipSection);
  if (!PSM || !PBM) return false;
  TCNCurve* Midship = AParameter.FindFormCurve(tiMidshipSection);
  TVertex* K = FindKeelFlatVertex(Midship, PBM->Vertex());
  if (!K) return false;
  TVertices Two(nullptr);
  Two.Add(K);
  Two.Add(PBM->Vertex());
  TCFTPlanes Planes;
  AParameter.FindCommonPlanes(Two, Planes);
  TCFTPlane* Only = nullptr;
  int Count = 0;
  // Two vertices of one section also share the plane of the section itself, whose normal is along
  // X. Only planes whose normal is square to X qualify, and there must be exactly one: with two it
  // would be open which one is the bottom.
  for (TCFTPlane* P : Planes)
    if (std::fabs(vecmath::Dot(P->Plane().Normal, XAxis)) < 1e-4) {
      Only = P;
      ++Count;
    }
  if (Count != 1) return false;
  AFloor.Plane = Only;
  AFloor.Curve = Midship;
  AFloor.Side = PSM;
  AFloor.Bottom = PBM;
  AFloor.Keel = PositionOf(AParameter.PointOfVertex(K), K);
  return true;
}

CFT_CLASS(TCFTRiseOfFloor)
void TCFTRiseOfFloor::Define() { DefineLength("RiseOfFloor", "Rise of Floor at BMax", "Midship Section Geometry", true); }
double TCFTRiseOfFloor::Measure() {
  TFloorGeometry Floor;
  TCFTTransformationControl* C = Control();
  if (!C || !FindFloor(*this, Floor)) {
    FValid = false;
    return 0;
  }
  // The bottom's line is drawn on from the keel flat through the bottom's edge to half the
  // breadth, and its height there is the rise. Keel at Y 1, Z 0, edge at Y 11, Z 0.5 and a breadth
  // of 32 give, at Y 16, 15 * 0.05 = 0.75.
  const TMVector Direction = vecmath::Unit(vecmath::Sub(Floor.Bottom->OriginalPosition(), Floor.Keel));
  const TLinePlaneIntersection Hit = LinePlaneIntersection(
      TMVectorLine{Floor.Keel, Direction}, TMPlane{{0, 1, 0}, LocalBMax(C, CurvesSize()) / 2});
  if (Hit.Parallel) {
    FValid = false;
    return 0;
  }
  return Hit.Point.Z;
}
bool TCFTRiseOfFloor::DoExecute() {
  if (!Changed()) return false;
  TFloorGeometry Floor;
  TCFTTransformationControl* C = Control();
  if (!C || !FindFloor(*this, Floor) || !Floor.Curve) return false;
  const TMVector Side = Floor.Side->OriginalPosition(), Bottom = Floor.Bottom->OriginalPosition();
  const TMVector TS = CurveTangent(*Floor.Curve, Side);
  const TMVector Direction = vecmath::Unit(vecmath::Sub(Bottom, Floor.Keel));
  const TMVectorLine Line{Floor.Keel, Direction};
  const TLinePlaneIntersection Q = LinePlaneIntersection(Line, TMPlane{{0, 1, 0}, LocalBMax(C, CurvesSize()) / 2});
  // The side point is moved along its tangent to gain height, which divides by TS.Z; a level
  // tangent cannot supply any.
  if (Q.Parallel || std::fabs(TS.Z) < 1e-12) return false;
  // The bottom turns about the keel flat's edge: where its line meets the base plane, or, on a
  // level bottom (which lies in that plane), the keel-flat point itself. Turning a level bottom
  // about the centreline instead would leave a keel of some width off the new line and miss the
  // requested value.
  double Y0 = std::max(0.0, Floor.Keel.Y);
  if (std::fabs(Direction.Z) > 1e-4) Y0 = std::max(0.0, LinePlaneIntersection(Line, TMPlane{{0, 0, 1}, 0}).Point.Y);
  // With the turning axis at the very breadth where the rise is measured there is no lever, and
  // the division that follows would be by zero.
  if (std::fabs(Q.Point.Y - Y0) < 1e-12) return false;
  // K is the change in slope. In the example for Measure, going from 0.75 to 1.5 with Y0 at 1
  // gives 0.75 / 15 = 0.05. The edge at Y 11 then rises by 0.5 to Z 1, and the line reaches 1.5 at
  // Y 16.
  const double K = (FChangedValue - FValue) / (Q.Point.Y - Y0);
  const TMVector BottomMotion{0, 0, K * (Bottom.Y - Y0)};
  // Scaled so that the Z part equals K times the distance from Y0, while the point stays on the
  // tangent of the section.
  const TMVector SideMotion = vecmath::Mul(TS, K * (Side.Y - Y0) / TS.Z);
  Floor.Side->SetTransformation(SideMotion);
  Floor.Bottom->SetTransformation(BottomMotion);
  // The keel flat is no part of the bottom that turns: out to its edge it stays where it is,
  // also when a level bottom shares its plane and would otherwise carry it along.
  for (TVertex* V : Floor.Plane->Vertices())
    if (std::fabs(V->Position().Y) <= Y0 + 1e-4)
      if (TCFTTransformationPoint* Pinned = PointOfVertex(V); Pinned && !Pinned->Transformed())
        Pinned->SetTransformation({});
  // The aft section repeats the forward motions, so the bottom stays the same along the parallel
  // middle body.
  if (Floor.TwoSections) {
    Floor.SideAft->SetTransformation(SideMotion);
    Floor.BottomAft->SetTransformation(BottomMotion);
  }
  // The bottom's plane through the keel flat and the moved bottom point, along the ship.
  const TMVector Moved = vecmath::Add(Bottom, BottomMotion);
  TMVector Normal{0, 0, 1};
  // Square to both the turned bottom line and the X axis, so the plane runs along the ship. Below
  // a height of 1e-4 the normal stays vertical, which keeps a level bottom exactly level.
  if (std::fabs(Moved.Z) >= 1e-4) Normal = vecmath::Unit(vecmath::Cross(vecmath::Unit(vecmath::Sub(Moved, Floor.Keel)), XAxis));
  // The offset is the normal times the keel point, which makes the plane pass through the keel
  // flat whatever its slope.
  Floor.Plane->Transform(TMPlane{Normal, vecmath::Dot(Normal, Floor.Keel)});
  // The first step re-measures the parameter, which leaves the request behind: the bottom's
  // plane type follows what was asked for.
  const bool Level = FChangedValue == 0;
  // With two sections the motions form a step of their own and the plane types follow in a second
  // one. On a single section the Apply() at the end carries both.
  if (Floor.TwoSections) Apply();
  TCNCurves Bottoms;
  FindFormCurves(tiFlatOfBottom, Bottoms);
  for (int I = 0; I < Bottoms.Count(); ++I) {
    TCNCurve* B = Bottoms.GetCurve(I);
    if (B && B->Constraints().Plane()) B->Constraints().Plane()->SetPlaneType(Level ? ptZ : ptRoll);
  }
  Apply();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Bulb

CFT_CLASS(TCFTBulbLength)
void TCFTBulbLength::Define() { DefineLength("BulbLength", "Bulb Length", "Forward Geometry", true); }
double TCFTBulbLength::Measure() {
  TCFTTransformationControl* C = Control();
  // The bulb is found through the topology of a monohull; any other form topology gives nullptr
  // and an invalid parameter.
  auto* Topology = C ? dynamic_cast<TCNMonohullTopology*>(C->FormTopology()) : nullptr;
  if (!Topology) {
    FValid = false;
    return 0;
  }
  TCNBulbLengthTransformation Bulb(&C->Nodes(), Topology);
  FValid = Bulb.Valid();
  return FValid ? Bulb.BulbLength() : 0;
}
bool TCFTBulbLength::DoExecute() {
  TCFTTransformationControl* C = Control();
  auto* Topology = C ? dynamic_cast<TCNMonohullTopology*>(C->FormTopology()) : nullptr;
  if (!Topology || !Changed()) return false;
  auto Bulb = std::make_unique<TCNBulbLengthTransformation>(&C->Nodes(), Topology);
  // Tested before the step is opened, so that a hull without a usable bulb needs nothing undone.
  if (!Bulb->Valid()) return false;
  // From here the step is open: a change that fails has to reach AbandonTransformation(), one that
  // succeeds EndTransformation().
  C->BeginTransformation();
  try {
    Bulb->Change(FChangedValue);
    // The transformation refers to the form topology, which the end of the step makes afresh.
    Bulb.reset();
  } catch (...) {
    // A bulb stretched only part of the way must not become a state of its own.
    C->AbandonTransformation();
    throw;
  }
  C->EndTransformation(ChangeDescription());
  return true;
}

CFT_CLASS(TCFTBulbArea)
void TCFTBulbArea::Define() {
  // Set member by member because DefineLength would give metres and three decimals; this is an
  // area, and it is measured only.
  FName = "BulbArea";
  FDescription = "Bulb Area at Fore Perpendicular (FP)";
  FCategory = "Forward Geometry";
  FUnits = "m²";
  FDecimalPlaces = 2;
  FSortTag = 0;
  FValid = true;
  FCanChange = false;
}
double TCFTBulbArea::Measure() {
  TCFTTransformationControl* C = Control();
  auto* Topology = C ? dynamic_cast<TCNMonohullTopology*>(C->FormTopology()) : nullptr;
  if (!Topology) {
    FValid = false;
    return 0;
  }
  // Unlike the bulb's length, the area also takes the representation of the hull. Valid() decides
  // whether the value counts.
  TCNBulbAreaTransformation Bulb(&C->Nodes(), Topology, C->Representation());
  FValid = Bulb.Valid();
  return FValid ? Bulb.BulbArea() : 0;
}

#undef CFT_CLASS

// The classes defined above, gathered in one list. A new parameter needs its CFT_CLASS line and an
// entry here to be among them.
std::vector<const TCFTParameterClass*> CFTShipParameterClasses() {
  return {&TCFTPDF::Class(),          &TCFTPDA::Class(),         &TCFTPD::Class(),
          &TCFTPMBF::Class(),         &TCFTPMBA::Class(),        &TCFTPMB::Class(),
          &TCFTXMid::Class(),         &TCFTLOA::Class(),         &TCFTLBP::Class(),
          &TCFTDWL::Class(),          &TCFTTransomX::Class(),    &TCFTTransomImmersion::Class(),
          &TCFTTransomBreadth::Class(), &TCFTForefootX::Class(), &TCFTBMax::Class(),
          &TCFTBwl::Class(),          &TCFTDepth::Class(),       &TCFTBilgeRadius::Class(),
          &TCFTRiseOfFloor::Class(),  &TCFTBulbLength::Class(),  &TCFTBulbArea::Class()};
}

} // namespace hulvane
