#pragma once
// The section file of a fairing program (".bri"): a family of plane curves, each given by its two
// coordinates in its plane and its position on the axis across it, with knuckle points marked.
// A curve is written in segments cut at its inner knuckles; the editing form lets the user check
// the sections, mark knuckles and delete points or sections before the file is written.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "kernel/PolylineList.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

class TBritFairCurve;
class TBritFairFile;

class TBritFairPoint {
public:
  TBritFairPoint(TBritFairCurve* ACurve, double AU, double AV) : FCurve(ACurve), FU(AU), FV(AV) {}
  TBritFairCurve* Curve() const { return FCurve; }
  double U() const { return FU; }
  void SetU(double Value) { FU = Value; }
  double V() const { return FV; }
  void SetV(double Value) { FV = Value; }
  bool Knuckled() const { return FKnuckled; }
  void SetKnuckled(bool Value) { FKnuckled = Value; }

private:
  TBritFairCurve* FCurve;
  double FU;
  double FV;
  bool FKnuckled = false;
};

class TBritFairCurve {
public:
  explicit TBritFairCurve(TBritFairFile* AFile) : FFile(AFile) {}
  TBritFairCurve(const TBritFairCurve&) = delete;
  TBritFairCurve& operator=(const TBritFairCurve&) = delete;

  TBritFairFile* File() const { return FFile; }
  double W() const { return FW; }
  void SetW(double Value) { FW = Value; }
  int Count() const { return static_cast<int>(FList.size()); }
  TBritFairPoint* GetPoint(int Index) const;
  TBritFairPoint* First() const { return GetPoint(0); }
  TBritFairPoint* Last() const { return GetPoint(Count() - 1); }
  TBritFairPoint* Add(double AU, double AV);
  void Delete(int Index);
  void Clear() { FList.clear(); }

  // W, the points and their knuckle flags.
  void Assign(const TBritFairCurve& ACurve);
  // By the file's curve type: W from the first point, (U, V) from each point; no knuckles.
  void Assign(const TPolyline& APolyline);
  // Clears the polyline, then one point per curve point built back from (W, U, V).
  void AssignTo(TPolyline& APolyline) const;
  // The point as a point in space by the file's curve type (origin for an unknown type).
  TMVector Point3D(const TBritFairPoint& APoint) const;
  TMaxMin Size() const;
  // A line through the points, then an edit handle at each knuckle.
  void Draw(IGraphics& View) const;

private:
  TBritFairFile* FFile;
  double FW = 0;
  std::vector<std::unique_ptr<TBritFairPoint>> FList;
};

class TBritFairFile {
public:
  TBritFairFile() = default;
  TBritFairFile(const TBritFairFile&) = delete;
  TBritFairFile& operator=(const TBritFairFile&) = delete;

  // 1 sections at constant X (U = Y, V = Z), 2 at constant Y (U = X, V = Z), 3 at constant Z
  // (U = X, V = Y); with another type no coordinates are converted.
  int CurveType() const { return FCurveType; }
  void SetCurveType(int Value) { FCurveType = Value; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  int Count() const { return static_cast<int>(FList.size()); }
  TBritFairCurve* GetCurve(int Index) const;
  TBritFairCurve* Add();
  void Delete(int Index);
  void Clear() { FList.clear(); }

  // Name, type and copies of the curves, appended.
  void Assign(const TBritFairFile& AFile);
  // Clears, then one curve per polyline.
  void Assign(const TPolylineList& AList);
  void AssignTo(TPolylineList& AList) const;

  void LoadFromFile(const std::string& FileName);
  // Appends the curves of the file. A word that is not a number raises the converter's message
  // with the line; so does a file whose curves are not followed by the end line "0 0 0" (it was
  // cut short).
  void AppendFromFile(const std::string& FileName);
  void AppendFromText(const std::string& AText);
  // A curve of fewer than two points fits no segment: it is left out with an "Info:" line.
  void SaveToFile(const std::string& FileName) const;
  std::string SaveToText() const;

  // Marks every inner point whose direction turns by more than Angle (radians) a knuckle, and
  // clears the others; first and last points keep their flags.
  void SetKnuckleAngleTolerance(double Angle);

  // Shows the editing form (headless: nothing happens).
  void Edit();
  void Edit(const TViewerColors& AViewerColors);
  void Draw(IGraphics& View) const;

private:
  std::vector<std::unique_ptr<TBritFairCurve>> FList;
  int FCurveType = 1;
  std::string FName = "NONAME";
};

// The editing form's library fills this; empty means headless (the file stays as it is).
using TBritFairFormHook = std::function<void(TBritFairFile& AFile, const TViewerColors& AColors)>;
TBritFairFormHook& BritFairFormHook();
// White lines, yellow selection on black.
TViewerColors DefaultBritFairColors();
// Where the export takes the viewer colours from (the application's settings when set).
std::function<TViewerColors()>& BritFairViewerColorsSource();

} // namespace hulvane
