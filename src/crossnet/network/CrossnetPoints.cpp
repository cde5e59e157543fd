/*
 * Keeps the ordered, owning lists of a curve's elements and the points with their paired tangent
 * handles. Adding an element gives it its list and its curve; from then on its changes go up to
 * that curve, while messages and reference checks come down from the list to the elements.
 * Position setters report a change, whereas Assign and the tangent functions write silently.
 * ResetTangents discards the states of points and handles, so it has to run before anything that
 * prescribes tangents.
 */
#include "crossnet/network/CrossnetPoints.h"

#include <algorithm>
#include <string>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveRepresentation.h"
#include "foundation/Exception.h"

namespace hulvane {

namespace {

// Does not return, so callers can use the index right after their range check.
[[noreturn]] void CurveElementIndexError(int Index) {
  throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Bead addresses

TCNBeadAddress MakeBeadAddress(int ASegmentIndex, double AT) { return {ASegmentIndex, AT}; }

// Only the null side is tested: the curve's end address, whose index equals the number of
// segments, counts as valid too.
bool IsValidBeadAddress(const TCNBeadAddress& A) { return A.SegmentIndex >= 0; }

bool SameBeadAddress(const TCNBeadAddress& A, const TCNBeadAddress& B) {
  return A.SegmentIndex == B.SegmentIndex && A.T == B.T;
}

// The segment decides first and the parameter only within the same segment: (1, 0.9) comes before
// (2, 0.1).
bool BeadAddressLess(const TCNBeadAddress& A, const TCNBeadAddress& B) {
  return A.SegmentIndex < B.SegmentIndex || (A.SegmentIndex == B.SegmentIndex && A.T < B.T);
}

bool BeadAddressLessOrEqual(const TCNBeadAddress& A, const TCNBeadAddress& B) {
  return A.SegmentIndex < B.SegmentIndex || (A.SegmentIndex == B.SegmentIndex && A.T <= B.T);
}

// ---------------------------------------------------------------------------------------------
// TCNCurveElement

void TCNCurveElement::Change() {
  if (FCurve != nullptr) FCurve->Change();
}

void TCNCurveElement::TrackInfo(const TInfoMessage& AInfoMessage) {
  if (FCurve != nullptr) FCurve->TrackInfo(AInfoMessage, nullptr);
}

TCNCurveElement::TCNCurveElement() {
  static uint64_t LastSerialId = 0;
  // Incremented before use, so the first element gets 1 and 0 is not given out.
  FSerialId = ++LastSerialId;
}

// Searches the list each time, so the answer follows insertions, removals and reversal, at a cost
// that grows with the list.
int TCNCurveElement::Index() const { return FOwner != nullptr ? FOwner->IndexOf(this) : -1; }

// ---------------------------------------------------------------------------------------------
// TCNCurveElements

TCNCurveElements::~TCNCurveElements() { Clear(); }

// An override has to call this one, or the element stays without its list and curve: Index() then
// gives -1 and Change() reaches nobody.
void TCNCurveElements::ElementAdded(int, TCNCurveElement* AElement) {
  AElement->SetOwner(this);
  AElement->SetCurve(FOwner);
}

void TCNCurveElements::HandleMessage(TCNMessage& AMessage) {
  for (int I = Count() - 1; I >= 0; --I)
    if (I < Count()) FList[static_cast<size_t>(I)]->HandleMessage(AMessage);
}

void TCNCurveElements::ResolveReferencesPostCopy() {
  for (int I = Count() - 1; I >= 0; --I)
    if (I < Count()) FList[static_cast<size_t>(I)]->ResolveReferencesPostCopy();
}

void TCNCurveElements::ResolveReferencesPostPaste() {
  for (int I = Count() - 1; I >= 0; --I)
    if (I < Count()) FList[static_cast<size_t>(I)]->ResolveReferencesPostPaste();
}

// Walks backwards with the same second test as HandleMessage, so an element may leave the list
// while it is being checked.
void TCNCurveElements::ValidateReferences() {
  for (int I = Count() - 1; I >= 0; --I)
    if (I < Count()) FList[static_cast<size_t>(I)]->ValidateReferences();
}

TCNCurveElement* TCNCurveElements::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) CurveElementIndexError(Index);
  return FList[static_cast<size_t>(Index)].get();
}

int TCNCurveElements::IndexOf(const TCNCurveElement* AElement) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == AElement) return static_cast<int>(I);
  return -1;
}

void TCNCurveElements::Add(std::unique_ptr<TCNCurveElement> AElement) {
  // Taken before the move, which empties AElement. The hook runs once the element is in the list,
  // so Index() already works there; AElement must not be null.
  TCNCurveElement* Raw = AElement.get();
  FList.push_back(std::move(AElement));
  ElementAdded(Count() - 1, Raw);
}

void TCNCurveElements::Insert(int Index, std::unique_ptr<TCNCurveElement> AElement) {
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) CurveElementIndexError(Index);
  TCNCurveElement* Raw = AElement.get();
  FList.insert(FList.begin() + Index, std::move(AElement));
  ElementAdded(Index, Raw);
}

void TCNCurveElements::Delete(int Index) {
  TCNCurveElement* Element = GetItem(Index);
  ElementRemoved(Index, Element);
  // The hook may have changed the list; take out the element itself.
  const int At = IndexOf(Element);
  // -1 means that the hook has already taken the element out. The search compares addresses only
  // and does not touch the element.
  if (At >= 0) FList.erase(FList.begin() + At);
}

// An element that is not in the list is ignored, unlike an index out of range, which raises.
void TCNCurveElements::Delete(const TCNCurveElement* AElement) {
  const int At = IndexOf(AElement);
  if (At >= 0) Delete(At);
}

std::unique_ptr<TCNCurveElement> TCNCurveElements::Replace(TCNCurveElement* AElement1,
                                                           std::unique_ptr<TCNCurveElement> AElement2) {
  const int At = IndexOf(AElement1);
  // AElement2 was handed over by value, so it is freed when there is nothing to replace.
  if (At < 0) return nullptr;
  ElementRemoved(At, AElement1);
  TCNCurveElement* Raw = AElement2.get();
  std::unique_ptr<TCNCurveElement> Old = std::move(FList[static_cast<size_t>(At)]);
  FList[static_cast<size_t>(At)] = std::move(AElement2);
  ElementAdded(At, Raw);
  // The old element keeps its list and curve pointers: its Index() is now -1, but its Change()
  // still reaches the curve.
  return Old;
}

void TCNCurveElements::Clear() {
  // Elements are freed one at a time from a list that no longer holds them.
  std::vector<std::unique_ptr<TCNCurveElement>> Doomed;
  Doomed.swap(FList);
  Doomed.clear();
}

void TCNCurveElements::Update() {
  for (int I = 0; I < Count(); ++I) FList[static_cast<size_t>(I)]->Update();
}

std::unique_ptr<TCNCurveElement> TCNCurveElements::Extract(int Index) {
  // Called only for its range check.
  GetItem(Index);
  std::unique_ptr<TCNCurveElement> Element = std::move(FList[static_cast<size_t>(Index)]);
  FList.erase(FList.begin() + Index);
  return Element;
}

// ---------------------------------------------------------------------------------------------
// TCNTangent

void TCNTangent::SetState(TCNTangentState AState) {
  FState = AState;
  // Fixing the last tangent of a fresh point turns the next one to tsDirection; fixing the next
  // one as well then finds the last one tsFixed and makes the point a knuckle. An opposite side in
  // tsDirection or tsVector is left alone.
  if (AState != tsFixed) return;
  TCNTangent& Other = Opposite();
  if (Other.FState == tsFree)
    Other.FState = tsDirection;
  else if (Other.FState == tsFixed)
    FPoint->SetState(psKnuckle);
}

void TCNTangent::SetVector(const TMVector& AVector) {
  FVector = AVector;
  // Compares ordinals: psFree, psInterpolated and psTangent mirror the handle, so (1, 2, 0) gives
  // (-1, -2, 0) opposite, while psKnuckle and psEnd leave the other side alone. The point's state
  // must therefore be set before its vectors.
  if (FPoint->State() < psKnuckle) Opposite().FVector = -AVector;
}

TMVector TCNTangent::ControlPoint() const {
  const TMVector P = FPoint->Position();
  return {P.X + FVector.X, P.Y + FVector.Y, P.Z + FVector.Z};
}

TCNTangent& TCNTangent::Opposite() const {
  // Told apart by address, which relies on this handle being one of the two its point owns.
  return &FPoint->LastTangent() == this ? FPoint->NextTangent() : FPoint->LastTangent();
}

// Writes the fields directly, because SetState and SetVector would also alter the opposite handle
// or the point.
void TCNTangent::Assign(const TCNTangent& ATangent) {
  FState = ATangent.FState;
  FVector = ATangent.FVector;
}

// ---------------------------------------------------------------------------------------------
// TCNPoint

TCNPoint::TCNPoint()
    : FLastTangent(std::make_unique<TCNTangent>(this)), FNextTangent(std::make_unique<TCNTangent>(this)) {}

TCNPoint::TCNPoint(double X, double Y, double Z) : TCNPoint() {
  FX = X;
  FY = Y;
  FZ = Z;
}

TCNPoint::~TCNPoint() = default;

// The rules left out are rtcNone, rtcKnuckle and rtcTangentialToJunction. A point without a curve
// reports rtcNone and so has no ribbon tangent.
bool TCNPoint::HasRibbonTangent() const {
  switch (RibbonTangentType()) {
  case rtcX:
  case rtcY:
  case rtcZ:
  case rtcNormalToCurve:
  case rtcTangentialToCurve:
  case rtcRelaxedXin:
  case rtcRelaxedXout:
  case rtcRelaxedYin:
  case rtcRelaxedYout:
  case rtcRelaxedZin:
  case rtcRelaxedZOut:
    return true;
  default:
    return false;
  }
}

TCNRibbonTangentType TCNPoint::RibbonTangentType() const {
  return FCurve != nullptr ? FCurve->RibbonTangentType() : rtcNone;
}

// Raises one Change for the whole move, where SetX, SetY and SetZ in turn would raise three.
void TCNPoint::SetPosition(const TMVector& Value) {
  FX = Value.X;
  FY = Value.Y;
  FZ = Value.Z;
  Change();
}

void TCNPoint::SetX(double Value) {
  FX = Value;
  Change();
}

void TCNPoint::SetY(double Value) {
  FY = Value;
  Change();
}

void TCNPoint::SetZ(double Value) {
  FZ = Value;
  Change();
}

// A derived kind of point has to override this, or Clone would produce a plain TCNPoint.
std::unique_ptr<TCNPoint> TCNPoint::NewInstance(TCNNode*) const { return std::make_unique<TCNPoint>(); }

void TCNPoint::Assign(const TCNPoint& APoint) {
  FX = APoint.FX;
  FY = APoint.FY;
  FZ = APoint.FZ;
  FState = APoint.FState;
  FLastTangent->Assign(*APoint.FLastTangent);
  FNextTangent->Assign(*APoint.FNextTangent);
}

void TCNPoint::Transform(const TMMatrix& AMatrix) { SetPosition(TransformPoint(AMatrix, Position())); }

void TCNPoint::Transform(const TTransformationFunction& ATransformationFunction) {
  SetPosition(ATransformationFunction(Position()));
}

void TCNPoint::ResetTangents() {
  const int I = Index();
  // The only point of a list is an end as well. A point without a list has index -1 and becomes
  // psFree.
  const bool IsEnd = FOwner != nullptr && (I == 0 || I == FOwner->Count() - 1);
  FState = IsEnd ? psEnd : psFree;
  FLastTangent->Clear();
  FNextTangent->Clear();
}

// NewInstance and Assign are both virtual, so a derived point copies its own data. The clone
// belongs to no list until it is added to one.
std::unique_ptr<TCNPoint> TCNPoint::Clone(TCNNode* NewOwner) const {
  std::unique_ptr<TCNPoint> Result = NewInstance(NewOwner);
  Result->Assign(*this);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TCNPoints

TMaxMin TCNPoints::Size() const {
  TMaxMin Box;
  Box.Clear();
  for (int I = 0; I < Count(); ++I) Box.Add(GetPoint(I)->Position());
  return Box;
}

void TCNPoints::Transform(const TMMatrix& AMatrix) {
  for (int I = 0; I < Count(); ++I) GetPoint(I)->Transform(AMatrix);
}

void TCNPoints::Transform(const TTransformationFunction& ATransformationFunction) {
  for (int I = 0; I < Count(); ++I) GetPoint(I)->Transform(ATransformationFunction);
}

void TCNPoints::Assign(const TCNPoints& APoints) {
  // APoints must be another list, since clearing comes before copying. Add then gives each clone
  // this list and its curve.
  Clear();
  for (int I = 0; I < APoints.Count(); ++I) Add(APoints.GetPoint(I)->Clone(Owner()));
}

// Only the owning pointers change places, so pointers to points stay good while their indices are
// mirrored: in a list of five, 0 becomes 4.
void TCNPoints::Reverse() { std::reverse(List().begin(), List().end()); }

void TCNPoints::Draw(IGraphics& View) const {
  if (Count() < 2) return;
  View.LineStart(GetPoint(0)->Position());
  for (int I = 1; I < Count(); ++I) View.LineNext(GetPoint(I)->Position());
  View.LineFinish();
}

void TCNPoints::ResetTangents() {
  for (int I = 0; I < Count(); ++I) GetPoint(I)->ResetTangents();
}

void TCNPoints::ConstrainTangents() {
  for (int I = 0; I < Count(); ++I) GetPoint(I)->ConstrainTangents();
}

TCNCurve* CurveOf(const TCNPoint* APoint) {
  // dynamic_cast passes a null curve through, so only the point itself needs testing.
  return APoint ? dynamic_cast<TCNCurve*>(APoint->Curve()) : nullptr;
}

} // namespace hulvane
