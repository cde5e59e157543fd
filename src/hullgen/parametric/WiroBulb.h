#pragma once
// A parametric bulbous bow: eleven lengths give a 6 x 7 B-spline control net placed at the stem of
// a hull surface. The bulb runs from its tail (row 0, inside the hull) forward to a nose reaching
// BulbLength ahead of the stem position X; rows 4 and 5 close the nose at the centre plane. Its
// parameters are lines of the hull's text block.
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "kernel/Surface.h"

namespace hulvane {

class IGraphics;
class TBSplineSurface;

class TWiroBulb : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroBulb", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr int BulbNumU = 6;
  static constexpr int BulbNumV = 7;

  // The default lengths, not placed (X = -MaxDouble), the net at the origin.
  TWiroBulb();
  // On AHull, which must outlive the bulb (the hull owns its bulb). X stays -MaxDouble so the next
  // rebuild places the bulb anew.
  explicit TWiroBulb(TMesh* AHull);
  ~TWiroBulb() override;
  TWiroBulb(const TWiroBulb&) = delete;
  TWiroBulb& operator=(const TWiroBulb&) = delete;

  // The net, the hull surface, the stem edge and the eleven lengths.
  void Assign(const TWiroBulb& ABulb);
  std::unique_ptr<TWiroBulb> Copy() const;

  TBSplineSurface& Surface() const { return *FMesh; }
  TMesh* HullSurface() const { return FHullSurface; }
  void SetHullSurface(TMesh* AHull) { FHullSurface = AHull; }
  // The net edge taken as the stem at the last placement.
  TSurfaceEdge HullSurfaceEdge() const { return FHullSurfaceEdge; }
  int NumU() const;
  int NumV() const;
  TMaxMin MaxMin() const;
  TRPoint* GetPoint(int I, int J);

  // Every setter stores its length and rebuilds the net.
  double X() const { return FX; }
  void SetX(double Value);
  double BulbLength() const { return FBulbLength; }
  void SetBulbLength(double Value);
  double TailLength() const { return FTailLength; }
  void SetTailLength(double Value);
  double Height() const { return FHeight; }
  void SetHeight(double Value);
  double TailBeam() const { return FTailBeam; }
  void SetTailBeam(double Value);
  double Beam() const { return FBeam; }
  void SetBeam(double Value);
  double PointHeight() const { return FPointHeight; }
  void SetPointHeight(double Value);
  double TailHeight() const { return FTailHeight; }
  void SetTailHeight(double Value);
  double BeamPointSeparation() const { return FBeamPointSeparation; }
  void SetBeamPointSeparation(double Value);
  double SoftNose() const { return FSoftNose; }
  void SetSoftNose(double Value);
  double BarWidth() const { return FBarWidth; }
  void SetBarWidth(double Value);

  // Places the bulb on the hull anew, then rebuilds the net.
  void HullSurfaceUpdate();
  void Draw(IGraphics& View);

  // The edge of the hull net whose two corners have the largest mean X (seUMin without a hull or
  // for a hull net flat in two directions).
  TSurfaceEdge FindStemEdge() const;
  // X := the stem edge's X at Z = Height, plus 1e-4; -MaxDouble when the edge never reaches that
  // height. Nothing without a hull.
  void LocateOnHull();
  // Lays the net out from the lengths; a bulb that cannot be placed keeps its net.
  void BuildMesh();
  void DefaultValues();

  // Eleven "Key=value" lines, three decimals. Reading takes the value after the first "=" with
  // "," or "." accepted and does not rebuild the net; a value that is not a number raises.
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(std::istream& F);
  // A file of its own: "[TWiroBulb]" and the data block.
  void SaveToFile(const std::string& FileName) const;

private:
  void SetLength(double& Field, double Value);

  std::unique_ptr<TBSplineSurface> FMesh;
  TMesh* FHullSurface = nullptr; // not owned
  TSurfaceEdge FHullSurfaceEdge = seUMin;
  double FX = 0;
  double FBulbLength = 0;
  double FTailLength = 0;
  double FHeight = 0;
  double FTailBeam = 0;
  double FBeam = 0;
  double FPointHeight = 0;
  double FTailHeight = 0;
  double FBeamPointSeparation = 0;
  double FSoftNose = 0;
  double FBarWidth = 0;
};

} // namespace hulvane
