// What the developable surface gives from its rulings: the flat pattern, the fitted B-spline
// surface, and the surface's own text file.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "entities/surfaces/DevelopableSurface.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtMatrix.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/BSplineSurface.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Lays the ruled surface out flat, fits a B-spline surface to it, and writes and reads its text
// form. Undevelop walks the developed rulings in order, places each one beside its flat
// predecessor, then turns and shifts the finished pattern. FitSurface spans a Coons patch between
// the two curves and two edges drawn from the same rulings, then moves the interior control points
// by least squares. Surface keeps that fit until GenerateSurface replaces it. The loader relies on
// the order WriteToStream uses, both curves ahead of the surface block.
constexpr double DrShort = 1e-4;

// Where the line Base + t Dir meets the plane through P normal to N; the foot of P on the line when
// the line runs along the plane.
TMVector DrLineMeetsPlane(const TMVector& Base, const TMVector& Dir, const TMVector& P, const TMVector& N) {
  const double Den = Dot(Dir, N);
  // The foot is right for a Dir of unit length, because the projection is not divided by its
  // squared length. A zero Dir also lands here and gives Base back.
  if (std::fabs(Den) < 1e-12) return Add(Base, Mul(Dir, Dot(Sub(P, Base), Dir)));
  return Add(Base, Mul(Dir, Dot(Sub(P, Base), N) / Den));
}

// The curve's own knots: Count + Order of them.
std::vector<double> DrOwnKnots(const TBSpline& Curve) {
  std::vector<double> K = Curve.Knots();
  // Cuts surplus knots or repeats the last one until the count fits: 6 points of order 4 end up
  // with 10 knots.
  K.resize(static_cast<size_t>(Curve.Count() + Curve.Order()), K.empty() ? 0.0 : K.back());
  return K;
}

// Both curves on the same order and knots; false when the knots could not be merged.
bool DrMakeCompatible(TBSpline& A, TBSpline& B) {
  const int k = std::max(A.Order(), B.Order());
  RaiseToOrder(A, k);
  RaiseToOrder(B, k);
  // KA is copied once the orders agree, since raising an order changes the knots, but before A
  // takes over B's knots, so that B receives just what A had by itself.
  const std::vector<double> KA = DrOwnKnots(A);
  InsertMissingKnots(A, DrOwnKnots(B));
  InsertMissingKnots(B, KA);
  return A.Count() == B.Count() && A.Order() == B.Order();
}

// The Greville abscissae of a knot vector: where each control point's influence is centred, so
// that a linear function has the abscissae as its control values.
std::vector<double> DrGreville(const TBSpline& Curve) {
  const std::vector<double> K = DrOwnKnots(Curve);
  const int p = Curve.Order() - 1;
  std::vector<double> G(static_cast<size_t>(Curve.Count()));
  for (int i = 0; i < Curve.Count(); ++i) {
    double Sum = 0;
    // For order 4 and knots 0 0 0 0 1/3 2/3 1 1 1 1, point 1 averages knots 1 to 3 and gets 1/9,
    // point 2 gets 1/3, and the end points get 0 and 1.
    for (int m = 1; m <= p; ++m) Sum += K[static_cast<size_t>(i + m)];
    G[static_cast<size_t>(i)] = p > 0 ? Sum / p : 0;
  }
  return G;
}

// A straight order-4 curve of six points from A to B.
std::unique_ptr<TBSpline> DrStraightEdge(const TMVector& A, const TMVector& B) {
  auto E = std::make_unique<TBSpline>(4);
  for (int i = 0; i < 6; ++i) E->Add(InterpolateVectors(A, B, i / 5.0));
  E->CalcKnot();
  return E;
}

// The edge spline through the collected edge points, from curve 1's end point A to curve 2's B.
std::unique_ptr<TBSpline> DrEdge(const TPolyline& Points, const TMVector& A, const TMVector& B) {
  std::unique_ptr<TBSpline> E;
  // Six control points ask for at least six edge points; with fewer, or without a usable fit, the
  // edge is the straight one.
  if (Points.Count() >= 6) E = LeastSquaresBSpline(6, 4, Points);
  if (E && E->Count() >= 2) {
    const TMVector F = Vec(*E->First()), L = Vec(*E->Last());
    // The points may have been collected from B towards A. If the ends lie closer to the opposite
    // corners in sum, the curve is turned round before its ends are pinned.
    if (DistanceBetweenPoints(F, B) + DistanceBetweenPoints(L, A) <
        DistanceBetweenPoints(F, A) + DistanceBetweenPoints(L, B))
      E->ReversePointOrder();
    // A fit need not pass through the corners. The Coons patch holds only if edges and curves
    // share them, so the end points are moved there and the knots computed anew.
    SetControlPoint(*E, 0, A);
    SetControlPoint(*E, E->Count() - 1, B);
    E->CalcKnot();
  } else {
    E = DrStraightEdge(A, B);
  }
  E->NormaliseKnotVector();
  return E;
}

[[noreturn]] void DrLineError(const std::string& Message, int Line) {
  throw EReadError("Developable Surface File, line " + std::to_string(Line) + ": " + Message);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Flat pattern

void TDevelopableSurface::Undevelop() {
  if (!FUnDevelopedRulings)
    FUnDevelopedRulings = std::make_unique<TDevelopableSurfaceRulings>();
  else
    FUnDevelopedRulings->Clear();
  TDevelopableSurfaceRulings& Flat = *FUnDevelopedRulings;
  // Zeroed before the early return, so that a surface without rulings does not keep the extents of
  // an earlier pattern.
  Flat.FMinX = Flat.FMinY = Flat.FMaxX = Flat.FMaxY = 0;
  if (!FDevelopedRulings || FDevelopedRulings->Count() == 0) return;
  const TDevelopableSurfaceRulings& Rulings = *FDevelopedRulings;

  TDevSurfRulingLine Prev = Rulings.GetRuling(0);
  TDevSurfRulingLine PrevFlat = Prev;
  PrevFlat.P1 = ZeroVector;
  PrevFlat.P2 = {0, Len(Sub(Prev.P2, Prev.P1)), 0};
  Flat.Add(PrevFlat);
  for (int i = 1; i < Rulings.Count(); ++i) {
    const TDevSurfRulingLine R = Rulings.GetRuling(i);
    const TMVector A = Prev.P1, B = Prev.P2;
    const TMVector w = Unit(Sub(B, A));
    const TMVector Af = PrevFlat.P1, Bf = PrevFlat.P2;
    TMVector f = Unit(Sub(Bf, Af));
    if (Len(f) == 0) f = YAxis;
    // The direction f turned a quarter clockwise: f = (0, 1) gives s = (1, 0), so the pattern
    // grows towards positive X from the first ruling.
    const TMVector s{f.Y, -f.X, 0};
    const double PrevLen = Len(Sub(B, A));
    const double CurLen = Len(Sub(R.P2, R.P1));
    TMVector u = Unit(Sub(R.P2, R.P1));
    TMVector e1, FlatBase, FlatDir;
    if (PrevLen >= DrShort && CurLen >= DrShort) {
      // Planes square to the previous ruling at A and B cut the new ruling's line at e1 and e2.
      // The distances A-e1 and B-e2 are therefore perpendicular to the previous ruling and can be
      // laid off along s. With a previous ruling (0,0,0)-(0,2,0) and a new one (1,0,0)-(1,2,0)
      // both are 1, and the flat ruling runs from (1,0) to (1,2).
      e1 = DrLineMeetsPlane(R.P1, u, A, w);
      const TMVector e2 = DrLineMeetsPlane(R.P1, u, B, w);
      const TMVector e1f = Add(Af, Mul(s, Len(Sub(A, e1))));
      const TMVector e2f = Add(Bf, Mul(s, Len(Sub(B, e2))));
      FlatBase = e1f;
      FlatDir = Unit(Sub(e2f, e1f));
      if (Len(FlatDir) == 0) FlatDir = f;
      // The ends are measured along u below, so FlatDir has to point the same way when u runs from
      // e2 towards e1.
      if (Dot(Sub(e2, e1), u) < 0) FlatDir = Mul(FlatDir, -1);
    } else if (CurLen < DrShort) {
      // A ruling of no length has no direction of its own. It borrows the previous one before the
      // plane is cut, which needs a direction.
      u = w;
      e1 = DrLineMeetsPlane(R.P1, u, A, w);
      FlatBase = Add(Af, Mul(s, Len(Sub(A, e1))));
      FlatDir = f;
    } else {
      // After a ruling of no length (the curves met): the next one stands at its distance, upright.
      e1 = Add(R.P1, Mul(u, Dot(Sub(A, R.P1), u)));
      const double d = Len(Sub(A, e1));
      FlatBase = Add(Af, {d, 0, 0});
      FlatDir = YAxis;
    }
    TDevSurfRulingLine F = R;
    // Signed distances from e1 along u, laid off along a unit direction, preserve the ruling's
    // length and its offset.
    F.P1 = Add(FlatBase, Mul(FlatDir, Dot(Sub(R.P1, e1), u)));
    F.P2 = Add(FlatBase, Mul(FlatDir, Dot(Sub(R.P2, e1), u)));
    F.Normal = ZeroVector;
    Flat.Add(F);
    Prev = R;
    PrevFlat = F;
  }

  const int N = Flat.Count();
  // One or two rulings stay as laid out. From three on, the scatter of the end points about their
  // centroid gives the pattern's main axes.
  if (N >= 3) {
    double cx = 0, cy = 0;
    for (int i = 0; i < N; ++i) {
      const TDevSurfRulingLine& F = Flat.RulingRef(i);
      cx += F.P1.X + F.P2.X;
      cy += F.P1.Y + F.P2.Y;
    }
    cx /= 2.0 * N;
    cy /= 2.0 * N;
    double Sxx = 0, Sxy = 0, Syy = 0;
    for (int i = 0; i < N; ++i) {
      const TDevSurfRulingLine& F = Flat.RulingRef(i);
      for (const TMVector& P : {F.P1, F.P2}) {
        const double dx = P.X - cx, dy = P.Y - cy;
        Sxx += dx * dx;
        Sxy += dx * dy;
        Syy += dy * dy;
      }
    }
    // The matrix has rows of four, so the 2 by 2 block sits in elements 0, 1, 4 and 5. The
    // eigenvectors are the columns (V[0], V[4]) and (V[1], V[5]).
    TMMatrix M{};
    M[0] = Sxx;
    M[1] = Sxy;
    M[4] = Sxy;
    M[5] = Syy;
    std::array<double, 4> D{};
    int NRot = 0;
    TMMatrix V{};
    Jacobi(M, 2, D, NRot, V);
    double ax = V[0], ay = V[4], bx = V[1], by = V[5];
    // The axis of larger spread becomes X, so that the pattern lies lengthwise.
    if (std::fabs(D[1]) > std::fabs(D[0])) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    // A turn, never a mirror image of the plate.
    if (ax * by - ay * bx < 0) {
      bx = -bx;
      by = -by;
    }
    for (int i = 0; i < N; ++i) {
      TDevSurfRulingLine& F = Flat.RulingRef(i);
      for (TMVector* P : {&F.P1, &F.P2}) {
        const double x = ax * P->X + ay * P->Y;
        const double y = bx * P->X + by * P->Y;
        P->X = x;
        P->Y = y;
      }
    }
  }

  // Taken after the turn, because the turn changes the extents. A box from -2 to 5 in X is shifted
  // to run from 0 to 7.
  const TMaxMin Box = Flat.Size();
  for (int i = 0; i < N; ++i) {
    TDevSurfRulingLine& F = Flat.RulingRef(i);
    for (TMVector* P : {&F.P1, &F.P2}) {
      P->X -= Box.MinX;
      P->Y -= Box.MinY;
    }
  }
  Flat.FMinX = Flat.FMinY = 0;
  Flat.FMaxX = Box.MaxX - Box.MinX;
  Flat.FMaxY = Box.MaxY - Box.MinY;
}

// ---------------------------------------------------------------------------------------------
// Fitted surface

std::unique_ptr<TBSplineSurface> TDevelopableSurface::FitSurface() {
  if (!FCurves[0] || !FCurves[1] || !FDevelopedRulings) return nullptr;
  // Work on copies: raising orders, inserting knots and normalising would otherwise change the
  // surface's own curves.
  auto U1 = FCurves[0]->Copy();
  auto U2 = FCurves[1]->Copy();
  U1->CalcKnot();
  U2->CalcKnot();
  if (U1->Count() < 2 || U2->Count() < 2) return nullptr;
  // The rulings hold T1 and T2 in the curves' own ranges, so the edge points must be collected
  // before the knots are normalised.
  const double Min1 = U1->MinT(), Max1 = U1->MaxT(), Min2 = U2->MinT(), Max2 = U2->MaxT();
  const TMVector S1 = U1->Derivatives(Min1).Q, E1 = U1->Derivatives(Max1).Q;
  const TMVector S2 = U2->Derivatives(Min2).Q, E2 = U2->Derivatives(Max2).Q;

  TPolyline StartPoints, EndPoints;
  const bool SameStart = SameVector(S1, S2);
  for (int i = 0; i < FDevelopedRulings->Count(); ++i) {
    const TDevSurfRulingLine R = FDevelopedRulings->GetRuling(i);
    if (!SameStart) {
      // A ruling adds an edge point where one parameter is at its curve's start and the other is
      // larger. With both ranges starting at 0, T1 = 0 and T2 = 0.2 adds P1, while T1 = T2 = 0
      // adds nothing.
      if (R.T1 <= Min1 && R.T1 < R.T2)
        StartPoints.Add(R.P1);
      else if (R.T2 <= Min2 && R.T2 < R.T1)
        StartPoints.Add(R.P2);
    }
    if (R.T1 >= Max1 && R.T1 > R.T2)
      EndPoints.Add(R.P1);
    else if (R.T2 >= Max2 && R.T2 > R.T1)
      EndPoints.Add(R.P2);
  }
  auto StartEdge = DrEdge(StartPoints, S1, S2);
  auto EndEdge = DrEdge(EndPoints, E1, E2);

  U1->NormaliseKnotVector();
  U2->NormaliseKnotVector();
  if (!DrMakeCompatible(*U1, *U2) || !DrMakeCompatible(*StartEdge, *EndEdge)) {
    GlobalConsole->Writeln("DevelopableSurface.FitSurface - the boundary curves could not be made compatible");
    return nullptr;
  }

  // The bilinear Coons patch of (curve 1, end edge, curve 2, start edge), exact in B-spline form:
  // the linear blends have the Greville abscissae as control values.
  const int NU = U1->Count(), NV = StartEdge->Count();
  const std::vector<double> GU = DrGreville(*U1), GV = DrGreville(*StartEdge);
  auto S = std::make_unique<TBSplineSurface>(NU, NV);
  S->SetKnotType(ktNonUniform);
  S->SetOrderU(U1->Order());
  S->SetOrderV(StartEdge->Order());
  S->SetKnotsU(DrOwnKnots(*U1));
  S->SetKnotsV(DrOwnKnots(*StartEdge));
  const TMVector C00 = ControlPoint(*U1, 0), C10 = ControlPoint(*U1, NU - 1);
  const TMVector C01 = ControlPoint(*U2, 0), C11 = ControlPoint(*U2, NU - 1);
  for (int i = 0; i < NU; ++i) {
    const double gu = GU[static_cast<size_t>(i)];
    for (int j = 0; j < NV; ++j) {
      const double gv = GV[static_cast<size_t>(j)];
      TMVector P = Add(Mul(ControlPoint(*U1, i), 1 - gv), Mul(ControlPoint(*U2, i), gv));
      P = Add(P, Add(Mul(ControlPoint(*StartEdge, j), 1 - gu), Mul(ControlPoint(*EndEdge, j), gu)));
      // The sum of both blends counts the corners twice. At gu = gv = 0 it is C00 + C00, and
      // taking the bilinear part away leaves C00.
      const TMVector Bilinear = Add(Add(Mul(C00, (1 - gu) * (1 - gv)), Mul(C10, gu * (1 - gv))),
                                    Add(Mul(C01, (1 - gu) * gv), Mul(C11, gu * gv)));
      P = Sub(P, Bilinear);
      S->GetPoint(i, j)->Assign(P);
    }
  }
  S->CalcKnots();

  // Least squares on the interior control points, the boundary fixed.
  const int IU = NU - 2, IV = NV - 2;
  const int K = IU * IV;
  // Without interior control points, as with NU = 2, the Coons patch is already the result. A net
  // of 6 by 6 has 16 unknown points.
  if (K <= 0) return S;
  TZtMatrix Normal(K, K);
  SetZeroMatrix(Normal);
  TZtMatrix Rhs(K, 3);
  std::vector<double> Row(static_cast<size_t>(K));
  std::vector<TMVector> Net(static_cast<size_t>(NU * NV));
  for (int i = 0; i < NU; ++i)
    for (int j = 0; j < NV; ++j) Net[static_cast<size_t>(i * NV + j)] = Vec(S->PointAt(i, j));
  for (int r = 0; r < FDevelopedRulings->Count(); ++r) {
    const TDevSurfRulingLine R = FDevelopedRulings->GetRuling(r);
    for (int k = 0; k < 10; ++k) {
      const TMVector X = InterpolateVectors(R.P1, R.P2, k / 9.0);
      double u = 0, v = 0;
      // S keeps the Coons net during the whole loop, so the closest points refer to that patch and
      // are not looked up again after the solve.
      BSplineSurfaceClosestPoint(*S, X, u, v);
      S->CalcBasis(u, v);
      const std::vector<double>& Nu = S->BasisU();
      const std::vector<double>& Nv = S->BasisV();
      TMVector b = X;
      std::fill(Row.begin(), Row.end(), 0.0);
      for (int i = 0; i < NU; ++i) {
        const double bu = i < static_cast<int>(Nu.size()) ? Nu[static_cast<size_t>(i)] : 0;
        if (bu == 0) continue;
        for (int j = 0; j < NV; ++j) {
          const double bv = j < static_cast<int>(Nv.size()) ? Nv[static_cast<size_t>(j)] : 0;
          if (bv == 0) continue;
          // Fixed boundary points go to the right-hand side with their weight; interior ones
          // become coefficients. In a 6 by 6 net, point (2, 3) has column 1 * 4 + 2 = 6, which is
          // matrix row 7, counted from 1.
          if (i == 0 || i == NU - 1 || j == 0 || j == NV - 1)
            b = Sub(b, Mul(Net[static_cast<size_t>(i * NV + j)], bu * bv));
          else
            Row[static_cast<size_t>((i - 1) * IV + (j - 1))] = bu * bv;
        }
      }
      // Adds this sample to the normal equations directly, so the full table of samples need not
      // be stored.
      for (int a = 0; a < K; ++a) {
        const double ra = Row[static_cast<size_t>(a)];
        if (ra == 0) continue;
        for (int c = 0; c < K; ++c) {
          const double rc = Row[static_cast<size_t>(c)];
          if (rc != 0) Normal.SetElement(a + 1, c + 1, Normal.GetElement(a + 1, c + 1) + ra * rc);
        }
        Rhs.SetElement(a + 1, 1, Rhs.GetElement(a + 1, 1) + ra * b.X);
        Rhs.SetElement(a + 1, 2, Rhs.GetElement(a + 1, 2) + ra * b.Y);
        Rhs.SetElement(a + 1, 3, Rhs.GetElement(a + 1, 3) + ra * b.Z);
      }
    }
  }
  // An interior control point that no sample reaches leaves a row of zeros in Normal, which then
  // has no inverse.
  const auto Inverse = InvertMatrix(Normal);
  if (!Inverse) {
    GlobalConsole->Writeln("DevelopableSurface.FitSurface - the normal equations are singular, no surface was fitted");
    return nullptr;
  }
  const auto Solution = MultiplyMatrices(*Inverse, Rhs);
  if (!Solution || Solution->IsNan()) {
    GlobalConsole->Writeln("DevelopableSurface.FitSurface - the normal equations are singular, no surface was fitted");
    return nullptr;
  }
  for (int i = 1; i < NU - 1; ++i)
    for (int j = 1; j < NV - 1; ++j) {
      const int a = (i - 1) * IV + (j - 1) + 1;
      S->GetPoint(i, j)->Assign(
          TMVector{Solution->GetElement(a, 1), Solution->GetElement(a, 2), Solution->GetElement(a, 3)});
    }
  return S;
}

TBSplineSurface* TDevelopableSurface::Surface() {
  // A failed fit leaves FSurface null, so the next call tries again.
  if (!FSurface) FSurface = FitSurface();
  return FSurface.get();
}

void TDevelopableSurface::GenerateSurface() {
  // Pointers handed out earlier by Surface are invalid from here on.
  FSurface.reset();
  FSurface = FitSurface();
}

// ---------------------------------------------------------------------------------------------
// The surface's own file

void TDevelopableSurface::WriteToStream(std::ostream& F) const {
  for (int i = 0; i < 2; ++i) {
    if (!FCurves[i]) continue;
    F << "[" << FCurves[i]->ClassType().Name << "]\n";
    FCurves[i]->WriteDataToFile(F);
    F << "Name=Curve" << (i + 1) << "\n\n";
  }
  F << "[TDevelopableSurface]\n";
  // This line must come directly after the block header, because the loader takes the next line as
  // the extension order without looking at its key.
  F << "ExtensionOrder=" << DevelopableSurfaceExtensionName(FExtension) << "\n";
  F << "Curve1=Curve1\n";
  F << "Curve2=Curve2\n";
}

void TDevelopableSurface::SaveToFile(const std::string& AFileName) const {
  std::ofstream F = CreateBlockFile(AFileName);
  WriteToStream(F);
  FinishBlockFile(F, AFileName);
}

std::unique_ptr<TDevelopableSurface> LoadDevelopableSurfaceFromStream(std::istream& F) {
  // Read whole, so that an error can name the line where reading stopped.
  std::stringstream Buffer;
  Buffer << F.rdbuf();
  const std::string Text = Buffer.str();
  std::istringstream In(Text);
  auto LineAt = [&Text, &In]() {
    In.clear();
    std::streamoff Pos = In.tellg();
    if (Pos < 0 || Pos > static_cast<std::streamoff>(Text.size())) Pos = static_cast<std::streamoff>(Text.size());
    return static_cast<int>(std::count(Text.begin(), Text.begin() + Pos, '\n')) + (Pos > 0 && Text[Pos - 1] != '\n' ? 1 : 0);
  };

  std::vector<std::unique_ptr<TBSpline>> Curves;
  std::string Line;
  int LineNo = 0;
  while (ReadBlockLine(In, Line)) {
    ++LineNo;
    if (Line == "[TBSpline]") {
      auto Curve = std::make_unique<TBSpline>(4);
      try {
        Curve->ReadDataFromFile(In);
        Curve->CalcKnot();
      } catch (const Exception& E) {
        DrLineError(E.what(), std::max(LineAt(), LineNo + 1));
      }
      // The curve reader consumed an unknown number of lines, so the count is taken afresh from
      // the position.
      LineNo = LineAt();
      Curves.push_back(std::move(Curve));
    } else if (Line == "[TDevelopableSurface]") {
      // The curves are matched by their order in the file; their Name fields are not consulted
      // here.
      if (Curves.size() != 2) throw Exception("Developable Surface File does not contain two BSpline curves");
      auto Result = std::make_unique<TDevelopableSurface>();
      std::string ExtensionLine;
      ReadBlockLine(In, ExtensionLine);
      ++LineNo;
      std::string Name = BlockFieldValue(ExtensionLine);
      std::transform(Name.begin(), Name.end(), Name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // Accepts the name with or without its prefix and in either case: "seCubic" becomes
      // "secubic" and then "cubic".
      if (Name.rfind("se", 0) == 0) Name.erase(0, 2);
      if (Name == "quadratic")
        Result->SetExtension(seQuadratic);
      else if (Name == "cubic")
        Result->SetExtension(seCubic);
      else
        DrLineError("unknown extension order \"" + BlockFieldValue(ExtensionLine) + "\"", LineNo);
      Result->SetCurves(*Curves[0], *Curves[1]);
      return Result;
    }
  }
  // Reached when no surface block was found. Two bare curves make a quadratic surface, none is an
  // error, and other counts return null.
  if (Curves.empty()) throw Exception("File does not contain any BSplines");
  if (Curves.size() == 2) {
    auto Result = std::make_unique<TDevelopableSurface>();
    Result->SetExtension(seQuadratic);
    Result->SetCurves(*Curves[0], *Curves[1]);
    return Result;
  }
  return nullptr;
}

std::unique_ptr<TDevelopableSurface> LoadDevelopableSurfaceFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::in | std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + AFileName + "\"");
  return LoadDevelopableSurfaceFromStream(F);
}

} // namespace hulvane
