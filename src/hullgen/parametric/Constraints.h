#pragma once
// The five constraint kinds of the constraint-driven curve: straight, blend and knuckle runs over
// a range of consecutive control points, a plane holding the whole curve (with the type changes
// that turn the curve into a plane of the new type), and an offset copying coordinates from
// another curve. Each kind has a class object answering, before an instance exists, whether it can
// be applied to a curve now, and adding or removing itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtMaths.h"
#include "hullgen/parametric/WiroCurve.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// Range constraints

class TRangeConstraint : public TPointsConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TRangeConstraint", &TPointsConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TRangeConstraint() = default;
  TRangeConstraint(int AFirstIndex, int ALastIndex) : FFirstIndex(AFirstIndex), FLastIndex(ALastIndex) {}

  int FirstIndex() const override { return FFirstIndex; }
  int LastIndex() const override { return FLastIndex; }
  void SetFirstIndex(int Value) { FFirstIndex = Value; }
  void SetLastIndex(int Value) { FLastIndex = Value; }
  int Count() const { return FLastIndex - FFirstIndex + 1; }

  void Assign(const TConstraint& AConstraint) override;
  // Interior points are placed by the constraint and not offered for editing.
  bool PointVisible(int Index) const override { return Index <= FFirstIndex || Index >= FLastIndex; }
  // "<Caption> : Points[first -> last]".
  std::string Description() const override;
  void ReversePointOrder() override;
  // Follows its own curve's point insertions; deletes itself when one of its points is deleted.
  void HandleMessage(TNodeMessage& AMessage) override;
  void WriteDataToFile(std::ostream& F) const override;
  // Raises EReadError naming the field when an index is not an integer.
  void ReadDataFromFile(std::istream& F) override;

protected:
  virtual const char* Caption() const = 0;

private:
  int FFirstIndex = -1;
  int FLastIndex = -1;
};

// Interior points evenly on the chord between the end points; with an offset constraint on the
// curve only the offset's coordinate is made straight, keeping the points' spacing.
class TStraightConstraint : public TRangeConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TStraightConstraint", &TRangeConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TRangeConstraint::TRangeConstraint;

  int SortWeight() const override { return 5; }
  void ConstrainPoints() override;
  // Some straight constraint of the curve starts or ends at Index.
  static bool IsConstrained(const TWiroCurve& ACurve, int Index);

protected:
  const char* Caption() const override { return "Straight"; }
};

// Interior points on a smooth cubic leaving and entering the run along its neighbouring legs.
class TBlendConstraint : public TRangeConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TBlendConstraint", &TRangeConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TRangeConstraint::TRangeConstraint;

  int SortWeight() const override { return 6; }
  // A run of four points needs the points just outside it: at either end of the curve it raises
  // the list's index error.
  void ConstrainPoints() override;

protected:
  const char* Caption() const override { return "Blend"; }
};

// Three coincident control points: a corner in the cubic B-spline.
class TKnuckleConstraint : public TRangeConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TKnuckleConstraint", &TRangeConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TRangeConstraint::TRangeConstraint;

  int SortWeight() const override { return 4; }
  void ConstrainPoints() override;

protected:
  const char* Caption() const override { return "Knuckle"; }
};

// The class of a range kind.
class TRangeConstraintClass : public TCurveConstraintClass {
public:
  using TCurveConstraintClass::TCurveConstraintClass;

  // The selected points' contiguous run, else csqCannotApply.
  TConstraintQuery StatusQuery(TWiroCurve& ACurve) const override;
  // csqAlready when a constraint of this kind has exactly this range; csqCannotApply when a range
  // overlaps it by more than a shared end point or the run has the wrong number of points.
  virtual TConstraintQuery StatusQuery(TWiroCurve& ACurve, int AFirstIndex, int ALastIndex) const;
  void AddConstraint(TWiroCurve& ACurve) const override;
  virtual void AddConstraint(TWiroCurve& ACurve, int AFirstIndex, int ALastIndex) const;
  virtual void DeleteConstraint(TWiroCurve& ACurve, int AFirstIndex, int ALastIndex) const;
  void DeleteConstraint(TWiroCurve& ACurve) const;

protected:
  // Whether a run from AFirstIndex to ALastIndex has a point count the kind accepts.
  virtual bool Fits(int AFirstIndex, int ALastIndex) const = 0;
  virtual std::unique_ptr<TRangeConstraint> Make(int AFirstIndex, int ALastIndex) const = 0;
};

const TRangeConstraintClass& StraightConstraintKind();
const TRangeConstraintClass& BlendConstraintKind();
const TRangeConstraintClass& KnuckleConstraintKind();

// ---------------------------------------------------------------------------------------------
// Plane

enum TPlaneConstraintType : uint8_t { pmNone, pmX, pmY, pmZ, pmRoll, pmPitch, pmYaw };

// A set of plane types.
struct TPlaneConstraintOptions {
  uint8_t Bits = 0;
  constexpr TPlaneConstraintOptions() = default;
  constexpr TPlaneConstraintOptions(std::initializer_list<TPlaneConstraintType> Types) {
    for (auto T : Types) Bits |= uint8_t(1u << T);
  }
  constexpr bool Contains(TPlaneConstraintType T) const { return (Bits >> T) & 1u; }
  friend constexpr bool operator==(TPlaneConstraintOptions, TPlaneConstraintOptions) = default;
};

// Holds the whole curve in a plane through its first point: one of the coordinate planes, or a
// plane turned by an angle about the X (roll), Y (pitch) or Z (yaw) axis.
class TPlaneConstraint : public TCurveConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TPlaneConstraint", &TCurveConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPlaneConstraintType PlaneType() const { return FPlaneType; }
  // Moves the points into a plane of the new type (turning them about the axis through the first
  // point where needed); changes the table of type changes does not list are ignored.
  void SetPlaneType(TPlaneConstraintType Value);
  // X, Y, Z: the first point's coordinate; the angle types: the angle in radians; none: 0.
  double Parameter() const;
  // X, Y, Z: sets that coordinate of every point; the angle types: turns the curve to the angle.
  void SetParameter(double Value);
  std::string ParameterLabel() const;
  TMPlane Plane() const;
  // The plane types the user may switch to.
  TPlaneConstraintOptions Options() const;

  int SortWeight() const override { return 2; }
  // "Plane [<label>=<value>]" (angles in degrees), "Plane <undefined>" without a type.
  std::string Description() const override;
  void Assign(const TConstraint& AConstraint) override;
  // Projects every point but the first onto the plane; with an offset constraint that moves the
  // curve, every point goes to where its offset line meets the plane (a line parallel to the plane
  // raises the intersection's error).
  void ConstrainPoints() override;
  void WriteDataToFile(std::ostream& F) const override;
  // Sets the type without moving points. Raises the number reader's error for a bad parameter.
  void ReadDataFromFile(std::istream& F) override;

  // The type a direction line names: the first of "X", "YAW", "Y", "Z", "ROLL", "PITCH" found.
  static TPlaneConstraintType TypeFromText(const std::string& Text);

private:
  // Turns every point by Delta (right-handed) about the axis through the first point that the
  // current type names.
  void RotatePoints(double Delta);
  void InvalidateCurve();
  TPlaneConstraintType FPlaneType = pmNone;
  double FParameter = 0;
};

class TPlaneConstraintClass : public TCurveConstraintClass {
public:
  using TCurveConstraintClass::TCurveConstraintClass;
  // csqAlready with a plane constraint; csqCannotApply with an offset and other constraints.
  TConstraintQuery StatusQuery(TWiroCurve& ACurve) const override;
  void AddConstraint(TWiroCurve& ACurve) const override;
  void AddConstraint(TWiroCurve& ACurve, TPlaneConstraintType APlane) const;
  void AddConstraint(TWiroCurve& ACurve, TPlaneConstraintType APlane, double AParameter) const;
  std::unique_ptr<TConstraint> Create(TWiroCurve* AOwner) const override;

private:
  TPlaneConstraint* Added(TWiroCurve& ACurve) const;
};

const TPlaneConstraintClass& PlaneConstraintKind();

// ---------------------------------------------------------------------------------------------
// Offset

enum TOffsetConstraintDirection : uint8_t { omNone, omX, omY, omZ, omVector };

// Makes the curve a copy of another curve (the reference) moved along X, Y, Z or along the line
// between the two first points. The reference curve becomes an ancestor of the constrained one.
class TOffsetConstraint : public TCurveConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TOffsetConstraint", &TCurveConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The reference belongs to AOwner: the curve given here depends on the reference curve.
  explicit TOffsetConstraint(TWiroCurve* AOwner);
  ~TOffsetConstraint() override;

  TNodeReference& Reference() const { return *FReference; }
  // The reference's node when it is a curve; nullptr otherwise.
  TWiroCurve* ReferenceCurve() const;
  void SetReferenceCurve(TWiroCurve* Value);
  TOffsetConstraintDirection Direction() const { return FDirection; }
  void SetDirection(TOffsetConstraintDirection Value);
  // The axis, or the unit vector from this curve's first point to the reference's first point
  // (when both curves have as many points); the zero vector otherwise.
  TMVector OffsetVector() const;
  // Through the reference curve's point Index along OffsetVector; the zero line without reference.
  TMVectorLine OffsetLine(int Index) const;
  // The names of the curves the manager knows that could be the reference: curves with as many
  // points, neither this curve nor depending on it. Empty without a manager.
  std::vector<std::string> AvailableReferenceCurves() const;
  // The reference resolves to a curve with as many points and a direction is set.
  bool Acts() const;

  int SortWeight() const override { return 1; }
  // "Offset <- <name> <direction>", "Offset <no curve>".
  std::string Description() const override;
  void Assign(const TConstraint& AConstraint) override;
  // Deletes itself when the reference curve goes.
  void HandleMessage(TNodeMessage& AMessage) override;
  void ConstrainPoints() override;
  void WriteDataToFile(std::ostream& F) const override;
  void ReadDataFromFile(std::istream& F) override;

private:
  std::unique_ptr<TNodeReference> FReference;
  TOffsetConstraintDirection FDirection = omNone;
  bool FHandlingDeletion = false;
};

class TOffsetConstraintClass : public TCurveConstraintClass {
public:
  using TCurveConstraintClass::TCurveConstraintClass;
  // csqAlready with an offset constraint; csqCannotApply with a plane and other constraints.
  TConstraintQuery StatusQuery(TWiroCurve& ACurve) const override;
  void AddConstraint(TWiroCurve& ACurve) const override;
  void AddConstraint(TWiroCurve& ACurve, TWiroCurve* AReferenceCurve, TOffsetConstraintDirection ADirection) const;
  std::unique_ptr<TConstraint> Create(TWiroCurve* AOwner) const override;
};

const TOffsetConstraintClass& OffsetConstraintKind();

// The five kinds, in the order the factory knows them.
std::vector<const TConstraintClass*> BuiltInConstraintKinds();

} // namespace hulvane
