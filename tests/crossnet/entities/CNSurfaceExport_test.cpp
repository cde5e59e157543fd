// Every face of a network surface reaches the files of the exporters that take surfaces, meshes or
// polygons, whatever its patch type: the files are read back here (DXF and VRML by their text, IGES
// through its file model), and the faces they hold are counted and integrated against the
// surface's own tessellation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/surface/CNSurface.h"
#include "crossnet/surface/ProbeNetworks.h"
#include "exchange/cad/IGESFile.h"
#include "exchange/cad/IoDxf.h"
#include "exchange/cad/IoIGES.h"
#include "exchange/cad/IoVRML.h"
#include "foundation/Console.h"
#include "kernel/BSplineSurface.h"
#include "kernel/GregorySurface.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The faces read from a file, measured: their number, their area and the volume of the cones they
// span with a centre (each counted whatever its orientation, so a missing face always lowers the
// volume and a doubled one raises it). The centre sees the surface from inside (the sphere) or
// from below (a height field).
struct FaceMeasure {
  TMVector Centre;
  int Faces = 0;
  double Area = 0;
  double Volume = 0;
  // Every point mesh read, in file order: its size and its points, point (i, j) at i * V + j.
  struct TGrid {
    int U, V;
    std::vector<TMVector> Points;
  };
  std::vector<TGrid> Grids{};

  void Add(const std::vector<TMVector>& ACorners) {
    ++Faces;
    for (size_t K = 1; K + 1 < ACorners.size(); ++K) {
      const TMVector A = probe::PSub(ACorners[0], Centre), B = probe::PSub(ACorners[K], Centre),
                     C = probe::PSub(ACorners[K + 1], Centre);
      Area += 0.5 * probe::PLen(probe::PCross(probe::PSub(B, A), probe::PSub(C, A)));
      Volume += std::fabs(probe::PDot(A, probe::PCross(B, C))) / 6;
    }
  }
  // The cells of a point mesh of AU x AV points, point (i, j) at AAt(i, j).
  template <class F> void AddGrid(int AU, int AV, F AAt) {
    TGrid& Grid = Grids.emplace_back(TGrid{AU, AV, {}});
    for (int I = 0; I < AU; ++I)
      for (int J = 0; J < AV; ++J) Grid.Points.push_back(AAt(I, J));
    for (int I = 0; I + 1 < AU; ++I)
      for (int J = 0; J + 1 < AV; ++J) Add({AAt(I, J), AAt(I + 1, J), AAt(I + 1, J + 1), AAt(I, J + 1)});
  }
};

// --- the readers

std::vector<std::pair<int, std::string>> DxfPairs(const std::string& APath) {
  std::ifstream In(APath);
  std::vector<std::pair<int, std::string>> Result;
  std::string Code, Value;
  while (std::getline(In, Code) && std::getline(In, Value)) {
    while (!Value.empty() && (Value.back() == '\r' || Value.back() == ' ')) Value.pop_back();
    const size_t First = Value.find_first_not_of(' ');
    Result.emplace_back(std::stoi(Code), First == std::string::npos ? "" : Value.substr(First));
  }
  return Result;
}

// 3DFACEs and polygon meshes (of a fitted mesh only the fitted vertices, flag 8, in their own
// M x N order); Meshes counts the mesh entities.
void ReadDxf(const std::string& APath, FaceMeasure& AMeasure, int& Meshes) {
  using TGroups = std::map<int, std::vector<std::string>>;
  std::vector<std::pair<std::string, TGroups>> Items;
  for (const auto& [Code, Value] : DxfPairs(APath)) {
    if (Code == 0)
      Items.emplace_back(Value, TGroups{});
    else if (!Items.empty())
      Items.back().second[Code].push_back(Value);
  }
  auto Point = [](const TGroups& G, int ACode) {
    return TMVector{std::stod(G.at(ACode)[0]), std::stod(G.at(ACode + 10)[0]), std::stod(G.at(ACode + 20)[0])};
  };
  auto Int = [](const TGroups& G, int ACode) { return G.count(ACode) ? std::stoi(G.at(ACode)[0]) : 0; };
  Meshes = 0;
  for (size_t I = 0; I < Items.size(); ++I) {
    const auto& [Kind, G] = Items[I];
    if (Kind == "3DFACE") {
      std::vector<TMVector> C{Point(G, 10), Point(G, 11), Point(G, 12), Point(G, 13)};
      if (probe::PLen(probe::PSub(C[3], C[2])) == 0 || probe::PLen(probe::PSub(C[3], C[0])) == 0) C.pop_back();
      AMeasure.Add(C);
    } else if (Kind == "POLYLINE" && (Int(G, 70) & 16)) {
      ++Meshes;
      const bool Fitted = Int(G, 70) & 4;
      const int M = Fitted ? Int(G, 73) : Int(G, 71), N = Fitted ? Int(G, 74) : Int(G, 72);
      std::vector<TMVector> P;
      for (size_t J = I + 1; J < Items.size() && Items[J].first == "VERTEX"; ++J)
        if (!Fitted || (Int(Items[J].second, 70) & 8)) P.push_back(Point(Items[J].second, 10));
      ASSERT_EQ(static_cast<size_t>(M * N), P.size()) << APath;
      AMeasure.AddGrid(M, N, [&](int A, int B) { return P[static_cast<size_t>(A * N + B)]; });
    }
  }
}

// Every IndexedFaceSet's points and faces (line sets are skipped); Shapes counts the face sets.
void ReadVrml(const std::string& APath, FaceMeasure& AMeasure, int& Shapes) {
  std::ifstream In(APath);
  std::string Line;
  std::vector<TMVector> Points;
  enum { None, InPoints, InIndices } State = None;
  std::string Previous;
  bool FaceSet = false;
  Shapes = 0;
  while (std::getline(In, Line)) {
    const size_t First = Line.find_first_not_of(" \t");
    const std::string T = First == std::string::npos ? "" : Line.substr(First);
    if (T.rfind("geometry ", 0) == 0) {
      FaceSet = T == "geometry IndexedFaceSet";
      Shapes += FaceSet;
    } else if (FaceSet && T == "[" && Previous == "point") {
      State = InPoints;
      Points.clear();
    } else if (FaceSet && T == "[" && Previous == "coordIndex") {
      State = InIndices;
    } else if (T == "]") {
      State = None;
    } else if (State == InPoints) {
      std::istringstream S(T);
      TMVector P;
      S >> P.X >> P.Y >> P.Z;
      Points.push_back(P);
    } else if (State == InIndices) {
      std::istringstream S(T);
      std::vector<TMVector> Corners;
      std::string Index;
      while (std::getline(S, Index, ',')) {
        const int K = std::stoi(Index);
        if (K < 0) break;
        Corners.push_back(Points.at(static_cast<size_t>(K)));
      }
      AMeasure.Add(Corners);
    }
    if (!T.empty()) Previous = T;
  }
}

// The 128 entities through the file model: a degree-1 net is a point mesh, a B-spline surface is
// sampled on a 40 x 40 grid.
void ReadIges(const std::string& APath, FaceMeasure& AMeasure, int& Surfaces) {
  TIGESFile File;
  File.LoadFromFile(APath);
  Surfaces = 0;
  for (int I = 0; I < File.Count(); ++I) {
    TIGESEntity* E = File.GetEntity(I);
    if (E->EntityType != 128) continue;
    ++Surfaces;
    auto& Surface = static_cast<TIGESEntity128&>(*E);
    if (!Surface.CanMakeBSpline()) {
      const std::unique_ptr<TMesh> Net = Surface.AsMesh();
      AMeasure.AddGrid(Net->NumU(), Net->NumV(), [&](int A, int B) { return Net->VectorAt(A, B); });
      continue;
    }
    const std::unique_ptr<TBSplineSurface> B = Surface.BSurface().Copy();
    constexpr int S = 40;
    AMeasure.AddGrid(S + 1, S + 1, [&](int A, int C) {
      return B->Fuv(B->MinU() + (B->MaxU() - B->MinU()) * A / S, B->MinV() + (B->MaxV() - B->MinV()) * C / S);
    });
  }
}

// --- the networks

class CNSurfaceExportTest : public ::testing::TestWithParam<TCNSurfacePatchType> {
protected:
  CNSurfaceExportTest() : Previous(GlobalConsole->WritelnProc()) {
    RegisterGeometryClass(GeoCNSurfaceClass());
    RegisterGeometryClass(GeoCNCurveClass());
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_cnexport_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(Folder);
  }
  ~CNSurfaceExportTest() override {
    GlobalConsole->SetWritelnProc(Previous);
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
  }

  TGeoCNCurve* SplineCurve(const std::string& AName, const std::vector<TMVector>& APoints) {
    auto Curve = std::make_unique<TGeoCNCurve>();
    Curve->SetName(AName);
    for (const TMVector& P : APoints) Curve->CNCurve().Add(P);
    if (APoints.size() > 2) {
      Curve->CNCurve().SetVersion(1);
      TCNCubicSplineConstraint::Class().AddConstraint(Curve->CNCurve());
    }
    return static_cast<TGeoCNCurve*>(Doc.Add(std::move(Curve)));
  }

  TGeoCNSurface* Surface(const std::vector<std::string>& ACurves) {
    auto S = std::make_unique<TGeoCNSurface>();
    S->SetName("S");
    for (const std::string& C : ACurves) S->Surface().Curves().Add(C);
    TCNSurfaceGenerationOptions Options = S->Surface().SurfaceType();
    Options.PatchType = GetParam();
    S->Surface().SetSurfaceType(Options);
    auto* Made = static_cast<TGeoCNSurface*>(Doc.Add(std::move(S)));
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
    return Made;
  }

  // The closed sphere of eight three-sided faces.
  TGeoCNSurface* Sphere() {
    std::vector<std::string> Names;
    for (const std::vector<TMVector>& Arc : probe::SphereArcs()) {
      Names.push_back("A" + std::to_string(Names.size() + 1));
      SplineCurve(Names.back(), Arc);
    }
    return Surface(Names);
  }

  // Three curved quadrangles in a row over X 0..3, Y 0..1, below Z 0.3: two long curves and four
  // rungs whose ends are vertex references to them.
  TGeoCNSurface* QuadRow(bool ADiagonal = false) {
    SplineCurve("Bottom", {{0, 0, 0}, {1, 0, 0.1}, {2, 0, 0.1}, {3, 0, 0}});
    SplineCurve("Top", {{0, 1, 0}, {1, 1, 0.2}, {2, 1, 0.2}, {3, 1, 0}});
    std::vector<std::string> Names{"Bottom", "Top"};
    for (int I = 0; I < 4; ++I) {
      Names.push_back("R" + std::to_string(I));
      TGeoCNCurve* Rung = SplineCurve(Names.back(), {});
      CNEntityAddVertex(*Rung, "Bottom", I);
      Rung->CNCurve().Add(TMVector{double(I), 0.5, (I == 0 || I == 3) ? 0.1 : 0.25});
      CNEntityAddVertex(*Rung, "Top", I);
      Rung->CNCurve().SetVersion(1);
      TCNCubicSplineConstraint::Class().AddConstraint(Rung->CNCurve());
    }
    if (ADiagonal) {
      // A straight diagonal cuts the last quadrangle into two triangles.
      Names.push_back("D");
      TGeoCNCurve* D = SplineCurve(Names.back(), {});
      CNEntityAddVertex(*D, "Bottom", 2);
      CNEntityAddVertex(*D, "Top", 3);
    }
    return Surface(Names);
  }

  // The drawing's faces: every face's tessellation as the surface draws it.
  static FaceMeasure Drawn(TGeoCNSurface& S, const TMVector& ACentre, TDigitisationQuality AQuality) {
    FaceMeasure M{ACentre};
    TPolygonList List;
    S.Surface().Polygons(List, AQuality);
    for (int I = 0; I < List.Count(); ++I) {
      const TPolygon* P = List.GetPolygon(I);
      std::vector<TMVector> C;
      for (int K = 0; K < P->Count(); ++K) C.push_back({P->GetPoint(K)->X, P->GetPoint(K)->Y, P->GetPoint(K)->Z});
      M.Add(C);
    }
    return M;
  }

  void ExpectExportsCover(TGeoCNSurface& S, const TMVector& ACentre, int AFaces) {
    SCOPED_TRACE(std::string("patch type ") + std::to_string(int(GetParam())));
    const int Patches = S.Surface().Patches().Count();
    const std::vector<const TPolygonList*> MeshPatches = S.Surface().MeshPatches();
    int MeshPolygons = 0;
    for (const TPolygonList* L : MeshPatches) MeshPolygons += L->Count();
    int Grids = 0, Cells = 0;
    for (const std::unique_ptr<TMesh>& Mesh : S.Surface().MeshPatchMeshes()) {
      ++Grids;
      Cells += (Mesh->NumU() - 1) * (Mesh->NumV() - 1);
    }
    // Every face of the network is patched one way or the other.
    ASSERT_EQ(AFaces, Patches + static_cast<int>(MeshPatches.size()));
    // Patches that are no surface are exported as their medium tessellation, which the drawing
    // takes at medium quality (at high quality an n-sided patch of a new surface is finer).
    const FaceMeasure Drawing = Drawn(S, ACentre, Patches == 0 ? sdoMedium : sdoHigh);
    ASSERT_GT(Drawing.Volume, 0);

    // The exporters sample surface patches at their own densities, down to 4 intervals a side for
    // eight patches at the query's quality: the chords of a quarter arc in 4 cut 4 % off a sphere.
    // A face left out (one of three or eight) or doubled moves the volume by 12 % or more.
    constexpr double SampledTolerance = 0.05;
    // Patches that are no surface reach the files as the drawing's own points; the files give a
    // cell of a sector as one quadrilateral where the drawing splits it into two triangles, which
    // differ by the cell's twist (1.3e-3 of the volume here), and VRML keeps three decimals.
    constexpr double DrawnTolerance = 3e-3;
    // Gregory patches reach the drawing and the IGES file as point meshes of the patch at its own
    // 25 segments a side (5.7e-4 of the sphere's drawn volume; its rational form, sampled without
    // its weights, fell 4 % inside); the scene samples them as every other patch type (1.9e-3).
    const bool Gregory = GetParam() == sptGregory;
    constexpr double GregoryMeshTolerance = 1e-3, GregoryScenePatchTolerance = 2e-3;
    const std::string Base = (Folder / "s").string();
    struct {
      const char* Format;
      FaceMeasure Measure;
      int Items = 0;
    } Files[3] = {{"DXF", {ACentre}}, {"IGES", {ACentre}}, {"VRML", {ACentre}}};
    TExportDXF().ExportDxf(Base + ".dxf", Doc, false);
    ReadDxf(Base + ".dxf", Files[0].Measure, Files[0].Items);
    ExportIGES(Base + ".igs", Doc, false, false);
    ReadIges(Base + ".igs", Files[1].Measure, Files[1].Items);
    ExportVRML(Base + ".wrl", Doc);
    ReadVrml(Base + ".wrl", Files[2].Measure, Files[2].Items);

    // DXF and IGES take a mesh per surface patch and per sector or grid of the other patches;
    // VRML a polygon list per patch.
    EXPECT_EQ(Patches + Grids, Files[0].Items) << "DXF";
    EXPECT_EQ(Patches + Grids, Files[1].Items) << "IGES";
    EXPECT_EQ(Patches + static_cast<int>(MeshPatches.size()), Files[2].Items) << "VRML";
    for (const auto& F : Files) {
      const bool AsDrawn = Patches == 0, Scene = std::string(F.Format) == "VRML";
      const double Tolerance = AsDrawn    ? DrawnTolerance
                               : !Gregory ? SampledTolerance
                               : Scene    ? GregoryScenePatchTolerance
                                          : GregoryMeshTolerance;
      EXPECT_NEAR(1.0, F.Measure.Volume / Drawing.Volume, Tolerance) << F.Format;
      EXPECT_NEAR(1.0, F.Measure.Area / Drawing.Area, Tolerance) << F.Format;
      // Only patches that are no surface: every drawn polygon is in the file, as a polygon (VRML)
      // or as a cell of its sector's or grid's mesh (DXF and IGES).
      if (AsDrawn) {
        EXPECT_EQ(std::string(F.Format) == "VRML" ? MeshPolygons : Cells, F.Measure.Faces) << F.Format;
      }
    }
    // Every point of a Gregory patch's mesh is the patch as the surface evaluates it, at the
    // mesh's own even parameters: the patches come first, in their order.
    if (Gregory)
      for (const auto& F : {Files[0], Files[1]}) {
        ASSERT_GE(F.Measure.Grids.size(), static_cast<size_t>(Patches)) << F.Format;
        double Worst = 0;
        for (int K = 0; K < Patches; ++K) {
          TSurface& Patch = *S.Surface().Patches().GetSurface(K);
          const FaceMeasure::TGrid& Grid = F.Measure.Grids[static_cast<size_t>(K)];
          for (int I = 0; I < Grid.U; ++I)
            for (int J = 0; J < Grid.V; ++J) {
              const TMVector Exact = Patch.Fuv(double(I) / (Grid.U - 1), double(J) / (Grid.V - 1));
              const TMVector& Read = Grid.Points[static_cast<size_t>(I * Grid.V + J)];
              Worst = std::max(Worst, probe::PLen(probe::PSub(Read, Exact)));
            }
        }
        EXPECT_LT(Worst, 1e-9) << F.Format;
      }
  }

  TGeometryInterface Doc;
  TConsoleProcedure Previous;
  std::filesystem::path Folder;
};

TEST_P(CNSurfaceExportTest, TheSphereOfEightTrianglesIsExportedWhole) {
  TGeoCNSurface* S = Sphere();
  ExpectExportsCover(*S, {0, 0, 0}, 8);
}

TEST_P(CNSurfaceExportTest, AQuadNetworkIsExportedWhole) {
  TGeoCNSurface* S = QuadRow();
  ExpectExportsCover(*S, {1.5, 0.5, -1}, 3);
}

// Quadrangles and triangles in one surface: the Gregory n-sided type patches the first with
// surfaces and the second without.
TEST_P(CNSurfaceExportTest, AMixedNetworkIsExportedWhole) {
  TGeoCNSurface* S = QuadRow(true);
  ExpectExportsCover(*S, {1.5, 0.5, -1}, 4);
}

INSTANTIATE_TEST_SUITE_P(PatchTypes, CNSurfaceExportTest,
                         ::testing::Values(sptLinearCoonsBezier, sptCubicCoonsBezier, sptCoons, sptGregory,
                                           sptCoonsBrown, sptCoonsGregory, sptSubdivision, sptLSqrsNPatch_C0,
                                           sptLSqrsNPatch_C1, sptGregoryNPatch),
                         [](const ::testing::TestParamInfo<TCNSurfacePatchType>& I) {
                           return SurfacePatchTypeToString(I.param);
                         });

} // namespace
