/*
 * Turns the definition of a deck, a longitudinal or a transverse bulkhead into an outline and a
 * drawable surface, and reads and writes that definition as text. Changes to references, offsets
 * and shapes end in TSpaceDivision::Invalidate; the work waits until Update calls Rebuild. Rebuild
 * takes one flat plane, or a strip panel per profile segment, starts from the Within region or the
 * extents, cuts away what lies past each limit and stores the result. The manager supplies
 * extents, frames and named references. Intersection and GetPanel work from the definition and do
 * not need a rebuilt outline.
 */
#include "spaces/SpaceDivision.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/GLColors.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/PolylineList.h"
#include "kernel/SectionPolylines.h"
#include "kernel/TextBlocks.h"
#include "model/GeometryFile.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolygonList.h"
#include "spaces/SpaceBoundary.h"
#include "spaces/SpaceIntersections.h"
#include "spaces/SpaceTessellation.h"
#include "view3d/OpenGLBRep.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// The kinds of content a reference may be allowed. Parse drops a text whose kind is not in the
// reference's set.
constexpr TSpaceReferenceTypes ValueOnly = SpaceReferenceSet({rtValue});
constexpr TSpaceReferenceTypes ValueOrFrame = SpaceReferenceSet({rtValue, rtFrame});
constexpr TSpaceReferenceTypes ValueOrName = SpaceReferenceSet({rtValue, rtReference});
constexpr TSpaceReferenceTypes AnyKind = SpaceReferenceSet({rtValue, rtFrame, rtReference});
constexpr TSpaceReferenceTypes NameOnly = SpaceReferenceSet({rtReference});

const TOrdinalTypeInfo& OrthogonalPlaneInfo() {
  // The names must stand in the order of TOrthogonalPlane, because ReadDataFromFile casts the
  // index of the name found to that type.
  static const TOrdinalTypeInfo Info{okEnumeration, "TOrthogonalPlane",
                                     {"opXY", "opYZ", "opZX", "opXn", "opYn", "opZn", "opXYZ"}, nullptr};
  return Info;
}

// Returns a reference into the box, so callers can write through it. An axis other than 0 or 1
// means Z.
double& MinOf(TMaxMin& B, int Axis) { return Axis == 0 ? B.MinX : Axis == 1 ? B.MinY : B.MinZ; }
double& MaxOf(TMaxMin& B, int Axis) { return Axis == 0 ? B.MaxX : Axis == 1 ? B.MaxY : B.MaxZ; }

bool IsValueOrFrame(const TSpaceReference* R) {
  if (!R) return false;
  const TSpaceReferenceType K = R->ReferenceType();
  return K == rtValue || K == rtFrame;
}

std::string CommasToPoints(std::string Text) {
  std::replace(Text.begin(), Text.end(), ',', '.');
  return Text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TSpaceElement

void TSpaceElement::SaveToFile(const std::string& AFileName) const {
  std::ofstream F = CreateBlockFile(AFileName);
  WriteGeoLine(F, "[" + ClassName() + "]");
  WriteDataToFile(F);
  FinishBlockFile(F, AFileName);
}

// ---------------------------------------------------------------------------------------------
// TSpaceReference

TSpaceReferenceType TSpaceReference::ReferenceType() const {
  // Gives the kind that can be used now, not the stored one. A name the manager cannot find, or a
  // frame number without a frame table, reads as unset; the stored text or frame stays, so the
  // reference works again once its target is there.
  ISpaceManager* M = FOwner ? FOwner->Manager() : nullptr;
  if (FReferenceType == rtReference) {
    TObject* Found = nullptr;
    return M && M->FindReference(FReference, Found) ? rtReference : rtUnset;
  }
  if (FReferenceType == rtFrame && FFrame.HasFrameIndex) return M && M->GetFrames() ? rtFrame : rtUnset;
  return FReferenceType;
}

// A frame position is worked out on each call, so a changed frame table takes effect without
// parsing again. A name has no number of its own and gives 0, as does a frame number without a
// table.
double TSpaceReference::Value() const {
  switch (FReferenceType) {
  case rtFrame:
    if (FFrame.HasFrameIndex) {
      TFrames* Frames = FOwner && FOwner->Manager() ? FOwner->Manager()->GetFrames() : nullptr;
      FValue = Frames ? Frames->X(FFrame) : 0;
    } else {
      // Without a frame number the offset itself is the coordinate, and no table is needed.
      FValue = FFrame.Offset;
    }
    return FValue;
  case rtValue:
    return FValue;
  default:
    return 0;
  }
}

void TSpaceReference::SetValue(double AValue) {
  if (FReferenceType != rtValue || FValue != AValue) {
    FValue = AValue;
    Changed();
  }
}

std::string TSpaceReference::Text(int ADecimals, char ADecimalSeparator) const {
  switch (FReferenceType) {
  case rtValue:
    return FormatFloatOptionalDecimals(FValue, ADecimals, ADecimalSeparator);
  case rtFrame:
    return FFrame.AsString();
  case rtReference:
    return FReference;
  default:
    return {};
  }
}

// The form for files has a fixed decimal point and up to four decimals, so a block reads the same
// under any user settings. AsUIString uses the user's separator and three decimals instead.
std::string TSpaceReference::AsString() const { return Text(4, '.'); }

std::string TSpaceReference::AsUIString() const { return Text(3, UserFormatSettings().DecimalSeparator); }

// Tries the text as a number, then as a frame position, then as blank, and takes the rest as a
// name. The first form that fits decides: a number where numbers are not allowed is dropped, not
// kept as a name. The owner is invalidated only when something really changes, so entering the
// same text again causes no rebuild.
void TSpaceReference::Parse(const std::string& AText) {
  // Either separator is taken as a decimal point, also inside names: "12,5" is 12.5 in any locale.
  const std::string Text = CommasToPoints(AText);
  TFrameOffset Frame;
  if (IsNumberString(Text, '.')) {
    const double V = TextToFloat(Text);
    if (Allows(rtValue) && (FReferenceType != rtValue || V != FValue)) {
      FValue = V;
      FReferenceType = rtValue;
      Changed();
    }
  } else if (TFrameOffset::Validate(Text, Frame)) {
    const bool Differs = FFrame.HasFrameIndex != Frame.HasFrameIndex || !(FFrame == Frame);
    if (Allows(rtFrame) && (FReferenceType != rtFrame || Differs)) {
      FFrame = Frame;
      FReferenceType = rtFrame;
      Changed();
    }
  } else if (Trim(Text).empty()) {
    // Blank clears the reference whatever kinds are allowed.
    if (FReferenceType != rtUnset) {
      FReferenceType = rtUnset;
      Changed();
    }
  } else if (Allows(rtReference) && (FReferenceType != rtReference || FReference != Text)) {
    // The name is stored without asking whether it exists. Until the manager finds it,
    // ReferenceType answers rtUnset.
    FReference = Text;
    FReferenceType = rtReference;
    Changed();
  }
}

// Tests the forms in the same order as Parse, but is stricter on names: the manager must find the
// name now.
bool TSpaceReference::Validate(const std::string& AValue) const {
  const std::string Text = CommasToPoints(AValue);
  if (IsNumberString(Text, '.')) return Allows(rtValue);
  if (TFrameOffset::Validate(Text)) return Allows(rtFrame);
  if (!Allows(rtReference)) return false;
  ISpaceManager* M = FOwner ? FOwner->Manager() : nullptr;
  TObject* Found = nullptr;
  return M && M->FindReference(AValue, Found);
}

void TSpaceReference::Assign(const TSpaceReference& ASource) {
  // An unset source changes nothing here, so a caller that wants the unset state copied has to
  // clear the target itself, as AssignDivision does for the limits.
  if (ASource.FReferenceType == rtUnset || !Allows(ASource.FReferenceType)) return;
  switch (ASource.FReferenceType) {
  case rtValue: FValue = ASource.FValue; break;
  case rtFrame: FFrame = ASource.FFrame; break;
  default: FReference = ASource.FReference; break;
  }
  FReferenceType = ASource.FReferenceType;
  Changed();
}

void TSpaceReference::SetAllowedTypes(TSpaceReferenceTypes ATypes) {
  if (ATypes == FAllowedTypes) return;
  const auto Has = [&](TSpaceReferenceType K) { return (ATypes & (1u << K)) != 0; };
  if (FReferenceType == rtFrame && !Has(rtFrame) && Has(rtValue)) {
    // Value() depends on the stored kind, so it must run before the kind changes. A frame position
    // becomes the X it has at this moment and no longer follows the frame table.
    FValue = Value();
    FReferenceType = rtValue;
  }
  // The owner is not told of the new set. SetPlane invalidates the division itself after updating
  // its offsets.
  FAllowedTypes = ATypes;
}

void TSpaceReference::Changed() {
  if (FOwner) FOwner->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// TSpaceDivisionOffset

TSpaceDivisionOffset::TSpaceDivisionOffset(TSpaceDivisionShape* AShape)
    : FShape(AShape), FPosition(AShape->Division(), ValueOnly), FOffset(AShape->Division(), ValueOnly) {
  // Both references start with plain values only; this widens the one that holds an X coordinate.
  UpdateAllowedTypes();
}

void TSpaceDivisionOffset::Assign(const TSpaceDivisionOffset& AOffset) {
  FPosition.Assign(AOffset.FPosition);
  FOffset.Assign(AOffset.FOffset);
}

TSpaceDivision* TSpaceDivisionOffset::Division() const { return FShape->Division(); }

// The position runs along the profile and the offset lies along the normal of the division: Z for
// a deck, Y for a longitudinal and X for a transverse bulkhead. A deck point in opZX with position
// 12 and offset 3.5 is (12, 0, 3.5). A plane that does not suit the kind gives the origin.
TMVector TSpaceDivisionOffset::Point() const {
  const double P = FPosition.Value();
  const double O = FOffset.Value();
  const TOrthogonalPlane Plane = FShape->Plane();
  switch (Division() ? Division()->DivisionType() : sdUnknown) {
  case sdDeck:
    if (Plane == opYZ) return {0, P, O};
    if (Plane == opZX) return {P, 0, O};
    break;
  case sdLongitudinalBulkhead:
    if (Plane == opXY) return {P, O, 0};
    if (Plane == opYZ) return {0, O, P};
    break;
  case sdTransverseBulkhead:
    if (Plane == opXY) return {O, P, 0};
    if (Plane == opZX) return {O, 0, P};
    break;
  default:
    break;
  }
  return {0, 0, 0};
}

void TSpaceDivisionOffset::UpdateAllowedTypes() {
  // A frame position is accepted wherever the value is an X coordinate.
  const TOrthogonalPlane Plane = FShape->Plane();
  switch (Division() ? Division()->DivisionType() : sdUnknown) {
  case sdDeck:
    FPosition.SetAllowedTypes(Plane == opZX ? ValueOrFrame : ValueOnly);
    FOffset.SetAllowedTypes(ValueOnly);
    break;
  case sdLongitudinalBulkhead:
    FPosition.SetAllowedTypes(Plane == opXY ? ValueOrFrame : ValueOnly);
    FOffset.SetAllowedTypes(ValueOnly);
    break;
  case sdTransverseBulkhead:
    FPosition.SetAllowedTypes(ValueOnly);
    FOffset.SetAllowedTypes(ValueOrFrame);
    break;
  default:
    break;
  }
}

bool TSpaceDivisionOffset::HasFrameReference() const {
  return FPosition.ReferenceType() == rtFrame || FOffset.ReferenceType() == rtFrame;
}

// ---------------------------------------------------------------------------------------------
// TSpaceDivisionShape

void TSpaceDivisionShape::Assign(const TSpaceDivisionShape& AShape) {
  // The list is emptied before the source is read, so AShape must be a different shape.
  Clear();
  FSymmetrical = AShape.FSymmetrical;
  // The plane must be set before the offsets are made, because their constructor takes the allowed
  // kinds from it. Otherwise a frame position could be refused in the copy.
  FPlane = AShape.FPlane;
  for (const auto& Source : AShape.FList) {
    // Each copy is built on this shape, so later changes to it invalidate this division and not
    // the source.
    auto Offset = std::make_unique<TSpaceDivisionOffset>(this);
    Offset->Assign(*Source);
    FList.push_back(std::move(Offset));
  }
}

TSpaceDivisionOffset* TSpaceDivisionShape::GetPosition(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

// Covers the defined points alone, without a mirrored half. AllowSymmetry depends on this to see
// which side they are on.
TMaxMin TSpaceDivisionShape::Size() const {
  TMaxMin S;
  S.Clear();
  for (const auto& O : FList) S.Add(O->Point());
  return S;
}

// Mirroring changes the sign of Y, so the profile plane must contain Y and no point may have a
// negative one. Points with Y from 0 to 5 qualify; Y from -1 to 5 would overlap its own mirror
// image, and a profile without extent in Y has nothing to mirror.
bool TSpaceDivisionShape::AllowSymmetry() const {
  if (FPlane != opXY && FPlane != opYZ) return false;
  if (FDivision && FDivision->DivisionType() == sdLongitudinalBulkhead) return false;
  if (FList.empty()) return false;
  const TMaxMin S = Size();
  return S.MinY >= 0 && S.MaxY > S.MinY;
}

void TSpaceDivisionShape::SetSymmetrical(bool AValue) {
  if (AValue == FSymmetrical) return;
  // The flag is kept even where symmetry is not possible at present; the division is invalidated
  // only if the flag has an effect now.
  FSymmetrical = AValue;
  if (AllowSymmetry()) Changed();
}

void TSpaceDivisionShape::SetPlane(TOrthogonalPlane APlane) {
  if (APlane == FPlane) return;
  FPlane = APlane;
  // X may have moved to the other reference or left the profile. Frame positions that are no
  // longer allowed become plain values here.
  for (const auto& O : FList) O->UpdateAllowedTypes();
  Changed();
}

void TSpaceDivisionShape::Add(const std::string& APosition, const std::string& AOffset) {
  auto Offset = std::make_unique<TSpaceDivisionOffset>(this);
  Offset->SetPosition(APosition);
  Offset->SetOffset(AOffset);
  FList.push_back(std::move(Offset));
  Changed();
}

void TSpaceDivisionShape::Add(double APosition, double AOffset) { Add(FloatToStr(APosition), FloatToStr(AOffset)); }

void TSpaceDivisionShape::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  FList.erase(FList.begin() + Index);
  Changed();
}

// Deletes the first point with this position text; a text that is not found is ignored, whereas an
// index out of range throws.
void TSpaceDivisionShape::Delete(const std::string& APosition) {
  const int Index = IndexOf(APosition);
  if (Index >= 0) Delete(Index);
}

void TSpaceDivisionShape::Clear() {
  FList.clear();
  Changed();
}

// Compares texts, not values, ignoring case and blanks around the wanted text. Gives -1 when there
// is no match.
int TSpaceDivisionShape::IndexOf(const std::string& APosition) const {
  const std::string Wanted = UpperCase(Trim(APosition));
  for (int i = 0; i < Count(); ++i)
    if (UpperCase(FList[static_cast<size_t>(i)]->Position()) == Wanted) return i;
  return -1;
}

bool TSpaceDivisionShape::HasFrameReference() const {
  return std::any_of(FList.begin(), FList.end(), [](const auto& O) { return O->HasFrameReference(); });
}

// A symmetrical profile is written as one continuous line, the mirrored half first and in reverse.
// Points at Y 1 and 4 give Y -4, -1, 1, 4, while points at 0 and 4 give -4, 0, 4.
std::unique_ptr<TPolyline> TSpaceDivisionShape::AsPolyline() const {
  auto Result = std::make_unique<TPolyline>();
  if (Symmetrical()) {
    for (int i = Count() - 1; i >= 0; --i) {
      const TMVector P = FList[static_cast<size_t>(i)]->Point();
      // A point on the centre plane is its own mirror image: not doubled.
      if (i == 0 && std::fabs(P.Y) < 1e-30) continue;
      Result->Add(P.X, -P.Y, P.Z);
    }
  }
  for (const auto& O : FList) Result->Add(O->Point());
  return Result;
}

void TSpaceDivisionShape::Changed() {
  if (FDivision) FDivision->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// TSpaceDivisionPanels

TSpaceDivisionPanel TSpaceDivisionPanels::GetPanel(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------------------------
// TSpaceDivision

TSpaceDivision::TSpaceDivision()
    : FShape(std::make_unique<TSpaceDivisionShape>(this)), FPanels(std::make_unique<TSpaceDivisionPanels>(this)) {
  FSize.Clear();
}

// Defined here because the types held by the unique_ptr members must be complete where they are
// deleted.
TSpaceDivision::~TSpaceDivision() = default;

// Each kind creates only the references it supports. The other slots stay null, so code that
// handles any kind must test what Reference returns.
void TSpaceDivision::CreateReference(TSpaceLimit ALimit, TSpaceReferenceTypes ATypes) {
  FReferences[ALimit] = std::make_unique<TSpaceReference>(this, ATypes);
}

TSpaceReference* TSpaceDivision::Reference(TSpaceLimit ALimit) const { return FReferences[ALimit].get(); }

std::string TSpaceDivision::ReferenceText(TSpaceLimit ALimit) const {
  const TSpaceReference* R = Reference(ALimit);
  return R ? R->AsUIString() : std::string();
}

void TSpaceDivision::SetReferenceText(TSpaceLimit ALimit, const std::string& AText) {
  if (TSpaceReference* R = Reference(ALimit)) R->SetAsUIString(AText);
}

const char* TSpaceDivision::LimitKey(TSpaceLimit ALimit) {
  // Indexed by TSpaceLimit, so the order must follow that enumeration. The same words are the keys
  // of the text block; changing one makes existing files lose that limit.
  static const char* const Keys[] = {"Position", "Forward", "Aft", "Port", "Starboard", "Lower", "Upper", "Within"};
  return Keys[ALimit];
}

void TSpaceDivision::SetDebug(bool AValue) {
  // Switching on when already on keeps the stages recorded so far; switching off discards them.
  if (AValue && !FDebugStages) FDebugStages = std::make_unique<TSpaceModellingDebug>();
  if (!AValue) FDebugStages.reset();
}

// Sums the closed planar outlines and weights each centroid with its area. Areas 2 at X = 1 and 6
// at X = 5 give area 8 at X = (2 + 30) / 8 = 4. It reads the outline as last built and does not
// call Update.
TAreaSummary TSpaceDivision::Area() const {
  TAreaSummary Sum;
  if (!FOutline) return Sum;
  double MX = 0, MY = 0, MZ = 0;
  for (int i = 0; i < FOutline->Count(); ++i) {
    const TPolyline& P = *FOutline->GetPolyline(i);
    if (!IsPlanarPolygon(P)) continue;
    TAreaSummary One;
    PolygonAreaSummary(P, One);
    Sum.Area += One.Area;
    MX += One.Area * One.X;
    MY += One.Area * One.Y;
    MZ += One.Area * One.Z;
  }
  if (Sum.Area > 0) {
    Sum.X = MX / Sum.Area;
    Sum.Y = MY / Sum.Area;
    Sum.Z = MZ / Sum.Area;
  } else {
    // Without area there is no centroid, and dividing by zero is avoided by returning zeros.
    Sum = {};
  }
  return Sum;
}

bool TSpaceDivision::HasFrameReference() const {
  // Once the shape has points they place the division, so a frame in the Position reference no
  // longer counts.
  const bool Placed = FShape->Count() > 0 ? FShape->HasFrameReference()
                                          : (Reference(slPosition) && Reference(slPosition)->ReferenceType() == rtFrame);
  if (Placed) return true;
  for (TSpaceLimit L : {slWithin, slAft, slForwrd, slStarboard, slPort, slLower, slUpper})
    if (Reference(L) && Reference(L)->ReferenceType() == rtFrame) return true;
  return false;
}

// Estimates the box from the typed numbers alone, without a rebuild. Limits given by name are left
// out, as they have no single coordinate.
TMaxMin TSpaceDivision::DefinitionSize() const {
  TMaxMin Box;
  if (FShape->Count() > 0) {
    Box = FShape->Size();
  } else {
    Box.Clear();
    if (IsValueOrFrame(Reference(slPosition))) {
      const double P = Reference(slPosition)->Value();
      // The level fixes just the axis the division is normal to; the other two are left for the
      // limits to open.
      MinOf(Box, NormalAxis()) = P;
      MaxOf(Box, NormalAxis()) = P;
    }
  }
  // Each axis's lower limit before its upper one: the order decides how a box that has no extent
  // on that axis yet is opened.
  struct TLimitAxis {
    TSpaceLimit Limit;
    int Axis;
    bool Lower;
  };
  static constexpr TLimitAxis Order[] = {{slAft, 0, true},   {slForwrd, 0, false}, {slStarboard, 1, true},
                                         {slPort, 1, false}, {slLower, 2, true},   {slUpper, 2, false}};
  for (const TLimitAxis& L : Order) {
    const TSpaceReference* R = Reference(L.Limit);
    if (!IsValueOrFrame(R)) continue;
    const double V = R->Value();
    double& Min = MinOf(Box, L.Axis);
    double& Max = MaxOf(Box, L.Axis);
    if (L.Lower) {
      if (V < Min) Min = V;
      // A lone limit still needs some extent. On an empty axis Aft = 10 gives 10 to 12, and
      // Forward = 30 then widens it to 10 to 30. A lone Upper = 5 gives 3 to 5.
      if (Max < Min) Max = Min + 2;
    } else {
      if (V > Max) Max = V;
      if (Min > Max) Min = Max - 2;
    }
  }
  return Box;
}

void TSpaceDivision::Invalidate() {
  // A run of changes before the next Update calls Invalidated once.
  if (FInvalidated) return;
  FInvalidated = true;
  Invalidated();
}

void TSpaceDivision::Update() {
  if (!FInvalidated) return;
  // The flag is cleared after Rebuild, so a change reported while rebuilding does not signal
  // again, and the division stays marked if Rebuild throws. The manager is told last, when the new
  // result can be read and a further Update returns at once.
  Rebuild();
  FInvalidated = false;
  if (FManager) FManager->DivisionUpdated(this);
}

void TSpaceDivision::AssignDivision(const TSpaceDivision& ADivision) {
  FName = ADivision.FName;
  FColor = ADivision.FColor;
  FTranslucency = ADivision.FTranslucency;
  for (TSpaceLimit L : {slPosition}) {
    // An unset position in the source leaves this division's own position in place.
    if (Reference(L) && ADivision.Reference(L)) Reference(L)->Assign(*ADivision.Reference(L));
  }
  FShape->Assign(*ADivision.FShape);
  // A limit the source leaves unset is cleared here as well: a copy that kept this division's
  // own limit instead would make an undo of a newly set limit keep it.
  for (TSpaceLimit L : {slWithin, slAft, slForwrd, slPort, slStarboard, slLower, slUpper}) {
    // Divisions of different kinds share only some limits; those that either side lacks are
    // skipped.
    if (!Reference(L) || !ADivision.Reference(L)) continue;
    // The stored kind is asked, not the usable one, so a name that cannot be found at the moment
    // is copied and not cleared.
    if (ADivision.Reference(L)->StoredType() == rtUnset)
      Reference(L)->SetAsUIString("");
    else
      Reference(L)->Assign(*ADivision.Reference(L));
  }
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Panels and the division as a cutting geometry

namespace {

// How far panels and cutting lines reach past the extents, so that they cross the edges of a
// region there and do not merely touch them.
constexpr double PanelMargin = 1e-4;

void SetAxis(TMVector& V, int Axis, double Value) { (Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z) = Value; }
double GetAxis(const TMVector& V, int Axis) { return Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z; }

// The running axis R and the spanning axis S of a profile, and whether its panels start from the
// second point (pattern b, a, a, b) rather than the first (a, a, b, b); false for no panels.
bool ProfileAxes(TSpaceDivisionType AKind, TOrthogonalPlane APlane, int& R, int& S, bool& FromSecond) {
  struct Row {
    TSpaceDivisionType Kind;
    TOrthogonalPlane Plane;
    int R, S;
    bool FromSecond;
  };
  // A deck profile in opZX runs along X and spans Y; one in opYZ runs along Y and spans X. A
  // pairing that is not listed, such as any with opXYZ, yields no panels and leaves the output
  // arguments untouched.
  static constexpr Row Rows[] = {{sdDeck, opYZ, 1, 0, true},
                                 {sdDeck, opZX, 0, 1, false},
                                 {sdLongitudinalBulkhead, opXY, 0, 2, false},
                                 {sdLongitudinalBulkhead, opYZ, 2, 0, true},
                                 {sdTransverseBulkhead, opXY, 1, 2, false},
                                 {sdTransverseBulkhead, opZX, 2, 1, true}};
  for (const Row& W : Rows)
    if (W.Kind == AKind && W.Plane == APlane) {
      R = W.R;
      S = W.S;
      FromSecond = W.FromSecond;
      return true;
    }
  return false;
}

// The strip from profile point a to b, across axis S over the extents (PanelMargin beyond them),
// its corners in the order the kind's table gives.
TSpaceDivisionPanel StripPanel(const TMVector& a, const TMVector& b, int S, TMaxMin E, bool FromSecond) {
  const double SMin = MinOf(E, S) - PanelMargin, SMax = MaxOf(E, S) + PanelMargin;
  auto At = [&](TMVector P, double V) {
    SetAxis(P, S, V);
    return P;
  };
  // P1 and P2 lie on opposite points in one pattern and on opposite sides of the strip in both.
  // What callers rely on is that P1 and P4 differ in one axis only when the strip is level: here
  // P1 and P4 both lie at b.
  if (FromSecond) return {At(b, SMin), At(a, SMin), At(a, SMax), At(b, SMax)};
  return {At(a, SMax), At(a, SMin), At(b, SMin), At(b, SMax)};
}

} // namespace

// The plane in which a flat division lies, not the plane of its profile.
TOrthogonalPlane TSpaceDivision::FlatPlane() const {
  switch (DivisionType()) {
  case sdDeck: return opXY;
  case sdLongitudinalBulkhead: return opZX;
  default: return opYZ;
  }
}

// Covers the whole extents with the unlimited surface; Within and the limits are not applied here.
// Without a manager there are no extents and so no panels.
void TSpaceDivision::BuildPanels() {
  FPanels->Clear();
  if (!FManager) return;
  TMaxMin E;
  FManager->GetExtents(E);
  const double e = PanelMargin;
  if (FShape->Count() < 2) {
    double Level = 0;
    // A single profile point sets the level by its offset and takes precedence over the Position
    // reference. With neither there is nothing to place.
    if (FShape->Count() == 1) Level = GetAxis(FShape->First()->Point(), NormalAxis());
    else if (IsValueOrFrame(Reference(slPosition))) Level = Reference(slPosition)->Value();
    else return;
    // The two axes across the flat panel, the first running from its minimum to its maximum.
    const int A = NormalAxis() == 0 ? 1 : 0;
    const int B = NormalAxis() == 2 ? 1 : 2;
    auto Corner = [&](double VA, double VB) {
      TMVector P{};
      SetAxis(P, NormalAxis(), Level);
      SetAxis(P, A, VA);
      SetAxis(P, B, VB);
      return P;
    };
    const double AMin = MinOf(E, A) - e, AMax = MaxOf(E, A) + e;
    const double BMin = MinOf(E, B) - e, BMax = MaxOf(E, B) + e;
    FPanels->Add({Corner(AMin, BMax), Corner(AMin, BMin), Corner(AMax, BMin), Corner(AMax, BMax)});
    return;
  }
  int R = 0, S = 0;
  bool FromSecond = false;
  if (!ProfileAxes(DivisionType(), FShape->Plane(), R, S, FromSecond)) return;
  std::unique_ptr<TPolyline> Line = FShape->AsPolyline();
  auto PointOf = [&](int i) {
    const TRPoint* P = Line->GetPoint(i);
    return TMVector{P->X, P->Y, P->Z};
  };
  TMVector First = PointOf(0);
  // The end points are carried on at their own offset until the profile passes the extents by 1.
  // With extents from 0 to 100, a profile from 10 to 40 gains points at -1 and 101. This takes the
  // points to be in rising order along R.
  if (GetAxis(First, R) > MinOf(E, R) - 1) {
    SetAxis(First, R, MinOf(E, R) - 1);
    Line->Insert(0, First);
  }
  TMVector Last = PointOf(Line->Count() - 1);
  if (GetAxis(Last, R) < MaxOf(E, R) + 1) {
    SetAxis(Last, R, MaxOf(E, R) + 1);
    Line->Add(Last);
  }
  // Merging points on a straight run saves panels that would lie in the same plane. A deck profile
  // in opYZ keeps its points, and so a panel for each segment.
  if (!(DivisionType() == sdDeck && FShape->Plane() == opYZ)) {
    RemoveCoincidentPoints(*Line);
    RemoveColinearPoints(*Line);
  }
  for (int i = 0; i + 1 < Line->Count(); ++i) FPanels->Add(StripPanel(PointOf(i), PointOf(i + 1), S, E, FromSecond));
}

// Gives the strip around the defined points: 0 lies before the first point, Count after the last,
// and any other index between points Index - 1 and Index. Three points have panels 0 to 3. Unlike
// BuildPanels it uses the points as entered, without a mirrored half or merging.
std::optional<TSpaceDivisionPanel> TSpaceDivision::GetPanel(int Index) const {
  const int Count = FShape->Count();
  if (!FManager || Count == 0 || Index < 0 || Index > Count) return std::nullopt;
  int R = 0, S = 0;
  bool FromSecond = false;
  if (!ProfileAxes(DivisionType(), FShape->Plane(), R, S, FromSecond)) return std::nullopt;
  TMaxMin E;
  FManager->GetExtents(E);
  TMVector a{}, b{};
  if (Index == 0) {
    b = FShape->First()->Point();
    a = b;
    const double Low = MinOf(E, R) - PanelMargin;
    // The end strip must have some length even when the point already lies outside the extents.
    // With the minimum at 0, a first point at 5 starts the strip at -0.0001, and one at -2 starts
    // it at -3.
    SetAxis(a, R, GetAxis(b, R) < Low ? GetAxis(b, R) - 1 : Low);
  } else if (Index == Count) {
    a = FShape->Last()->Point();
    b = a;
    const double High = MaxOf(E, R) + PanelMargin;
    SetAxis(b, R, GetAxis(a, R) > High ? GetAxis(a, R) + 1 : High);
  } else {
    a = FShape->GetPosition(Index - 1)->Point();
    b = FShape->GetPosition(Index)->Point();
  }
  return StripPanel(a, b, S, E, FromSecond);
}

void TSpaceDivision::Draw(IGraphics& View) {
  // The outline and the surface below may be out of date, so a pending change is worked in before
  // drawing.
  if (FInvalidated) Update();
  if (FRepresentation) {
    // The line colour is put back after the translucent faces, so that the outline and later
    // drawing keep the colour the view had.
    const TColor LineColor = View.GetLineColor();
    GLBeginTranslucent(FColor, FTranslucency / 100.0);
    View.Draw(*FRepresentation);
    GLEndTranslucent();
    View.SetLineColor(LineColor);
  }
  DrawOutline(View);
}

void TSpaceDivision::DrawOutline(IGraphics& View) const {
  if (FOutline) FOutline->Draw(View);
}

void TSpaceDivision::Render(IGraphics& View) const {
  if (FRepresentation) View.Draw(*FRepresentation);
}

double TSpaceDivision::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) const {
  // The largest double stands for no hit, so a division without an outline loses against any real
  // distance.
  if (!FOutline) return std::numeric_limits<double>::max();
  return PolylineListSegmentDistance(ScreenPoint, *FOutline, View);
}

bool TSpaceDivision::SelectByRegion(const TRect& Region, IGraphics& View) const {
  return FOutline && PolylineListSegmentInRect(Region, *FOutline, View);
}

// Finds where the unlimited division meets a plane, which lets other divisions use it as a cutting
// tool. Within and the limits of this division have no effect here. Null means that no line was
// found.
std::unique_ptr<TSpaceBoundary> TSpaceDivision::Intersection(const TMPlane& AIntersectionPlane, const TMaxMin& AExtents) {
  if (FShape->Count() < 2) {
    TMPlane Own;
    if (FShape->Count() == 1) Own = MPlane(FlatPlane(), FShape->First()->Point());
    else if (IsValueOrFrame(Reference(slPosition))) Own = MPlane(FlatPlane(), Reference(slPosition)->Value());
    else return nullptr;
    // Parallel planes have no line in common.
    if (std::fabs(DotProduct(Own.Normal, AIntersectionPlane.Normal)) >= 1 - 1e-30) return nullptr;
    const TMVectorLine Line = IntersectionOfTwoPlanes(AIntersectionPlane, Own);
    double TMin = 0, TMax = 0;
    // Gives the two parameters along the endless line between which it runs through the extents;
    // they become the ends of the single edge.
    LineBoxIntersection(Line, AExtents, TMin, TMax);
    auto Result = std::make_unique<TSpaceBoundary>(AIntersectionPlane);
    Result->AddEdge(Result->AddVertex(VectorAdd(Line.Base, VectorScale(Line.Direction, TMin))),
                    Result->AddVertex(VectorAdd(Line.Base, VectorScale(Line.Direction, TMax))));
    return Result;
  }
  BuildPanels();
  std::unique_ptr<TSpaceBoundary> Result;
  std::unique_ptr<TSpaceEdgeSequenceList> Segments;
  const TMVector& N = AIntersectionPlane.Normal;
  for (int p = 0; p < FPanels->Count(); ++p) {
    const TSpaceDivisionPanel Panel = FPanels->GetPanel(p);
    const TMVector C[4] = {Panel.P1, Panel.P2, Panel.P3, Panel.P4};
    double d[4];
    // The signed distance of each corner from the plane. With -1, -1, 2, 2 the edges from corner 2
    // to 3 and from 4 to 1 change sign, which gives the two ends of the segment.
    for (int k = 0; k < 4; ++k) d[k] = DotProduct(N, C[k]) - AIntersectionPlane.Offset;
    // A panel lying in the plane meets it in an area, not a line, and adds nothing.
    if (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0) continue;
    std::vector<TMVector> Found;
    // Corners on the plane are collected here, and the strict comparisons below pass over edges
    // that end in them, so no corner is found twice.
    for (int k = 0; k < 4; ++k)
      if (d[k] == 0) Found.push_back(C[k]);
    for (int k = 0; k < 4; ++k) {
      const int m = (k + 1) % 4;
      if ((d[k] < 0 && d[m] > 0) || (d[k] > 0 && d[m] < 0))
        Found.push_back(IntersectionOfLineAndPlane(LineThroughTwoPoints(C[k], C[m], true), AIntersectionPlane));
    }
    if (Found.empty()) continue;
    const TMVector &F0 = Found.front(), &F1 = Found.back();
    // Skips a panel that the plane only touches at a corner or crosses over less than 1e-4 along
    // each axis.
    if (std::fabs(F0.X - F1.X) <= 1e-4 && std::fabs(F0.Y - F1.Y) <= 1e-4 && std::fabs(F0.Z - F1.Z) <= 1e-4) continue;
    if (!Result) {
      Result = std::make_unique<TSpaceBoundary>(AIntersectionPlane);
      Segments = std::make_unique<TSpaceEdgeSequenceList>(Result.get());
    }
    Segments->AddSegment(Found.front(), Found.back());
  }
  // The segment list works on Result, so it is released before Result goes to the caller.
  Segments.reset();
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Rebuild

namespace {

struct TSidedLimit {
  TSpaceLimit Limit;
  TMVector Side; // into the part that remains
};

// The limits of each kind in the order they cut.
std::vector<TSidedLimit> SidedLimits(TSpaceDivisionType AKind) {
  // X grows forward, Y to port and Z upward. The sides point to what is kept: Forward = 80 keeps
  // the part with X below 80, so its side is (-1, 0, 0).
  const TSidedLimit Fwd{slForwrd, {-1, 0, 0}}, Aft{slAft, {1, 0, 0}}, Port{slPort, {0, -1, 0}},
      Stbd{slStarboard, {0, 1, 0}}, Lower{slLower, {0, 0, 1}}, Upper{slUpper, {0, 0, -1}};
  switch (AKind) {
  case sdDeck: return {Fwd, Aft, Port, Stbd};
  case sdLongitudinalBulkhead: return {Fwd, Aft, Lower, Upper};
  default: return {Port, Stbd, Lower, Upper};
  }
}

} // namespace

// Gives the region that the limits then cut. Without a usable Within name it is the section of the
// extents. A named tool that misses the plane gives an empty region, since nothing of the division
// lies within it.
std::unique_ptr<TSpaceBoundary> TSpaceDivision::WithinBoundary(const TMPlane& APlane, const TSpaceReference* AWithin,
                                                               TSpaceModellingDebug* ADebug,
                                                               TSpaceIntersections& AIntersections,
                                                               const TMaxMin& AExtents) const {
  std::unique_ptr<TSpaceBoundary> Result;
  if (AWithin && AWithin->ReferenceType() == rtReference) {
    if (TSpaceIntersection* Tool = AIntersections.Intersection(AWithin->ReferenceName())) {
      Result = Tool->Intersection(APlane, AExtents);
      if (Result) {
        auto Chains = Result->Sequences();
        // The section may come as open chains in either direction. Each is closed and turned away
        // from clockwise, so that it encloses a region and does not cut out a hole.
        for (int i = 0; Chains && i < Chains->Count(); ++i) {
          TSpaceEdgeSequence* Chain = Chains->GetSequence(i);
          Chain->Close();
          if (Chain->ClockwiseWinding()) Chain->ReverseSequence();
        }
        if (ADebug) ADebug->Add()->AddResult(*Result);
      } else {
        Result = std::make_unique<TSpaceBoundary>(APlane);
      }
    }
  }
  if (!Result) Result = std::make_unique<TSpaceBoundary>(APlane, AExtents, ADebug);
  return Result;
}

// Cuts one limit out of the region, in place. A missing or unresolved limit leaves the region as
// it is.
void TSpaceDivision::ApplyLimit(const TMVector& ALimitSide, const TSpaceReference* ALimit, TSpaceModellingDebug* ADebug,
                                TSpaceBoundary& ABoundary, TSpaceIntersections& AIntersections,
                                const TMaxMin& AExtents) const {
  if (!ALimit) return;
  const TSpaceReferenceType Kind = ALimit->ReferenceType();
  if (Kind == rtValue || Kind == rtFrame) {
    TMVector N = NormaliseVector(ALimitSide);
    // The typed value is a coordinate along the positive axis, so the normal has to point that way
    // too. Forward = 80 with side (-1, 0, 0) must give the plane X = 80; with the normal left at
    // -1 the same offset would mean X = -80.
    if ((N.X == -1 && N.Y == 0 && N.Z == 0) || (N.X == 0 && N.Y == -1 && N.Z == 0) || (N.X == 0 && N.Y == 0 && N.Z == -1))
      N = VectorNegate(N);
    const TMPlane LimitPlane{N, ALimit->Value()};
    // A limit parallel to the panel has no line in which to cut it.
    if (std::fabs(DotProduct(N, ABoundary.Plane().Normal)) >= 1 - 1e-30) return;
    const TMVectorLine Line = IntersectionOfTwoPlanes(ABoundary.Plane(), LimitPlane);
    double TMin = 0, TMax = 0;
    LineBoxIntersection(Line, AExtents, TMin, TMax);
    TSpaceBoundary Tool(ABoundary.Plane());
    // The edge runs on past the extents at both ends, so it divides the region completely instead
    // of ending on its border.
    Tool.AddEdge(VectorAdd(Line.Base, VectorScale(Line.Direction, TMin - PanelMargin)),
                 VectorAdd(Line.Base, VectorScale(Line.Direction, TMax + PanelMargin)));
    // ALimitSide, not the turned normal, tells which part remains. The tool must be oriented
    // before Remove.
    Tool.OrientLimit(ALimitSide);
    ABoundary.Remove(Tool, ADebug);
  } else if (Kind == rtReference) {
    TSpaceIntersection* Tool = AIntersections.Intersection(ALimit->ReferenceName());
    if (!Tool) return;
    // The tool is cut a margin past the extents, as a numeric limit's line is: a hull as wide as
    // the extents would otherwise only be touched at its sides by a flat limit, never cut.
    TMaxMin Wider = AExtents;
    Wider.MinX -= PanelMargin, Wider.MinY -= PanelMargin, Wider.MinZ -= PanelMargin;
    Wider.MaxX += PanelMargin, Wider.MaxY += PanelMargin, Wider.MaxZ += PanelMargin;
    std::unique_ptr<TSpaceBoundary> Cut = Tool->Intersection(ABoundary.Plane(), Wider);
    // A named surface that does not meet this plane cuts nothing, unlike a Within that misses it.
    if (!Cut) return;
    Cut->OrientLimit(ALimitSide);
    ABoundary.Remove(*Cut, ADebug);
  }
}

void TSpaceDivision::SetBoundary(const TSpaceBoundary& ABoundary) {
  if (!FOutline) FOutline = std::make_unique<TPolylineList>();
  FOutline->Clear();
  if (auto Lines = ABoundary.AsPolylineList(); Lines && Lines->Count() > 0) {
    // Lines is gone after this block, so the outline keeps copies of its own.
    for (int i = 0; i < Lines->Count(); ++i) FOutline->Add(Lines->GetPolyline(i)->Copy());
    FSize = FOutline->Size();
  }
  // Dropped first, so that a region without polygons does not leave the previous surface on show.
  FRepresentation.reset();
  auto Triangles = ABoundary.Polygons();
  if (Triangles) FRepresentation = std::make_unique<TOpenGLBRep>(*Triangles, true, true);
}

// Produces outline, surface and size from the definition; Update calls it. With fewer than two
// profile points there is one plane and one region. Otherwise each panel goes through Within, the
// limits and its own border in turn, and the pieces are gathered.
void TSpaceDivision::Rebuild() {
  if (FDebugStages) FDebugStages->Clear();
  TSpaceModellingDebug* Stages = FDebugStages.get();
  const std::vector<TSidedLimit> Sides = SidedLimits(DivisionType());
  if (FShape->Count() < 2) {
    TMPlane Plane;
    if (FShape->Count() == 1) Plane = MPlane(FlatPlane(), FShape->First()->Point());
    else if (IsValueOrFrame(Reference(slPosition))) Plane = MPlane(FlatPlane(), Reference(slPosition)->Value());
    else return;
    TMaxMin Extents;
    if (FManager) FManager->GetExtents(Extents);
    // One set of tools serves Within and all limits of this rebuild.
    TSpaceIntersections Tools(FManager);
    auto Region = WithinBoundary(Plane, Reference(slWithin), Stages, Tools, Extents);
    for (const TSidedLimit& L : Sides) ApplyLimit(L.Side, Reference(L.Limit), Stages, *Region, Tools, Extents);
    SetBoundary(*Region);
    return;
  }
  TMaxMin Extents;
  if (FManager) FManager->GetExtents(Extents);
  BuildPanels();
  if (!FOutline) FOutline = std::make_unique<TPolylineList>();
  FOutline->Clear();
  TSpaceIntersections Tools(FManager);
  TPolygonList Triangles;
  for (int p = 0; p < FPanels->Count(); ++p) {
    const TSpaceDivisionPanel Panel = FPanels->GetPanel(p);
    // The profile runs on past the extents, so a strip can lie wholly outside them. With a maximum
    // X of 100, a deck strip from 105 to 120 is left out.
    if (DivisionType() == sdDeck && (Panel.P1.X > Extents.MaxX || Panel.P4.X < Extents.MinX)) continue;
    if (DivisionType() == sdTransverseBulkhead && (Panel.P1.Y > Extents.MaxY || Panel.P4.Y < Extents.MinY)) continue;
    const TMPlane Plane = PlaneThroughThreePoints(Panel.P1, Panel.P3, Panel.P2);
    auto Region = WithinBoundary(Plane, Reference(slWithin), Stages, Tools, Extents);
    for (const TSidedLimit& L : Sides) ApplyLimit(L.Side, Reference(L.Limit), Stages, *Region, Tools, Extents);
    {
      // Within and the limits work on the endless plane of the panel, so the region is finally cut
      // back to the strip's four edges. Without this, neighbouring panels would run through each
      // other.
      TSpaceBoundary PanelTool(Plane);
      TSpaceEdgeSequenceList Segments(&PanelTool);
      Segments.AddSegment(Panel.P1, Panel.P2);
      Segments.AddSegment(Panel.P2, Panel.P3);
      Segments.AddSegment(Panel.P3, Panel.P4);
      Segments.AddSegment(Panel.P4, Panel.P1);
      Region->Intersection(PanelTool, Stages);
    }
    // The polygons move into the common list and outlive Pieces, while the polylines are copied.
    if (auto Pieces = Region->Polygons()) Triangles.TransferList(*Pieces);
    if (auto Lines = Region->AsPolylineList())
      for (int i = 0; i < Lines->Count(); ++i) FOutline->Add(Lines->GetPolyline(i)->Copy());
  }
  // Built once after the loop, so all panels form a single surface.
  FRepresentation = std::make_unique<TOpenGLBRep>(Triangles, false, true);
  FSize = FOutline->Size();
}

// ---------------------------------------------------------------------------------------------
// The kinds

TSpaceDeckSurface::TSpaceDeckSurface() {
  FName = "Deck1";
  FColor = 0xFF0000;
  // By default the profile runs along X, with the offset as height. A deck gets no Lower or Upper,
  // in line with SidedLimits.
  FShape->SetPlane(opZX);
  CreateReference(slPosition, ValueOnly);
  CreateReference(slWithin, NameOnly);
  // Forward and Aft are X coordinates, so they also take frames; Port and Starboard are not.
  CreateReference(slForwrd, AnyKind);
  CreateReference(slAft, AnyKind);
  CreateReference(slPort, ValueOrName);
  CreateReference(slStarboard, ValueOrName);
  FTranslucency = 100;
}

TSpaceLongitudinalSurface::TSpaceLongitudinalSurface() {
  FName = "LongBhd1";
  FColor = 0x008000;
  FShape->SetPlane(opXY);
  CreateReference(slPosition, ValueOnly);
  CreateReference(slWithin, NameOnly);
  CreateReference(slForwrd, AnyKind);
  CreateReference(slAft, AnyKind);
  // Heights take a number or a name but no frame. Port and Starboard are missing, since the
  // bulkhead itself is placed across the ship.
  CreateReference(slLower, ValueOrName);
  CreateReference(slUpper, ValueOrName);
}

// Mirroring changes the sign of a typed number, so the placing reference must be a plain value:
// the position of a flat bulkhead, or each offset of a profile.
bool TSpaceLongitudinalSurface::CanMirror() const {
  if (FShape->Count() == 0) return Reference(slPosition)->ReferenceType() == rtValue;
  for (int i = 0; i < FShape->Count(); ++i)
    if (FShape->GetPosition(i)->OffsetReference().ReferenceType() != rtValue) return false;
  return true;
}

std::unique_ptr<TSpaceLongitudinalSurface> TSpaceLongitudinalSurface::Mirrored() const {
  if (!CanMirror()) return nullptr;
  auto Result = std::make_unique<TSpaceLongitudinalSurface>();
  // The manager is set before the assignment, so frames and names in the copy can be resolved from
  // then on.
  Result->SetManager(FManager);
  Result->Assign(*this);
  Result->Reference(slPosition)->SetValue(-Reference(slPosition)->Value());
  // The offset is the Y coordinate in either profile plane, so changing its sign mirrors the point
  // and the position stays: offset 4.5 becomes -4.5.
  for (int i = 0; i < FShape->Count(); ++i)
    Result->FShape->GetPosition(i)->OffsetReference().SetValue(-FShape->GetPosition(i)->OffsetReference().Value());
  return Result;
}

TSpaceTransverseSurface::TSpaceTransverseSurface() {
  FName = "TranBhd1";
  FColor = 0x0000FF;
  FShape->SetPlane(opXY);
  // The position of a transverse bulkhead is an X coordinate, so a frame is accepted. Forward and
  // Aft are not created.
  CreateReference(slPosition, ValueOrFrame);
  CreateReference(slWithin, NameOnly);
  CreateReference(slPort, ValueOrName);
  CreateReference(slStarboard, ValueOrName);
  CreateReference(slLower, ValueOrName);
  CreateReference(slUpper, ValueOrName);
}

// ---------------------------------------------------------------------------------------------
// The text block

void TSpaceDivision::WriteDataToFile(std::ostream& F) const {
  WriteGeoLine(F, "[" + ClassName() + "]");
  WriteGeoLine(F, "Name=" + FName);
  WriteGeoLine(F, "Position=" + Reference(slPosition)->AsString());
  WriteGeoLine(F, "Color=" + ColorToString(FColor));
  // Left out at 100, so a block without this key does not change the value the reader starts with.
  if (FTranslucency != 100) WriteGeoLine(F, Format("Translucency=%d", FTranslucency));
  std::vector<TSpaceLimit> Keys{slWithin};
  for (TSpaceLimit L : Limits()) Keys.push_back(L);
  for (TSpaceLimit L : Keys) {
    const TSpaceReference* R = Reference(L);
    if (R && R->ReferenceType() != rtUnset) WriteGeoLine(F, std::string(LimitKey(L)) + "=" + R->AsString());
  }
  if (FShape->Count() == 0) {
    WriteGeoLine(F, "ShapeCount=0");
    return;
  }
  WriteGeoLine(F, Format("ShapeCount=%d", FShape->Count()));
  // Written ahead of the points, because the plane decides whether a point may hold a frame when
  // it is read back.
  WriteGeoLine(F, "Plane=" + EnumerationToString(OrthogonalPlaneInfo(), FShape->Plane(), false));
  // A longitudinal bulkhead is not mirrored within itself, so the line is left out, and the reader
  // ignores it for this kind.
  if (DivisionType() != sdLongitudinalBulkhead)
    WriteGeoLine(F, std::string("Symmetrical=") + (FShape->Symmetrical() ? "TRUE" : "FALSE"));
  for (int i = 0; i < FShape->Count(); ++i) {
    const TSpaceDivisionOffset* O = FShape->GetPosition(i);
    WriteGeoLine(F, O->PositionReference().AsString() + " " + O->OffsetReference().AsString());
  }
}

// Takes keys in any order until the shape has been read, an empty line comes or the stream ends.
// Lines without a key, such as the class heading, and unknown keys are passed over.
void TSpaceDivision::ReadDataFromFile(std::istream& F) {
  const std::vector<TSpaceLimit> KindLimits = Limits();
  int LineNumber = 0;
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    ++LineNumber;
    const size_t Eq = Line.find('=');
    bool ShapeRead = false;
    if (Eq != std::string::npos && Eq > 0) {
      const std::string Key = UpperCase(Trim(std::string_view(Line).substr(0, Eq)));
      const std::string Value = Trim(std::string_view(Line).substr(Eq + 1));
      bool Known = false;
      if (Key == "NAME") {
        FName = Value;
        Known = true;
      } else if (Key == "COLOR") {
        const auto C = StringToColor(Value);
        if (!C) throw EReadError(Format("%s.ReadDataFromFile - Invalid colour in line %d: \"%s\"", ClassName(),
                                        LineNumber, Line));
        FColor = *C;
        Known = true;
      } else if (Key == "TRANSLUCENCY") {
        FTranslucency = StrToInt(Value);
        Known = true;
      } else if (Key == "SHAPECOUNT") {
        const int Count = StrToInt(Value);
        // The loop below runs until the shape holds Count points, so old points must go first.
        FShape->Clear();
        // Only lines that are there are read: a block that ends before its points are all read
        // is an error, never a run of empty points up to the stated count.
        while (FShape->Count() < Count) {
          std::string PointLine;
          if (!ReadGeoLine(F, PointLine))
            throw EReadError(Format("%s.ReadDataFromFile - The block ends in line %d after %d of %d shape points",
                                    ClassName(), LineNumber, FShape->Count(), Count));
          ++LineNumber;
          const std::string Upper = UpperCase(PointLine);
          const size_t PEq = Upper.find('=');
          const std::string After = PEq == std::string::npos ? std::string() : Trim(std::string_view(Upper).substr(PEq + 1));
          // Plane and Symmetrical lines do not count as points: ShapeCount=2 with both of them
          // takes four lines. They must stand before the last point, as the loop ends with it.
          if (Upper.find("PLANE") != std::string::npos) {
            const int P = StringToEnumeration(OrthogonalPlaneInfo(), After);
            // An unknown plane leaves no usable profile plane: its points lie at the origin.
            FShape->SetPlane(P < 0 ? opXYZ : static_cast<TOrthogonalPlane>(P));
          } else if (Upper.find("SYMMETRICAL") != std::string::npos) {
            if (DivisionType() != sdLongitudinalBulkhead) FShape->SetSymmetrical(After.find("TRUE") != std::string::npos);
          } else {
            // A point is two words, position and offset, separated by a blank, as WriteDataToFile
            // puts them.
            FShape->Add(ExtractWord(Upper, 1), ExtractWord(Upper, 2));
          }
        }
        ShapeRead = true;
      } else {
        // Position and Within are read for every kind, the other keys only when Limits() lists
        // them for this kind.
        for (TSpaceLimit L : {slPosition, slWithin}) {
          if (Key == UpperCase(LimitKey(L))) {
            SetReferenceText(L, Value);
            Known = true;
          }
        }
        for (TSpaceLimit L : KindLimits) {
          if (!Known && Key == UpperCase(LimitKey(L))) SetReferenceText(L, Value);
        }
      }
    }
    if (ShapeRead || Trim(Line).empty()) break;
  }
}

} // namespace hulvane
