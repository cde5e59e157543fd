#pragma once
// Hull representations of surfaces: one surface (TSurfaceRepresentation: a point mesh, a
// B-spline surface or any other TSurface) and a list of surfaces (TSurfacesRepresentation). Both
// rest on TSurfaceAnalysisRepresentation, which keeps what every surface display needs: the
// digitisation quality, the group count handed to the surface's digitisation, the outline and
// parameter lines, and the analysis display (shading, isophotes, Gaussian, mean and principal
// curvature) through a TSurfaceAnalysis mesh whose options it keeps and forwards.
//
// A surface representation keeps the surface, not a copy: the entity resets it when the surface
// changes. A member of a surface list reads and writes its quality through the list, and its
// group count is the list's member count.
#include <functional>
#include <memory>
#include <vector>

#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceAnalysis.h"
#include "kernel/SurfaceList.h"

namespace hulvane {

class TSurfacesRepresentation;

// The owner may change the group count (which starts as 1).
using TRepresentationRequestSurfaceCount = std::function<void(THullRepresentation* Sender, int& ASurfaceCount)>;

class TSurfaceAnalysisRepresentation : public THullRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfaceAnalysisRepresentation", &THullRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TSurfaceAnalysisRepresentation();
  ~TSurfaceAnalysisRepresentation() override;

  void SetMirrored(bool Value) override;
  void ClearCalculations() override;
  void DrawOutline(IGraphics& View) override;
  void DrawParameters(IGraphics& View) override;
  // The analysis mesh shaded, with its mirror image when mirrored.
  void Render(IGraphics& View) override;

  virtual TDigitisationQuality Quality() const { return FQuality; }
  // The analysis mesh, built on first use; nullptr when there is nothing to analyse.
  virtual TSurfaceAnalysis* SurfaceAnalysis() = 0;
  // A changed quality runs Reset.
  virtual void SetQuality(TDigitisationQuality Value);
  // The boundary lines and the parameter lines, built on first use.
  virtual TPolylineList* Outline() = 0;
  virtual TPolylineList* Parameters() = 0;
  // OnRequestSurfaceCount when assigned, else 1.
  virtual void RequestSurfaceCount(THullRepresentation* Sender, int& ASurfaceCount);
  virtual void DrawNormals(IGraphics& View);

  // The group count, asked once through RequestSurfaceCount and kept until ClearCalculations.
  int SurfaceCount();
  TPolylineList* OutlineMirrored();
  TPolylineList* ParametersMirrored();

  // The analysis options. Writing one hands the whole record to an existing analysis mesh, which
  // recolours itself; the mesh stays.
  const TSurfaceAnalysisOptions& SurfaceAnalysisOptions() const { return FSurfaceAnalysisOptions; }
  void SetSurfaceAnalysisOptions(const TSurfaceAnalysisOptions& Value);
  TSurfaceAnalysisIsophoteColorModel IsophoteColorModel() const { return FSurfaceAnalysisOptions.IsophoteColorModel; }
  void SetIsophoteColorModel(TSurfaceAnalysisIsophoteColorModel Value);
  TSurfaceAnalysisCurvatureColorModel CurvatureColorModel() const { return FSurfaceAnalysisOptions.CurvatureColorModel; }
  void SetCurvatureColorModel(TSurfaceAnalysisCurvatureColorModel Value);
  TMVector IsophoteLightVector() const { return FSurfaceAnalysisOptions.IsophoteLightVector; }
  void SetIsophoteLightVector(const TMVector& Value);
  TColor IsophoteColor1() const { return FSurfaceAnalysisOptions.IsophoteBand1Color; }
  void SetIsophoteColor1(TColor Value);
  TColor IsophoteColor2() const { return FSurfaceAnalysisOptions.IsophoteBand2Color; }
  void SetIsophoteColor2(TColor Value);
  // The analysis displays, always of the modelled side only.
  void DrawIsophotes(IGraphics& View);
  void DrawGaussianCurvature(IGraphics& View);
  void DrawMeanCurvature(IGraphics& View);
  void DrawPrincipleCurvature(IGraphics& View);

  TRepresentationRequestSurfaceCount OnRequestSurfaceCount;

protected:
  // The options handed to the analysis mesh after a change.
  void OptionsChanged();
  // Keeps a new analysis mesh, timed on the console, with the options handed to it.
  TSurfaceAnalysis* KeepSurfaceAnalysis(const std::function<std::unique_ptr<TSurfaceAnalysis>()>& ABuild);

  TDigitisationQuality FQuality = sdoContoursHigh;
  int FSurfaceCount = 0;
  bool FHasSurfaceCount = false;
  std::unique_ptr<TPolylineList> FOutline;
  std::unique_ptr<TPolylineList> FParameters;
  std::unique_ptr<TPolylineList> FOutlineMirrored;
  std::unique_ptr<TPolylineList> FParametersMirrored;
  std::unique_ptr<TSurfaceAnalysis> FSurfaceAnalysis;
  TSurfaceAnalysisOptions FSurfaceAnalysisOptions{acmHSL, 32, acmFourColor, 32, {0, 0, 1}, 0xFF0000, 0xFFFFFF};
};

class TSurfaceRepresentation : public TSurfaceAnalysisRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfaceRepresentation", &TSurfaceAnalysisRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TSurfaceRepresentation() = default;
  explicit TSurfaceRepresentation(TSurface* ASurface) : FSurface(ASurface) {}
  ~TSurfaceRepresentation() override;

  using THullRepresentation::GenerateIntersection;
  using THullRepresentation::GeneratePolygons;
  TMaxMin CalculateSize() override;
  TAreaSummary SurfaceArea() override;
  // The surface's triangles at the quality and group count.
  TPolygonList* PolygonRepresentation() override;
  void GenerateIntersection(double X, TPolygonIntersections& AIntersection) override;
  void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                            TIntersectionOptions AIntersectionOptions) override;
  std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) override;
  void ClearCalculations() override;
  void CalculateAll() override;
  // At the representation's own quality a copy of the face mesh, otherwise a new digitisation.
  std::unique_ptr<TPolygonList> GeneratePolygons(TDigitisationQuality AQuality) override;
  void DrawPolygons(IGraphics& View) override;
  TDigitisationQuality Quality() const override;
  void SetQuality(TDigitisationQuality Value) override;
  TPolylineList* Outline() override;
  TPolylineList* Parameters() override;
  TSurfaceAnalysis* SurfaceAnalysis() override;
  void DrawNormals(IGraphics& View) override;

  TSurface* Surface() const { return FSurface; }
  // A different surface runs Reset.
  void SetSurface(TSurface* Value);
  // The surface list that holds this one, or nullptr.
  TSurfacesRepresentation* SurfacesRepresentation() const { return FSurfacesRepresentation; }

protected:
  void AcceptGeometry(TObject& AGeometry) override;

private:
  friend class TSurfacesRepresentation;
  TSurface* FSurface = nullptr;
  TSurfacesRepresentation* FSurfacesRepresentation = nullptr;
};

// A list of surfaces, one member representation per surface. The members are not mirrored; they
// digitise with the list's quality and with the list's member count as group count.
class TSurfacesRepresentation : public TSurfaceAnalysisRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfacesRepresentation", &TSurfaceAnalysisRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TSurfacesRepresentation();
  // One member per surface, in list order.
  explicit TSurfacesRepresentation(const TSurfaces* ASurfaces);
  ~TSurfacesRepresentation() override;

  using THullRepresentation::GenerateIntersection;
  using THullRepresentation::GeneratePolygons;
  TMaxMin CalculateSize() override;
  // Area-weighted over the members; for no area at all the centre of the extents is taken.
  TAreaSummary SurfaceArea() override;
  // Copies of every member's face mesh in one list.
  TPolygonList* PolygonRepresentation() override;
  void GenerateIntersection(double X, TPolygonIntersections& AIntersection) override;
  void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                            TIntersectionOptions AIntersectionOptions) override;
  std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) override;
  void ClearCalculations() override;
  void CalculateAll() override;
  std::unique_ptr<TPolygonList> GeneratePolygons(TDigitisationQuality AQuality) override;
  void DrawPolygons(IGraphics& View) override;
  TSurfaceAnalysis* SurfaceAnalysis() override;
  TPolylineList* Outline() override;
  TPolylineList* Parameters() override;
  // The member count.
  void RequestSurfaceCount(THullRepresentation* Sender, int& ASurfaceCount) override;
  void DrawNormals(IGraphics& View) override;

  virtual int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)".
  virtual TSurfaceRepresentation* GetSurface(int Index) const;
  // A new member for the surface, bound to this list.
  TSurfaceRepresentation* Add(TSurface* ASurface);

protected:
  void AcceptGeometry(TObject& AGeometry) override;
  // One face set per member whose extents meet the box.
  void AddPolygonSurfaces(TPolygonSurfaces& ASurfaces, const TMaxMin& ABox) override;
  // Frees the members (for a descendant that rebuilds them from its own source).
  void ClearSurfaces() { FList.clear(); }
  // Binds a member of a descendant's own kind to this list, without resetting the others.
  TSurfaceRepresentation* AddMember(std::unique_ptr<TSurfaceRepresentation> AMember);

private:
  // The members as hull representations, in list order.
  std::vector<THullRepresentation*> Members() const;
  // Every member's surface lines, into one list.
  std::unique_ptr<TPolylineList> MemberLines(bool AOutline);
  // A new member bound to this list, without resetting the others.
  TSurfaceRepresentation* AddMember(TSurface* ASurface);
  std::vector<std::unique_ptr<TSurfaceRepresentation>> FList;
};

// The standard maps of the registry: face meshes, surfaces and surface lists.
void RegisterStandardHullRepresentations();

} // namespace hulvane
