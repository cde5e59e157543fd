#pragma once
// The loft of a hull from control curves of the curve network: sections (X = constant),
// waterlines (Z = constant) and buttocks (Y = constant), generated in three stages. The first
// stage cuts only the control curves; each later stage may also cut the lines of the earlier
// ones, so that one family passes through the crossings of the others. A transverse split curve
// divides the hull into a forward and an aft end, each lofted with its own stage sequence. The
// loft is a node of the dependency graph and regenerates when its lines are next read after a
// control curve or a stage setting changed.
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crossnet/surface/CNLoftCurves.h"

namespace hulvane {

class TCNLofting;
class TCNLoftSequence;

// The lines of one end, owned per family.
class TCNLoftEnd : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftEnd", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNLoftEnd();
  ~TCNLoftEnd() override;
  TCNLoftEnd(const TCNLoftEnd&) = delete;
  TCNLoftEnd& operator=(const TCNLoftEnd&) = delete;

  // Frees buttocks, waterlines and sections.
  void Clear();
  // The union of the three families' boxes; the cleared box when all are empty.
  TMaxMin Size() const;
  void Draw(IGraphics& View, bool Mirrored = false);
  void DrawCurvature(IGraphics& View);
  void Intersect(const TCNLoftPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection,
                 double AXSplit);
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection, double AXSplit);
  void PurgePostGeneration();
  // The family of the plane kind.
  TCNLoftCurveList& Family(TCNLoftPlaneType APlane);

  TCNLoftCurveList& Sections() { return FSections; }
  TCNLoftCurveList& Waterlines() { return FWaterlines; }
  TCNLoftCurveList& Buttocks() { return FButtocks; }

private:
  TCNLoftCurveList FSections;
  TCNLoftCurveList FWaterlines;
  TCNLoftCurveList FButtocks;
};

class TCNLoftSequenceStage1 : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftSequenceStage1", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCNLoftSequenceStage1(TCNLoftSequence* ASequence) : FLoftSequence(ASequence) {}

  TCNLoftPlaneType Plane() const { return FPlane; }
  // Any plane; stage 2 falls back when it held this one.
  void SetPlane(TCNLoftPlaneType Value);
  bool GenerateStage1Curves() const { return FGenerateStage1Curves; }
  void SetGenerateStage1Curves(bool Value);
  // Settings only, without a change notification.
  void Assign(const TCNLoftSequenceStage1& AStage);

private:
  friend class TCNLofting;
  TCNLoftSequence* FLoftSequence;
  TCNLoftPlaneType FPlane = lpZ;
  bool FGenerateStage1Curves = true;
};

class TCNLoftSequenceStage2 : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftSequenceStage2", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCNLoftSequenceStage2(TCNLoftSequence* ASequence) : FLoftSequence(ASequence) {}

  // The planes other than stage 1's, in the order lpX, lpY, lpZ.
  std::vector<TCNLoftPlaneType> AvailablePlanes() const;
  // The stored plane when it is available; otherwise lpZ, lpY or lpX, the first available, which
  // is then kept (without a change notification).
  TCNLoftPlaneType Plane();
  // The plane as stored, as the text block writes it.
  TCNLoftPlaneType StoredPlane() const { return FPlane; }
  // Stage 1's plane is ignored.
  void SetPlane(TCNLoftPlaneType Value);
  bool GenerateStage2Curves() const { return FGenerateStage2Curves; }
  void SetGenerateStage2Curves(bool Value);
  bool InterpolateControlCurves() const { return FInterpolateControlCurves; }
  void SetInterpolateControlCurves(bool Value);
  bool InterpolateStage1Curves() const { return FInterpolateStage1Curves; }
  void SetInterpolateStage1Curves(bool Value);
  void Assign(const TCNLoftSequenceStage2& AStage);

private:
  friend class TCNLofting;
  TCNLoftSequence* FLoftSequence;
  TCNLoftPlaneType FPlane = lpY;
  bool FGenerateStage2Curves = true;
  bool FInterpolateControlCurves = true;
  bool FInterpolateStage1Curves = true;
};

class TCNLoftSequenceStage3 : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftSequenceStage3", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCNLoftSequenceStage3(TCNLoftSequence* ASequence) : FLoftSequence(ASequence) {}

  // The one plane stages 1 and 2 leave.
  TCNLoftPlaneType Plane();
  bool GenerateStage3Curves() const { return FGenerateStage3Curves; }
  void SetGenerateStage3Curves(bool Value);
  bool InterpolateControlCurves() const { return FInterpolateControlCurves; }
  void SetInterpolateControlCurves(bool Value);
  bool InterpolateStage1Curves() const { return FInterpolateStage1Curves; }
  void SetInterpolateStage1Curves(bool Value);
  bool InterpolateStage2Curves() const { return FInterpolateStage2Curves; }
  void SetInterpolateStage2Curves(bool Value);
  void Assign(const TCNLoftSequenceStage3& AStage);

private:
  friend class TCNLofting;
  TCNLoftSequence* FLoftSequence;
  bool FGenerateStage3Curves = true;
  bool FInterpolateControlCurves = true;
  bool FInterpolateStage1Curves = true;
  bool FInterpolateStage2Curves = true;
};

// The stage settings of one end.
class TCNLoftSequence : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftSequence", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNLoftSequence(TCNLofting* ALofting);
  ~TCNLoftSequence() override;
  TCNLoftSequence(const TCNLoftSequence&) = delete;
  TCNLoftSequence& operator=(const TCNLoftSequence&) = delete;

  void Assign(const TCNLoftSequence& ASequence);
  // The owning loft is marked changed (nothing without one).
  void Changed();

  TCNLofting* Lofting() const { return FLofting; }
  TCNLoftSequenceStage1& Stage1() const { return *FStage1; }
  TCNLoftSequenceStage2& Stage2() const { return *FStage2; }
  TCNLoftSequenceStage3& Stage3() const { return *FStage3; }

private:
  TCNLofting* FLofting;
  std::unique_ptr<TCNLoftSequenceStage1> FStage1;
  std::unique_ptr<TCNLoftSequenceStage2> FStage2;
  std::unique_ptr<TCNLoftSequenceStage3> FStage3;
};

class TCNLofting : public TCNLoftSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLofting", &TCNLoftSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNLofting();
  ~TCNLofting() override;

  // Control curves, split curve, stations and both sequences; not the loft lines.
  void Assign(TCNLofting& ALofting);

  TCNCurveReferences& Curves() override { return *FCurves; }
  TCNReference& SplitCurveReference() { return *FSplitCurve; }
  // The split curve when the reference resolves to a curve.
  TCNCurve* SplitCurve();
  void SetSplitCurve(TCNCurve* ACurve);

  // The families of both ends, brought up to date first.
  TCNLoftCurves& SectionCurves() override;
  TCNLoftCurves& WaterlineCurves() override;
  TCNLoftCurves& ButtockCurves() override;
  TCNLoftCurveList& ControlCurveLoftCurves() { return *FCurvesIntersections; }
  TCNLoftEnd& AftEnd() { return *FAftEnd; }
  TCNLoftEnd& FwdEnd() { return *FFwdEnd; }
  TCNLoftSequence& AftSequence() { return *FAftSequence; }
  TCNLoftSequence& FwdSequence() { return *FFwdSequence; }
  TCNLoftIntersections& SectionIntersects() { return *FSectionIntersects; }
  TCNLoftIntersections& WaterlineIntersects() { return *FWaterlineIntersects; }
  TCNLoftIntersections& ButtockIntersects() { return *FButtockIntersects; }
  TCNLoftIntersections& Intersects(TCNLoftPlaneType APlane);

  void DoUpdate() override;
  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  void ResolveReferencesPostCopy() override;
  void ResolveReferencesPostPaste() override;
  void ValidateReferences() override;

  // The loft lines' box; the control curves' box while there are no lines.
  TMaxMin Size() override;
  // "<none>" first, then each transverse control curve (ribbon rule rtcX, plane normal along +X).
  void EnumerateSplitCurves(std::vector<std::pair<std::string, TCNNode*>>& AStrings);
  // Stations at the whole units (thousands for models longer than 1000) strictly inside the
  // control curves' box.
  void InitialiseIntersects();
  void Generate();
  void PurgePostGeneration();
  // Aft sections, waterlines, buttocks, then the forward ones.
  void ExtractCurves(TCNLoftCurves& ACurves);
  void Draw(IGraphics& View) override;
  void DrawCurvature(IGraphics& View);
  void DrawSections(IGraphics& View, bool ADrawCurvature);
  void DrawWaterlines(IGraphics& View, bool ADrawCurvature);
  void DrawButtocks(IGraphics& View, bool ADrawCurvature);
  void DrawSections(IGraphics& View, const TCurvatureDrawOptions& Options);
  void DrawWaterlines(IGraphics& View, const TCurvatureDrawOptions& Options);
  void DrawButtocks(IGraphics& View, const TCurvatureDrawOptions& Options);
  // The crossings with the control curves and the lines of both ends (the aft end only while
  // split), appended.
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) override;
  // One polyline through the loft at the plane; nullptr when nothing is crossed.
  std::unique_ptr<TPolyline> Intersect(const TCNLoftPlane& ALoftPlane);
  std::unique_ptr<TPolyline> Intersect(const TMPlane& APlane);
  // The section at X, closed against the control curves' box.
  std::unique_ptr<TPolyline> GenerateSection(double X) override;

  void WriteDataToFile(std::ostream& F) override;
  // The lines as written, the sequence lines by position. A block that ends early raises
  // "TCNLofting.ReadDataFromFile - Unexpected end of file".
  void ReadDataFromFile(std::istream& F) override;
  // Each control curve's block, then the loft's.
  void SaveToFile(const std::string& FileName);

private:
  void ClearLines();
  void GenerateEnd(TCNLoftEnd& AEnd, TCNLoftSequence& ASequence, double AXSplit, TCNEndSelection AEndSelection);
  void FinishLine(TCNLoftEnd& AEnd, const TCNLoftPlane& APlane, TCNIntersectionPoints& APoints);
  TCNLoftCurves& FamilyList(TCNLoftPlaneType APlane);
  void CollectCrossings(const TMPlane& APlane, TCNIntersectionPoints& APoints);
  std::unique_ptr<TPolyline> JoinSegments(TCNIntersectionPoints& APoints);
  void WriteSequence(std::ostream& F, TCNLoftSequence& ASequence);
  void ReadSequence(std::istream& F, TCNLoftSequence& ASequence);

  std::unique_ptr<TCNCurveReferences> FCurves;
  std::unique_ptr<TCNReference> FSplitCurve;
  std::unique_ptr<TCNLoftCurves> FSections;
  std::unique_ptr<TCNLoftCurves> FWaterlines;
  std::unique_ptr<TCNLoftCurves> FButtocks;
  std::unique_ptr<TCNLoftCurveList> FCurvesIntersections;
  std::unique_ptr<TCNLoftEnd> FAftEnd;
  std::unique_ptr<TCNLoftEnd> FFwdEnd;
  std::unique_ptr<TCNLoftSequence> FAftSequence;
  std::unique_ptr<TCNLoftSequence> FFwdSequence;
  std::unique_ptr<TCNLoftIntersections> FSectionIntersects;
  std::unique_ptr<TCNLoftIntersections> FWaterlineIntersects;
  std::unique_ptr<TCNLoftIntersections> FButtockIntersects;
  bool FUpdated = false;
};

} // namespace hulvane
