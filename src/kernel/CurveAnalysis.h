#pragma once
// Curvature display of curves: short lines (tufts) standing out from a curve away from its centre
// of curvature, their length proportional to the curvature, optionally joined at their tips.
// A plain polyline is analysed by its discrete turning, any other curve by its derivatives (a
// B-spline split at its knuckles). Also the slider scales of the tuft settings and the normals
// and tangents at the control points of a point mesh.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TCurve;
class TMesh;

// Which principal plane the analysed curve lies in.
enum TCurveAnalysisPlane : uint8_t { cpGeneral, cpSection, cpWaterline, cpButtock };

struct TCurvatureDrawOptions {
  bool ConnectingLine = false;
  double GeneralTuftScale = 1;
  double SectionTuftScale = 1;
  double WaterlineTuftScale = 1;
  double ButtockTuftScale = 1;
};

// One analysed point: the tuft runs from Point to Point + Vector.
class TPointDerivative : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TPointDerivative", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Filled by the derivative analysis only.
  TCurveDerivatives Derivatives;
  TMVector Point;
  TMVector Normal; // unit
  TMVector Vector;
  double Curvature = 0;
  // The last point of a run before a knuckle: the connecting line ends here.
  bool Discontinuity = false;

  std::unique_ptr<TPointDerivative> Copy() const;
  // Everything but the derivatives.
  void Assign(const TPointDerivative& Pd);
  void Draw(IGraphics& View) const;
};

// What the tufts of an analysis draw at one scale: the tufts themselves and the runs of the
// connecting line through their tips (runs of a single point are left out).
struct TCurvatureTufts {
  std::vector<TMSegment> Tufts;
  std::vector<std::vector<TMVector>> Runs;
};

class TCurveAnalysis : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCurveAnalysis", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Supplies the model box that scales the tufts instead of the curve's own box.
  using TRequestModelSize = std::function<void(TCurveAnalysis& Sender, TMaxMin& ASize)>;

  // The curve is referenced, not owned; when given it is analysed from its derivatives.
  explicit TCurveAnalysis(TCurve* ACurve = nullptr);
  ~TCurveAnalysis() override;
  TCurveAnalysis(const TCurveAnalysis&) = delete;
  TCurveAnalysis& operator=(const TCurveAnalysis&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TPointDerivative* GetPoint(int Index) const;
  TPointDerivative* First() const; // nullptr when empty
  TPointDerivative* Last() const;  // nullptr when empty
  TCurve* Curve() const { return FCurve; }
  TCurveAnalysisPlane AnalysisPlane() const { return FAnalysisPlane; }
  double ChordLength() const { return FChordLength; }
  TMaxMin CurveSize() const { return FCurveSize; }
  void SetOnRequestModelSize(TRequestModelSize Value) { FOnRequestModelSize = std::move(Value); }

  // Copies of the other analysis's points (nothing else is copied).
  virtual void Assign(const TCurveAnalysis& ACurveAnalysis);
  std::unique_ptr<TCurveAnalysis> Copy() const;
  // A plain polyline by its turning, any other curve by its derivatives.
  void Analyse(TCurve* ACurve);
  bool Absolute() const { return FAbsolute; }
  // Tufts of the plain curvature (true) or scaled by the model size (false); a change analyses
  // the curve again.
  void SetAbsolute(bool Value);

  void Draw(IGraphics& View, bool ConnectingLine);
  // At the tuft scale of the analysis plane.
  void Draw(IGraphics& View, const TCurvatureDrawOptions& Options);
  void Draw(IGraphics& View, bool ConnectingLine, double TuftScale);
  // The lines Draw draws at that scale.
  TCurvatureTufts Tufts(bool ConnectingLine, double TuftScale) const;

  void Add(std::unique_ptr<TPointDerivative> APoint);
  void Clear();
  // The event's box when one is set, else the curve's box.
  TMaxMin RequestModelSize();
  // The second largest extent of RequestModelSize (for a hull the larger of beam and depth).
  double ModelSize();
  // From the curve's box: flat in X is a section, else flat in Y a buttock, else flat in Z a
  // waterline.
  void DetermineAnalysisPlane();
  // Discrete analysis of the polyline's points; fewer than 3 points keep the previous analysis.
  void AnalysePolyline(TCurve& Curve);
  // Analysis from derivatives, about 100 samples per model size of curve length, at most 20000.
  void AnalyseCurve(TCurve& Curve);

private:
  void AddDerivativeSample(TCurve& Curve, double T, double K, bool Discontinuity);
  void AnalyseBSplineSegments(TCurve& Curve, double K);

  std::vector<std::unique_ptr<TPointDerivative>> FList;
  TCurve* FCurve = nullptr;
  TCurveAnalysisPlane FAnalysisPlane = cpGeneral;
  bool FAbsolute = false;
  double FChordLength = 0;
  TMaxMin FCurveSize;
  TRequestModelSize FOnRequestModelSize;
};

// Whether a view is a two-dimensional canvas, which takes the tufts through IGraphics; other
// views (the OpenGL view) get them as OpenGL lines in their current context. The 3D view's
// library installs the test; until then every view counts as a canvas.
using TCanvasViewQuery = std::function<bool(IGraphics& View)>;
void SetCanvasViewQuery(TCanvasViewQuery Query);
bool IsCanvasView(IGraphics& View);

// Slider positions 0 to 100 onto tuft factors 0.01 to 100, a decade per quarter; positions
// outside give 1.
double SliderToFactor(int Position);
// The inverse, rounded to the nearest position (halves to even); below 0.01 gives 0, above 100
// gives 100, not a number 50.
int FactorToSlider(double Factor);
// The mapping reversed: 0 gives 100, 100 gives 0.01.
double SliderToFactorDescending(int Position);
int FactorToSliderDescending(double Factor);

// Unit normal and tangents of a mesh at control point (I, J) from its neighbours (the point
// itself standing in at the edges).
void MeshPointNormal(const TMesh& Mesh, int I, int J, TMVector& Normal);
void MeshPointTangentU(const TMesh& Mesh, int I, int J, TMVector& Tangent);
void MeshPointTangentV(const TMesh& Mesh, int I, int J, TMVector& Tangent);

// unit(unit(P2 - P1) - unit(P3 - P2)): the direction away from the inside of the turn at P2.
void TurnNormal(const TMVector& P1, const TMVector& P2, const TMVector& P3, TMVector& Normal);
// |unit(P2 - P1) - unit(P3 - P2)|, twice the sine of half the turning angle.
double TurnMagnitude(const TMVector& P1, const TMVector& P2, const TMVector& P3);

} // namespace hulvane
