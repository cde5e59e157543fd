#pragma once
// The points of a network curve and everything a curve holds in element lists. A curve keeps its
// points, its constraints and its segments in lists of curve elements; an element knows its list
// and its curve and passes changes and information messages up to the curve. A point carries two
// tangent handles and a state that the constraints and the curve's tangent stage set before the
// segments are built. The bead address names a position on a curve: a segment and a parameter on
// that segment's B-spline. The messages below announce point edits to the curve's constraints and
// to the references of other nodes that point at the curve.
//
// The curve classes refer to each other: the points and elements (this unit) know the curve
// representation only by a forward declaration; the representation, the constraints, the segments
// and the curve each have their own unit and include this one.
#include <cstdint>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetNode.h"
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "script/kernel/CrossnetScripting.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TCNCurve;
class TCNCurveRepresentation;
class TCNCurveElements;
class TCNPoint;

// A position on a curve: segment index and parameter within that segment. (-1, 0) is the null
// address, (number of segments, 0) the curve's end.
struct TCNBeadAddress {
  int32_t SegmentIndex = -1;
  double T = 0;
};

inline constexpr TCNBeadAddress NullBeadAddress{-1, 0.0};

TCNBeadAddress MakeBeadAddress(int ASegmentIndex, double AT);
bool IsValidBeadAddress(const TCNBeadAddress& A);
// Equal indices and exactly equal parameters.
bool SameBeadAddress(const TCNBeadAddress& A, const TCNBeadAddress& B);
bool BeadAddressLess(const TCNBeadAddress& A, const TCNBeadAddress& B);
bool BeadAddressLessOrEqual(const TCNBeadAddress& A, const TCNBeadAddress& B);

// Where a point sits relative to another curve; the reference points use it.
struct TCNOffsetAddress {
  TCNBeadAddress BeadAddress;
  int32_t OffsetReferenceIndex = -1;
  double Extrusion = 0;
};

// What a computed ribbon tangent is; the ordinals are stored.
enum TCNRibbonTangentKind : uint8_t {
  rtkNone,
  rtkCurveTangent,
  rtkSurfaceTangent,
  rtkPlane,
  rtkKnuckle,
  rtkRelaxedXin,
  rtkRelaxedXout,
  rtkRelaxedYin,
  rtkRelaxedYout,
  rtkRelaxedZin,
  rtkRelaxedZOut
};

// The rule for the tangent of the surface ribbon along a curve; ordinals and texts are stored.
enum TCNRibbonTangentType : uint8_t {
  rtcNone,
  rtcKnuckle,
  rtcX,
  rtcY,
  rtcZ,
  rtcNormalToCurve,
  rtcTangentialToCurve,
  rtcTangentialToJunction,
  rtcRelaxedXin,
  rtcRelaxedXout,
  rtcRelaxedYin,
  rtcRelaxedYout,
  rtcRelaxedZin,
  rtcRelaxedZOut
};

// The direction in which a surface leaves a curve across it at one position.
struct TCNRibbonTangent {
  TCNRibbonTangentKind Kind = rtkNone;
  TMVector Tangent;
  TMPlane Plane;
  TFrenetFrame Frenet;
  bool ReferencePointKnuckled = false;
};

// The summary of a curve's selected points; the states are the program's selection states.
using TCNSelectionState = TSelectionState;
struct TCNSelectionQuery {
  TCNSelectionState Status = pssNone;
  int Index = -1;     // first selected point
  int LastIndex = -1; // last point of the first run of selected points
};

// States are compared by ordinal ("at least psTangent"), so the values must not change.
enum TCNPointState : uint8_t {
  psFree = 0,         // an ordinary control point
  psInterpolated = 1, // the curve passes through it
  psTangent = 2,      // passes through with prescribed tangents; separates segments
  psKnuckle = 4,      // passes through with independent tangents on either side
  psEnd = 8           // first or last point
};

enum TCNTangentState : uint8_t {
  tsFree = 0,      // nothing prescribed on this side
  tsFixed = 1,     // set by a span constraint or a relaxed tangent on this side
  tsDirection = 2, // direction prescribed, length from the chord
  tsVector = 4     // the vector itself prescribed
};

// An object held in one owning element list of a curve.
class TCNCurveElement : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveElement", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNCurveElement();
  TCNCurveElement(const TCNCurveElement&) = delete;
  TCNCurveElement& operator=(const TCNCurveElement&) = delete;

  virtual void SetOwner(TCNCurveElements* AList) { FOwner = AList; }
  virtual void SetCurve(TCNCurveRepresentation* ACurve) { FCurve = ACurve; }
  // Marks the curve changed; nothing without a curve.
  virtual void Change();
  virtual void Update() {}
  virtual void HandleMessage(TCNMessage&) {}
  // To the curve, without a graphic; nothing without a curve.
  virtual void TrackInfo(const TInfoMessage& AInfoMessage);
  virtual void ResolveReferencesPostCopy() {}
  virtual void ResolveReferencesPostPaste() {}
  virtual void ValidateReferences() {}

  // Position in the list; -1 without one.
  int Index() const;
  TCNCurveElements* Owner() const { return FOwner; }
  TCNCurveRepresentation* Curve() const { return FCurve; }
  // A number no other element of this run has had: whoever records an element past its life
  // keys on it, since a new element may take a freed one's address.
  uint64_t SerialId() const { return FSerialId; }

protected:
  TCNCurveElements* FOwner = nullptr;
  TCNCurveRepresentation* FCurve = nullptr;

private:
  uint64_t FSerialId;
};

// The owning list of one kind of curve element.
class TCNCurveElements : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveElements", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNCurveElements(TCNCurveRepresentation* AOwner) : FOwner(AOwner) {}
  ~TCNCurveElements() override;
  TCNCurveElements(const TCNCurveElements&) = delete;
  TCNCurveElements& operator=(const TCNCurveElements&) = delete;

  virtual void ElementAdded(int Index, TCNCurveElement* AElement);
  virtual void ElementRemoved(int, TCNCurveElement*) {}
  // From the last element to the first: an element may delete itself meanwhile.
  virtual void HandleMessage(TCNMessage& AMessage);
  virtual void ResolveReferencesPostCopy();
  virtual void ResolveReferencesPostPaste();
  virtual void ValidateReferences();

  TCNCurveRepresentation* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNCurveElement* GetItem(int Index) const;
  int IndexOf(const TCNCurveElement* AElement) const;
  void Add(std::unique_ptr<TCNCurveElement> AElement);
  void Insert(int Index, std::unique_ptr<TCNCurveElement> AElement);
  // ElementRemoved while the element is still in the list, then it is freed.
  void Delete(int Index);
  void Delete(const TCNCurveElement* AElement);
  // Puts AElement2 where AElement1 stands and hands AElement1 back (nullptr when absent).
  std::unique_ptr<TCNCurveElement> Replace(TCNCurveElement* AElement1, std::unique_ptr<TCNCurveElement> AElement2);
  // Frees every element without ElementRemoved.
  void Clear();
  void Update();

protected:
  // Takes an element out without hooks; the caller owns it.
  std::unique_ptr<TCNCurveElement> Extract(int Index);
  std::vector<std::unique_ptr<TCNCurveElement>>& List() { return FList; }

private:
  TCNCurveRepresentation* FOwner;
  std::vector<std::unique_ptr<TCNCurveElement>> FList;
};

// One tangent handle of a point: from the point towards the previous point (last tangent) or
// the next point (next tangent).
class TCNTangent : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNTangent", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNTangent(TCNPoint* APoint) : FPoint(APoint) {}
  TCNTangent(const TCNTangent&) = delete;
  TCNTangent& operator=(const TCNTangent&) = delete;

  TCNPoint* Point() const { return FPoint; }
  TCNTangentState State() const { return FState; }
  // Fixing one side makes a free opposite side follow (tsDirection); fixing both makes the point
  // a knuckle.
  void SetState(TCNTangentState AState);
  const TMVector& Vector() const { return FVector; }
  // A smooth point (below psKnuckle) keeps its handles collinear: the opposite gets the negation.
  void SetVector(const TMVector& AVector);
  double Length() const { return FVector.Length(); }
  TMVector ControlPoint() const;
  TCNTangent& Opposite() const;
  void Assign(const TCNTangent& ATangent);
  // State tsFree; the vector stays.
  void Clear() { FState = tsFree; }

private:
  TCNPoint* FPoint;
  TCNTangentState FState = tsFree;
  TMVector FVector;
};

// Scripts reach a point through its position and coordinate setters, so that the network follows.
class TCNPoint : public TCNCurveElement, public IScriptCNPoint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPoint", &TCNCurveElement::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNPoint();
  TCNPoint(double X, double Y, double Z);
  ~TCNPoint() override;

  TMVector Position() const override { return {FX, FY, FZ}; }
  // The curve's ribbon rule is one that gives a ribbon direction.
  virtual bool HasRibbonTangent() const;
  virtual TCNRibbonTangentType RibbonTangentType() const;
  // Store, then Change.
  void SetPosition(const TMVector& Value) override;
  void SetX(double Value) override;
  void SetY(double Value) override;
  void SetZ(double Value) override;
  // A new, empty point of the same kind for the owning node (a curve).
  virtual std::unique_ptr<TCNPoint> NewInstance(TCNNode* NewOwner) const;
  // Position, state and both tangents; not the selection and not the offset address.
  virtual void Assign(const TCNPoint& APoint);
  virtual void Transform(const TMMatrix& AMatrix);
  virtual void Transform(const TTransformationFunction& ATransformationFunction);
  // psEnd for the curve's first and last point, else psFree; both handles free.
  virtual void ResetTangents();
  virtual void ConstrainTangents() {}

  std::unique_ptr<TCNPoint> Clone(TCNNode* NewOwner) const;
  double X() const { return FX; }
  double Y() const { return FY; }
  double Z() const { return FZ; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  TCNPointState State() const { return FState; }
  void SetState(TCNPointState Value) { FState = Value; }
  // The state is not psFree.
  bool Node() const { return FState != psFree; }
  TCNTangent& LastTangent() const { return *FLastTangent; }
  TCNTangent& NextTangent() const { return *FNextTangent; }

  TCNOffsetAddress OffsetAddress;

protected:
  bool FSelected = false;
  double FX = 0, FY = 0, FZ = 0;
  std::unique_ptr<TCNTangent> FLastTangent;
  std::unique_ptr<TCNTangent> FNextTangent;
  TCNPointState FState = psFree;
};

// The crossnet curve a point lies on; nullptr without a point, a curve, or for another kind of curve.
TCNCurve* CurveOf(const TCNPoint* APoint);

// The points of a curve, or a curve's snapshot (a list without curve).
class TCNPoints : public TCNCurveElements {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPoints", &TCNCurveElements::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TCNCurveElements::TCNCurveElements;

  TCNPoint* GetPoint(int Index) const { return static_cast<TCNPoint*>(GetItem(Index)); }
  // The cleared box for an empty list.
  TMaxMin Size() const;
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& ATransformationFunction);
  // Clears, then appends clones owned by this list's curve.
  void Assign(const TCNPoints& APoints);
  TCNPoint* First() const { return GetPoint(0); }
  TCNPoint* Last() const { return GetPoint(Count() - 1); }
  // In place, without hooks or messages.
  void Reverse();
  // One line strip through the positions; nothing for fewer than two points.
  void Draw(IGraphics& View) const;
  void ResetTangents();
  void ConstrainTangents();
};

// Point edits announced by a curve (the curve is the message's Sender).
class TCNChangePointsMessage : public TCNMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNChangePointsMessage", &TCNMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // Keeps the point and its index at this moment.
  explicit TCNChangePointsMessage(TCNPoint* APoint) : Point(APoint), Index(APoint->Index()) {}
  TCNPoint* Point;
  int Index;
};

class TCNInsertPointMessage : public TCNChangePointsMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNInsertPointMessage", &TCNChangePointsMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNChangePointsMessage::TCNChangePointsMessage;
};

// Sent while the point is still in the list.
class TCNRemovePointMessage : public TCNChangePointsMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNRemovePointMessage", &TCNChangePointsMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNChangePointsMessage::TCNChangePointsMessage;
};

class TCNReversePointsMessage : public TCNMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNReversePointsMessage", &TCNMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

class TCNRibbonTangentChangeMessage : public TCNMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNRibbonTangentChangeMessage", &TCNMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The curve rebuilt its segments: bead addresses on it may have moved.
class TCNCurveReparameterisationMessage : public TCNMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveReparameterisationMessage", &TCNMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Receives positions collected along a curve.
class IBeadCollector {
public:
  virtual void Add(int ASegmentIndex, double AParameter) = 0;
  virtual void Add(const TCNBeadAddress& ABeadAddress) = 0;

protected:
  ~IBeadCollector() = default;
};

} // namespace hulvane
