#pragma once
// The constraint-driven curve: a cubic B-spline node whose control points are held in shape by
// constraints (straight runs, blends, knuckles, a plane, an offset from another curve), with the
// messages that keep dependent curves' points in step, its text block, the constraint list and
// the protocol every constraint kind follows, the factory of kinds by class name, and the curve
// lists (plain, owning, and the references a surface is built through) with their sort.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Geom.h"
#include "hullgen/parametric/Hierarchy.h"
#include "kernel/ConstraintQuery.h"

namespace hulvane {

class TBSpline;
class TConstraint;
class TConstraints;
class TPolyline;
class TWiroCurve;

enum TSurfaceOperation : uint8_t { soControl, soTangent, soPanelBreak };

// "Control", "Tangent" or "PanelBreak".
std::string SurfaceOperationText(TSurfaceOperation Value);
// Upper-cased, containing "TANGENT" gives soTangent, else "PANELBREAK" soPanelBreak, else
// soControl.
TSurfaceOperation SurfaceOperationFromText(std::string_view Text);

class TWiroCurveInsertDeletePointMessage : public TNodeMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroCurveInsertDeletePointMessage", &TNodeMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWiroCurveInsertDeletePointMessage(int AIndex, TRPoint* APoint) : Index(AIndex), Point(APoint) {}
  int Index;
  TRPoint* Point; // not owned
};

// A point was inserted at Index.
class TWiroCurveInsertPointMessage : public TWiroCurveInsertDeletePointMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroCurveInsertPointMessage",
                                              &TWiroCurveInsertDeletePointMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TWiroCurveInsertDeletePointMessage::TWiroCurveInsertDeletePointMessage;
};

// The point at Index is about to be deleted (it still lives while the message runs).
class TWiroCurveDeletePointMessage : public TWiroCurveInsertDeletePointMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroCurveDeletePointMessage",
                                              &TWiroCurveInsertDeletePointMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TWiroCurveInsertDeletePointMessage::TWiroCurveInsertDeletePointMessage;
};

// ---------------------------------------------------------------------------------------------
// Constraint kinds

// The class of a constraint kind: its name, its factory and, for kinds on the whole curve, the
// class-level questions asked before an instance exists.
class TConstraintClass {
public:
  explicit TConstraintClass(const TClassDescriptor& AInfo) : FInfo(AInfo) {}
  virtual ~TConstraintClass() = default;

  const TClassDescriptor& Info() const { return FInfo; }
  const char* Name() const { return FInfo.Name; }
  virtual std::unique_ptr<TConstraint> Create(TWiroCurve* AOwner) const = 0;

private:
  const TClassDescriptor& FInfo;
};

class TCurveConstraintClass : public TConstraintClass {
public:
  using TConstraintClass::TConstraintClass;
  // Whether the kind can be applied to the curve; base: it is there already.
  virtual TConstraintQuery StatusQuery(TWiroCurve& ACurve) const;
  virtual void AddConstraint(TWiroCurve& ACurve) const;
};

// Makes a kind known to CreateConstraint under its class name (replacing a kind of that name).
void RegisterConstraintKind(const TConstraintClass& AKind);
void UnregisterConstraintKind(const TConstraintClass& AKind);
// The registered kind of that class name, case ignored; nullptr when none.
const TConstraintClass* FindConstraintKind(std::string_view ClassName);

// Registers a kind for its lifetime and puts back the one it replaced.
class TConstraintKindRegistration {
public:
  explicit TConstraintKindRegistration(const TConstraintClass& AKind);
  ~TConstraintKindRegistration();
  TConstraintKindRegistration(const TConstraintKindRegistration&) = delete;
  TConstraintKindRegistration& operator=(const TConstraintKindRegistration&) = delete;

private:
  const TConstraintClass& FKind;
  const TConstraintClass* FReplaced;
};

// A constraint of the kind that the class name (of this version or of earlier files: the
// "...Modifier" names) names, case ignored; nullptr for any other name.
std::unique_ptr<TConstraint> CreateConstraint(std::string_view ClassName, TWiroCurve* AOwner);

// The protocol of every constraint kind.
class TConstraint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TConstraint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TConstraint();
  ~TConstraint() override = default;

  TConstraints* Owner() const { return FOwner; }
  // The owner's curve; nullptr while the constraint is in no list.
  TWiroCurve* Curve() const;
  // Never given twice in a run: lists find their constraints again by it after handlers ran.
  uint64_t Serial() const { return FSerial; }

  // A line for the constraint list shown to the user.
  virtual std::string Description() const { return ClassName(); }
  virtual void WriteDataToFile(std::ostream&) const {}
  virtual void ReadDataFromFile(std::istream&) {}
  virtual void HandleMessage(TNodeMessage&) {}
  // Whether control point Index may be shown and picked for editing.
  virtual bool PointVisible(int) const { return true; }
  // The order of application, lower first.
  virtual int SortWeight() const { return 0; }
  // Copies the settings of a constraint of the same kind.
  virtual void Assign(const TConstraint&) {}
  virtual void Draw(IGraphics&) {}
  // Moves the curve's control points.
  virtual void ConstrainPoints() = 0;
  // Adapts the constraint after the curve's points were reversed.
  virtual void ReversePointOrder() {}

private:
  friend class TConstraints;
  TConstraints* FOwner = nullptr;
  uint64_t FSerial;
};

// Constraints on an index range of points.
class TPointsConstraint : public TConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TPointsConstraint", &TConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  virtual int FirstIndex() const = 0;
  virtual int LastIndex() const = 0;
};

// Constraints on the whole curve.
class TCurveConstraint : public TConstraint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCurveConstraint", &TConstraint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// The owning, weight-sorted list of a curve's constraints.
class TConstraints {
public:
  explicit TConstraints(TWiroCurve* ACurve) : FCurve(ACurve) {}
  ~TConstraints();
  TConstraints(const TConstraints&) = delete;
  TConstraints& operator=(const TConstraints&) = delete;

  TWiroCurve* Curve() const { return FCurve; }
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)".
  TConstraint* Constraint(int Index) const;
  // The first constraint of that class (or a descendant of it); nullptr when none.
  TConstraint* FindFirst(std::string_view AClassName) const;
  TConstraint* PlaneConstraint() const { return FindFirst("TPlaneConstraint"); }
  TConstraint* OffsetConstraint() const { return FindFirst("TOffsetConstraint"); }
  bool HasOffsetConstraint() const { return OffsetConstraint() != nullptr; }
  bool HasPlaneConstraint() const { return PlaneConstraint() != nullptr; }
  // Both an offset and a plane constraint.
  bool HasProjectionConstraint() const { return HasOffsetConstraint() && HasPlaneConstraint(); }

  // Takes it over, sorts, invalidates the curve; answers the constraint.
  TConstraint* Add(std::unique_ptr<TConstraint> AConstraint);
  void Delete(int Index);
  void Delete(TConstraint* AConstraint);
  void Clear();
  // Copies of the other list's constraints, made by class name. Raises "TConstraints.Assign -
  // Unknown constraint <name>" for a kind that is not registered.
  void Assign(const TConstraints& AConstraints);
  // By SortWeight, ascending; equal weights keep their order.
  void Sort();
  void ConstrainPoints();
  void ReversePointOrder();
  void Draw(IGraphics& View);
  // Each constraint from the last to the first; a constraint may delete itself there.
  void HandleMessage(TNodeMessage& AMessage);
  bool PointVisible(int Index) const;
  void WriteDataToFile(std::ostream& F) const;
  // Raises EReadError for a count that is not an integer and for an unknown constraint name.
  void ReadDataFromFile(std::istream& F);

private:
  // Each constraint present at the start, skipping those deleted on the way.
  void ForEach(bool FromLast, const std::function<void(TConstraint*)>& Fn);
  void InvalidateCurve();
  TWiroCurve* FCurve;
  std::vector<std::unique_ptr<TConstraint>> FList;
};

// ---------------------------------------------------------------------------------------------
// The curve

class TWiroCurve : public TNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroCurve", &TNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWiroCurve();
  // Frees the representation and the constraints (with the references they hold), tells the
  // dependants that the curve goes, then frees the B-spline.
  ~TWiroCurve() override;

  TBSpline& BSpline() const { return *FBSpline; }
  // nullptr only while the curve is being destroyed.
  TConstraints* Constraints() const { return FConstraints.get(); }
  TPolyline& Representation() const { return *FRepresentation; }
  TSurfaceOperation SurfaceOperation() const { return FSurfaceOperation; }
  void SetSurfaceOperation(TSurfaceOperation Value);

  int Count() const;
  TMaxMin Size() const;
  // Raises "List index out of bounds (Index)".
  TRPoint* GetPoint(int Index) const;
  bool GetPointVisible(int Index) const;
  TRPoint* First() const;
  TRPoint* Last() const;
  TSelectionQuery SelectionQuery() const;

  // Each sends an insert message for the new point, then invalidates.
  TRPoint* Add(double X, double Y, double Z);
  TRPoint* Add(const TMVector& AVector);
  TRPoint* Add(std::unique_ptr<TRPoint> APoint);
  TRPoint* Insert(int Index, double X, double Y, double Z);
  TRPoint* Insert(int Index, const TMVector& AVector);
  TRPoint* Insert(int Index, std::unique_ptr<TRPoint> APoint);
  // Sends the delete message while the point still lives, then frees it.
  void Delete(int Index);
  void NotifyInsert(int Index, TRPoint* APoint);
  void NotifyDelete(int Index, TRPoint* APoint);
  // Constraints and points; no point messages.
  void Clear();
  // Constraints, B-spline and surface operation; not the name.
  void Assign(const TWiroCurve& AWiroCurve);
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  // Reverses the points and lets every constraint follow.
  void ReversePointOrder();
  // Keeps a dependent curve's point count in step with an ancestor that inserted at Index: the
  // first or last leg extended at the ends, the midpoint of the neighbours inside. A curve with
  // one point repeats it; an empty curve or an index beyond Count adds nothing.
  void InsertPointAt(int Index);

  // Updates first when needed.
  void Draw(IGraphics& View) override;
  void DrawPolygon(IGraphics& View);
  // The curves that depend on this one, depth first.
  void DrawDescendantCurves(IGraphics& View);
  // "[" + class name + "]" and the text block. Raises EInOutError when the file cannot be written.
  void SaveToFile(const std::string& AFileName);

  void HandleMessage(TNodeMessage& AMessage) override;
  void WriteDataToFile(std::ostream& F) const override;
  // Raises EReadError naming the field for a bad constraint count or an unknown constraint.
  void ReadDataFromFile(std::istream& F) override;

protected:
  // Applies the constraints, then evaluates the B-spline into the representation.
  void UpdateNode() override;

private:
  std::unique_ptr<TBSpline> FBSpline;
  std::unique_ptr<TConstraints> FConstraints;
  std::unique_ptr<TPolyline> FRepresentation;
  TSurfaceOperation FSurfaceOperation = soControl;
};

// ---------------------------------------------------------------------------------------------
// Curve lists

// Negative when A comes before B: larger first X first, then larger last X; curves whose ends
// share X are ordered by their last Y, in a direction set by where the last X lies against half
// the box's X extent. Curves whose ends share X and whose last points share Y compare equal (the
// sorts keep their order). Empty curves compare equal to everything; the sorts put them last.
// Box is the union of the sorted curves' boxes.
int CompareCurves(const TWiroCurve& A, const TWiroCurve& B, const TMaxMin& Box);

// A non-owning list of curves.
class TWiroCurves : public TNodes {
public:
  // The node when it is a curve, else nullptr.
  TWiroCurve* GetCurve(int Index) const;
  // The curve of that name, case ignored; nullptr when absent or not a curve.
  TWiroCurve* GetCurveByName(const std::string& AName) const;
  TWiroCurve* First() const { return GetCurve(0); }
  TWiroCurve* Last() const { return GetCurve(Count() - 1); }
  void Draw(IGraphics& View);
  // Turns every curve that runs downwards (last Z below first Z) upwards, then orders the list by
  // CompareCurves; entries that are not curves, empty curves and curves whose ends are not finite
  // go last.
  void Sort();
  // Each curve's "[" + class name + "]" line, text block and an empty line.
  void SaveToFile(const std::string& AFileName);
};

// A list of curves that owns them.
class TWiroCurvesContainer : public TWiroCurves {
public:
  ~TWiroCurvesContainer() override;
  TWiroCurve* Add(std::unique_ptr<TWiroCurve> ACurve);
  // Removes and frees it.
  void Delete(TWiroCurve* ACurve);
  // Frees every curve.
  void Clear() override;
};

// The curves a node (a surface) is built through, as references this object owns.
class TWiroReferenceCurves {
public:
  explicit TWiroReferenceCurves(TNode* AOwner);
  ~TWiroReferenceCurves();
  TWiroReferenceCurves(const TWiroReferenceCurves&) = delete;
  TWiroReferenceCurves& operator=(const TWiroReferenceCurves&) = delete;

  // nullptr once the owner node was destroyed.
  TNode* Owner() const;
  TNodeReferences& References() const { return *FReferences; }
  int Count() const { return FReferences->Count(); }
  TNode* GetNode(int Index) const { return FReferences->GetNode(Index); }
  TWiroCurve* GetCurve(int Index) const;
  // The first reference of that name (case ignored) whose node is a curve.
  TWiroCurve* GetCurveByName(const std::string& AName) const;
  // False for the owner itself, a curve that depends on the owner, or one already referenced.
  bool CanAdd(const TWiroCurve* ACurve) const;
  // A new reference linked to the curve (unless that would close a cycle), or holding the name to
  // be resolved now or later.
  void Add(TWiroCurve* ACurve);
  void Add(const std::string& AName);
  void Remove(int Index);
  void Remove(const std::string& AName);
  void Remove(const TWiroCurve* ACurve);
  void Clear();
  bool Contains(const TWiroCurve* ACurve) const;
  // As TWiroCurves::Sort, without turning any curve.
  void Sort();
  void Draw(IGraphics& View);
  // Drops the reference to a deleted curve.
  void HandleMessage(TNodeMessage& AMessage);
  void SaveToFile(const std::string& AFileName);

private:
  TNodeReference* NewReference();
  void InvalidateOwner();
  TNode* FOwner;
  TLifeGuard FOwnerLife;
  std::unique_ptr<TNodeReferences> FReferences;
  std::vector<std::unique_ptr<TNodeReference>> FOwned;
};

} // namespace hulvane
