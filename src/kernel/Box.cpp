/*
 * Holds a box as eight separately movable corner points and derives line drawing, shaded quads,
 * triangles, mouse picking and a text form from them. The index tables near the top fix which
 * corners form an edge, a face or a triangle, so the corner order is the contract that ties these
 * operations together. Transformations move the corners alone; dimensions, volume and area are
 * then taken from the axis-aligned bounding box, which is measured again on every query. Picking
 * for a TBox and for a plain TMaxMin runs through the same two helpers, which take the corners
 * together with the edge table that matches their numbering.
 */
#include "kernel/Box.h"

#include <GL/gl.h>

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/PolygonList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// Signs of the corners P1 ... P8 along X, Y, Z.
constexpr int CornerSigns[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1},  {-1, -1, 1},
                                   {1, -1, -1},  {1, -1, 1},  {1, 1, 1},   {1, 1, -1}};

// The two X faces are numbered in opposite senses, so the connecting pairs are not simply i and i
// + 4: corner 1 (-,+,-) meets corner 7 (+,+,-), and corner 3 (-,-,+) meets corner 5 (+,-,+).
constexpr TBoxEdges BoxEdges{{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 7}, {2, 6}, {3, 5}}};

// The order in which Draw takes the edges: the minimum X face, the connecting edges, then the
// maximum X face.
constexpr TBoxEdges DrawEdges{{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 7},
                               {2, 6}, {3, 5}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}};

// For corners in MaxMinBoxCorners order, where both Z faces run round the same way and i joins i +
// 4. The tables are not interchangeable: the pair {1, 7} of BoxEdges would here join (MaxX, MinY,
// MinZ) to (MinX, MaxY, MaxZ), a diagonal through the box.
constexpr TBoxEdges MaxMinEdges{{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};

// Shaded faces: normal and the corners (0-based) in drawing order.
struct TFaceLayout {
  TMVector Normal;
  int Corner[4];
};
// Each row lists its corners counter-clockwise as seen from outside an axis-aligned box of
// positive sizes, so the winding agrees with the stored normal. Keep both in step when changing a
// row.
constexpr TFaceLayout FaceLayout[6] = {{{-1, 0, 0}, {3, 2, 1, 0}}, {{1, 0, 0}, {7, 6, 5, 4}},
                                       {{0, 0, -1}, {0, 1, 7, 4}}, {{0, 0, 1}, {2, 3, 5, 6}},
                                       {{0, -1, 0}, {4, 5, 3, 0}}, {{0, 1, 0}, {1, 2, 6, 7}}};

// The twelve triangles, two per face, outward for an axis-aligned box.
constexpr int TriangleLayout[12][3] = {{1, 3, 2}, {1, 0, 3}, {4, 6, 5}, {4, 7, 6},
                                       {0, 5, 3}, {0, 4, 5}, {7, 2, 6}, {7, 1, 2},
                                       {3, 6, 2}, {3, 5, 6}, {0, 7, 4}, {0, 1, 7}};

// Tries the eight corners first and the edges only if no corner is close enough. After an early
// return the value is merely some distance below MinScreenDistance, not necessarily the smallest
// one.
double ScreenDistance(const TBoxCorners& Corners, const TBoxEdges& Edges, const TPoint& APoint,
                      IGraphics& View, double MinScreenDistance) {
  double Result = MaxDouble;
  for (const TMVector& C : Corners) {
    Result = std::min(Result, ScreenPointDistance(View.WorldToScreen(C), APoint));
    if (Result < MinScreenDistance) return Result;
  }
  // The nearest point of an edge is found in space against the mouse ray and only then projected,
  // so the distance compared is still in pixels.
  const TMVectorLine Ray = View.MouseRay(APoint);
  for (const auto& [A, B] : Edges) {
    const TMVector P = PointOnSegmentClosestToLine(Ray, TMSegment{Corners[A], Corners[B]});
    Result = std::min(Result, ScreenPointDistance(View.WorldToScreen(P), APoint));
    if (Result < MinScreenDistance) return Result;
  }
  return Result;
}

// Projects each corner once, since three edges share it. Only edges are tested: a rectangle lying
// inside a projected face without reaching an edge gives false.
bool EdgesInRect(const TBoxCorners& Corners, const TBoxEdges& Edges, const TRect& ARect,
                 IGraphics& View) {
  std::array<TPoint, 8> Screen;
  for (int i = 0; i < 8; ++i) Screen[i] = View.WorldToScreen(Corners[i]);
  for (const auto& [A, B] : Edges)
    if (SegmentIntersectsRect(Screen[A], Screen[B], ARect)) return true;
  return false;
}

// Three numbers of a corner line: blank-separated (what follows the third is passed over), or
// three touching ten-character fields.
bool ParseCornerLine(const std::string& Line, double (&Values)[3]) {
  std::istringstream Words(Line);
  std::vector<std::string> Tokens;
  std::string Word;
  while (Words >> Word) Tokens.push_back(Word);
  // The blank-separated reading must come first. WriteDataToFile puts a blank between its
  // ten-character fields, so cutting such a line at columns 10 and 20 would slice through the
  // later numbers.
  if (Tokens.size() >= 3 && TryTextToFloat(Tokens[0], Values[0]) && TryTextToFloat(Tokens[1], Values[1]) &&
      TryTextToFloat(Tokens[2], Values[2]))
    return true;
  // Touching fields form one token, as in "-12345.678-12345.678-12345.678", which is cut at 0, 10
  // and 20. The length check also keeps substr from starting beyond the end of the line.
  if (Line.size() < 30) return false;
  for (int i = 0; i < 3; ++i)
    if (!TryTextToFloat(Trim(Line.substr(10 * i, 10)), Values[i])) return false;
  // Unlike the blank-separated form, this one accepts nothing but blanks after column 30.
  return Trim(Line.substr(30)).empty();
}

// --- OpenGL: everything this unit hands to the view's current context -------------------------

void GLDrawFaces(const std::array<TBoxFace, 6>& Faces) {
  // Needs a current OpenGL context. The colour set here stays the current one afterwards, and each
  // normal holds for the four vertices that follow it.
  glColor3f(1, 1, 1);
  glBegin(GL_QUADS);
  for (const TBoxFace& F : Faces) {
    glNormal3d(F.Normal.X, F.Normal.Y, F.Normal.Z);
    for (const TMVector& C : F.Corners) glVertex3d(C.X, C.Y, C.Z);
  }
  glEnd();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TBox

TBox::TBox() {
  // The other constructors delegate to this one, so all eight points exist before SetBox or
  // SetSize writes through them. The pointers are not replaced later, which is why the methods use
  // them without a null check.
  for (auto& P : FP) P = std::make_unique<TRPoint>();
}

TBox::TBox(double L, double B, double T, double X, double Y, double Z) : TBox() { SetBox(L, B, T, X, Y, Z); }

TBox::TBox(const TMaxMin& ASize) : TBox() { SetSize(ASize); }

TBox::~TBox() = default;

// The box keeps ownership of the point. Moving it through this pointer moves the corner itself,
// and an index outside 1 to 8 gives nullptr.
TRPoint* TBox::P(int Index) const { return Index >= 1 && Index <= 8 ? FP[Index - 1].get() : nullptr; }

TBoxCorners TBox::Corners() const {
  TBoxCorners Result;
  for (int i = 0; i < 8; ++i) Result[i] = PointToVector(*FP[i]);
  return Result;
}

const TBoxEdges& TBox::EdgeOrder() { return BoxEdges; }

// Copies corner by corner rather than by dimensions, so a rotated or sheared box keeps its form.
std::unique_ptr<TBox> TBox::Copy() const {
  auto Result = std::make_unique<TBox>(0, 0, 0, 0, 0, 0);
  Result->Assign(*this);
  return Result;
}

void TBox::Assign(const TBox& ABox) {
  for (int i = 0; i < 8; ++i) FP[i]->Assign(*ABox.FP[i]);
}

void TBox::Transform(const TMMatrix& AMatrix) {
  for (auto& P : FP) P->Transform(AMatrix);
}

void TBox::Transform(const TTransformationFunction& AFunction) {
  for (auto& P : FP) P->Transform(AFunction);
}

// Half of each size goes to either side of the centre: L = 4 and X = 10 put P1 to P4 at X = 8 and
// P5 to P8 at X = 12.
void TBox::SetBox(double L, double B, double T, double X, double Y, double Z) {
  for (int i = 0; i < 8; ++i)
    FP[i]->XYZ(X + CornerSigns[i][0] * L / 2, Y + CornerSigns[i][1] * B / 2, Z + CornerSigns[i][2] * T / 2);
}

// Measured afresh on each call because corners can change through P or Transform; without the
// Clear, earlier extents would remain in the result.
TMaxMin TBox::Size() {
  FMaxMin.Clear();
  for (const auto& P : FP) FMaxMin.Add(*P);
  return FMaxMin;
}

void TBox::SetSize(const TMaxMin& Val) {
  for (int i = 0; i < 8; ++i)
    FP[i]->XYZ(CornerSigns[i][0] < 0 ? Val.MinX : Val.MaxX, CornerSigns[i][1] < 0 ? Val.MinY : Val.MaxY,
               CornerSigns[i][2] < 0 ? Val.MinZ : Val.MaxZ);
}

// Places the corners in the box's own frame, at plus and minus half of each extent, and then
// carries them over with the matrix built from the axes and centre.
void TBox::SetOrientated(const TOrientatedBox& OrientatedBox) {
  const TOrientatedBox& O = OrientatedBox;
  const TMMatrix M = MatrixFromAxes(O.Axis1, O.Axis2, O.Axis3, O.Centre);
  for (int i = 0; i < 8; ++i)
    FP[i]->Assign(TransformPoint(M, {CornerSigns[i][0] * O.Extent1 / 2, CornerSigns[i][1] * O.Extent2 / 2,
                                     CornerSigns[i][2] * O.Extent3 / 2}));
}

// A box turned out of the axes reports its bounding box: a 2 x 2 base turned 45 degrees about Z
// has Length and Width of about 2.83.
double TBox::GetDimension(int Index) {
  const TMaxMin B = Size();
  switch (Index) {
  case 1: return (B.MaxX + B.MinX) / 2;
  case 2: return (B.MaxY + B.MinY) / 2;
  case 3: return (B.MaxZ + B.MinZ) / 2;
  case 4: return B.MaxX - B.MinX;
  case 5: return B.MaxY - B.MinY;
  case 6: return B.MaxZ - B.MinZ;
  default: return -1;
  }
}

void TBox::SetDimension(int Index, double Value) {
  if (Index < 1 || Index > 6) return;
  double D[7];
  // All six values are read before SetBox overwrites the corners they are measured from. D is
  // indexed from 1 like GetDimension, so D[0] stays unused.
  for (int i = 1; i <= 6; ++i) D[i] = GetDimension(i);
  D[Index] = Value;
  SetBox(D[4], D[5], D[6], D[1], D[2], D[3]);
}

TVolumeSummary TBox::Volume() {
  return {Length() * Width() * Height(), X(), Y(), Z()};
}

TAreaSummary TBox::Area() {
  const double L = Length(), W = Width(), H = Height();
  return {2 * (L * W + L * H + W * H), X(), Y(), Z()};
}

void TBox::Draw(IGraphics& View) const {
  for (const auto& [A, B] : DrawEdges) View.Line(*FP[A], *FP[B]);
}

std::array<TBoxFace, 6> TBox::Faces() const {
  std::array<TBoxFace, 6> Result;
  for (int f = 0; f < 6; ++f) {
    Result[f].Normal = FaceLayout[f].Normal;
    for (int k = 0; k < 4; ++k) Result[f].Corners[k] = PointToVector(*FP[FaceLayout[f].Corner[k]]);
  }
  return Result;
}

void TBox::Render(IGraphics&) { GLDrawFaces(Faces()); }

std::unique_ptr<TPolygonList> TBox::Polygons() const {
  auto Result = std::make_unique<TPolygonList>();
  for (const auto& T : TriangleLayout) Result->Add(MakeTriangle(*FP[T[0]], *FP[T[1]], *FP[T[2]]));
  return Result;
}

double TBox::SelectByPoint(const TPoint& APoint, IGraphics& View, double MinScreenDistance) const {
  return ScreenDistance(Corners(), BoxEdges, APoint, View, MinScreenDistance);
}

bool TBox::SelectByRect(const TRect& ARect, IGraphics& View) const {
  return EdgesInRect(Corners(), BoxEdges, ARect, View);
}

// Three decimals are kept, so 0.0004 is written as 0.000. Ten is a minimum width; a longer number
// widens its line, but the blank still separates it from the next.
void TBox::WriteDataToFile(std::ostream& F) const {
  for (const auto& P : FP) F << FormatWithDecimalPoint("%10.3f %10.3f %10.3f", P->X, P->Y, P->Z) << '\n';
}

void TBox::ReadDataFromFile(std::istream& F) {
  for (int i = 0; i < 8; ++i) {
    std::string Line;
    if (!ReadBlockLine(F, Line))
      throw EInOutError(Format("TBox.ReadDataFromFile - Corner %d is missing", i + 1));
    // Parsed into a local array first, so a line that fails leaves its own corner untouched.
    double V[3];
    if (!ParseCornerLine(Line, V))
      throw EInOutError(Format("TBox.ReadDataFromFile - Invalid numeric input in corner %d: \"%s\"", i + 1,
                               Trim(Line)));
    FP[i]->XYZ(V[0], V[1], V[2]);
  }
}

void TBox::SaveToFile(const std::string& FileName) const {
  std::ofstream F = CreateBlockFile(FileName);
  F << '[' << ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

// ---------------------------------------------------------------------------------------------
// Free routines

TBoxCorners MaxMinBoxCorners(const TMaxMin& B) { return MaxMinCorners(B); }

const TBoxEdges& MaxMinBoxEdges() { return MaxMinEdges; }

void DrawMaxMinBox(const TMaxMin& ABox, IGraphics& View) {
  const TBoxCorners C = MaxMinBoxCorners(ABox);
  for (const auto& [A, B] : MaxMinEdges) View.Line(C[A].X, C[A].Y, C[A].Z, C[B].X, C[B].Y, C[B].Z);
}

void DrawOrientatedBox(const TOrientatedBox& ABox, IGraphics& View) {
  auto Corner = [&](int SX, int SY, int SZ) {
    return AddFourVectors(ABox.Centre, VectorScale(ABox.Axis1, SX * ABox.Extent1 / 2),
                          VectorScale(ABox.Axis2, SY * ABox.Extent2 / 2),
                          VectorScale(ABox.Axis3, SZ * ABox.Extent3 / 2));
  };
  // Neighbouring entries differ in one sign, so following them round traces edges and not
  // diagonals. Two closed rings give eight edges and the final loop adds the other four.
  constexpr int Ring[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int SZ : {-1, 1}) {
    View.LineStart(Corner(Ring[0][0], Ring[0][1], SZ));
    for (int k = 1; k < 4; ++k) View.LineNext(Corner(Ring[k][0], Ring[k][1], SZ));
    View.LineNext(Corner(Ring[0][0], Ring[0][1], SZ));
    View.LineFinish();
  }
  for (const auto& R : Ring) View.Line(Corner(R[0], R[1], -1), Corner(R[0], R[1], 1));
}

void DrawBoxCornerBrackets(const TMaxMin& ABox, IGraphics& View) {
  TMaxMin B = ABox;
  ScaleMaxMin(B, 1.05);
  const TBoxCorners C = MaxMinBoxCorners(B);
  auto Single = [](const TMVector& V) {
    return TMVector{static_cast<float>(V.X), static_cast<float>(V.Y), static_cast<float>(V.Z)};
  };
  // The pair is taken by value, so the swap below leaves the shared table alone. It is needed for
  // edges such as {2, 3}, which runs from MaxX to MinX.
  for (auto [IA, IB] : MaxMinEdges) {
    // From the low end of the edge to its high end (the edge runs along one axis).
    if (C[IB].X + C[IB].Y + C[IB].Z < C[IA].X + C[IA].Y + C[IA].Z) std::swap(IA, IB);
    const TMVector A = Single(C[IA]), E = Single(C[IB]);
    // An edge from 0 to 10 is drawn from 0 to 3.3 and from 10 back to 6.7.
    const TMVector Near = Single(InterpolateVectors(A, E, 0.33));
    const TMVector Far = Single(InterpolateVectors(A, E, 0.67));
    View.Line(A.X, A.Y, A.Z, Near.X, Near.Y, Near.Z);
    View.Line(E.X, E.Y, E.Z, Far.X, Far.Y, Far.Z);
  }
}

double MaxMinBoxScreenDistance(const TMaxMin& ABox, const TPoint& APoint, IGraphics& View,
                               double MinScreenDistance) {
  return ScreenDistance(MaxMinBoxCorners(ABox), MaxMinEdges, APoint, View, MinScreenDistance);
}

bool MaxMinBoxInRect(const TMaxMin& ABox, const TRect& ARect, IGraphics& View) {
  return EdgesInRect(MaxMinBoxCorners(ABox), MaxMinEdges, ARect, View);
}

} // namespace hulvane
