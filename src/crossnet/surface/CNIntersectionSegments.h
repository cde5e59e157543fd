#pragma once
// An ordered chain of intersection points cut at its major points into runs, each run fitted by a
// B-spline of its own: the intersection segments. These bases hold the runs, the links between
// neighbouring runs and the update protocol; subclasses make the curves (the loft generator, the
// section generator of the hull generator, the least-squares curve fit) and may prepare the
// points differently. The segments read the chain; the caller keeps it alive.
#include <memory>
#include <string>
#include <vector>

#include "crossnet/surface/CNIntersection.h"
#include "kernel/BSpline.h"

namespace hulvane {

class TCNIntersectionSegments;

class TCNIntersectionSegment : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNIntersectionSegment", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // No curve, no neighbours, not updating, not updated.
  TCNIntersectionSegment(TCNIntersectionPoints* APoints, int AStartIndex, int AEndIndex);
  ~TCNIntersectionSegment() override;
  TCNIntersectionSegment(const TCNIntersectionSegment&) = delete;
  TCNIntersectionSegment& operator=(const TCNIntersectionSegment&) = delete;

  // Fills FCurve from the run (nothing for a run that cannot have a curve).
  virtual void GenerateCurve() = 0;

  // Remakes the curve unless it is current or being made; the updating flag is cleared however
  // GenerateCurve ends.
  void Update();
  // Position in the owner list; -1 without owner.
  int GetIndex() const;
  void Draw(IGraphics& View);
  // The control polygon with a circle at every control point.
  void DrawPolygon(IGraphics& View);

  TCNIntersectionPoint* First() const;
  TCNIntersectionPoint* Last() const;
  int Count() const { return FEndIndex - FStartIndex + 1; }
  TCNIntersectionPoint* GetPoints(int Index) const;
  // The curve's box when there is one, else the box of the run's points.
  TMaxMin Size() const;
  // Unit directions along the first and the last leg of the control polygon, both pointing into
  // the curve; zero with fewer than two control points. Without a curve the segment is updated
  // first; asking while the curve is being made raises "<class>.GetStartTangent - Trying to get
  // tangent while curve is calculating, rentrant code" (".GetEndTangent" likewise).
  TMVector StartTangent();
  TMVector EndTangent();
  TBSpline* Curve() const { return FCurve.get(); }
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool Value) { FUpdated = Value; }
  TCNIntersectionSegment* LastSegment() const { return FLastSegment; }
  TCNIntersectionSegment* NextSegment() const { return FNextSegment; }

  TCNIntersectionSegments* FSegments = nullptr;
  TCNIntersectionPoints* FPoints;
  int FStartIndex;
  int FEndIndex;
  TCNIntersectionSegment* FLastSegment = nullptr;
  TCNIntersectionSegment* FNextSegment = nullptr;
  bool FUpdating = false;
  std::unique_ptr<TBSpline> FCurve;
  bool FUpdated = false;

private:
  void EnsureCurve(const char* ACaller);
};

class TCNIntersectionSegments : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNIntersectionSegments", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNIntersectionSegments(TCNIntersectionPoints* APoints = nullptr) : FPoints(APoints) {}
  // The points stay.
  ~TCNIntersectionSegments() override;
  TCNIntersectionSegments(const TCNIntersectionSegments&) = delete;
  TCNIntersectionSegments& operator=(const TCNIntersectionSegments&) = delete;

  // The segment kind of the subclass over the run.
  virtual std::unique_ptr<TCNIntersectionSegment> CreateSegment(TCNIntersectionPoints* APoints, int AStartIndex,
                                                                int AEndIndex) = 0;
  // Prepares the points, then cuts the chain into runs at its major points (and, when the
  // boundary sequence is respected, at boundary points, leaving out the stretches outside the
  // surface).
  virtual void BuildSegments(TCNIntersectionPoints* APoints);
  // SortNearest and RemoveDuplicates for more than one point.
  virtual void PreparePoints(TCNIntersectionPoints* APoints);
  virtual void Clear();

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNIntersectionSegment* GetSegment(int Index) const;
  TCNIntersectionSegment* operator[](int Index) const { return GetSegment(Index); }
  // nullptr when empty.
  TCNIntersectionSegment* First() const;
  TCNIntersectionSegment* Last() const;
  int IndexOf(const TCNIntersectionSegment* ASegment) const;
  // Sets the owner, appends.
  TCNIntersectionSegment* Add(std::unique_ptr<TCNIntersectionSegment> ASegment);
  // The neighbours let go of it; then it is freed.
  void Delete(int Index);
  void Delete(TCNIntersectionSegment* ASegment);
  // Clear, then BuildSegments over the chain.
  void Regenerate();
  // Every curve out of date, then each remade in order.
  void UpdateSegments();
  // Regenerate, then UpdateSegments.
  void Update();
  void Draw(IGraphics& View);
  void DrawPolygon(IGraphics& View);
  // Per segment with a curve: "[" + class name + "]", the curve's block and an empty line.
  void SaveToFile(const std::string& AFilename) const;
  void WriteDataToFile(std::ostream& F) const;

  TCNIntersectionPoints* Points() const { return FPoints; }
  void SetPoints(TCNIntersectionPoints* Value) { FPoints = Value; }
  bool RespectBoundarySequence() const { return FRespectBoundarySequence; }
  void SetRespectBoundarySequence(bool Value) { FRespectBoundarySequence = Value; }

protected:
  std::vector<std::unique_ptr<TCNIntersectionSegment>> FList;
  TCNIntersectionPoints* FPoints;
  bool FRespectBoundarySequence = false;
};

} // namespace hulvane
