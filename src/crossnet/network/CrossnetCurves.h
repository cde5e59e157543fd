#pragma once
// Companions of the network curve: the curvature analysis of a whole curve (one analysis per
// segment, all scaled to the whole curve), a plain collection of curves that never owns them, a
// node's owning list of references to curves by name, and the iterator over either collection.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetNode.h"
#include "foundation/Geom.h"
#include "kernel/CurveAnalysis.h"

namespace hulvane {

class TCNCurve;
class TCNCurvesIterator;

class TCNCurveAnalysis : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveAnalysis", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TRequestModelSize = std::function<void(TCNCurveAnalysis& Sender, TMaxMin& ASize)>;

  explicit TCNCurveAnalysis(TCNCurve& ACNCurve);
  ~TCNCurveAnalysis() override;
  TCNCurveAnalysis(const TCNCurveAnalysis&) = delete;
  TCNCurveAnalysis& operator=(const TCNCurveAnalysis&) = delete;

  // One analysis per segment of the curve as it stands (the caller brings it up to date).
  void Analyse(TCNCurve& ACNCurve);
  int Count() const { return static_cast<int>(FList.size()); }
  TCurveAnalysis& GetAnalysis(int Index) const { return *FList.at(static_cast<size_t>(Index)); }
  const TMaxMin& Size() const { return FSize; }
  void SetOnRequestModelSize(TRequestModelSize Value) { FOnRequestModelSize = std::move(Value); }
  void Draw(IGraphics& View, bool ConnectingLine);
  void Draw(IGraphics& View, const TCurvatureDrawOptions& Options);
  void Draw(IGraphics& View, bool ConnectingLine, double TuftScale);

private:
  void RequestModelSize(TMaxMin& ASize);
  std::vector<std::unique_ptr<TCurveAnalysis>> FList;
  TMaxMin FSize;
  TRequestModelSize FOnRequestModelSize;
};

// A list of curves that never frees them.
class TCNCurves : public TCNNodeList {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurves", &TCNNodeList::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  void Assign(TCNCurves& ACurves);
  // The member as a curve, or nullptr.
  TCNCurve* GetCurve(int Index);
  // The first curve of that name, letter case aside; nullptr when absent.
  TCNCurve* GetCurveByName(const std::string& AName);
  // The union of the members' boxes; a cleared box without curves.
  TMaxMin Size();
  std::unique_ptr<TCNCurvesIterator> GetEnumerator();
  using TCNNodeList::Delete;
  // The first occurrence.
  void Delete(TCNCurve* ACurve);
};

// A node's owning list of references to curves.
class TCNCurveReferences : public TCNNodeReferences {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveReferences", &TCNNodeReferences::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNNodeReferences::TCNNodeReferences;

  // The resolved target when it is a curve, else nullptr.
  TCNCurve* GetCurve(int Index);
  TCNCurve* GetCurveByName(const std::string& AName);
  TMaxMin Size();
  std::unique_ptr<TCNCurvesIterator> GetEnumerator();
};

class TCNCurvesIterator {
public:
  explicit TCNCurvesIterator(TCNNodes* AList = nullptr) : FList(AList) {}
  bool MoveNext() { return FList != nullptr && ++FIndex < FList->Count(); }
  TCNNode* Current() const { return FList->GetNode(FIndex); }

private:
  TCNNodes* FList;
  int FIndex = -1;
};

} // namespace hulvane
