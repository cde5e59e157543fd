/*
 * Attaches rules to a curve that steer its points and tangent handles: rules for one point, for a
 * span of two neighbouring points, or for the whole curve. Stateless class-level objects answer
 * whether a rule can be applied, is already there or is ruled out, and they add to or delete from
 * the curve's TCNConstraints list. Point and range constraints store point indices and follow
 * insertions, removals and reversals through HandleMessage. The list sorts itself by SortID before
 * it runs ConstrainPoints or ApplyTangents, so a later entry sees what an earlier one has set. It
 * is saved as a count followed by a class name and data lines for each entry.
 */
#include "crossnet/network/CrossnetConstraints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// Index arithmetic on values read from a block, kept within the range of int.
int ConstraintShiftedIndex(long long AValue) {
  // The sum is formed in long long first, so INT_MAX + 1 ends up as INT_MAX instead of
  // overflowing.
  return static_cast<int>(std::clamp<long long>(AValue, INT_MIN, INT_MAX));
}

int ConstraintIndexField(std::istream& F) { return StrToInt(BlockFieldValue(ReadBlockLine(F))); }

bool CNIsPointConstraint(const TCNConstraint* C) { return C->InheritsFrom(TCNPointConstraint::ClassInfo); }
bool CNIsRangeConstraint(const TCNConstraint* C) { return C->InheritsFrom(TCNRangeConstraint::ClassInfo); }

// Every point constraint (of any point class) at the index leaves the list.
void DeletePointConstraintsAt(TCNCurve& ACurve, int AIndex) {
  TCNConstraints& List = ACurve.Constraints();
  // Runs from the end so that a deletion does not shift the entries still to be visited.
  for (int I = List.Count() - 1; I >= 0; --I) {
    // Delete notifies the curve, so the list length is checked again before the next entry is
    // fetched.
    if (I >= List.Count()) continue;
    TCNConstraint* C = List.GetConstraint(I);
    if (CNIsPointConstraint(C) && static_cast<TCNPointConstraint*>(C)->PointIndex() == AIndex) List.Delete(I);
  }
}

// AClass must be a point constraint class, because the cast to TCNPointConstraint rests on that
// test alone. Passing TCNPointConstraint::ClassInfo accepts every point class. The index is not
// checked here; one that no constraint uses simply gives null.
TCNPointConstraint* FirstPointConstraintAt(TCNCurve& ACurve, int AIndex, const TClassDescriptor& AClass) {
  TCNConstraints& List = ACurve.Constraints();
  for (int I = 0; I < List.Count(); ++I) {
    TCNConstraint* C = List.GetConstraint(I);
    if (C->InheritsFrom(AClass) && static_cast<TCNPointConstraint*>(C)->PointIndex() == AIndex)
      return static_cast<TCNPointConstraint*>(C);
  }
  return nullptr;
}

// The first range constraint (of any range class) starting at the index.
TCNRangeConstraint* FirstRangeConstraintAt(TCNCurve& ACurve, int AIndex) {
  TCNConstraints& List = ACurve.Constraints();
  for (int I = 0; I < List.Count(); ++I) {
    TCNConstraint* C = List.GetConstraint(I);
    if (CNIsRangeConstraint(C) && static_cast<TCNRangeConstraint*>(C)->PointIndex() == AIndex)
      return static_cast<TCNRangeConstraint*>(C);
  }
  return nullptr;
}

// A range covers its start point and the one after it, so this tells whether AIndex is either end
// of a range of the class. A range starting at 3 matches 3 and 4. The sum is widened so that a
// start of INT_MAX cannot overflow.
bool RangeStartsAtOrBefore(TCNCurve& ACurve, int AIndex, const TClassDescriptor& AClass) {
  TCNConstraints& List = ACurve.Constraints();
  for (int I = 0; I < List.Count(); ++I) {
    TCNConstraint* C = List.GetConstraint(I);
    if (!C->InheritsFrom(AClass)) continue;
    const int Start = static_cast<TCNRangeConstraint*>(C)->PointIndex();
    if (Start == AIndex || static_cast<long long>(Start) + 1 == AIndex) return true;
  }
  return false;
}

// Ties a class-level object to its constraint type T: the descriptor serves the lookups in the
// base class, and NewConstraint gives Put a fresh T.
template <typename T>
class TCNPointClassOf : public TCNPointConstraintClass {
public:
  constexpr TCNPointClassOf() : TCNPointConstraintClass(T::ClassInfo) {}
  std::unique_ptr<TCNPointConstraint> NewConstraint() const override { return std::make_unique<T>(); }
};

class TCNInterpolateClass final : public TCNPointClassOf<TCNInterpolateConstraint> {
public:
  // Works on interior points only, through BaseStatusQuery. A polyline, or a range with this point
  // at either end, gives csqCannotApply even where an interpolate constraint already exists.
  TCNConstraintQuery StatusQuery(TCNCurve& ACurve, int AIndex) const override {
    const TCNConstraintQuery Base = BaseStatusQuery(ACurve, AIndex);
    TCNConstraints& List = ACurve.Constraints();
    // A cubic spline already interpolates its free points, so it rules out a new constraint here,
    // but an existing one still answers csqAlready and can be deleted.
    if (Base == csqCanApply && List.IsCubicSpline()) return csqCannotApply;
    if (List.IsPolyline()) return csqCannotApply;
    if (RangeStartsAtOrBefore(ACurve, AIndex, TCNRangeConstraint::ClassInfo)) return csqCannotApply;
    return Base;
  }
  using TCNPointConstraintClass::StatusQuery;
};

class TCNKnuckleClass final : public TCNPointClassOf<TCNKnuckleConstraint> {
public:
  TCNConstraintQuery StatusQuery(TCNCurve& ACurve, int AIndex) const override {
    const TCNConstraintQuery Base = BaseStatusQuery(ACurve, AIndex);
    // Only a new knuckle is refused on a polyline; an existing one keeps its csqAlready answer.
    if (Base == csqCanApply && ACurve.Constraints().IsPolyline()) return csqCannotApply;
    return Base;
  }
  using TCNPointConstraintClass::StatusQuery;
};

class TCNTangentClass final : public TCNPointClassOf<TCNTangentConstraint> {
public:
  // Checks the index itself instead of calling BaseStatusQuery, because a tangent may also sit on
  // the first and last point. An existing tangent is reported before the polyline and straight
  // range are looked at.
  TCNConstraintQuery StatusQuery(TCNCurve& ACurve, int AIndex) const override {
    if (AIndex < 0 || AIndex >= ACurve.Count()) return csqCannotApply;
    if (FirstPointConstraintAt(ACurve, AIndex, TCNTangentConstraint::ClassInfo) != nullptr) return csqAlready;
    if (ACurve.Constraints().IsPolyline()) return csqCannotApply;
    // A straight range sets the handles between its two points itself, so neither of them can take
    // a tangent. A blend range does not stand in the way.
    if (RangeStartsAtOrBefore(ACurve, AIndex, TCNStraightConstraint::ClassInfo)) return csqCannotApply;
    return csqCanApply;
  }
  using TCNPointConstraintClass::StatusQuery;
};

class TCNOverrideClass final : public TCNPointClassOf<TCNOverrideSurfaceTangentConstraint> {
public:
  // Accepts end points too, and no other constraint in the list rules it out.
  TCNConstraintQuery StatusQuery(TCNCurve& ACurve, int AIndex) const override {
    if (AIndex < 0 || AIndex >= ACurve.Count()) return csqCannotApply;
    if (FirstPointConstraintAt(ACurve, AIndex, TCNOverrideSurfaceTangentConstraint::ClassInfo) != nullptr)
      return csqAlready;
    return csqCanApply;
  }
  using TCNPointConstraintClass::StatusQuery;
};

template <typename T>
class TCNRangeClassOf : public TCNRangeConstraintClass {
public:
  constexpr TCNRangeClassOf() : TCNRangeConstraintClass(T::ClassInfo) {}
  std::unique_ptr<TCNRangeConstraint> NewConstraint() const override { return std::make_unique<T>(); }
};

class TCNStraightClass final : public TCNRangeClassOf<TCNStraightConstraint> {
public:
  // The general range rules come first, so csqAlready and csqCannotApply pass through unchanged.
  // This adds the counterpart of the check in TCNTangentClass: a tangent at either end blocks a
  // straight range.
  TCNConstraintQuery StatusQuery(TCNCurve& ACurve, int FirstIndex, int LastIndex) const override {
    const TCNConstraintQuery Base = TCNRangeConstraintClass::StatusQuery(ACurve, FirstIndex, LastIndex);
    if (Base != csqCanApply) return Base;
    if (FirstPointConstraintAt(ACurve, FirstIndex, TCNTangentConstraint::ClassInfo) != nullptr ||
        FirstPointConstraintAt(ACurve, LastIndex, TCNTangentConstraint::ClassInfo) != nullptr)
      return csqCannotApply;
    return Base;
  }
  using TCNRangeConstraintClass::StatusQuery;
};

class TCNBlendClass final : public TCNRangeClassOf<TCNBlendConstraint> {};

template <typename T>
class TCNCurveClassOf : public TCNCurveConstraintClass {
public:
  constexpr TCNCurveClassOf() : TCNCurveConstraintClass(T::ClassInfo) {}
  std::unique_ptr<TCNConstraint> NewConstraint() const override { return std::make_unique<T>(); }
};

class TCNPolylineClass final : public TCNCurveClassOf<TCNPolylineConstraint> {
public:
  // Polyline and range constraints exclude each other. This is one half of the rule;
  // TCNRangeConstraintClass::StatusQuery holds the other by refusing a range while a whole-curve
  // constraint is present.
  TCNConstraintQuery StatusQuery(TCNCurve& ACurve) const override {
    const TCNConstraintQuery Base = TCNCurveConstraintClass::StatusQuery(ACurve);
    if (Base == csqCanApply && ACurve.Constraints().Contains(TCNRangeConstraint::ClassInfo)) return csqCannotApply;
    return Base;
  }
};

class TCNCubicSplineClass final : public TCNCurveClassOf<TCNCubicSplineConstraint> {};

// One shared instance for each constraint type. They keep no data about a curve, which is passed
// into each call, and the Class() functions hand out references to them.
const TCNInterpolateClass CNInterpolateClass;
const TCNKnuckleClass CNKnuckleClass;
const TCNTangentClass CNTangentClass;
const TCNOverrideClass CNOverrideClass;
const TCNStraightClass CNStraightClass;
const TCNBlendClass CNBlendClass;
const TCNPolylineClass CNPolylineClass;
const TCNCubicSplineClass CNCubicSplineClass;

} // namespace

// These words go into the saved block and are searched for by
// TCNTangentConstraint::ReadDataFromFile, so both must change together.
std::string TangentConstraintTypeToString(TCNTangentConstraintType AType) {
  switch (AType) {
  case tcX: return "tcX";
  case tcY: return "tcY";
  case tcZ: return "tcZ";
  case tcRelaxedIn: return "tcRelaxedIn";
  case tcRelaxedOut: return "tcRelaxedOut";
  }
  // Reached only by a value outside the enumeration; it falls back to the same type the reader
  // uses for an unknown word.
  return "tcX";
}

// ---------------------------------------------------------------------------------------------
// TCNConstraint

TCNCurve* TCNConstraint::OwnerCurve() const {
  // Gives null both for a constraint that is not attached and for one whose FCurve is not a
  // TCNCurve, so callers must test the result.
  if (FCurve == nullptr || !FCurve->InheritsFrom(TCNCurve::ClassInfo)) return nullptr;
  return static_cast<TCNCurve*>(FCurve);
}

// The object has to be treated as gone once this returns, which is why HandleMessage leaves at
// once after calling it.
void TCNConstraint::DeleteSelf() {
  if (FOwner != nullptr) FOwner->Delete(this);
}

// Takes a long long so that callers can pass FIndex - 1LL or FIndex + 2LL without overflow. An
// index off either end gives null, which is how the ApplyTangents methods learn that a neighbour
// does not exist.
TCNPoint* TCNConstraint::CurvePoint(long long AIndex) const {
  if (FCurve == nullptr || AIndex < 0 || AIndex >= FCurve->Count()) return nullptr;
  return FCurve->GetPoint(static_cast<int>(AIndex));
}

// ---------------------------------------------------------------------------------------------
// Class-level operations

TCNConstraintQuery TCNPointConstraintClass::BaseStatusQuery(TCNCurve& ACurve, int AIndex) const {
  // Leaves out both end points: with 5 points the indices 1 to 3 qualify, and with 2 or fewer none
  // does.
  if (AIndex <= 0 || AIndex >= ACurve.Count() - 1) return csqCannotApply;
  if (FirstPointConstraintAt(ACurve, AIndex, Descriptor) != nullptr) return csqAlready;
  return csqCanApply;
}

TCNConstraintQuery TCNPointConstraintClass::StatusQuery(TCNCurve& ACurve, int AIndex) const {
  return BaseStatusQuery(ACurve, AIndex);
}

// Answers for the current selection by asking the indexed query, so the overrides of the
// individual classes apply. Several selected points must all give the same answer for it to be
// returned.
TCNConstraintQuery TCNPointConstraintClass::StatusQuery(TCNCurve& ACurve) const {
  const TCNSelectionQuery Q = ACurve.SelectionQuery();
  if (Q.Status == pssSingle) return StatusQuery(ACurve, Q.Index);
  if (Q.Status != pssContiguous && Q.Status != pssMulti) return csqCannotApply;
  bool Any = false;
  TCNConstraintQuery Common = csqCannotApply;
  for (int I = 0; I < ACurve.Count(); ++I) {
    if (!ACurve.GetPoint(I)->Selected()) continue;
    const TCNConstraintQuery Answer = StatusQuery(ACurve, I);
    if (!Any) {
      Common = Answer;
      Any = true;
    } else if (Answer != Common) {
      // Mixed answers, such as one point that has the constraint and one that could take it, allow
      // neither adding nor deleting.
      return csqCannotApply;
    }
  }
  return Common;
}

// Replaces whatever point constraints the point has with a new one of this class and makes no
// status check, so callers decide beforehand. The list takes ownership; the returned pointer only
// refers to the entry.
TCNPointConstraint* TCNPointConstraintClass::Put(TCNCurve& ACurve, int AIndex) const {
  DeletePointConstraintsAt(ACurve, AIndex);
  std::unique_ptr<TCNPointConstraint> C = NewConstraint();
  C->SetPointIndex(AIndex);
  // Must be taken before the move, which leaves C empty.
  TCNPointConstraint* Raw = C.get();
  ACurve.Constraints().Add(std::move(C));
  return Raw;
}

void TCNPointConstraintClass::AddConstraint(TCNCurve& ACurve) const {
  // One query covers the whole selection: csqCanApply means that each selected point can take the
  // constraint, so the loop can call Put without asking again.
  if (StatusQuery(ACurve) != csqCanApply) return;
  for (int I = 0; I < ACurve.Count(); ++I)
    if (ACurve.GetPoint(I)->Selected()) Put(ACurve, I);
}

// Force skips the whole status query, including its check of the index range, so the caller must
// then supply a valid index.
void TCNPointConstraintClass::AddConstraint(TCNCurve& ACurve, int AIndex, bool Force) const {
  if (Force || StatusQuery(ACurve, AIndex) == csqCanApply) Put(ACurve, AIndex);
}

void TCNPointConstraintClass::DeleteConstraint(TCNCurve& ACurve) const {
  if (StatusQuery(ACurve) != csqAlready) return;
  for (int I = 0; I < ACurve.Count(); ++I)
    if (ACurve.GetPoint(I)->Selected()) DeleteConstraint(ACurve, I);
}

// Looks for any point class at the index, not just the class of this object, and deletes the first
// match. The selection version has already confirmed that its own class is there.
void TCNPointConstraintClass::DeleteConstraint(TCNCurve& ACurve, int AIndex) const {
  if (AIndex < 0 || AIndex >= ACurve.Count()) return;
  if (TCNPointConstraint* C = FirstPointConstraintAt(ACurve, AIndex, TCNPointConstraint::ClassInfo))
    ACurve.Constraints().Delete(C);
}

// With several points selected the constraint of the last one is returned. The csqAlready answer
// guarantees that at least one point is selected.
TCNPointConstraint* TCNPointConstraintClass::FindConstraint(TCNCurve& ACurve) const {
  if (StatusQuery(ACurve) != csqAlready) return nullptr;
  int LastSelected = -1;
  for (int I = 0; I < ACurve.Count(); ++I)
    if (ACurve.GetPoint(I)->Selected()) LastSelected = I;
  return FindConstraint(ACurve, LastSelected);
}

TCNPointConstraint* TCNPointConstraintClass::FindConstraint(TCNCurve& ACurve, int AIndex) const {
  if (AIndex < 0 || AIndex >= ACurve.Count()) return nullptr;
  return FirstPointConstraintAt(ACurve, AIndex, TCNPointConstraint::ClassInfo);
}

// Expects two points of the curve with FirstIndex below LastIndex. They need not be adjacent,
// since CreateOver removes the points between them.
TCNConstraintQuery TCNRangeConstraintClass::StatusQuery(TCNCurve& ACurve, int FirstIndex, int LastIndex) const {
  TCNConstraints& List = ACurve.Constraints();
  // A whole-curve constraint such as a polyline or cubic spline leaves no room for ranges.
  if (List.Contains(TCNCurveConstraint::ClassInfo)) return csqCannotApply;
  for (int I = 0; I < List.Count(); ++I) {
    TCNConstraint* C = List.GetConstraint(I);
    if (!C->InheritsFrom(TCNKnuckleConstraint::ClassInfo)) continue;
    const int At = static_cast<TCNPointConstraint*>(C)->PointIndex();
    // Only a knuckle strictly inside the span blocks it, because its point would be removed. For
    // the span 2 to 5 a knuckle at 3 or 4 refuses the range, while one at 2 or 5 may stay.
    if (At > FirstIndex && At < LastIndex) return csqCannotApply;
  }
  // A range stored at FirstIndex always covers just FirstIndex and the next point. It therefore
  // counts as csqAlready only if the span is exactly those two and the class matches; otherwise it
  // blocks the new range.
  if (TCNRangeConstraint* R = FirstRangeConstraintAt(ACurve, FirstIndex))
    return LastIndex == FirstIndex + 1LL && R->InheritsFrom(Descriptor) ? csqAlready : csqCannotApply;
  return csqCanApply;
}

TCNConstraintQuery TCNRangeConstraintClass::StatusQuery(TCNCurve& ACurve) const {
  const TCNSelectionQuery Q = ACurve.SelectionQuery();
  // A range needs an unbroken run of selected points; a single point or a scattered selection is
  // refused.
  if (Q.Status != pssContiguous) return csqCannotApply;
  return StatusQuery(ACurve, Q.Index, Q.LastIndex);
}

// Removes the points strictly between the two ends, so that the ends become neighbours and one
// stored index can describe the range. For 2 to 5 it deletes 4, then 3, and the old point 5
// becomes point 3.
std::unique_ptr<TCNRangeConstraint> TCNRangeConstraintClass::CreateOver(TCNCurve& ACurve, int FirstIndex,
                                                                        int LastIndex) const {
  std::unique_ptr<TCNRangeConstraint> C = NewConstraint();
  C->SetPointIndex(FirstIndex);
  // Going down keeps the lower indices valid while points disappear. FirstIndex lies below all of
  // them and does not change.
  for (int I = LastIndex - 1; I > FirstIndex; --I)
    if (I < ACurve.Count()) ACurve.Delete(I);
  return C;
}

void TCNRangeConstraintClass::AddConstraint(TCNCurve& ACurve) const {
  const TCNSelectionQuery Q = ACurve.SelectionQuery();
  if (StatusQuery(ACurve) != csqCanApply) return;
  AddConstraint(ACurve, Q.Index, Q.LastIndex);
}

// Asks the status again, so it can be called directly with indices as well as through the
// selection. After it the span is two points long.
void TCNRangeConstraintClass::AddConstraint(TCNCurve& ACurve, int FirstIndex, int LastIndex) const {
  if (StatusQuery(ACurve, FirstIndex, LastIndex) != csqCanApply) return;
  TCNConstraints& List = ACurve.Constraints();
  for (int I = List.Count() - 1; I >= 0; --I) {
    if (I >= List.Count()) continue;
    TCNConstraint* C = List.GetConstraint(I);
    if (!C->InheritsFrom(TCNInterpolateConstraint::ClassInfo)) continue;
    const int At = static_cast<TCNPointConstraint*>(C)->PointIndex();
    // Interpolate constraints go from both ends as well as from the inside, in line with
    // TCNInterpolateClass, which refuses a point that is the end of a range.
    if (At >= FirstIndex && At <= LastIndex) List.Delete(I);
  }
  // CreateOver finishes deleting points before the constraint enters the list. A listed range
  // deletes itself when the point after its start is removed, so adding it earlier would lose it.
  List.Add(CreateOver(ACurve, FirstIndex, LastIndex));
}

void TCNRangeConstraintClass::DeleteConstraint(TCNCurve& ACurve) const {
  const TCNSelectionQuery Q = ACurve.SelectionQuery();
  // A range spans two neighbouring points, so only a selection of exactly such a pair can name
  // one.
  if (Q.Status == pssContiguous && Q.LastIndex == Q.Index + 1) DeleteConstraint(ACurve, Q.Index);
}

void TCNRangeConstraintClass::DeleteConstraint(TCNCurve& ACurve, int FirstIndex) const {
  if (TCNRangeConstraint* R = FirstRangeConstraintAt(ACurve, FirstIndex)) ACurve.Constraints().Delete(R);
}

// A curve has room for one whole-curve constraint. The same class answers csqAlready and a
// different one csqCannotApply, so a polyline has to be deleted before a cubic spline can be
// added.
TCNConstraintQuery TCNCurveConstraintClass::StatusQuery(TCNCurve& ACurve) const {
  if (TCNConstraint* C = ACurve.Constraints().FindFirst(TCNCurveConstraint::ClassInfo))
    return C->InheritsFrom(Descriptor) ? csqAlready : csqCannotApply;
  return csqCanApply;
}

void TCNCurveConstraintClass::AddConstraint(TCNCurve& ACurve) const {
  if (StatusQuery(ACurve) == csqCanApply) ACurve.Constraints().Add(NewConstraint());
}

void TCNCurveConstraintClass::DeleteConstraint(TCNCurve& ACurve) const {
  // Searches for this exact kind, so a whole-curve constraint of another class is left alone, and
  // nothing happens if there is none.
  if (TCNConstraint* C = ACurve.Constraints().FindFirst(Descriptor)) ACurve.Constraints().Delete(C);
}

// Each Class() returns the shared instance defined near the top, so the reference can be kept and
// compared.
const TCNPointConstraintClass& TCNInterpolateConstraint::Class() { return CNInterpolateClass; }
const TCNPointConstraintClass& TCNKnuckleConstraint::Class() { return CNKnuckleClass; }
const TCNPointConstraintClass& TCNTangentConstraint::Class() { return CNTangentClass; }
const TCNPointConstraintClass& TCNOverrideSurfaceTangentConstraint::Class() { return CNOverrideClass; }
const TCNRangeConstraintClass& TCNStraightConstraint::Class() { return CNStraightClass; }
const TCNRangeConstraintClass& TCNBlendConstraint::Class() { return CNBlendClass; }
const TCNCurveConstraintClass& TCNPolylineConstraint::Class() { return CNPolylineClass; }
const TCNCurveConstraintClass& TCNCubicSplineConstraint::Class() { return CNCubicSplineClass; }

// ---------------------------------------------------------------------------------------------
// Point constraints

void TCNPointConstraint::WriteDataToFile(std::ostream& F) const { F << "  Vertex=" << FIndex << '\n'; }

void TCNPointConstraint::ReadDataFromFile(std::istream& F) { FIndex = ConstraintIndexField(F); }

// Copies the index only. The link to a curve comes from the list the constraint is added to, and a
// source that is not a point constraint changes nothing.
void TCNPointConstraint::Assign(const TCNConstraint& AConstraint) {
  if (AConstraint.InheritsFrom(TCNPointConstraint::ClassInfo))
    FIndex = static_cast<const TCNPointConstraint&>(AConstraint).FIndex;
}

// Keeps FIndex on the same point while the curve is edited, and drops the constraint if that point
// goes. Messages from a sender other than its own curve are ignored.
void TCNPointConstraint::HandleMessage(TCNMessage& AMessage) {
  if (FCurve == nullptr || AMessage.Sender != FCurve) return;
  if (AMessage.InheritsFrom(TCNInsertPointMessage::ClassInfo)) {
    // Inserting at or before the point pushes it up. With FIndex 3, an insertion at 3 gives 4,
    // while one at 4 leaves 3.
    if (static_cast<TCNInsertPointMessage&>(AMessage).Index <= FIndex) FIndex = ConstraintShiftedIndex(FIndex + 1LL);
  } else if (AMessage.InheritsFrom(TCNRemovePointMessage::ClassInfo)) {
    const int I = static_cast<TCNRemovePointMessage&>(AMessage).Index;
    const int Count = FCurve->Count();
    // Removing an end point makes its neighbour the new end, where constraints without
    // MayLandOnEnd are not allowed. Count is taken as still including the point that goes: with 5
    // points, removing 4 turns point 3 into the last one, so a constraint at 3 deletes itself.
    if (!MayLandOnEnd() && ((I == 0 && FIndex == 1) || (I == Count - 1 && FIndex == Count - 2))) {
      DeleteSelf();
      return;
    }
    if (I < FIndex) {
      --FIndex;
    } else if (I == FIndex) {
      DeleteSelf();
      return;
    }
  } else if (AMessage.InheritsFrom(TCNReversePointsMessage::ClassInfo)) {
    // Mirrors the index: with 5 points, 1 becomes 5 - 1 - 1 = 3. Reversed then lets a subclass
    // swap whatever depends on direction.
    FIndex = ConstraintShiftedIndex(FCurve->Count() - 1LL - FIndex);
    Reversed();
  }
}

void TCNInterpolateConstraint::ApplyTangents() {
  // Raises free points only, so a state that another constraint has set is kept.
  if (TCNPoint* P = Point(); P != nullptr && P->State() == psFree) P->SetState(psInterpolated);
}

void TCNKnuckleConstraint::ApplyTangents() {
  TCNPoint* P = Point();
  if (P == nullptr) return;
  // The knuckle state is set whatever the point had before. Handles left fixed are then freed,
  // while handles in other states keep them.
  P->SetState(psKnuckle);
  if (P->LastTangent().State() == tsFixed) P->LastTangent().SetState(tsFree);
  if (P->NextTangent().State() == tsFixed) P->NextTangent().SetState(tsFree);
}

// Does the work of Put by hand because the tangent type has to reach the constructor. Other point
// constraints at the index are replaced.
void TCNTangentConstraint::AddConstraint(TCNCurve& ACurve, int AIndex, TCNTangentConstraintType ATangentType) {
  if (CNTangentClass.StatusQuery(ACurve, AIndex) != csqCanApply) return;
  DeletePointConstraintsAt(ACurve, AIndex);
  ACurve.Constraints().Add(std::make_unique<TCNTangentConstraint>(AIndex, ATangentType));
}

// Does nothing unless each selected point already has a tangent constraint. Each change goes
// through SetTangentType, which flags the curve.
void TCNTangentConstraint::AssignTangentType(TCNCurve& ACurve, TCNTangentConstraintType ATangentType) {
  if (CNTangentClass.StatusQuery(ACurve) != csqAlready) return;
  for (int I = 0; I < ACurve.Count(); ++I) {
    if (!ACurve.GetPoint(I)->Selected()) continue;
    TCNConstraints& List = ACurve.Constraints();
    for (int J = 0; J < List.Count(); ++J) {
      TCNConstraint* C = List.GetConstraint(J);
      if (C->InheritsFrom(TCNTangentConstraint::ClassInfo) && static_cast<TCNTangentConstraint*>(C)->PointIndex() == I)
        static_cast<TCNTangentConstraint*>(C)->SetTangentType(ATangentType);
    }
  }
}

TCNTangentConstraint* TCNTangentConstraint::FindConstraint(TCNCurve& ACurve) {
  if (CNTangentClass.StatusQuery(ACurve) != csqAlready) return nullptr;
  int LastSelected = -1;
  for (int I = 0; I < ACurve.Count(); ++I)
    if (ACurve.GetPoint(I)->Selected()) LastSelected = I;
  return FindConstraint(ACurve, LastSelected);
}

TCNTangentConstraint* TCNTangentConstraint::FindConstraint(TCNCurve& ACurve, int AIndex) {
  if (AIndex < 0 || AIndex >= ACurve.Count()) return nullptr;
  // The search is limited to the tangent class, which is what makes the downcast valid.
  return static_cast<TCNTangentConstraint*>(FirstPointConstraintAt(ACurve, AIndex, TCNTangentConstraint::ClassInfo));
}

// The vertex line comes first and the direction line second; the reader takes them in the same
// order.
void TCNTangentConstraint::WriteDataToFile(std::ostream& F) const {
  TCNPointConstraint::WriteDataToFile(F);
  F << " Direction=" << TangentConstraintTypeToString(FTangentType) << '\n';
}

void TCNTangentConstraint::ReadDataFromFile(std::istream& F) {
  TCNPointConstraint::ReadDataFromFile(F);
  const std::string Line = ReadBlockLine(F);
  // Looks for the word anywhere in the line. None of the words contains another, so the order of
  // these tests does not matter. An unknown word gives tcX.
  if (Line.find("tcZ") != std::string::npos)
    FTangentType = tcZ;
  else if (Line.find("tcY") != std::string::npos)
    FTangentType = tcY;
  else if (Line.find("tcRelaxedIn") != std::string::npos)
    FTangentType = tcRelaxedIn;
  else if (Line.find("tcRelaxedOut") != std::string::npos)
    FTangentType = tcRelaxedOut;
  else
    FTangentType = tcX;
}

void TCNTangentConstraint::Assign(const TCNConstraint& AConstraint) {
  TCNPointConstraint::Assign(AConstraint);
  if (AConstraint.InheritsFrom(TCNTangentConstraint::ClassInfo))
    FTangentType = static_cast<const TCNTangentConstraint&>(AConstraint).FTangentType;
}

void TCNTangentConstraint::SetTangentType(TCNTangentConstraintType Value) {
  // Setting the same type again must not trigger a needless curve update.
  if (Value == FTangentType) return;
  FTangentType = Value;
  if (TCNCurve* Curve = OwnerCurve()) Curve->SetStatus(csUpdateCurve);
}

// The incoming side becomes the outgoing side, so the two relaxed types change places. The axis
// types need no swap, because ApplyTangents works out their sign from the neighbouring points.
void TCNTangentConstraint::Reversed() {
  if (FTangentType == tcRelaxedIn)
    FTangentType = tcRelaxedOut;
  else if (FTangentType == tcRelaxedOut)
    FTangentType = tcRelaxedIn;
}

void TCNTangentConstraint::ApplyTangents() {
  using namespace vecmath;
  TCNPoint* P = Point();
  if (P == nullptr) return;
  // Either neighbour is null when the point is an end of the curve, and the cases below deal with
  // that differently.
  TCNPoint* Prev = CurvePoint(FIndex - 1LL);
  TCNPoint* Next = CurvePoint(FIndex + 1LL);
  switch (FTangentType) {
  case tcX:
  case tcY:
  case tcZ: {
    const TMVector A = FTangentType == tcX ? TMVector{1, 0, 0} : FTangentType == tcY ? TMVector{0, 1, 0} : TMVector{0, 0, 1};
    // Relies on the order of the point states: only those below psTangent are raised, and higher
    // ones stay.
    if (P->State() < psTangent) P->SetState(psTangent);
    P->LastTangent().SetState(tsDirection);
    P->NextTangent().SetState(tsDirection);
    // Measures along the axis which way the curve runs past the point, using the point itself in
    // place of a missing neighbour. For tcX with the previous point at x = 2 and the next at x = 5
    // the difference is 3, so the next handle gets +X and the last handle -X. A difference of zero
    // is treated the same way.
    const double S0 = Dot(A, (Prev != nullptr ? Prev : P)->Position());
    const double S1 = Dot(A, (Next != nullptr ? Next : P)->Position());
    // Set both sides: an end point does not mirror its handles.
    if (S1 - S0 < 0) {
      P->LastTangent().SetVector(A);
      P->NextTangent().SetVector(-A);
    } else {
      P->LastTangent().SetVector(-A);
      P->NextTangent().SetVector(A);
    }
    break;
  }
  case tcRelaxedIn:
    // The relaxed-in form needs a neighbour on both sides, so at an end point it changes nothing.
    if (Prev == nullptr || Next == nullptr) return;
    if (P->State() < psTangent) P->SetState(psTangent);
    // The incoming handle is fixed along the line to the previous point. The outgoing one becomes
    // a direction, whose vector is not set here.
    P->LastTangent().SetState(tsFixed);
    P->NextTangent().SetState(tsDirection);
    P->LastTangent().SetVector(Unit(Sub(Prev->Position(), P->Position())));
    break;
  case tcRelaxedOut:
    // Needs only the next point, so unlike tcRelaxedIn it also works on the first point of the
    // curve.
    if (Next == nullptr) return;
    if (P->State() < psTangent) P->SetState(psTangent);
    P->LastTangent().SetState(tsDirection);
    P->NextTangent().SetState(tsFixed);
    P->NextTangent().SetVector(Unit(Sub(Next->Position(), P->Position())));
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Plane constraint: type, parameter and block lines

namespace {

// Spelling used in the saved block. The reader looks for these capitals, so the mixed-case words
// of ParameterLabel cannot be used in their place.
const char* PlaneTypeFileText(TCNPlaneType AType) {
  switch (AType) {
  case ptNone: return "";
  case ptX: return "X";
  case ptY: return "Y";
  case ptZ: return "Z";
  case ptRoll: return "ROLL";
  case ptPitch: return "PITCH";
  case ptYaw: return "YAW";
  }
  return "";
}

} // namespace

// Writes the type and the parameter only; this constraint belongs to the curve as a whole and has
// no vertex line.
void TCNPlaneConstraint::WriteDataToFile(std::ostream& F) const {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.10f", FParameter);
  F << " Direction=" << PlaneTypeFileText(FPlaneType) << '\n' << " Parameter=" << Buffer << '\n';
}

void TCNPlaneConstraint::ReadDataFromFile(std::istream& F) {
  const std::string Line = ReadBlockLine(F);
  auto Has = [&](const char* AWord) { return Line.find(AWord) != std::string::npos; };
  // YAW has to be tested before Y, because it contains that letter. The search is case-sensitive,
  // so the field name Direction matches none of the words, and a blank direction gives ptNone.
  if (Has("X"))
    FPlaneType = ptX;
  else if (Has("YAW"))
    FPlaneType = ptYaw;
  else if (Has("Y"))
    FPlaneType = ptY;
  else if (Has("Z"))
    FPlaneType = ptZ;
  else if (Has("ROLL"))
    FPlaneType = ptRoll;
  else if (Has("PITCH"))
    FPlaneType = ptPitch;
  else
    FPlaneType = ptNone;
  std::string Value = BlockFieldValue(ReadBlockLine(F));
  // Accepts a comma as decimal sign, so 1,5 is read as 1.5.
  std::replace(Value.begin(), Value.end(), ',', '.');
  FParameter = TextToFloat(Value);
}

// The offset limits are not copied, as Plane() works them out again from the curve this constraint
// belongs to.
void TCNPlaneConstraint::Assign(const TCNConstraint& AConstraint) {
  if (!AConstraint.InheritsFrom(TCNPlaneConstraint::ClassInfo)) return;
  const auto& Source = static_cast<const TCNPlaneConstraint&>(AConstraint);
  FPlaneType = Source.FPlaneType;
  FParameter = Source.FParameter;
}

void TCNPlaneConstraint::SetPlaneType(TCNPlaneType Value) {
  if (Value == FPlaneType) return;
  FPlaneType = Value;
  if (TCNCurve* Curve = OwnerCurve()) Curve->SetStatus(csUpdateCurve);
}

// Never answers csqCannotApply: a plane can join whatever else is in the list, but only once.
TCNConstraintQuery TCNPlaneConstraint::StatusQuery(TCNCurve& ACurve) {
  return ACurve.Constraints().IsPlane() ? csqAlready : csqCanApply;
}

void TCNPlaneConstraint::AddConstraint(TCNCurve& ACurve) {
  if (StatusQuery(ACurve) == csqCanApply) ACurve.Constraints().Add(std::make_unique<TCNPlaneConstraint>());
}

void TCNPlaneConstraint::DeleteConstraint(TCNCurve& ACurve) {
  if (TCNPlaneConstraint* C = ACurve.Constraints().Plane()) ACurve.Constraints().Delete(C);
}

// Picks the point that fixes the plane's position: the first one bound to another object by index
// or parameter, otherwise point 0. It also gives 0 for an empty curve or none, so callers check
// for that first.
int TCNPlaneConstraint::ConstrainingPointIndex() const {
  TCNCurve* Curve = OwnerCurve();
  if (Curve == nullptr) return 0;
  for (int I = 0; I < Curve->Count(); ++I) {
    const TCNPoint* P = Curve->GetPoint(I);
    if (P->InheritsFrom(TCNPointIndexReference::ClassInfo) || P->InheritsFrom(TCNParametricReferencePoint::ClassInfo))
      return I;
  }
  return 0;
}

TCNPoint* TCNPlaneConstraint::ConstrainingPoint() const {
  TCNCurve* Curve = OwnerCurve();
  if (Curve == nullptr || Curve->Count() == 0) return nullptr;
  return Curve->GetPoint(ConstrainingPointIndex());
}

// Finds which offsets along ANormal can be reached by all curves that this curve's points refer
// to. Each host gives an interval from its drawn line, and the intervals are intersected: 0 to 10
// and 4 to 15 leave 4 to 10.
void TCNPlaneConstraint::ComputeOffsetLimits(const TMVector& ANormal) {
  using vecmath::Dot;
  // Starts from the whole range of double, so a curve without such reference points is not
  // limited.
  FMinOffset = -1.7976931348623157e308;
  FMaxOffset = 1.7976931348623157e308;
  TCNCurve* Curve = OwnerCurve();
  if (Curve == nullptr) return;
  for (int I = 0; I < Curve->Count(); ++I) {
    TCNPoint* P = Curve->GetPoint(I);
    if (!P->InheritsFrom(TCNCurveReferencePoint::ClassInfo)) continue;
    TCNCurve* Host = static_cast<TCNCurveReferencePoint*>(P)->ReferencedCurve();
    // A curve that refers to itself must not limit its own plane.
    if (Host == nullptr || Host == Curve) continue;
    const TPolyline& Line = Host->Representation();
    // A line without points would leave Lo above Hi and turn the limits into an empty interval.
    if (Line.Count() == 0) continue;
    double Lo = 1.7976931348623157e308, Hi = -1.7976931348623157e308;
    for (int K = 0; K < Line.Count(); ++K) {
      const TRPoint* Q = Line.GetPoint(K);
      const double D = Dot(ANormal, TMVector{Q->X, Q->Y, Q->Z});
      Lo = std::min(Lo, D);
      Hi = std::max(Hi, D);
    }
    FMinOffset = std::max(FMinOffset, Lo);
    FMaxOffset = std::min(FMaxOffset, Hi);
  }
}

double TCNPlaneConstraint::ClampOffset(double Value) const {
  // Hosts without a common offset leave the minimum above the maximum, for example 0 to 3 and 5 to
  // 8 giving 5 and 3. The value then passes unchanged.
  if (FMaxOffset >= FMinOffset) Value = std::min(std::max(Value, FMinOffset), FMaxOffset);
  return Value;
}

// Computes the plane afresh from the current points and stores the offset limits on the way, which
// ClampOffset and so SetParameter use later. For the angle types it may also update reference
// points at the ends. Without points or a type the result is the zero plane.
TMPlane TCNPlaneConstraint::Plane() {
  using namespace vecmath;
  TCNCurve* Curve = OwnerCurve();
  TMPlane Result = ZeroPlane;
  if (Curve == nullptr || Curve->Count() == 0 || FPlaneType == ptNone) return Result;
  switch (FPlaneType) {
  case ptX:
  case ptY:
  case ptZ: {
    // An axis plane is perpendicular to its axis and passes through the constraining point.
    const TMVector P = ConstrainingPoint()->Position();
    Result.Normal = FPlaneType == ptX ? TMVector{1, 0, 0} : FPlaneType == ptY ? TMVector{0, 1, 0} : TMVector{0, 0, 1};
    Result.Offset = Dot(Result.Normal, P);
    break;
  }
  default: {
    // The angle types turn about an axis: X for roll, Y for pitch, Z for yaw. Their plane contains
    // that axis direction and the chord from the first point to the last.
    const TMVector A = FPlaneType == ptRoll ? TMVector{1, 0, 0} : FPlaneType == ptPitch ? TMVector{0, 1, 0} : TMVector{0, 0, 1};
    // Updating a reference point may replace it (and, through the curve, the other end): each end
    // is fetched only when it is used.
    TCNPoint* First = Curve->First();
    if (First->InheritsFrom(TCNReferencePoint::ClassInfo)) First->Update();
    TCNPoint* Last = Curve->Last();
    if (Last->InheritsFrom(TCNPointIndexReference::ClassInfo)) Last->Update();
    First = Curve->First();
    Last = Curve->Last();
    const TMVector C = Sub(Last->Position(), First->Position());
    // Removes the part of the chord that runs along the axis. For roll, a chord of (3, 4, 0)
    // leaves (0, 4, 0), and its cross product with X gives the normal (0, 0, 1).
    const TMVector CAcross = Sub(C, Mul(A, Dot(C, A)));
    // If the chord runs along the axis, or both ends coincide, it gives no angle and Unit would
    // work on a vector of almost no length. A fixed normal perpendicular to the axis, with offset
    // 0, is used instead.
    if (Len(CAcross) > 1e-4) {
      Result.Normal = Unit(Cross(A, CAcross));
      Result.Offset = Dot(Result.Normal, First->Position());
    } else {
      Result.Normal = FPlaneType == ptRoll ? TMVector{0, 0, 1} : FPlaneType == ptPitch ? TMVector{1, 0, 0} : TMVector{0, 1, 0};
      Result.Offset = 0;
    }
    break;
  }
  }
  // The limits depend on the normal, so they must be computed after it and before the clamp.
  ComputeOffsetLimits(Result.Normal);
  Result.Offset = ClampOffset(Result.Offset);
  return Result;
}

// Gives the first point's coordinate for an axis type and an angle in radians for the others. The
// angle goes through Plane(), so reading it may update reference points at the ends.
double TCNPlaneConstraint::Parameter() {
  TCNCurve* Curve = OwnerCurve();
  if (Curve == nullptr || Curve->Count() == 0) return 0;
  switch (FPlaneType) {
  case ptX:
    return Curve->First()->X();
  case ptY:
    return Curve->First()->Y();
  case ptZ:
    return Curve->First()->Z();
  case ptRoll: {
    const TMVector N = Plane().Normal;
    // Recovers the angle from the normal. A chord of (0, 1, 1) gives the normal (0, -1, 1) scaled
    // to length one, and atan2 of its two equal parts is a quarter of pi.
    return std::atan2(-N.Y, N.Z);
  }
  case ptPitch: {
    const TMVector N = Plane().Normal;
    return std::atan2(-N.X, N.Z);
  }
  case ptYaw: {
    const TMVector N = Plane().Normal;
    return std::atan2(N.X, -N.Y);
  }
  default:
    return 0;
  }
}

void TCNPlaneConstraint::SetParameter(double Value) {
  TCNCurve* Curve = OwnerCurve();
  TCNPoint* P = ConstrainingPoint();
  if (Curve == nullptr || P == nullptr) return;
  // Such a point takes its place from the object it refers to, so a value entered here is ignored.
  if (P->InheritsFrom(TCNPointIndexReference::ClassInfo) || P->InheritsFrom(TCNParametricReferencePoint::ClassInfo))
    return;
  // Uses the limits stored by the most recent call of Plane().
  Value = ClampOffset(Value);
  // Moves the constraining point alone; the other points follow when ConstrainPoints runs. For the
  // angle types no coordinate is set.
  if (FPlaneType == ptX)
    P->SetX(Value);
  else if (FPlaneType == ptY)
    P->SetY(Value);
  else if (FPlaneType == ptZ)
    P->SetZ(Value);
  Curve->SetStatus(csUpdateCurve);
}

std::string TCNPlaneConstraint::ParameterLabel() const {
  switch (FPlaneType) {
  case ptX:
    return "X";
  case ptY:
    return "Y";
  case ptZ:
    return "Z";
  case ptRoll:
    return "Roll";
  case ptPitch:
    return "Pitch";
  case ptYaw:
    return "Yaw";
  default:
    return "";
  }
}

// Brings the points of the curve onto the plane. Axis types overwrite one coordinate, while the
// angle types project each point at right angles.
void TCNPlaneConstraint::ConstrainPoints() {
  using namespace vecmath;
  TCNCurve* Curve = OwnerCurve();
  if (Curve == nullptr || Curve->Count() == 0 || FPlaneType == ptNone) return;
  // Called for its side effects, not its value: it stores the offset limits that ClampOffset needs
  // below and updates reference points at the ends.
  const TMPlane First = Plane();
  TCNPoint* CP = ConstrainingPoint();
  if (CP->InheritsFrom(TCNReferencePoint::ClassInfo)) {
    CP->Update();
    // Update may put another object in the point's place, so the pointer is fetched again before
    // use.
    CP = ConstrainingPoint();
  }
  if (FPlaneType == ptX || FPlaneType == ptY || FPlaneType == ptZ) {
    const TMVector P = CP->Position();
    const double V = ClampOffset(FPlaneType == ptX ? P.X : FPlaneType == ptY ? P.Y : P.Z);
    for (int I = 0; I < Curve->Count(); ++I) {
      TCNPoint* Q = Curve->GetPoint(I);
      if (FPlaneType == ptX)
        Q->SetX(V);
      else if (FPlaneType == ptY)
        Q->SetY(V);
      else
        Q->SetZ(V);
    }
    return;
  }
  (void)First;
  // Computed again because updating the constraining point may have moved it since the first call.
  const TMPlane Pl = Plane();
  for (int I = 0; I < Curve->Count(); ++I) {
    TCNPoint* Q = Curve->GetPoint(I);
    const TMVector P = Q->Position();
    // Subtracts the signed distance along the normal. With normal (0, 0, 1) and offset 2, the
    // point (1, 1, 5) is 3 away and lands on (1, 1, 2).
    Q->SetPosition(Sub(P, Mul(Pl.Normal, Dot(Pl.Normal, P) - Pl.Offset)));
  }
}

// Works out how a ribbon leaves the curve at a bead address: a kind, and for the types tied to an
// axis or to the curve also a Frenet frame, a tangent and a plane. Without an owner the result
// keeps its zero plane.
TCNRibbonTangent TCNConstraints::RibbonTangent(const TCNBeadAddress& ABeadAddress) {
  using namespace vecmath;
  TCNRibbonTangent R;
  R.Plane = ZeroPlane;
  // The cast is not tested, so an owner of this list must be a TCNCurve when this is called.
  auto* Curve = static_cast<TCNCurve*>(Owner());
  if (Curve == nullptr) return R;
  const TCNRibbonTangentType Type = Curve->RibbonTangentType();
  switch (Type) {
  case rtcKnuckle:
    R.Kind = rtkKnuckle;
    return R;
  case rtcX:
  case rtcY:
  case rtcZ:
  case rtcNormalToCurve:
  case rtcTangentialToCurve: {
    R.Frenet = Curve->Frenet(ABeadAddress);
    // P and T refer into R.Frenet, which must therefore not be assigned again while they are in
    // use.
    const TMVector& P = R.Frenet.Point;
    const TMVector& T = R.Frenet.Tangent;
    TCNPlaneConstraint* PlaneC = Plane();
    // A plane constraint with type ptNone has no normal to offer, so it counts as absent.
    const bool HasPlane = PlaneC != nullptr && PlaneC->PlaneType() != ptNone;
    if (Type == rtcX || Type == rtcY || Type == rtcZ) {
      const TMVector A = Type == rtcX ? TMVector{1, 0, 0} : Type == rtcY ? TMVector{0, 1, 0} : TMVector{0, 0, 1};
      R.Tangent = A;
      // The plane contains both the chosen axis and the curve tangent and passes through the curve
      // point.
      R.Plane.Normal = Unit(Cross(A, T));
      R.Plane.Offset = Dot(R.Plane.Normal, P);
      R.Kind = rtkCurveTangent;
    } else if (Type == rtcNormalToCurve) {
      if (HasPlane) {
        // The ribbon leaves along the normal of the constraint plane. Without such a plane the
        // frame's binormal takes that part.
        const TMVector Np = PlaneC->Plane().Normal;
        R.Tangent = Np;
        R.Plane.Normal = Unit(Cross(Np, T));
      } else {
        R.Plane.Normal = R.Frenet.MainNormal;
        R.Tangent = R.Frenet.BiNormal;
      }
      R.Plane.Offset = Dot(R.Plane.Normal, P);
      R.Kind = rtkPlane;
    } else {
      if (HasPlane) {
        // Here the ribbon stays within the constraint plane: the tangent is perpendicular to both
        // the plane normal and the curve. Without a plane the frame's main normal is used.
        R.Plane = PlaneC->Plane();
        R.Tangent = Unit(Cross(R.Plane.Normal, T));
      } else {
        R.Plane.Normal = R.Frenet.BiNormal;
        R.Plane.Offset = Dot(R.Plane.Normal, P);
        R.Tangent = R.Frenet.MainNormal;
      }
      R.Kind = rtkPlane;
    }
    // Overrides the kind chosen above for each of the five types in this case, but keeps their
    // plane and tangent.
    if (Curve->CurveOptions().Contains(coAbsoluteSurfaceTangent)) R.Kind = rtkSurfaceTangent;
    return R;
  }
  case rtcRelaxedXin:
  case rtcRelaxedXout:
  case rtcRelaxedYin:
  case rtcRelaxedYout:
  case rtcRelaxedZin:
  case rtcRelaxedZOut:
    // Maps by distance from the first relaxed type, so both enumerations must list the relaxed
    // kinds in the same order without gaps.
    R.Kind = static_cast<TCNRibbonTangentKind>(rtkRelaxedXin + (Type - rtcRelaxedXin));
    return R;
  default:
    R.Kind = rtkNone;
    return R;
  }
}

// ---------------------------------------------------------------------------------------------
// Range constraints

void TCNRangeConstraint::WriteDataToFile(std::ostream& F) const { F << "  Vertex=" << FIndex << '\n'; }

// The index is stored as read. One that lies outside the curve has no effect in ApplyTangents,
// since CurvePoint then returns null.
void TCNRangeConstraint::ReadDataFromFile(std::istream& F) { FIndex = ConstraintIndexField(F); }

void TCNRangeConstraint::Assign(const TCNConstraint& AConstraint) {
  if (AConstraint.InheritsFrom(TCNRangeConstraint::ClassInfo))
    FIndex = static_cast<const TCNRangeConstraint&>(AConstraint).FIndex;
}

// Follows the start point in the way TCNPointConstraint does, but the range also depends on the
// point after it.
void TCNRangeConstraint::HandleMessage(TCNMessage& AMessage) {
  if (FCurve == nullptr || AMessage.Sender != FCurve) return;
  if (AMessage.InheritsFrom(TCNInsertPointMessage::ClassInfo)) {
    if (static_cast<TCNInsertPointMessage&>(AMessage).Index <= FIndex) FIndex = ConstraintShiftedIndex(FIndex + 1LL);
  } else if (AMessage.InheritsFrom(TCNRemovePointMessage::ClassInfo)) {
    const int I = static_cast<TCNRemovePointMessage&>(AMessage).Index;
    // Losing either of its two points ends the range.
    if (I == FIndex || I == FIndex + 1LL) {
      DeleteSelf();
      return;
    }
    if (I < FIndex) --FIndex;
  } else if (AMessage.InheritsFrom(TCNReversePointsMessage::ClassInfo)) {
    // The old second point becomes the start, hence 2 instead of 1. With 5 points, the range 0 to
    // 1 turns into 3 to 4.
    FIndex = ConstraintShiftedIndex(FCurve->Count() - 2LL - FIndex);
  }
}

void TCNStraightConstraint::ApplyTangents() {
  using namespace vecmath;
  TCNPoint* Pi = CurvePoint(FIndex);
  TCNPoint* Pj = CurvePoint(FIndex + 1LL);
  if (Pi == nullptr || Pj == nullptr) return;
  // Treats the two ends alike: the outgoing handle of the first and the incoming handle of the
  // second are aimed at each other, which makes the segment straight.
  for (int Side = 0; Side < 2; ++Side) {
    TCNPoint* P = Side == 0 ? Pi : Pj;
    TCNPoint* Other = Side == 0 ? Pj : Pi;
    TCNTangent& Handle = Side == 0 ? P->NextTangent() : P->LastTangent();
    // A knuckle keeps its state so that its other side stays independent, and its handle is left
    // free. Other points are raised to psTangent with a fixed handle.
    if (P->State() == psKnuckle) {
      Handle.SetState(tsFree);
    } else {
      P->SetState(psTangent);
      Handle.SetState(tsFixed);
    }
    Handle.SetVector(Unit(Sub(Other->Position(), P->Position())));
  }
}

// Sets the outer handles of the pair rather than the ones between them: each is aimed at the
// neighbour outside the range.
void TCNBlendConstraint::ApplyTangents() {
  using namespace vecmath;
  TCNPoint* Pi = CurvePoint(FIndex);
  TCNPoint* Pj = CurvePoint(FIndex + 1LL);
  if (Pi == nullptr || Pj == nullptr) return;
  // Null where the range touches the start or end of the curve; that side then has no outer line
  // to follow.
  TCNPoint* Before = CurvePoint(FIndex - 1LL);
  TCNPoint* After = CurvePoint(FIndex + 2LL);
  if (Pi->State() == psKnuckle) {
    Pi->NextTangent().SetState(tsFree);
    if (Before != nullptr) Pi->LastTangent().SetVector(Unit(Sub(Before->Position(), Pi->Position())));
  } else if (Before != nullptr && Pi->State() < psTangent) {
    Pi->SetState(psTangent);
    Pi->LastTangent().SetState(tsFixed);
    Pi->LastTangent().SetVector(Unit(Sub(Before->Position(), Pi->Position())));
  }
  // The same steps mirrored, with the point after the range in place of the one before it.
  if (Pj->State() == psKnuckle) {
    Pj->LastTangent().SetState(tsFree);
    if (After != nullptr) Pj->NextTangent().SetVector(Unit(Sub(After->Position(), Pj->Position())));
  } else if (After != nullptr && Pj->State() < psTangent) {
    Pj->SetState(psTangent);
    Pj->NextTangent().SetState(tsFixed);
    Pj->NextTangent().SetVector(Unit(Sub(After->Position(), Pj->Position())));
  }
}

// ---------------------------------------------------------------------------------------------
// Whole-curve constraints

void TCNPolylineConstraint::ApplyTangents() {
  if (FCurve == nullptr) return;
  for (int I = 0; I < FCurve->Count(); ++I) {
    TCNPoint* P = FCurve->GetPoint(I);
    // Raises lower states only, relying on the order of the enumeration. Fixed handles are then
    // freed, as for a single knuckle.
    if (P->State() < psKnuckle) P->SetState(psKnuckle);
    if (P->LastTangent().State() == tsFixed) P->LastTangent().SetState(tsFree);
    if (P->NextTangent().State() == tsFixed) P->NextTangent().SetState(tsFree);
  }
}

// Does for the whole curve, end points included, what an interpolate constraint does for one
// point. States other than psFree are kept.
void TCNCubicSplineConstraint::ApplyTangents() {
  if (FCurve == nullptr) return;
  for (int I = 0; I < FCurve->Count(); ++I)
    if (FCurve->GetPoint(I)->State() == psFree) FCurve->GetPoint(I)->SetState(psInterpolated);
}

// ---------------------------------------------------------------------------------------------
// TCNConstraints

void TCNConstraints::ElementAdded(int Index, TCNCurveElement* AElement) {
  TCNCurveElements::ElementAdded(Index, AElement);
  // The list may have no owner or one that is not a curve; only a curve is told to rebuild its
  // segments.
  if (Owner() != nullptr && Owner()->InheritsFrom(TCNCurve::ClassInfo))
    static_cast<TCNCurve*>(Owner())->SetStatus(csUpdateSegments);
}

void TCNConstraints::ElementRemoved(int Index, TCNCurveElement* AElement) {
  TCNCurveElements::ElementRemoved(Index, AElement);
  if (Owner() != nullptr && Owner()->InheritsFrom(TCNCurve::ClassInfo))
    static_cast<TCNCurve*>(Owner())->SetStatus(csUpdateSegments);
}

// Makes a deep copy by creating each constraint from its class name. The source must be another
// list, because this one is emptied first.
void TCNConstraints::Assign(const TCNConstraints& AConstraints) {
  Clear();
  for (int I = 0; I < AConstraints.Count(); ++I) {
    const TCNConstraint* Source = AConstraints.GetConstraint(I);
    std::unique_ptr<TCNConstraint> C = CreateConstraint(Source->ClassName());
    C->Assign(*Source);
    Add(std::move(C));
  }
}

// Ignores case and surrounding blanks, since the name may come from a saved block. A new
// constraint class needs an entry here, or Assign and ReadDataFromFile will throw for it.
std::unique_ptr<TCNConstraint> TCNConstraints::CreateConstraint(const std::string& AClassName) {
  const std::string Name = UpperCase(Trim(AClassName));
  if (Name == "TCNKNUCKLECONSTRAINT") return std::make_unique<TCNKnuckleConstraint>();
  if (Name == "TCNPLANECONSTRAINT") return std::make_unique<TCNPlaneConstraint>();
  if (Name == "TCNBLENDCONSTRAINT") return std::make_unique<TCNBlendConstraint>();
  if (Name == "TCNCUBICSPLINECONSTRAINT") return std::make_unique<TCNCubicSplineConstraint>();
  if (Name == "TCNSTRAIGHTCONSTRAINT") return std::make_unique<TCNStraightConstraint>();
  if (Name == "TCNPOLYLINECONSTRAINT") return std::make_unique<TCNPolylineConstraint>();
  if (Name == "TCNINTERPOLATECONSTRAINT") return std::make_unique<TCNInterpolateConstraint>();
  if (Name == "TCNTANGENTCONSTRAINT") return std::make_unique<TCNTangentConstraint>();
  if (Name == "TCNOVERRIDESURFACETANGENTCONSTRAINT") return std::make_unique<TCNOverrideSurfaceTangentConstraint>();
  throw Exception("Constraint " + Name + " not found");
}

// The sort is stable, so constraints with equal SortID keep the order in which they stand in the
// list.
void TCNConstraints::Sort() {
  std::stable_sort(List().begin(), List().end(), [](const auto& A, const auto& B) {
    return static_cast<const TCNConstraint*>(A.get())->SortID() < static_cast<const TCNConstraint*>(B.get())->SortID();
  });
}

void TCNConstraints::ConstrainPoints() {
  // Adding does not keep the order, so both this and ApplyTangents sort before they run.
  Sort();
  for (int I = 0; I < Count(); ++I) GetConstraint(I)->ConstrainPoints();
}

void TCNConstraints::ApplyTangents() {
  Sort();
  // Order matters here: several constraints look at the point state left by earlier ones before
  // they change it.
  for (int I = 0; I < Count(); ++I) GetConstraint(I)->ApplyTangents();
}

// First means list order, which Sort can change. Derived classes match too, and null means none
// was found.
TCNConstraint* TCNConstraints::FindFirst(const TClassDescriptor& AConstraintClass) const {
  for (int I = 0; I < Count(); ++I)
    if (GetConstraint(I)->InheritsFrom(AConstraintClass)) return GetConstraint(I);
  return nullptr;
}

bool TCNConstraints::Contains(const TClassDescriptor& AConstraintClass) const {
  return FindFirst(AConstraintClass) != nullptr;
}

bool TCNConstraints::IsPlane() const { return Contains(TCNPlaneConstraint::ClassInfo); }
bool TCNConstraints::IsPolyline() const { return Contains(TCNPolylineConstraint::ClassInfo); }
bool TCNConstraints::IsCubicSpline() const { return Contains(TCNCubicSplineConstraint::ClassInfo); }

TCNPlaneConstraint* TCNConstraints::Plane() const {
  return static_cast<TCNPlaneConstraint*>(FindFirst(TCNPlaneConstraint::ClassInfo));
}

// Each entry is its class name on a line of its own, followed by the lines its own WriteDataToFile
// adds. ReadDataFromFile depends on this order.
void TCNConstraints::WriteDataToFile(std::ostream& F) const {
  F << "NumConstraints=" << Count() << '\n';
  for (int I = 0; I < Count(); ++I) {
    const TCNConstraint* C = GetConstraint(I);
    F << C->ClassName() << '\n';
    C->WriteDataToFile(F);
  }
}

// Adds to what the list already holds and does not clear it. A count of zero or less reads
// nothing. An unknown class name throws, and the entries read before it stay in the list.
void TCNConstraints::ReadDataFromFile(std::istream& F) {
  const int N = ConstraintIndexField(F);
  for (int I = 0; I < N; ++I) {
    std::unique_ptr<TCNConstraint> C = CreateConstraint(ReadBlockLine(F));
    // Each class must consume exactly the lines it wrote, or the next class name would be read
    // from the wrong line.
    C->ReadDataFromFile(F);
    Add(std::move(C));
  }
}

} // namespace hulvane
