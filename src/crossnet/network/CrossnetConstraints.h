#pragma once
// The constraints of a curve: at a single point (interpolate, tangent, knuckle, override of the
// surface tangent), over a span between two neighbouring points (straight, blend), over the whole
// curve (polyline, cubic spline) and for the curve's plane. During an update they move points and
// then set point states and tangent handles, in the order of their sort numbers. Each constraint
// keeps its point index in step with the curve's point edits through the curve's messages.
//
// What the menus ask of a constraint class as such (may it be applied to the selection, add it,
// find it, delete it) is answered by the class's class object: TCNKnuckleConstraint::Class() and
// so on, whose operations are virtual per class as a class-level method would be.
#include <climits>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "crossnet/network/CrossnetPoints.h"
#include "kernel/ConstraintQuery.h"

namespace hulvane {

class TCNCurve;

using TCNConstraintQuery = TConstraintQuery;

enum TCNTangentConstraintType : uint8_t { tcX, tcY, tcZ, tcRelaxedIn, tcRelaxedOut };
// "tcX" ... "tcRelaxedOut".
std::string TangentConstraintTypeToString(TCNTangentConstraintType AType);

enum TCNPlaneType : uint8_t { ptNone, ptX, ptY, ptZ, ptRoll, ptPitch, ptYaw };

class TCNConstraint : public TCNCurveElement {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNConstraint", &TCNCurveElement::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The key lines after the class-name line.
  virtual void ReadDataFromFile(std::istream&) {}
  virtual void WriteDataToFile(std::ostream&) const {}
  // Copies the fields when the source is of a matching class.
  virtual void Assign(const TCNConstraint&) {}
  virtual void DefineTangents() {}
  virtual void UpdateTangents() {}
  virtual void ConstrainPoints() {}
  virtual void ApplyTangents() {}
  virtual int SortID() const { return INT_MAX; }

  // The curve that owns the list; nullptr outside a curve.
  TCNCurve* OwnerCurve() const;

protected:
  // Takes this constraint out of its list and frees it; nothing may touch it afterwards.
  void DeleteSelf();
  // The curve's point, or nullptr for an index outside it (indices read from a block may be any
  // integer, so neighbours are asked for in a wider type).
  TCNPoint* CurvePoint(long long AIndex) const;
};

class TCNPointConstraint;
class TCNRangeConstraint;

// The class-level side of a point-constraint class.
class TCNPointConstraintClass {
public:
  explicit constexpr TCNPointConstraintClass(const TClassDescriptor& ADescriptor) : Descriptor(ADescriptor) {}
  virtual ~TCNPointConstraintClass() = default;
  const TClassDescriptor& Descriptor;

  virtual std::unique_ptr<TCNPointConstraint> NewConstraint() const = 0;
  // The rule of the class at one index.
  virtual TCNConstraintQuery StatusQuery(TCNCurve& ACurve, int AIndex) const;
  // The common answer over the selected points.
  TCNConstraintQuery StatusQuery(TCNCurve& ACurve) const;
  void AddConstraint(TCNCurve& ACurve) const;
  void AddConstraint(TCNCurve& ACurve, int AIndex, bool Force = false) const;
  void DeleteConstraint(TCNCurve& ACurve) const;
  // The first point constraint of any point class at the index.
  void DeleteConstraint(TCNCurve& ACurve, int AIndex) const;
  TCNPointConstraint* FindConstraint(TCNCurve& ACurve) const;
  TCNPointConstraint* FindConstraint(TCNCurve& ACurve, int AIndex) const;

protected:
  // The rule of TCNPointConstraint itself: not at the ends, already when one of the class is there.
  TCNConstraintQuery BaseStatusQuery(TCNCurve& ACurve, int AIndex) const;
  // Deletes every point constraint at the index and appends a new one of the class.
  TCNPointConstraint* Put(TCNCurve& ACurve, int AIndex) const;
};

// The class-level side of a range-constraint class.
class TCNRangeConstraintClass {
public:
  explicit constexpr TCNRangeConstraintClass(const TClassDescriptor& ADescriptor) : Descriptor(ADescriptor) {}
  virtual ~TCNRangeConstraintClass() = default;
  const TClassDescriptor& Descriptor;

  virtual std::unique_ptr<TCNRangeConstraint> NewConstraint() const = 0;
  virtual TCNConstraintQuery StatusQuery(TCNCurve& ACurve, int FirstIndex, int LastIndex) const;
  // Only a contiguous selection.
  TCNConstraintQuery StatusQuery(TCNCurve& ACurve) const;
  void AddConstraint(TCNCurve& ACurve) const;
  void AddConstraint(TCNCurve& ACurve, int FirstIndex, int LastIndex) const;
  // Only for a contiguous selection of exactly two points.
  void DeleteConstraint(TCNCurve& ACurve) const;
  // The first range constraint of any range class that starts at FirstIndex.
  void DeleteConstraint(TCNCurve& ACurve, int FirstIndex) const;
  // A new constraint spanning FirstIndex to LastIndex: the points between leave the curve.
  std::unique_ptr<TCNRangeConstraint> CreateOver(TCNCurve& ACurve, int FirstIndex, int LastIndex) const;
};

// The class-level side of a whole-curve constraint class.
class TCNCurveConstraintClass {
public:
  explicit constexpr TCNCurveConstraintClass(const TClassDescriptor& ADescriptor) : Descriptor(ADescriptor) {}
  virtual ~TCNCurveConstraintClass() = default;
  const TClassDescriptor& Descriptor;

  virtual std::unique_ptr<TCNConstraint> NewConstraint() const = 0;
  virtual TCNConstraintQuery StatusQuery(TCNCurve& ACurve) const;
  void AddConstraint(TCNCurve& ACurve) const;
  // The first constraint of the class.
  void DeleteConstraint(TCNCurve& ACurve) const;
};

class TCNPointConstraint : public TCNConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPointConstraint", &TCNConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCNPointConstraint(int AIndex = -1) : FIndex(AIndex) {}
  // "  Vertex=" + index.
  void WriteDataToFile(std::ostream& F) const override;
  // The integer after the line's first "=".
  void ReadDataFromFile(std::istream& F) override;
  void Assign(const TCNConstraint& AConstraint) override;
  // Shifts or drops the index on the own curve's point edits.
  void HandleMessage(TCNMessage& AMessage) override;
  int PointIndex() const { return FIndex; }
  void SetPointIndex(int Value) { FIndex = Value; }
  TCNPoint* Point() const { return CurvePoint(FIndex); }

protected:
  // Override markers may sit on an end point; the others go when the curve would put them there.
  virtual bool MayLandOnEnd() const { return false; }
  virtual void Reversed() {}
  int FIndex;
};

class TCNInterpolateConstraint : public TCNPointConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNInterpolateConstraint", &TCNPointConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNPointConstraint::TCNPointConstraint;
  static const TCNPointConstraintClass& Class();
  void ApplyTangents() override;
  int SortID() const override { return 2; }
};

class TCNKnuckleConstraint : public TCNPointConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNKnuckleConstraint", &TCNPointConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNPointConstraint::TCNPointConstraint;
  static const TCNPointConstraintClass& Class();
  void ApplyTangents() override;
  int SortID() const override { return 2; }
};

class TCNTangentConstraint : public TCNPointConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNTangentConstraint", &TCNPointConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCNTangentConstraint(int AIndex = -1, TCNTangentConstraintType AType = tcX)
      : TCNPointConstraint(AIndex), FTangentType(AType) {}
  static const TCNPointConstraintClass& Class();
  static void AddConstraint(TCNCurve& ACurve, int AIndex, TCNTangentConstraintType ATangentType);
  static void AssignTangentType(TCNCurve& ACurve, TCNTangentConstraintType ATangentType);
  // Tangent constraints only.
  static TCNTangentConstraint* FindConstraint(TCNCurve& ACurve);
  static TCNTangentConstraint* FindConstraint(TCNCurve& ACurve, int AIndex);

  // Then " Direction=" + the type's text.
  void WriteDataToFile(std::ostream& F) const override;
  void ReadDataFromFile(std::istream& F) override;
  void Assign(const TCNConstraint& AConstraint) override;
  void ApplyTangents() override;
  int SortID() const override { return 2; }
  TCNTangentConstraintType TangentType() const { return FTangentType; }
  // A change raises the curve's status to csUpdateCurve.
  void SetTangentType(TCNTangentConstraintType Value);

protected:
  // A reversal turns relaxed-in into relaxed-out and back.
  void Reversed() override;

private:
  TCNTangentConstraintType FTangentType;
};

// A marker that the curve reference point at its index reads; it does nothing itself.
class TCNOverrideSurfaceTangentConstraint : public TCNPointConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNOverrideSurfaceTangentConstraint", &TCNPointConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNPointConstraint::TCNPointConstraint;
  static const TCNPointConstraintClass& Class();
  int SortID() const override { return 0; }

protected:
  bool MayLandOnEnd() const override { return true; }
};

// Keeps the whole curve in one plane: normal to an axis through the constraining point, or
// through the curve's end points containing an axis direction (roll, pitch, yaw). The plane's
// offset is limited so that it still meets every curve the reference points of the curve lie on.
class TCNPlaneConstraint : public TCNConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPlaneConstraint", &TCNConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // " Direction=" + the type's file text, " Parameter=" + the parameter with ten decimals.
  void WriteDataToFile(std::ostream& F) const override;
  void ReadDataFromFile(std::istream& F) override;
  void Assign(const TCNConstraint& AConstraint) override;
  int SortID() const override { return 1; }
  // Moves every point into the plane.
  void ConstrainPoints() override;
  static TCNConstraintQuery StatusQuery(TCNCurve& ACurve);
  static void AddConstraint(TCNCurve& ACurve);
  static void DeleteConstraint(TCNCurve& ACurve);
  TCNPlaneType PlaneType() const { return FPlaneType; }
  // A change raises the curve's status to csUpdateCurve.
  void SetPlaneType(TCNPlaneType Value);
  double StoredParameter() const { return FParameter; }
  void SetStoredParameter(double Value) { FParameter = Value; }
  // The first vertex or parametric reference point of the curve; 0 without one.
  int ConstrainingPointIndex() const;
  // That point, or the first point; nullptr for an empty curve.
  TCNPoint* ConstrainingPoint() const;
  // The plane with its offset clamped to the limits; the zero plane for ptNone.
  TMPlane Plane();
  // The axis value for ptX, ptY, ptZ; the angle of the plane's normal for the rotations.
  double Parameter();
  // Nothing when the plane follows a reference point; else the clamped value moves the
  // constraining point (axis types) and the curve is marked out of date.
  void SetParameter(double Value);
  std::string ParameterLabel() const;
  double MinOffset() const { return FMinOffset; }
  double MaxOffset() const { return FMaxOffset; }
private:
  void ComputeOffsetLimits(const TMVector& ANormal);
  double ClampOffset(double Value) const;
  TCNPlaneType FPlaneType = ptNone;
  double FParameter = 0;
  double FMinOffset = -1.7976931348623157e308;
  double FMaxOffset = 1.7976931348623157e308;
};
// The span FIndex to FIndex + 1.
class TCNRangeConstraint : public TCNConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNRangeConstraint", &TCNConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCNRangeConstraint(int AIndex = -1) : FIndex(AIndex) {}
  void WriteDataToFile(std::ostream& F) const override;
  void ReadDataFromFile(std::istream& F) override;
  void Assign(const TCNConstraint& AConstraint) override;
  void HandleMessage(TCNMessage& AMessage) override;
  int PointIndex() const { return FIndex; }
  void SetPointIndex(int Value) { FIndex = Value; }

protected:
  int FIndex;
};

class TCNStraightConstraint : public TCNRangeConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNStraightConstraint", &TCNRangeConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNRangeConstraint::TCNRangeConstraint;
  static const TCNRangeConstraintClass& Class();
  void ApplyTangents() override;
  int SortID() const override { return 3; }
};

class TCNBlendConstraint : public TCNRangeConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNBlendConstraint", &TCNRangeConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNRangeConstraint::TCNRangeConstraint;
  static const TCNRangeConstraintClass& Class();
  void ApplyTangents() override;
};

class TCNCurveConstraint : public TCNConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveConstraint", &TCNConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  int SortID() const override { return 2; }
};

class TCNPolylineConstraint : public TCNCurveConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPolylineConstraint", &TCNCurveConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  static const TCNCurveConstraintClass& Class();
  void ApplyTangents() override;
};

class TCNCubicSplineConstraint : public TCNCurveConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCubicSplineConstraint", &TCNCurveConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  static const TCNCurveConstraintClass& Class();
  void ApplyTangents() override;
};

// The constraint list of a curve; adding or removing a constraint rebuilds the segments.
class TCNConstraints : public TCNCurveElements {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNConstraints", &TCNCurveElements::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TCNCurveElements::TCNCurveElements;

  void ElementAdded(int Index, TCNCurveElement* AElement) override;
  void ElementRemoved(int Index, TCNCurveElement* AElement) override;

  TCNConstraint* GetConstraint(int Index) const { return static_cast<TCNConstraint*>(GetItem(Index)); }
  // Clears, then a new constraint of each source's class with the source's values.
  void Assign(const TCNConstraints& AConstraints);
  // Raises "Constraint " + the upper-cased name + " not found" for a name it does not know.
  static std::unique_ptr<TCNConstraint> CreateConstraint(const std::string& AClassName);
  // By ascending sort number; stable, although equal numbers have no defined order.
  void Sort();
  void ConstrainPoints();
  void ApplyTangents();
  // A constraint of the class or of a subclass.
  bool Contains(const TClassDescriptor& AConstraintClass) const;
  bool IsPlane() const;
  bool IsPolyline() const;
  bool IsCubicSpline() const;
  // The first plane constraint, or nullptr.
  TCNPlaneConstraint* Plane() const;
  // The surface direction across the list's curve at the address, after its ribbon tangent type.
  TCNRibbonTangent RibbonTangent(const TCNBeadAddress& ABeadAddress);
  // The first constraint of the class (or a subclass), or nullptr.
  TCNConstraint* FindFirst(const TClassDescriptor& AConstraintClass) const;
  // "NumConstraints=" + count, then per constraint its class name line and its key lines.
  void WriteDataToFile(std::ostream& F) const;
  // Constraints read before a failure stay in the list.
  void ReadDataFromFile(std::istream& F);
};

} // namespace hulvane
