#pragma once
// The surface built through constraint-driven curves: each definition curve's control polygon is
// a row of the net. Rows are cut into panels at panel-break curves; inside a panel the rows between
// the kept ones are placed evenly along an order-3 blend through the curves, and a tangent curve
// next to a panel end gets a mirrored control curve so the surface leaves the end in the direction
// it sets.
#include <iosfwd>
#include <memory>
#include <string>

#include "hullgen/parametric/WiroCurve.h"

namespace hulvane {

class TBSplineList;
class TBSplineSurface;
class TWiroPanels;

// A run of rows from First to Last; its indices follow the rows' current places in the owner's
// row list, so a row inserted inside the panel counts at once.
class TWiroPanel : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroPanel", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TWiroPanel(TWiroPanels* AOwner) : FOwner(AOwner) {}
  TWiroCurve* First() const { return FFirst; }
  TWiroCurve* Last() const { return FLast; }
  void SetFirst(TWiroCurve* Value) { FFirst = Value; }
  void SetLast(TWiroCurve* Value) { FLast = Value; }
  bool Assigned() const { return FFirst && FLast; }
  int FirstIndex() const; // -1 when unset
  int LastIndex() const;
  int Count() const;
  TWiroCurve* GetCurve(int Index) const;
  TBSpline* GetBSpline(int Index) const;

private:
  TWiroPanels* FOwner;
  TWiroCurve* FFirst = nullptr;
  TWiroCurve* FLast = nullptr;
};

// The surface's rows in order (not owned) and the panels over them (owned).
class TWiroPanels : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroPanels", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWiroPanels();
  ~TWiroPanels() override;
  TWiroCurves& Curves() const { return *FCurves; }
  int Count() const { return static_cast<int>(FList.size()); }
  TWiroPanel* GetPanel(int Index) const;
  TBSpline* GetBSpline(int Index) const;
  TWiroPanel* AddPanel(TWiroCurve* AFirst, TWiroCurve* ALast);
  void Clear();
  // Sorts the rows and cuts them into panels at the inner panel-break rows.
  void Update();

private:
  std::unique_ptr<TWiroCurves> FCurves;
  std::vector<std::unique_ptr<TWiroPanel>> FList;
};

// The vector curve mirrored through the base curve (point by point 2 B - V).
class TWSTangentControlCurve : public TWiroCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TWSTangentControlCurve", &TWiroCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWSTangentControlCurve();
  ~TWSTangentControlCurve() override;
  TNodeReference& BaseReference() const { return *FBaseReference; }
  TNodeReference& VectorReference() const { return *FVectorReference; }
  TWiroCurve* BaseCurve() const;
  TWiroCurve* VectorCurve() const;
  void SetBaseCurve(TWiroCurve* Value);
  void SetVectorCurve(TWiroCurve* Value);
  void HandleMessage(TNodeMessage& AMessage) override;

protected:
  void UpdateNode() override;

private:
  std::unique_ptr<TNodeReference> FBaseReference;
  std::unique_ptr<TNodeReference> FVectorReference;
};

class TWiroSurface : public TNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroSurface", &TNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWiroSurface();
  ~TWiroSurface() override;

  TWiroReferenceCurves& Curves() const { return *FCurves; }
  TWiroPanels& Panels() const { return *FPanels; }
  TBSplineList& Blends() const { return *FBlends; }
  TBSplineSurface& Surface() const { return *FSurface; }
  const TWiroCurvesContainer& GeneratedCurves() const { return *FGeneratedCurves; }
  TMaxMin Size() const;
  // The smallest point count of the resolved definition curves; 0 without any.
  int MinimumPointCount() const;

  void HandleMessage(TNodeMessage& AMessage) override;
  void Draw(IGraphics& View) override;
  // "Name=", "NumCurves=" and one line per definition curve name (an unresolved one under the name
  // it was stored with).
  void WriteDataToFile(std::ostream& F) const override;
  // Raises EReadError naming the field when the count is not an integer.
  void ReadDataFromFile(std::istream& F) override;
  void SaveToFile(const std::string& AFileName);

protected:
  void UpdateNode() override;
  virtual void GenerateSurface();
  virtual void GenerateCurves();
  virtual void PostProcessSurface() {}
  void BuildPanels();
  void CreateTangentControlCurves();
  void CheckTangentCurve(TWiroCurve* T, TWiroPanel& APanel);
  void AddTangentControlCurve(TWiroCurve* T, TWiroCurve* N);
  void BuildSurface();
  // The definition curves that resolve, in reference order; each unresolved one is named on the
  // console and left out.
  std::vector<TWiroCurve*> ResolvedCurves(bool Report) const;

private:
  std::unique_ptr<TWiroReferenceCurves> FCurves;
  std::unique_ptr<TWiroCurvesContainer> FGeneratedCurves;
  std::unique_ptr<TWiroPanels> FPanels;
  std::unique_ptr<TBSplineList> FBlends;
  std::unique_ptr<TBSplineSurface> FSurface;
};

} // namespace hulvane
