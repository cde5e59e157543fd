#pragma once
// The yacht-hull generator's transverse shape: one section per station and the transom. A section
// is a cubic of six control points (keel, keel flat, the points of the three diagonals, sheer);
// its area below the waterline is measured on the closed full section. Four sections are solved:
// the one at the aft end of the waterline takes its shape from a flare angle, the midship section
// meets both its target area and the waterline's half-breadth, and the two quarter sections meet
// their target areas. They leave their results in the diagonals as defining points, which the
// ordinary sections then read. The transom closes the hull where its plane cuts the diagonals,
// extrapolated aft by least-squares parabolas.
#include <memory>

#include "hullgen/parametric/MarluneFormCurves.h"

namespace hulvane {

class TSection : public TFormCurve {
public:
  explicit TSection(int AIndex);
  ~TSection() override;

  int Index() const { return FIndex; }
  double AftOverhang() const { return FLoa - (FLwl + FFwdOverhang); }
  double SectionX() const { return AftOverhang() + FIndex * FLwl / 20; }

  // Lwl, Loa and FwdOverhang are passed on to the section's three diagonals too.
  double Lwl() const { return FLwl; }
  double Loa() const { return FLoa; }
  double FwdOverhang() const { return FFwdOverhang; }
  void SetLwl(double Value);
  void SetLoa(double Value);
  void SetFwdOverhang(double Value);
  double Tc() const { return FTc; }
  double Bwl() const { return FBwl; }
  void SetTc(double Value) { Change(FTc, Value); }
  void SetBwl(double Value) { Change(FBwl, Value); }
  // Z of the sheer, half-breadth of the sheer, half-breadth of the design waterline and Z of the
  // keel line at this station; the target area.
  double SectionFreeboard() const { return FSectionFreeboard; }
  double SectionDeck() const { return FSectionDeck; }
  double SectionWaterline() const { return FSectionWaterline; }
  double SectionTc() const { return FSectionTc; }
  double SectionArea() const { return FSectionArea; }
  void SetSectionFreeboard(double Value) { Change(FSectionFreeboard, Value); }
  void SetSectionDeck(double Value) { Change(FSectionDeck, Value); }
  void SetSectionWaterline(double Value) { Change(FSectionWaterline, Value); }
  void SetSectionTc(double Value) { Change(FSectionTc, Value); }
  void SetSectionArea(double Value) { Change(FSectionArea, Value); }

  // Results of the last build: the area below Z = Tc of both sides, the full waterline breadth,
  // the area coefficient (0 where the depth or the waterline breadth is 0) and the lowest Z of the
  // immersed part.
  double CalculatedArea() const { return FCalculatedArea; }
  double CalculatedBwl() const { return FCalculatedBwl; }
  double CalculatedCX() const { return FCalculatedCX; }
  double CalculatedTc() const { return FCalculatedTc; }

  TDiagonal* Diagonal1() const { return FDiagonal1; }
  TDiagonal* Diagonal2() const { return FDiagonal2; }
  TDiagonal* Diagonal3() const { return FDiagonal3; }
  // Referenced, not owned; a different diagonal frees the one the section owned in that place.
  void SetDiagonal1(TDiagonal* Value);
  void SetDiagonal2(TDiagonal* Value);
  void SetDiagonal3(TDiagonal* Value);
  // Owned diagonals at the generator's bases and angles for Bwl and Tc, with offsets 0.4 on the
  // first two (a section standing on its own).
  void CreateDiagonals(double ABwl, double ATc);

  double Diagonal1Offset() const { return FDiagonal1->GetOffset(FIndex); }
  double Diagonal2Offset() const { return FDiagonal2->GetOffset(FIndex); }
  double Diagonal3Offset() const { return FDiagonal3->GetOffset(FIndex); }
  void SetDiagonal1Offset(double Value);
  void SetDiagonal2Offset(double Value);
  void SetDiagonal3Offset(double Value);

  // Offsets along the section's own diagonals that reach the waterline (Z = Tc, or the waterline
  // half-breadth for the third) or the keel height of the station.
  double Diagonal1BottomOffset() const;
  double Diagonal2WaterlineOffset() const;
  double Diagonal2BottomOffset() const;
  double Diagonal3WaterlineOffset() const;
  double Diagonal3BottomOffset() const;

  // Places the six control points and measures the area.
  virtual void BuildSection();
  void CalculateArea();

protected:
  void DoUpdate() override { BuildSection(); }
  // The control point level with the keel that gives the section its flat at the keel.
  TMVector KeelFlatPoint() const;

  int FIndex;
  double FLwl = 0, FLoa = 0, FFwdOverhang = 0, FTc = 0, FBwl = 0;
  double FSectionFreeboard = 0, FSectionDeck = 0, FSectionWaterline = 0, FSectionTc = 0, FSectionArea = 0;
  double FCalculatedArea = 0, FCalculatedBwl = 0, FCalculatedCX = 0, FCalculatedTc = 0;
  TDiagonal* FDiagonal1 = nullptr;
  TDiagonal* FDiagonal2 = nullptr;
  TDiagonal* FDiagonal3 = nullptr;
  std::unique_ptr<TDiagonal> FOwnerDiagonal1, FOwnerDiagonal2, FOwnerDiagonal3;

private:
  void ReplaceDiagonal(TDiagonal*& Field, std::unique_ptr<TDiagonal>& Owned, TDiagonal* Value);
};

// Midship and quarter sections place their first diagonal's point where the section's tangent at
// the second diagonal's point crosses the first diagonal.
class TTangentSection : public TSection {
public:
  using TSection::TSection;
  void BuildSection() override;
};

// Solved to its target area and to the waterline half-breadth.
class TMidSection : public TTangentSection {
public:
  using TTangentSection::TTangentSection;

protected:
  void DoUpdate() override;
};

// Solved to its target area; the area reached becomes the target.
class TQuarterSection : public TTangentSection {
public:
  using TTangentSection::TTangentSection;

protected:
  void DoUpdate() override;
};

// The section at the aft end of the waterline, shaped by the flare angle below the sheer.
class TApSection : public TSection {
public:
  using TSection::TSection;
  double FlareAngle() const { return FFlareAngle; }
  void SetFlareAngle(double Value) { Change(FFlareAngle, Value); }

protected:
  void DoUpdate() override;

private:
  double FFlareAngle = 0;
};

class TTransom : public TFormCurve {
public:
  TTransom();
  ~TTransom() override;

  double BTransom() const { return FBTransom; }
  double TransomHeight() const { return FTransomHeight; }
  double TransomAngle() const { return FTransomAngle; }
  double FreeAft() const { return FFreeAft; }
  double Tc() const { return FTc; }
  void SetBTransom(double Value) { Change(FBTransom, Value); }
  void SetTransomHeight(double Value) { Change(FTransomHeight, Value); }
  void SetTransomAngle(double Value) { Change(FTransomAngle, Value); }
  void SetFreeAft(double Value) { Change(FFreeAft, Value); }
  void SetTc(double Value) { Change(FTc, Value); }
  TDiagonal* Diagonal1() const { return FDiagonal1; }
  TDiagonal* Diagonal2() const { return FDiagonal2; }
  TDiagonal* Diagonal3() const { return FDiagonal3; }
  void SetDiagonal1(TDiagonal* Value);
  void SetDiagonal2(TDiagonal* Value);
  void SetDiagonal3(TDiagonal* Value);

  // The horizontal run of the transom from its bottom to the sheer.
  double Run() const;
  // The transom plane through its bottom on the centre plane and its edge at the sheer.
  TMPlane Plane() const;
  // Where the diagonal, extrapolated from stations 0 to 10, meets the transom plane: never below
  // the transom bottom nor on the negative side; the origin when the intersection failed.
  TMVector DiagonalIntersection(const TDiagonal& ADiagonal) const;

protected:
  void DoUpdate() override;

private:
  double FBTransom = 0, FTransomHeight = 0, FTransomAngle = 0, FFreeAft = 0, FTc = 0;
  TDiagonal* FDiagonal1 = nullptr;
  TDiagonal* FDiagonal2 = nullptr;
  TDiagonal* FDiagonal3 = nullptr;
};

} // namespace hulvane
