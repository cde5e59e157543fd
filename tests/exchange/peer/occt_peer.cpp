// Reads an IGES or STEP file with OpenCASCADE, an independent reader, and measures how far each
// reference point lies from the shapes the file holds.
//
//   occt_peer FILE POINTS TOLERANCE [EDGES=n] [FACES=n]
//
// POINTS holds one point a line, "x y z" ('#' starts a comment). The program prints the counts of
// edges and faces it found and the worst distance; it exits 1 when a point lies farther than
// TOLERANCE, when the file holds fewer edges or faces than asked, or when it cannot be read.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool EndsWith(std::string AText, const std::string& AEnd) {
  std::transform(AText.begin(), AText.end(), AText.begin(), [](unsigned char C) { return std::tolower(C); });
  return AText.size() >= AEnd.size() && AText.compare(AText.size() - AEnd.size(), AEnd.size(), AEnd) == 0;
}

// The document's lengths are metres, as the files say: the shapes are kept in them rather than
// converted to OpenCASCADE's own millimetres. Set once the reader has set its defaults.
void KeepMetres() { Interface_Static::SetCVal("xstep.cascade.unit", "M"); }

bool ReadShape(const std::string& AFileName, TopoDS_Shape& AShape) {
  if (EndsWith(AFileName, ".stp") || EndsWith(AFileName, ".step")) {
    STEPControl_Reader Reader;
    KeepMetres();
    if (Reader.ReadFile(AFileName.c_str()) != IFSelect_RetDone) return false;
    Reader.TransferRoots();
    AShape = Reader.OneShape();
  } else {
    IGESControl_Reader Reader;
    KeepMetres();
    if (Reader.ReadFile(AFileName.c_str()) != IFSelect_RetDone) return false;
    Reader.TransferRoots();
    AShape = Reader.OneShape();
  }
  return !AShape.IsNull();
}

int Count(const TopoDS_Shape& AShape, TopAbs_ShapeEnum AKind) {
  int N = 0;
  for (TopExp_Explorer E(AShape, AKind); E.More(); E.Next()) ++N;
  return N;
}

// The file's curves and surfaces, each measured by OpenCASCADE's own projection (which samples
// the geometry first, so that collapsed edges of a hull's net do not mislead it).
struct TGeometry {
  std::vector<Handle(ShapeAnalysis_Surface)> Surfaces;
  std::vector<std::pair<Handle(Geom_Curve), std::pair<double, double>>> Curves;

  explicit TGeometry(const TopoDS_Shape& AShape) {
    for (TopExp_Explorer E(AShape, TopAbs_FACE); E.More(); E.Next()) {
      Handle(Geom_Surface) Surface = BRep_Tool::Surface(TopoDS::Face(E.Current()));
      if (!Surface.IsNull()) Surfaces.push_back(new ShapeAnalysis_Surface(Surface));
    }
    for (TopExp_Explorer E(AShape, TopAbs_EDGE); E.More(); E.Next()) {
      double First = 0, Last = 0;
      Handle(Geom_Curve) Curve = BRep_Tool::Curve(TopoDS::Edge(E.Current()), First, Last);
      if (!Curve.IsNull()) Curves.push_back({Curve, {First, Last}});
    }
  }

  // A second try from the nearest of a fine grid of the surface's points, for points whose first
  // projection stopped in a fold of a net with collapsed rows (a stem, a keel).
  static double FromNearestSample(ShapeAnalysis_Surface& ASurface, const gp_Pnt& APoint, double ATolerance) {
    double U0, U1, V0, V1;
    ASurface.Surface()->Bounds(U0, U1, V0, V1);
    constexpr int N = 200;
    gp_Pnt2d Guess;
    double Nearest = std::numeric_limits<double>::max();
    for (int I = 0; I <= N; ++I)
      for (int J = 0; J <= N; ++J) {
        const double U = U0 + (U1 - U0) * I / N, V = V0 + (V1 - V0) * J / N;
        const double D = ASurface.Value(U, V).Distance(APoint);
        if (D < Nearest) {
          Nearest = D;
          Guess.SetCoord(U, V);
        }
      }
    ASurface.NextValueOfUV(Guess, APoint, ATolerance / 10);
    return std::min(Nearest, ASurface.Gap());
  }

  // The distance to the nearest shape, or, once a shape lies within the tolerance, the distance
  // to that shape: every try measures to a real point of a shape, so a point passes exactly when
  // one of the tries below finds a shape within the tolerance. The grid, four thousand times the
  // work of a projection, is tried only for points that no projection brought within it.
  double Distance(const gp_Pnt& APoint, double ATolerance) const {
    double Best = std::numeric_limits<double>::max();
    for (const Handle(ShapeAnalysis_Surface)& Surface : Surfaces) {
      Surface->ValueOfUV(APoint, ATolerance / 10);
      Best = std::min(Best, Surface->Gap());
      if (Best <= ATolerance) return Best;
    }
    ShapeAnalysis_Curve Projector;
    for (const auto& [Curve, Range] : Curves) {
      gp_Pnt Projected;
      double Parameter = 0;
      Best = std::min(Best, Projector.Project(Curve, APoint, ATolerance / 10, Projected, Parameter, Range.first,
                                              Range.second, false));
      if (Best <= ATolerance) return Best;
    }
    for (const Handle(ShapeAnalysis_Surface)& Surface : Surfaces) {
      Best = std::min(Best, FromNearestSample(*Surface, APoint, ATolerance));
      if (Best <= ATolerance) return Best;
    }
    return Best;
  }
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: occt_peer FILE POINTS TOLERANCE [EDGES=n] [FACES=n]\n");
    return 2;
  }
  const double Tolerance = std::atof(argv[3]);
  int MinEdges = 0, MinFaces = 0;
  for (int I = 4; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg.rfind("EDGES=", 0) == 0) MinEdges = std::atoi(Arg.c_str() + 6);
    if (Arg.rfind("FACES=", 0) == 0) MinFaces = std::atoi(Arg.c_str() + 6);
  }
  TopoDS_Shape Shape;
  if (!ReadShape(argv[1], Shape)) {
    std::printf("OpenCASCADE cannot read %s\n", argv[1]);
    return 1;
  }
  const int Edges = Count(Shape, TopAbs_EDGE), Faces = Count(Shape, TopAbs_FACE);
  std::printf("edges %d faces %d\n", Edges, Faces);
  Bnd_Box Box;
  BRepBndLib::Add(Shape, Box);
  if (!Box.IsVoid()) {
    double X0, Y0, Z0, X1, Y1, Z1;
    Box.Get(X0, Y0, Z0, X1, Y1, Z1);
    std::printf("box (%g, %g, %g) to (%g, %g, %g)\n", X0, Y0, Z0, X1, Y1, Z1);
  }
  bool Failed = false;
  if (Edges < MinEdges || Faces < MinFaces) {
    std::printf("expected at least %d edges and %d faces\n", MinEdges, MinFaces);
    Failed = true;
  }
  std::ifstream Points(argv[2]);
  if (!Points) {
    std::printf("no points file %s\n", argv[2]);
    return 1;
  }
  const TGeometry Geometry(Shape);
  std::string Line;
  int Number = 0, Measured = 0;
  double Worst = 0;
  while (std::getline(Points, Line)) {
    ++Number;
    if (const size_t Hash = Line.find('#'); Hash != std::string::npos) Line.erase(Hash);
    std::istringstream Words(Line);
    double X, Y, Z;
    if (!(Words >> X >> Y >> Z)) continue;
    const double D = Geometry.Distance(gp_Pnt(X, Y, Z), Tolerance);
    ++Measured;
    Worst = std::max(Worst, D);
    if (D > Tolerance) {
      std::printf("line %d: (%g, %g, %g) lies %g from the file's shapes\n", Number, X, Y, Z, D);
      Failed = true;
    }
  }
  std::printf("%d points, worst distance %.3g (tolerance %.3g)\n", Measured, Worst, Tolerance);
  if (Measured == 0) Failed = true;
  return Failed ? 1 : 0;
}
