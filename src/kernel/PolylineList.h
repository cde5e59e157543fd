#pragma once
// Lists of curves. TPolylineList owns its polylines and is the list most curve work runs on
// (section sets, contours, waterlines, the pieces of cut curves); read as a set of transverse
// sections, each at the station of its last point, it is also a floating body whose volume and
// hydrostatics the section integration computes. TBSplineList is the same list holding B-splines.
// TBSplines and TCurves only reference their curves.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TPolylineIterator;
class TBSplineIterator;

// The comparison of Sort: negative, 0 or positive as A sorts before, with or after B.
using TPolylineCompare = std::function<int(const TPolyline* A, const TPolyline* B)>;

class TPolylineList : public TDummyInterfacedObject, public IHydrostatics {
public:
  static constexpr TClassDescriptor ClassInfo{"TPolylineList", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPolylineList() = default;
  ~TPolylineList() override;
  TPolylineList(const TPolylineList&) = delete;
  TPolylineList& operator=(const TPolylineList&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside 0 to Count - 1.
  TPolyline* GetPolyline(int Index) const;
  TPolyline* operator[](int Index) const { return GetPolyline(Index); }
  TPolyline* First() const { return GetPolyline(0); }
  TPolyline* Last() const { return GetPolyline(Count() - 1); }
  // The list takes over the polyline; nullptr is ignored.
  void Add(std::unique_ptr<TPolyline> APolyline);
  void Insert(int Index, std::unique_ptr<TPolyline> APolyline);
  void Delete(int Index);
  // Removes the first occurrence and frees it (nothing when it is not held).
  void Delete(const TPolyline* APolyline);
  // Takes the item out without freeing it: the caller owns it.
  std::unique_ptr<TPolyline> Remove(int Index);
  std::unique_ptr<TPolyline> Remove(const TPolyline* APolyline); // nullptr when not held
  // Frees every polyline the predicate picks, in one pass; the others keep their order.
  void DeleteWhere(const std::function<bool(const TPolyline*)>& Doomed);
  void Clear();
  int IndexOf(const TPolyline* APolyline) const;
  bool Contains(const TPolyline* APolyline) const { return IndexOf(APolyline) >= 0; }
  // Clear, then a polyline copy of each of AList's items.
  void Assign(const TPolylineList& AList);
  std::unique_ptr<TPolylineList> Copy() const;
  // Appends polyline copies of AList's items.
  void AddList(const TPolylineList& AList);
  // Appends AList's items themselves and leaves AList empty; nothing is freed.
  void Transfer(TPolylineList& AList);

  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  void RemoveColor();
  // Whether any polyline has its own draw or fill colour.
  bool HasColor() const;
  // The union of the polylines' boxes; the cleared box for an empty list.
  TMaxMin MaxMin() const;
  TMaxMin Size() override { return MaxMin(); }

  void Draw(IGraphics& View);
  void NoColorDraw(IGraphics& View);
  void DrawDirection(IGraphics& View);

  void Sort(const TPolylineCompare& Compare);
  // Ascending X, Y or Z of each polyline's last point (equal keys in no defined order).
  void XSort();
  void YSort();
  void ZSort();
  // Reorders the polylines as a nearest-neighbour chain of their mid-parameter points.
  void SortNearestMidPosition();

  // "[" + the class name + "]", then the list's block. Raises "Cannot create file \"<name>\"".
  virtual void SaveToFile(const std::string& FileName) const;
  // "NumPolylines=" and the count, then each polyline's block.
  virtual void WriteDataToFile(std::ostream& F) const;
  // Appends the polylines of a list block (the list is not cleared). Raises "Error in field
  // PolylineList.NumPolylines" for a count that is not an integer; a polyline whose block fails
  // is freed and the error passes on, the polylines read before it stay.
  virtual void ReadDataFromFile(std::istream& F);

  // The sections cut by the waterplane, with end sections inserted where the body leaves the
  // water between two stations, dry sections removed and the integration multipliers set.
  std::unique_ptr<TSectionsSummary> CalculateSectionSummary(const TMPlane& Waterplane);
  // Volume and centroid of the closed sections, all taken as immersed.
  TVolumeSummary Volume();
  TVolumeSummary EvaluateVolume(const TMPlane& Waterplane) override;
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override;
  TImmersionLimits EvaluateImmersionLimits(const TMPlane& Waterplane) override;

  TPolylineIterator GetEnumerator() const;
  std::vector<std::unique_ptr<TPolyline>>::const_iterator begin() const { return FList.begin(); }
  std::vector<std::unique_ptr<TPolyline>>::const_iterator end() const { return FList.end(); }

protected:
  std::vector<std::unique_ptr<TPolyline>> FList;
};

// The same owning list holding B-splines. It writes the "[TBSpline]" blocks of its curves without
// a list header or count; such files are read by LoadBSplinesFromFile.
class TBSplineList : public TPolylineList {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSplineList", &TPolylineList::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The item at Index as a B-spline (nullptr when that item is a plain polyline).
  TBSpline* GetBSpline(int Index) const;
  // Clear, then a B-spline copy of each item (a plain polyline item is copied as a polyline).
  void Assign(const TBSplineList& AList);
  std::unique_ptr<TBSplineList> Copy() const;
  // The first B-spline's segment count; 0 for an empty list.
  int Segments() const;
  // Sets the segment count of every B-spline.
  void SetSegments(int Value);
  // The control polygons of the B-splines, without or with an edit handle at each point.
  void DrawPolygon(IGraphics& View);
  void DrawPolygon(IGraphics& View, TEditHandleIcon Icon);
  void SaveToFile(const std::string& FileName) const override;
  void WriteDataToFile(std::ostream& F) const override;
  // The evaluated shapes of the curves, in order.
  std::unique_ptr<TPolylineList> ResultLines() const;
  TBSplineIterator GetEnumerator() const;
};

// B-splines referenced, never freed.
class TBSplines : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSplines", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)".
  TBSpline* GetBSpline(int Index) const;
  void Add(TBSpline* ABSpline);
  // Removes the first occurrence without freeing it.
  void Delete(const TBSpline* ABSpline);
  void Clear() { FList.clear(); }
  TBSplineIterator GetEnumerator() const;
  std::vector<TBSpline*>::const_iterator begin() const { return FList.begin(); }
  std::vector<TBSpline*>::const_iterator end() const { return FList.end(); }

private:
  std::vector<TBSpline*> FList;
};

// Curves of any kind referenced, never freed.
class TCurves : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCurves", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)".
  TCurve* GetCurve(int Index) const;
  TCurve* First() const { return GetCurve(0); }
  TCurve* Last() const { return GetCurve(Count() - 1); }
  int IndexOf(const TCurve* ACurve) const;
  void Add(TCurve* ACurve);
  // Every curve of the list, in order, without taking ownership.
  void Add(const TPolylineList& APolylineList);
  void Add(const TBSplines& ABSplines);
  // Removes the first occurrence without freeing it.
  void Delete(const TCurve* ACurve);
  virtual void Clear() { FList.clear(); }
  std::vector<TCurve*>::const_iterator begin() const { return FList.begin(); }
  std::vector<TCurve*>::const_iterator end() const { return FList.end(); }

private:
  std::vector<TCurve*> FList;
};

// Walks a polyline list: MoveNext, then Current. Must not outlive its list.
class TPolylineIterator {
public:
  explicit TPolylineIterator(const TPolylineList& AList) : FList(&AList) {}
  bool MoveNext() { return ++FIndex < FList->Count(); }
  TPolyline* Current() const { return FList->GetPolyline(FIndex); }

private:
  const TPolylineList* FList;
  int FIndex = -1;
};

// Walks a B-spline list or a B-spline reference list.
class TBSplineIterator {
public:
  explicit TBSplineIterator(const TBSplineList& AList) : FListContainer(&AList) {}
  explicit TBSplineIterator(const TBSplines& AList) : FList(&AList) {}
  bool MoveNext();
  TBSpline* Current() const;

private:
  const TBSplineList* FListContainer = nullptr;
  const TBSplines* FList = nullptr;
  int FIndex = -1;
};

// Where a body's extents lie against the centreline: 0 they start at it on the positive side,
// 1 they end at it on the negative side, 2 they span it, 3 they lie off it (or have no width).
int ClassifyCentrelineExtents(const TMaxMin& ABox);

} // namespace hulvane
