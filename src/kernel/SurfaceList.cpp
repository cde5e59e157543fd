/*
 * Keeps surfaces in lists, applies drawing, measuring, meshing, transforming and filing to them
 * member by member, and cuts B-spline surfaces into single-span patches. The base list holds plain
 * pointers in FList; the owning list uses the same vector but frees what it removes. Cutting works
 * in one direction at a time, so the U pieces of a first pass are the input of the V pass. Picking
 * goes from the mouse ray through boxes and net edges to one surface and a point on it.
 */
#include "kernel/SurfaceList.h"

#include <fstream>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TSurfaces

TSurfaces::~TSurfaces() = default;

void TSurfaces::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
}

TSurface* TSurfaces::GetSurface(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)];
}

int TSurfaces::IndexOf(const TSurface* ASurface) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[static_cast<size_t>(i)] == ASurface) return i;
  return -1;
}

void TSurfaces::Add(TSurface* ASurface) {
  if (ASurface) FList.push_back(ASurface);
}

void TSurfaces::Add(const TSurfaces& ASurfaces) {
  // Appending to FList while iterating over it would invalidate the iterators, so adding a list to
  // itself changes nothing.
  if (&ASurfaces == this) return;
  for (TSurface* S : ASurfaces.FList) FList.push_back(S);
}

void TSurfaces::Delete(int Index) {
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
}

void TSurfaces::Delete(const TSurface* ASurface) {
  const int Index = IndexOf(ASurface);
  // Goes through the virtual Delete(int), so an owning list also frees the surface and ASurface
  // must not be used afterwards.
  if (Index >= 0) Delete(Index);
}

void TSurfaces::Clear() { FList.clear(); }

void TSurfaces::SetUSegments(int Value) {
  FUSegments = Value;
  for (TSurface* S : FList) S->SetUSegments(Value);
}

void TSurfaces::SetVSegments(int Value) {
  FVSegments = Value;
  for (TSurface* S : FList) S->SetVSegments(Value);
}

void TSurfaces::SetISegments(int Value) {
  FISegments = Value;
  for (TSurface* S : FList) S->SetISegments(Value);
}

TMaxMin TSurfaces::Size() const {
  TMaxMin Result;
  ClearMaxMin(Result);
  for (TSurface* S : FList) Result = MaxMinUnion(Result, S->Size());
  return Result;
}

void TSurfaces::Draw(IGraphics& View) {
  for (TSurface* S : FList) S->Draw(View);
}

void TSurfaces::DrawPolygon(IGraphics& View) {
  for (TSurface* S : FList) S->DrawPolygon(View);
}

void TSurfaces::DrawNormals(IGraphics& View, double ALength) {
  for (TSurface* S : FList) S->DrawNormal(View, ALength);
}

void TSurfaces::SurfaceMesh(TPolylineList& APolylineList) {
  for (TSurface* S : FList) S->SurfaceMesh(APolylineList, sdoDefault, 1);
}

void TSurfaces::Outline(TPolylineList& APolylineList) {
  for (TSurface* S : FList) S->Outline(APolylineList, sdoDefault, 1);
}

std::unique_ptr<TPolygonList> TSurfaces::Polygons() { return Polygons(sdoDefault); }

std::unique_ptr<TPolygonList> TSurfaces::Polygons(TDigitisationQuality Quality) {
  auto Result = std::make_unique<TPolygonList>();
  for (TSurface* S : FList) {
    auto Faces = S->Polygons(Quality, Count());
    Result->TransferList(*Faces);
  }
  return Result;
}

std::unique_ptr<TPolygonList> TSurfaces::Polygons(int UDensity, int VDensity) {
  auto Result = std::make_unique<TPolygonList>();
  for (TSurface* S : FList) {
    auto Faces = S->Polygons(UDensity, VDensity);
    Result->TransferList(*Faces);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TBSplineSurfaces

void TBSplineSurfaces::Transform(const TMMatrix& AMatrix) {
  // GetSurface casts without a check, so each member must really be a B-spline surface. One listed
  // twice is transformed twice.
  for (int i = 0; i < Count(); ++i) GetSurface(i)->Transform(AMatrix);
}

void TBSplineSurfaces::Transform(const TTransformationFunction& AFunction) {
  for (int i = 0; i < Count(); ++i) GetSurface(i)->Transform(AFunction);
}

void TBSplineSurfaces::WriteDataToFile(std::ostream& F) const {
  F << "NumSurfaces=" << Count() << '\n';
  for (int i = 0; i < Count(); ++i) GetSurface(i)->WriteDataToFile(F);
}

void TBSplineSurfaces::SaveToFile(const std::string& FileName) const {
  std::ofstream F = CreateBlockFile(FileName);
  F << "[" << TBSplineSurfaceList::ClassInfo.Name << "]\n";
  WriteDataToFile(F);
  // Buffered text may fail only when it reaches the disk; flushing before the test brings that
  // failure out, where the stream's destructor would swallow it.
  F.flush();
  if (!F) throw Exception(Format("Error writing file \"%s\"", FileName));
}

// ---------------------------------------------------------------------------------------------
// TBSplineSurfaceList

TBSplineSurfaceList::~TBSplineSurfaceList() { TBSplineSurfaceList::Clear(); }

TBSplineSurface* TBSplineSurfaceList::Append(std::unique_ptr<TBSplineSurface> ASurf) {
  if (!ASurf) return nullptr;
  // ASurf lets go only after push_back has succeeded; if the vector cannot grow, the surface is
  // still freed.
  FList.push_back(ASurf.get());
  return ASurf.release();
}

TBSplineSurface* TBSplineSurfaceList::Add(std::unique_ptr<TBSplineSurface> ASurf) {
  if (!ASurf) return nullptr;
  ASurf->SetUSegments(5);
  ASurf->SetVSegments(5);
  ASurf->SetISegments(10);
  return Append(std::move(ASurf));
}

void TBSplineSurfaceList::Add(const TBSplineSurfaces& ASurfaces) {
  // Copies first, so that adding a list to itself copies each member once.
  std::vector<std::unique_ptr<TBSplineSurface>> Copies;
  for (int i = 0; i < ASurfaces.Count(); ++i) Copies.push_back(ASurfaces.GetSurface(i)->Copy());
  for (auto& C : Copies) Add(std::move(C));
}

void TBSplineSurfaceList::Delete(int Index) {
  CheckIndex(Index);
  std::unique_ptr<TSurface> Owned(FList[static_cast<size_t>(Index)]);
  FList.erase(FList.begin() + Index);
}

void TBSplineSurfaceList::Clear() {
  std::vector<TSurface*> Members;
  Members.swap(FList);
  for (TSurface* S : Members) {
    std::unique_ptr<TSurface> Owned(S);
  }
}

void TBSplineSurfaceList::Assign(const TBSplineSurfaces& ASurfaces) {
  // Clear would free the very members to be copied. For the same reason ASurfaces must not refer
  // to surfaces that this list owns.
  if (&ASurfaces == this) return;
  Clear();
  Add(ASurfaces);
}

std::unique_ptr<TBSplineSurfaceList> TBSplineSurfaceList::Copy() const {
  auto Result = std::make_unique<TBSplineSurfaceList>();
  Result->Assign(*this);
  return Result;
}

void TBSplineSurfaceList::ReadDataFromFile(std::istream& F) {
  // BlockFieldValue returns the whole line when it has no "=", so a bare 3 would pass as a count;
  // the test for "=" below prevents that.
  const std::string Line = ReadBlockLine(F);
  // Only a "NumSurfaces=n" line holds the count.
  const std::string Text = Line.find('=') == std::string::npos ? std::string() : BlockFieldValue(Line);
  int n = 0;
  if (!IsIntegerString(Text)) throw EReadError("Error in field BSplineSurfaceList.NumSurfaces");
  n = StrToInt(Text);
  // A count larger than the blocks that follow stops at the first missing block.
  for (int i = 0; i < n; ++i) {
    auto S = std::make_unique<TBSplineSurface>(4, 4);
    S->ReadDataFromFile(F);
    // Added only once its block has been read in full; an error before this point frees the
    // unfinished surface.
    Add(std::move(S));
  }
}

void TBSplineSurfaceList::SplitIntoPatches() {
  TBSplineSurfaceList Pieces;
  for (int i = 0; i < Count(); ++i) SplitBSplineSurfaceAtKnots(*GetSurface(i), 0, Pieces);
  // Every U cut has succeeded by now, so the originals can go. Two U spans and three V spans give
  // six patches.
  Clear();
  for (int i = 0; i < Pieces.Count(); ++i) SplitBSplineSurfaceAtKnots(*Pieces.GetSurface(i), 1, *this);
}

// ---------------------------------------------------------------------------------------------
// Cutting at the knots

namespace {

// Rows across the cut direction: row I of direction 0 is the points with U index I.
TRPoint* Row(TBSplineSurface& S, int Direction, int I, int J) { return Direction == 0 ? S.GetPoint(I, J) : S.GetPoint(J, I); }
const TRPoint& RowAt(const TBSplineSurface& S, int Direction, int I, int J) {
  return Direction == 0 ? S.PointAt(I, J) : S.PointAt(J, I);
}

} // namespace

// Decomposes by knot insertion. Q is the piece under work, filled from the first p + 1 rows. Each
// interior knot is inserted until its multiplicity equals the degree p, which finishes Q and
// yields the opening rows of Next; the remaining rows of Next come from the source.
void SplitBSplineSurfaceAtKnots(TBSplineSurface& ASurface, int ADirection, TBSplineSurfaceList& AList) {
  ASurface.CalcKnots();
  const int D = ADirection == 0 ? 0 : 1;
  const int Order = D == 0 ? ASurface.OrderU() : ASurface.OrderV();
  const int n = D == 0 ? ASurface.NumU() : ASurface.NumV(), Across = D == 0 ? ASurface.NumV() : ASurface.NumU();
  // m is the index of the last knot: five points of order 4 give p = 3, m = 8 and knots K[0] to
  // K[8].
  const int p = Order - 1, m = n + p;
  // A net that cannot be evaluated has no spans to cut: it stays one piece.
  if (Order < 2 || n < Order || Across < 1) {
    AList.Append(ASurface.Copy());
    return;
  }
  std::vector<double> K(static_cast<size_t>(m + 1));
  for (int i = 0; i <= m; ++i) K[static_cast<size_t>(i)] = D == 0 ? ASurface.KnotU(i) : ASurface.KnotV(i);
  // An interior knot of multiplicity above the degree would start the next piece below its first
  // row; refuse such a vector before anything is made.
  for (int b = p + 1; b < m;) {
    const int i = b;
    while (b < m && K[static_cast<size_t>(b + 1)] == K[static_cast<size_t>(b)]) ++b;
    // A run that reaches m is the end of the vector and exempt. With p = 3 and knots
    // 0,0,0,0,1,1,1,1,2,2,2,2 the run from i = 4 to b = 7 is four long and raises.
    if (b < m && b - i + 1 > p)
      throw Exception("SplitBSplineSurfaceAtKnots - An interior knot has a multiplicity above the degree");
    ++b;
  }

  const bool KeepOtherKnots = ASurface.KnotType() == ktNonUniform || ASurface.KnotType() == ktCustom;
  auto NewPiece = [&]() {
    auto S = D == 0 ? std::make_unique<TBSplineSurface>(p + 1, Across) : std::make_unique<TBSplineSurface>(Across, p + 1);
    S->SetOrderU(ASurface.OrderU());
    S->SetOrderV(ASurface.OrderV());
    if (KeepOtherKnots) {
      // A piece spans one knot interval in the cut direction (a Bezier span on 0..1) and keeps the
      // knots of the other direction, so that a non-uniform surface is cut without changing shape.
      std::vector<double> Bezier(static_cast<size_t>(2 * (p + 1)), 0.0);
      std::fill(Bezier.begin() + p + 1, Bezier.end(), 1.0);
      S->SetKnotType(ktNonUniform);
      if (D == 0) {
        S->SetKnotsU(std::move(Bezier));
        S->SetKnotsV(ASurface.KnotsV());
      } else {
        S->SetKnotsV(std::move(Bezier));
        S->SetKnotsU(ASurface.KnotsU());
      }
    }
    return S;
  };
  // Gathered here and appended only at the end, so an exception on the way leaves AList as it was.
  std::vector<std::unique_ptr<TBSplineSurface>> Pieces;
  auto Q = NewPiece();
  for (int r = 0; r <= p; ++r)
    for (int v = 0; v < Across; ++v) Row(*Q, D, r, v)->Assign(RowAt(ASurface, D, r, v));
  std::unique_ptr<TBSplineSurface> Next;
  std::vector<double> Alpha(static_cast<size_t>(p + 1));
  // a is the last index of the knot that starts the current span; b runs to the last index of the
  // knot that ends it.
  int a = p, b = p + 1;
  while (b < m) {
    const int i = b;
    while (b < m && K[static_cast<size_t>(b + 1)] == K[static_cast<size_t>(b)]) ++b;
    const int Mult = b - i + 1;
    if (Mult < p) {
      // For p = 3 and knots 0,0,0,0,1,2,2,2,2: a = 3, b = 4, Mult = 1 and Numer = 1, so both
      // factors are 1 / (2 - 0) = 0.5.
      const double Numer = K[static_cast<size_t>(b)] - K[static_cast<size_t>(a)];
      for (int j = p; j > Mult; --j)
        Alpha[static_cast<size_t>(j - Mult - 1)] =
            Numer / (K[static_cast<size_t>(a + j)] - K[static_cast<size_t>(a)]);
      const int r = p - Mult;
      for (int j = 1; j <= r; ++j) {
        const int Save = r - j, s = Mult + j;
        // Downwards, because row k needs row k - 1 as it was before this insertion.
        for (int k = p; k >= s; --k) {
          const double Al = Alpha[static_cast<size_t>(k - s)];
          for (int v = 0; v < Across; ++v) {
            TRPoint* Pk = Row(*Q, D, k, v);
            const TRPoint& Pk1 = *Row(*Q, D, k - 1, v);
            Pk->X = Al * Pk->X + (1 - Al) * Pk1.X;
            Pk->Y = Al * Pk->Y + (1 - Al) * Pk1.Y;
            Pk->Z = Al * Pk->Z + (1 - Al) * Pk1.Z;
          }
        }
        if (b < m) {
          if (!Next) Next = NewPiece();
          // Q's last row after insertion j is row r - j of Next: in the example j = 1 gives row 1
          // and j = 2 gives row 0.
          for (int v = 0; v < Across; ++v) Row(*Next, D, Save, v)->Assign(*Row(*Q, D, p, v));
        }
      }
    }
    Q->CalcKnots();
    Pieces.push_back(std::move(Q));
    if (b < m) {
      if (!Next) Next = NewPiece();
      // In the example rows 2 and 3 of Next are source rows 3 and 4. At multiplicity p nothing was
      // inserted and all rows come from the source.
      for (int t = p - Mult; t <= p; ++t)
        for (int v = 0; v < Across; ++v) Row(*Next, D, t, v)->Assign(RowAt(ASurface, D, b - p + t, v));
      Q = std::move(Next);
      a = b;
      ++b;
    }
  }
  // Q is null when the last run of equal knots reached m, having been moved into Pieces; it is
  // still set when the last knot differs from the one before.
  if (Q) {
    // The loop ends on the last span, whose piece is still open.
    Q->CalcKnots();
    Pieces.push_back(std::move(Q));
  }
  for (auto& P : Pieces) AList.Append(std::move(P));
}

void SplitBSplineSurfaceIntoPatches(TBSplineSurface& ASurface, TBSplineSurfaceList& AList) {
  TBSplineSurfaceList Pieces;
  SplitBSplineSurfaceAtKnots(ASurface, 0, Pieces);
  for (int i = 0; i < Pieces.Count(); ++i) SplitBSplineSurfaceAtKnots(*Pieces.GetSurface(i), 1, AList);
}

// ---------------------------------------------------------------------------------------------
// Picking

bool PickBSplineSurfaceEdge(const TPoint& APoint, const TBSplineSurfaces& AList, IGraphics& AView,
                            TMVector& APosition) {
  const TMVectorLine Ray = AView.MouseRay(APoint);
  double Best = std::numeric_limits<double>::max();
  TBSplineSurface* Chosen = nullptr;
  for (int i = 0; i < AList.Count(); ++i) {
    TBSplineSurface* S = AList.GetSurface(i);
    TMaxMin Box = S->Size();
    // A flat surface has a box without thickness, which the ray could miss by rounding.
    InflateMaxMin(Box, 1e-4);
    if (!LineIntersectsMaxMin(Ray, Box)) continue;
    for (TSurfaceEdge E : {seUMin, seVMin, seUMax, seVMax}) {
      auto Edge = S->TMesh::ExtractEdge(E);
      if (!Edge || Edge->Count() == 0) continue;
      TMVector P;
      PolylinePointNearestRay(Ray, *Edge, P);
      const TMVector F = PointOnLineClosestToPoint(Ray, P);
      // Both points are projected first, so surfaces at different depths compete by what is seen.
      const double d = ScreenPointDistance(AView.WorldToScreen(P), AView.WorldToScreen(F));
      if (d < Best) {
        Best = d;
        Chosen = S;
      }
    }
  }
  if (!Chosen) {
    APosition = TMVector{};
    return false;
  }
  // P of the winning edge was not kept; the position is worked out anew for the chosen surface
  // alone.
  APosition = NearestBSplineSurfaceEdge(*Chosen, Ray);
  return true;
}

} // namespace hulvane
