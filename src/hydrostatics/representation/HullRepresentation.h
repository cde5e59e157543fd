#pragma once
// A hull representation turns the geometry of a document entity (sections, a face mesh, a box,
// surfaces or a composite of these) into a floating body. The base holds every cache and does
// everything that can be done from calculation sections and a face mesh: extents, station
// contours, calculation sections, section summaries and hydrostatics at a draught, plane cuts,
// the cut of two representations and the drawing of all of these. Descendants supply the
// extents, the face mesh, the plane cuts and the drawing of their own kind of geometry.
//
// Everything is computed on first request and cached; Reset discards every cache, setters only
// what they make stale. A Mirrored representation models one side of a body symmetric about
// Y = 0: extents handed out are symmetric, areas doubled, half sections completed by their mirror
// image. The caches always hold the modelled side.
//
// The registry maps geometry classes to representation classes, so that a representation can be
// made for a bare geometry object.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/InterfacedObject.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Contours.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class THullRepresentation;
class TPolygonIntersections;
class TPolygonSurfaces;

// The request events: the owner may replace the station sets (which start as none) or change
// the draught.
using TRepresentationRequestContours = std::function<void(THullRepresentation* Sender, TContours*& AContours)>;
using TRepresentationRequestDraught = std::function<void(THullRepresentation* Sender, double& ADraught)>;

// The class reference of a representation: its class descriptor and its two virtual
// constructors. Obtain one with HullRepresentationClass<T>().
class THullRepresentationClass {
public:
  virtual const TClassDescriptor& Descriptor() const = 0;
  // An empty representation with nothing cached.
  virtual std::unique_ptr<THullRepresentation> Create() const = 0;
  // A representation of the geometry object; raises "<class>.Create - This constructor is not
  // supporting <geometry class>" for a kind the class does not accept.
  std::unique_ptr<THullRepresentation> CreateFromGeometry(TObject& AGeometry) const;

protected:
  ~THullRepresentationClass() = default;
};

template <typename T>
class THullRepresentationClassOf final : public THullRepresentationClass {
public:
  const TClassDescriptor& Descriptor() const override { return T::ClassInfo; }
  std::unique_ptr<THullRepresentation> Create() const override { return std::make_unique<T>(); }
};

template <typename T>
const THullRepresentationClass* HullRepresentationClass() {
  static const THullRepresentationClassOf<T> Class;
  return &Class;
}

class THullRepresentation : public TDummyInterfacedObject, public IHydrostatics {
public:
  static constexpr TClassDescriptor ClassInfo{"THullRepresentation", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  THullRepresentation();
  ~THullRepresentation() override;
  THullRepresentation(const THullRepresentation&) = delete;
  THullRepresentation& operator=(const THullRepresentation&) = delete;

  // ---- the virtual operations, in slot order
  // The extents; symmetric about Y = 0 when mirrored (the cache keeps the modelled side).
  virtual TMaxMin CalculateSize() = 0;
  // Doubled, with its centroid on Y = 0, when mirrored.
  virtual TAreaSummary SurfaceArea() = 0;
  // Raises when the representation holds no hull that may be measured (a generated hull whose
  // last generation failed); called first by the measuring services of this class.
  virtual void RequireMeasurable() {}
  // The body enclosed by the calculation sections, no waterplane.
  virtual TVolumeSummary Volume();
  bool Mirrored() const { return FMirrored; }
  virtual void SetMirrored(bool Value);
  // The face mesh, owned by the representation; nullptr when there is none.
  virtual TPolygonList* PolygonRepresentation() = 0;
  // Section summaries at the current draught, cached; nullptr when there are no sections.
  virtual TSectionsSummary* SectionArea();
  // Adds to the graph the edges where the plane X = const cuts the geometry.
  virtual void GenerateIntersection(double X, TPolygonIntersections& AIntersection) = 0;
  // Adds the edges where a plane cuts the geometry; ioReflected also cuts the mirror image.
  virtual void GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                                    TIntersectionOptions AIntersectionOptions) = 0;
  // New contour polylines for the station sets.
  virtual std::unique_ptr<TPolylineList> DoGenerateIntersections(const TContours& AContours) = 0;
  virtual std::unique_ptr<TPolylineList> DoGenerateCalculationSections();
  // Frees every cache except the draught and the assigned station sets.
  virtual void ClearCalculations();
  // Rebuilds the caches after Reset.
  virtual void CalculateAll() = 0;
  virtual void DrawOutline(IGraphics& View);
  virtual void DrawParameters(IGraphics& View);
  // Shaded drawing.
  virtual void Render(IGraphics& View) = 0;
  // One closed section at X, nullptr where the cut is empty; the caller owns it.
  virtual std::unique_ptr<TPolyline> GenerateCalculationSection(double X);
  // The welded cut polylines, nullptr when the plane misses; the caller owns them.
  virtual std::unique_ptr<TPolylineList> GenerateIntersection(const TMPlane& APlane,
                                                              TIntersectionOptions AIntersectionOptions,
                                                              bool ARemoveColinearPoints);
  // A copy of the face mesh (the base ignores the quality); nullptr when there is none.
  virtual std::unique_ptr<TPolygonList> GeneratePolygons(TDigitisationQuality AQuality);
  // The face mesh as lines.
  virtual void DrawPolygons(IGraphics& View) = 0;
  TVolumeSummary EvaluateVolume(const TMPlane& AWaterplane) override;
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& AWaterplane) override;
  // A new summary of the calculation sections at that waterplane; the caller owns it.
  virtual std::unique_ptr<TSectionsSummary> EvaluateSectionArea(const TMPlane& AWaterplane);
  TImmersionLimits EvaluateImmersionLimits(const TMPlane& AWaterplane) override;

  // ---- the rest
  TMaxMin Size() override { return CalculateSize(); }
  // The height of the horizontal waterplane: mid-height of the extents until one is set.
  double Draught();
  void SetDraught(double Value);
  // A draught was set (by SetDraught) and not reset since.
  bool HasDraught() const { return FHasDraught; }
  TMPlane Waterplane();
  // The owner's station sets, or default sets made once from the extents; nullptr when there
  // are neither (no extents).
  TContours* Contours();
  // Stores the reference (not owned) and discards the contours made for the old sets.
  void SetContours(TContours* Value);
  // Contour polylines for Contours, cached.
  TPolylineList* Intersections();
  // The Y-mirrored copy of Intersections; nullptr when not mirrored.
  TPolylineList* IntersectionsMirrored();
  // Closed calculation sections ordered by X, cached.
  TPolylineList* CalculationSections();
  // Hydrostatics at the current draught, cached.
  const THydrostaticsSummary& Hydrostatics();

  TRepresentationRequestContours OnRequestContours;
  TRepresentationRequestDraught OnRequestDraught;

  void Reset() { ClearCalculations(); }
  void ResetContours();
  void ResetDraught();
  void ResetHydrostatics();
  // Reset, then CalculateAll.
  void Update();
  std::unique_ptr<TPolylineList> GenerateIntersections(const TContours& AContours) {
    return DoGenerateIntersections(AContours);
  }
  std::unique_ptr<TPolygonList> GeneratePolygons();
  void Draw(IGraphics& View) { DrawParameters(View); }
  void DrawIntersections(IGraphics& View);
  void DrawIntersectionsNoColor(IGraphics& View);
  void DrawCalculationSections(IGraphics& View);
  void DrawWaterplane(IGraphics& View);
  void DrawCentreOfBuoyancy(IGraphics& View);
  // The curves where the faces of the two representations cross; nullptr when their extents do
  // not overlap or nothing crosses. The caller owns the result.
  std::unique_ptr<TPolylineList> Intersection(THullRepresentation& AHullRepresentation);

  // Per-face extents of the face mesh, present only while a containing representation cuts
  // contours through this one.
  std::unique_ptr<TContourPolygonExtents> FPolygonExtents;

protected:
  friend class THullRepresentationClass;
  // The geometry half of CreateFromGeometry: a class takes the kinds it accepts and passes
  // others on to its parent; the base raises.
  virtual void AcceptGeometry(TObject& AGeometry);
  // Adds the faces that take part in the cut of two representations.
  virtual void AddPolygonSurfaces(TPolygonSurfaces& ASurfaces, const TMaxMin& ABox);

  // The extents handed out for a cached one-side box.
  TMaxMin SymmetricSize(const TMaxMin& ABox) const;
  // The area handed out for a cached one-side area.
  TAreaSummary MirroredArea(const TAreaSummary& AArea) const;
  // The areas added up, with their centroids weighted by area. With no area at all the centroid
  // is the centre of the extents that AExtents hands back (asked only then), unless unassigned.
  static TAreaSummary CombinedArea(const std::vector<TAreaSummary>& AAreas,
                                   const std::function<TMaxMin()>& AExtents);
  // The length of normal arrows: 1 % of the largest extent of the box, 0 for none.
  static double NormalLength(const TMaxMin& ABox);
  // Each face of the face mesh with its unit normal at its centre (and the mirror image when
  // mirrored), NormalLength of the extents long.
  void DrawFaceNormals(IGraphics& View);
  // Loa, Depth and BMax from the extents. A body whose extents end at the centre plane counts as
  // one half (twice as broad) only when its sections were completed by their mirror images: a
  // closed body on one side (a tank from Y = 0) is as broad as it is.
  void PatchExtents(THydrostaticsSummary& ASummary);
  // Tells PatchExtents how a calculation section was completed.
  void NoteCalculationSection(bool AMirrored) {
    FSectionsMade = true;
    FSectionMirrored = FSectionMirrored || AMirrored;
  }

  TMaxMin FSize;
  TAreaSummary FSurfaceArea;
  bool FMirrored = false;
  bool FHasSize = false;
  bool FHasDraught = false;
  bool FHasSurfaceArea = false;
  // Whether calculation sections were made since the last clearing, and whether any was mirrored.
  bool FSectionsMade = false;
  bool FSectionMirrored = false;
  double FDraught = 0;
  TContours* FContours = nullptr;
  std::unique_ptr<TContours> FDefaultContours;
  std::unique_ptr<TPolylineList> FIntersections;
  std::unique_ptr<TPolylineList> FIntersectionsMirrored;
  bool FHydrostaticsAvailable = false;
  std::unique_ptr<TPolylineList> FCalculationSections;
  std::unique_ptr<TPolygonList> FPolygonRepresentation;
  std::unique_ptr<TSectionsSummary> FSectionArea;
  THydrostaticsSummary FHydrostatics;
};

// Contours of several member representations by station sets, cut face by face through each
// member's per-face extents: sections, then buttocks, then waterlines. nullptr for empty station
// sets or when no station meets a member.
std::unique_ptr<TPolylineList> GenerateMemberContours(const std::vector<THullRepresentation*>& AMembers,
                                                      const TContours& AContours);
// The extents of all members together, each as the member hands them out.
TMaxMin CombinedMemberSize(const std::vector<THullRepresentation*>& AMembers);
// Copies of every member's face mesh in one list.
std::unique_ptr<TPolygonList> JoinedMemberPolygons(const std::vector<THullRepresentation*>& AMembers);

// The map of one geometry class to the representation class made for it.
struct THullRepresentationMap {
  const TClassDescriptor* GeometryClass = nullptr;
  const THullRepresentationClass* HullRepresentationClass = nullptr;
};

class THullRepresentationRegistry : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"THullRepresentationRegistry", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)".
  const THullRepresentationMap& GetMap(int Index) const;
  // Appends; duplicates are not looked for.
  void Add(const TClassDescriptor* AGeometryClass, const THullRepresentationClass* AHullRepresentationClass);
  // The first map, in registration order, whose geometry class the object or class is or
  // descends from; -1 when none.
  int IndexOf(const TObject& AGeometryObject) const;
  int IndexOf(const TClassDescriptor* AGeometryClass) const;
  bool Contains(const TObject& AGeometryObject) const { return IndexOf(AGeometryObject) >= 0; }
  bool Contains(const TClassDescriptor* AGeometryClass) const { return IndexOf(AGeometryClass) >= 0; }
  // The representation class of that first map; nullptr when there is none.
  const THullRepresentationClass* Representation(const TObject& AGeometryObject) const;
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<THullRepresentationMap>> FList;
};

// The program's registry, holding the standard maps (face meshes, surfaces, surface lists)
// first.
THullRepresentationRegistry& HullRepresentationRegistry();
void RegisterHullRepresentation(const TClassDescriptor* AGeometryClass,
                                const THullRepresentationClass* AHullRepresentationClass);

// ---- the faces taking part in the cut of two representations

// A face (not owned) and the box of its corners.
class TPolygonSize {
public:
  explicit TPolygonSize(const TPolygon* APolygon);
  const TPolygon* FPolygon;
  TMaxMin FSize;
};

// One box per face of a face mesh, and their union.
class TPolygonSurface {
public:
  explicit TPolygonSurface(const TPolygonList& APolygonList);
  int Count() const { return static_cast<int>(FList.size()); }
  const TPolygonSize& GetPolygon(int Index) const { return FList.at(Index); }
  const TMaxMin& Size() const { return FSize; }

private:
  std::vector<TPolygonSize> FList;
  TMaxMin FSize;
};

class TPolygonSurfaces {
public:
  void AddPolygons(const TPolygonList& APolygonList);
  int Count() const { return static_cast<int>(FList.size()); }
  const TPolygonSurface& GetSurface(int Index) const { return *FList.at(Index); }
  const TMaxMin& Size() const { return FSize; }
  void Clear();

private:
  std::vector<std::unique_ptr<TPolygonSurface>> FList;
  TMaxMin FSize;
};

// A shading buffer: a copy of a face mesh that the view shades as an IRender, with the mirror
// image as well when Mirrored. The view's OpenGL library may install a faster buffer through
// SetShadingBufferFactory; the default draws the faces through IGraphics::Polygon.
class TShadingBuffer : public IRender {
public:
  virtual ~TShadingBuffer() = default;
  bool Mirrored = false;
};
using TShadingBufferFactory = std::function<std::unique_ptr<TShadingBuffer>(const TPolygonList& APolygons)>;
std::unique_ptr<TShadingBuffer> CreateShadingBuffer(const TPolygonList& APolygons);
void SetShadingBufferFactory(TShadingBufferFactory AFactory);

} // namespace hulvane
