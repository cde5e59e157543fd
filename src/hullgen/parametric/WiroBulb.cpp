/*
 * Builds a keel bulb as a spline surface whose control points are computed from a handful of
 * dimensions and one longitudinal position. That position is either set directly or found on the
 * hull's foremost edge at the bulb's height, and a huge negative value marks it as not yet placed.
 * Dimension setters rebuild the mesh at once, but a bulb without a position keeps its old points.
 * The dimensions can also be written to and read from text in a fixed order.
 */
#include "hullgen/parametric/WiroBulb.h"

#include <fstream>
#include <limits>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// Compares with half the marker value and not with the marker itself, so the test does not depend
// on exact equality.
bool Placed(double X) { return !(X < -MaxDouble / 2); }

} // namespace

TWiroBulb::TWiroBulb() : FMesh(std::make_unique<TBSplineSurface>(BulbNumU, BulbNumV)) {
  // The surface must be defined before the defaults are applied, since those already try to build
  // the mesh.
  FMesh->DefineSurface(BulbNumU, BulbNumV);
  DefaultValues();
}

TWiroBulb::TWiroBulb(TMesh* AHull) : FMesh(std::make_unique<TBSplineSurface>(BulbNumU, BulbNumV)) {
  FHullSurface = AHull;
  FMesh->DefineSurface(BulbNumU, BulbNumV);
  DefaultValues();
  // Back to unplaced after the defaults, so the next rebuild looks for the position on the hull
  // again.
  FX = -MaxDouble;
}

TWiroBulb::~TWiroBulb() = default;

// The mesh is copied point for point, so no rebuild is needed; the hull is not duplicated, and
// both bulbs refer to the same one.
void TWiroBulb::Assign(const TWiroBulb& ABulb) {
  if (&ABulb == this) return;
  FMesh->Assign(*ABulb.FMesh);
  FHullSurface = ABulb.FHullSurface;
  FHullSurfaceEdge = ABulb.FHullSurfaceEdge;
  FX = ABulb.FX;
  FBulbLength = ABulb.FBulbLength;
  FTailLength = ABulb.FTailLength;
  FHeight = ABulb.FHeight;
  FTailBeam = ABulb.FTailBeam;
  FBeam = ABulb.FBeam;
  FPointHeight = ABulb.FPointHeight;
  FTailHeight = ABulb.FTailHeight;
  FBeamPointSeparation = ABulb.FBeamPointSeparation;
  FSoftNose = ABulb.FSoftNose;
  FBarWidth = ABulb.FBarWidth;
}

std::unique_ptr<TWiroBulb> TWiroBulb::Copy() const {
  auto Result = std::make_unique<TWiroBulb>();
  Result->Assign(*this);
  return Result;
}

int TWiroBulb::NumU() const { return FMesh->NumU(); }
int TWiroBulb::NumV() const { return FMesh->NumV(); }
TMaxMin TWiroBulb::MaxMin() const { return FMesh->Size(); }
TRPoint* TWiroBulb::GetPoint(int I, int J) { return FMesh->GetPoint(I, J); }

// Every write rebuilds the whole mesh. A position already found is kept, so changing the height
// does not look up the hull edge again; HullSurfaceUpdate does that.
void TWiroBulb::SetLength(double& Field, double Value) {
  Field = Value;
  BuildMesh();
}

void TWiroBulb::SetX(double Value) { SetLength(FX, Value); }
void TWiroBulb::SetBulbLength(double Value) { SetLength(FBulbLength, Value); }
void TWiroBulb::SetTailLength(double Value) { SetLength(FTailLength, Value); }
void TWiroBulb::SetHeight(double Value) { SetLength(FHeight, Value); }
void TWiroBulb::SetTailBeam(double Value) { SetLength(FTailBeam, Value); }
void TWiroBulb::SetBeam(double Value) { SetLength(FBeam, Value); }
void TWiroBulb::SetPointHeight(double Value) { SetLength(FPointHeight, Value); }
void TWiroBulb::SetTailHeight(double Value) { SetLength(FTailHeight, Value); }
void TWiroBulb::SetBeamPointSeparation(double Value) { SetLength(FBeamPointSeparation, Value); }
void TWiroBulb::SetSoftNose(double Value) { SetLength(FSoftNose, Value); }
void TWiroBulb::SetBarWidth(double Value) { SetLength(FBarWidth, Value); }

void TWiroBulb::DefaultValues() {
  FX = -MaxDouble;
  FBulbLength = 2.958;
  FTailLength = 14.35;
  FHeight = 4.195;
  FTailBeam = 2.76;
  FBeam = 4.8;
  // Half the height applies to the defaults only, here 2.0975; a later SetHeight leaves both
  // values where they are.
  FPointHeight = FHeight / 2;
  FTailHeight = FHeight / 2;
  FBeamPointSeparation = 1.7;
  FSoftNose = 1.8;
  FBarWidth = 0.4;
  BuildMesh();
}

// Locates anew even when a position exists, so with a hull attached it replaces an X that was set
// by hand.
void TWiroBulb::HullSurfaceUpdate() {
  LocateOnHull();
  BuildMesh();
}

void TWiroBulb::Draw(IGraphics& View) { FMesh->Draw(View); }

TSurfaceEdge TWiroBulb::FindStemEdge() const {
  if (!FHullSurface || !MaxMinHasTwoDimensions(FHullSurface->Size())) return seUMin;
  TMesh& H = *FHullSurface;
  const int U = H.NumU() - 1, V = H.NumV() - 1;
  auto MeanX = [&H](int I1, int J1, int I2, int J2) { return (H.GetPoint(I1, J1)->X + H.GetPoint(I2, J2)->X) / 2; };
  const TSurfaceEdge Edges[4] = {seUMin, seVMin, seUMax, seVMax};
  // Each edge is judged by its two corner points. Corners at X = 0 and 0 on the first U row and 10
  // and 12 on the last give means 0, 5, 11 and 6, so seUMax wins. On a tie the earlier entry
  // stays.
  const double Means[4] = {MeanX(0, 0, 0, V), MeanX(0, 0, U, 0), MeanX(U, 0, U, V), MeanX(0, V, U, V)};
  int Best = 0;
  for (int K = 1; K < 4; ++K)
    if (Means[K] > Means[Best]) Best = K;
  return Edges[Best];
}

void TWiroBulb::LocateOnHull() {
  if (!FHullSurface) return;
  FHullSurfaceEdge = FindStemEdge();
  const auto Edge = FHullSurface->ExtractEdge(FHullSurfaceEdge);
  const auto AtHeight = Edge ? Edge->Fz(FHeight) : nullptr;
  // The bulb sits a hair forward of the edge. If the edge has no point at this height, the
  // position returns to unplaced.
  FX = AtHeight ? AtHeight->X + 1e-4 : -MaxDouble;
}

void TWiroBulb::BuildMesh() {
  // An unplaced bulb gets one attempt at the hull; if that fails, the mesh points stay untouched.
  if (!Placed(FX)) {
    LocateOnHull();
    if (!Placed(FX)) return;
  }
  const double L = FBulbLength, T = FTailLength, H = FHeight, W = FBarWidth, S = FBeamPointSeparation, N = FSoftNose;
  for (int I = 0; I < BulbNumU; ++I) {
    const double B = I < 2 ? FTailBeam : FBeam;
    const double P = I < 2 ? FTailHeight : FPointHeight;
    // The third breadth lies two thirds of the way from the half bar width to the half beam: with
    // B = 4.8 and W = 0.4 that is 0.2 + 2/3 * 2.2 = 1.667.
    const double Y[BulbNumV] = {0, W / 2, (B / 2) * 2 / 3 + W / 6, B / 2, B / 2, B / 3, 0};
    // Heights climb from the flat bottom to the top, with the widest part spread by S around P: P
    // = 2.0975 and S = 1.7 put it between 1.2475 and 2.9475.
    const double Z[BulbNumV] = {0, 0, (P - S / 2) / 3, P - S / 2, P + S / 2, 0.2 * (P + S / 2) + 0.8 * H, H};
    for (int J = 0; J < BulbNumV; ++J) {
      double PX = 0, PY = Y[J];
      switch (I) {
      case 0: PX = FX - T; break;
      // Halfway between the tail end and the base position of the next row, 2.5 bulb lengths back.
      case 1: PX = FX - (T + 2.5 * L) / 2; break;
      // The breadth term sweeps the wider points forward, so the row is curved in plan.
      case 2: PX = FX - 2.5 * L + 1.5 * PY; break;
      case 3: PX = FX - L + 1.3 * PY; break;
      default: {
        // The nose: the same X on both rows, breadths on row 4 only.
        const double NoseX[BulbNumV] = {FX - 2 * L / 3, FX, FX + 0.5 * L, FX + L, FX + L, FX + 0.5 * L, FX};
        const double NoseY[BulbNumV] = {0, W / 2, N / 4, N / 2, N / 2, N / 4, 0};
        PX = NoseX[J];
        // Past row 4 all breadths are zero, which closes the nose on the centre plane.
        PY = I == 4 ? NoseY[J] : 0;
      }
      }
      TRPoint* Pt = FMesh->GetPoint(I, J);
      Pt->X = PX;
      Pt->Y = PY;
      Pt->Z = Z[J];
    }
  }
  FMesh->CalcKnots();
}

// The order of the lines must match the field list in ReadDataFromFile. Three decimals are kept,
// so finer digits are lost on saving.
void TWiroBulb::WriteDataToFile(std::ostream& F) const {
  const std::pair<const char*, double> Lines[] = {
      {"X=", FX},
      {"BulbLength=", FBulbLength},
      {"TailLength=", FTailLength},
      {"Height=", FHeight},
      {"TailBeam=", FTailBeam},
      {"Beam=", FBeam},
      {"PointHeight=", FPointHeight},
      {"TailHeight=", FTailHeight},
      {"BeamPointSeparation=", FBeamPointSeparation},
      {"SoftNose=", FSoftNose},
      {"BarWidth=", FBarWidth}};
  for (const auto& [Key, Value] : Lines) F << Key << FloatToStrFixed(Value, 3) << '\n';
}

void TWiroBulb::ReadDataFromFile(std::istream& F) {
  // Values are assigned by position; the key names are not compared.
  double* Fields[] = {&FX,         &FBulbLength,  &FTailLength, &FHeight,   &FTailBeam, &FBeam,
                      &FPointHeight, &FTailHeight, &FBeamPointSeparation, &FSoftNose, &FBarWidth};
  double Values[11];
  for (int K = 0; K < 11; ++K) {
    const std::string Line = ReadBlockLine(F);
    // The X of a bulb not placed yet is written with all its 309 digits; cutting the text to the
    // field length would read it back as a far but placed position.
    const auto Eq = Line.find('=');
    const std::string Text = K == 0 && Eq != std::string::npos ? Line.substr(Eq + 1) : BlockFieldText(Line);
    Values[K] = TextToFloat(Text);
  }
  // Nothing changes unless every line read.
  for (int K = 0; K < 11; ++K) *Fields[K] = Values[K];
}

void TWiroBulb::SaveToFile(const std::string& FileName) const {
  std::ofstream F = CreateBlockFile(FileName);
  // The bracketed class name comes before the data, and ReadDataFromFile does not consume it, so a
  // reader has to take that line first.
  F << "[" << ClassInfo.Name << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

} // namespace hulvane
