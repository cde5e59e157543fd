/*
 * Builds quad meshes with per-vertex normals, curvatures and isophote values, and draws them
 * through OpenGL vertex arrays. The constructors send each surface through AddSurface, which picks
 * a net, ruled or smooth sampling; AddVertex then fills the parallel arrays and Finish, called
 * once after the last surface, derives the texture coordinates. Band colours are built on the
 * first textured draw and kept until a setter changes them, while their bytes are uploaded again
 * on each such draw. Drawing, and deleting a texture object already made, need the view's context
 * to be current.
 */
#include "kernel/SurfaceAnalysis.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/GLColors.h"
#include "kernel/Surface.h"

namespace hulvane {

namespace {

// Curvatures within this of zero count as none and sit at the middle of the texture.
constexpr double FlatCurvature = 1e-5;
// Texture names are searched for from here upwards instead of being asked of glGenTextures. A name
// becomes a texture when it is first bound, so the search stops at the first number that is not
// one yet.
constexpr unsigned FirstTextureName = 100;
constexpr unsigned MaxTextureName = 1000000;

using vecmath::Unit;

void PushVector(std::vector<float>& Array, const TMVector& V) {
  Array.push_back(static_cast<float>(V.X));
  Array.push_back(static_cast<float>(V.Y));
  Array.push_back(static_cast<float>(V.Z));
}

void PushColour(std::vector<uint8_t>& Bytes, TColor Color) {
  const TColor C = ColorToRGB(Color);
  Bytes.push_back(static_cast<uint8_t>(RedOf(C)));
  Bytes.push_back(static_cast<uint8_t>(GreenOf(C)));
  Bytes.push_back(static_cast<uint8_t>(BlueOf(C)));
}

// --- OpenGL: everything this unit hands to the view's current context -------------------------

// Uploads the band colours into a one-dimensional texture, reusing Name while it is still a
// texture, and leaves it bound.
void GLMakeTexture(unsigned& Name, const std::vector<uint8_t>& Colours) {
  // The kept name is checked again on each call, because a texture made in a context that is gone
  // is no texture in the present one. A new name goes back to the caller through the reference.
  if (Name == 0 || glIsTexture(Name) != GL_TRUE) {
    Name = FirstTextureName;
    while (Name < MaxTextureName && glIsTexture(Name) == GL_TRUE) ++Name;
  }
  glBindTexture(GL_TEXTURE_1D, Name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Clamping keeps coordinate 1 in the last band; with repeating it would wrap round to the first.
  // With 16 bands, coordinate 0.5 falls on band 8 and coordinate 1 is held at band 15.
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Nearest filtering keeps the edges between bands sharp. The minifying filter has to be set as
  // well: its default expects mipmaps, and with level 0 alone the texture would be incomplete and
  // not applied.
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage1D(GL_TEXTURE_1D, 0, 3, static_cast<GLsizei>(Colours.size() / 3), 0, GL_RGB, GL_UNSIGNED_BYTE,
               Colours.data());
  // For a texture without alpha, GL_DECAL replaces the fragment's colour by the texel, so neither
  // lighting nor the current colour tints the bands.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
}

void GLDeleteTexture(unsigned& Name) {
  if (Name != 0) {
    const GLuint N = Name;
    glDeleteTextures(1, &N);
  }
  Name = 0;
}

// The front face setting is not among the attributes DrawAttributes saves, so it outlives the
// caller's glPopAttrib. Both callers end with GL_CCW, the OpenGL default.
void GLDrawQuads(const std::vector<uint32_t>& Indices, GLenum FrontFace) {
  glFrontFace(FrontFace);
  glDrawElements(GL_QUADS, static_cast<GLsizei>(Indices.size()), GL_UNSIGNED_INT, Indices.data());
}

// Both windings, so that either face of the mesh shows whatever the culling of the view.
void GLDrawBothWindings(const std::vector<uint32_t>& Indices) {
  GLDrawQuads(Indices, GL_CW);
  GLDrawQuads(Indices, GL_CCW);
}

// Mirrors in Y until GLEndMirror pops the matrix, so the two must be paired. The scale of -1 keeps
// normals at unit length but reverses the winding seen on screen: a counter-clockwise quad becomes
// clockwise.
void GLBeginMirror() {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glScaled(1, -1, 1);
}

void GLEndMirror() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// Covers the enable flags, the depth state and the two-sided light model that the drawing
// functions change. Vertex array switches are client state, which glPushAttrib does not save, so
// those are turned off by hand.
constexpr GLbitfield DrawAttributes = GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT;

// One pass per side. With depth testing a second pass over the same faces replaces the first
// one's pixels, so each side is drawn as the last of its two windings alone: the defined side with
// the normals and counter-clockwise front faces, the mirror image with the reversed normals and
// likewise. Two-sided lighting lights a face turned away from the viewer with its normal reversed.
void GLRenderLit(const std::vector<float>& Vertices, const std::vector<float>& Normals,
                 const std::vector<float>& Reversed, const std::vector<uint32_t>& Indices,
                 TSurfaceAnalysisPasses Passes) {
  glPushAttrib(DrawAttributes);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glVertexPointer(3, GL_FLOAT, 0, Vertices.data());
  if (Passes.Defined) {
    glNormalPointer(GL_FLOAT, 0, Normals.data());
    GLDrawQuads(Indices, GL_CCW);
  }
  if (Passes.Mirror) {
    GLBeginMirror();
    // The mirrored quads have swapped front and back, and two-sided lighting negates the normal of
    // a back face. Starting from the reversed normal cancels that negation, so the image is lit
    // like the defined side.
    glNormalPointer(GL_FLOAT, 0, Reversed.data());
    GLDrawQuads(Indices, GL_CCW);
    GLEndMirror();
  }
  glDisable(GL_LIGHTING);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopAttrib();
}

void GLDrawTextured(unsigned& TextureName, const std::vector<uint8_t>& Colours, const std::vector<float>& Vertices,
                    std::span<const float> Coordinates, const std::vector<uint32_t>& Indices, bool DepthTest,
                    bool Mirrored) {
  glPushAttrib(DrawAttributes | GL_TEXTURE_BIT);
  // False does not turn depth testing off; it leaves the view's own setting in force.
  if (DepthTest) glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  GLMakeTexture(TextureName, Colours);
  glEnable(GL_TEXTURE_1D);
  glBindTexture(GL_TEXTURE_1D, TextureName);
  SetGLColor(clWhite);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, Vertices.data());
  glTexCoordPointer(1, GL_FLOAT, 0, Coordinates.data());
  GLDrawBothWindings(Indices);
  if (Mirrored) {
    // The mirror image reuses the same vertex and coordinate pointers, so each point and its image
    // get the same band.
    GLBeginMirror();
    GLDrawBothWindings(Indices);
    GLEndMirror();
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_TEXTURE_1D);
  glPopAttrib();
}

// No attributes are pushed here, so lighting stays off after the call. The quads take whatever
// colour the caller has set.
void GLDrawSolid(const std::vector<float>& Vertices, const std::vector<uint32_t>& Indices, bool Mirrored) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_LIGHTING);
  glVertexPointer(3, GL_FLOAT, 0, Vertices.data());
  GLDrawBothWindings(Indices);
  if (Mirrored) {
    GLBeginMirror();
    GLDrawBothWindings(Indices);
    GLEndMirror();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

// The principal curvatures are H + R and H - R; the result is the larger magnitude, without its
// sign. For H = -3 and K = 5, R is 2, the candidates are 1 and 5, and 5 is returned.
double LargestPrincipalCurvature(double H, double K) {
  // H^2 - K is never negative in exact arithmetic; rounding may take it just below zero.
  const double R = std::sqrt(std::max(0.0, H * H - K));
  return std::max(std::fabs(H + R), std::fabs(H - R));
}

// ---------------------------------------------------------------------------------------------
// Construction

TSurfaceAnalysis::TSurfaceAnalysis() { FSize.Clear(); }

// The delegated default constructor clears the extents first, which must happen before AddVertex
// starts to widen them.
TSurfaceAnalysis::TSurfaceAnalysis(const TMesh& AMesh) : TSurfaceAnalysis() {
  AddMesh(AMesh);
  Finish();
}

TSurfaceAnalysis::TSurfaceAnalysis(TSurface& ASurface)
    : TSurfaceAnalysis(ASurface, ASurface.USegments(), ASurface.VSegments()) {}

TSurfaceAnalysis::TSurfaceAnalysis(TSurface& ASurface, int ANumU, int ANumV) : TSurfaceAnalysis() {
  AddSurface(ASurface, ANumU, ANumV);
  Finish();
}

TSurfaceAnalysis::TSurfaceAnalysis(TSurface& ASurface, TDigitisationQuality AQuality, int GroupCount)
    : TSurfaceAnalysis() {
  int U = 0, V = 0;
  ASurface.Digitisation(AQuality, GroupCount, U, V);
  AddSurface(ASurface, U, V);
  Finish();
}

TSurfaceAnalysis::TSurfaceAnalysis(std::span<TSurface* const> ASurfaces, TDigitisationQuality AQuality)
    : TSurfaceAnalysis() {
  // Null entries are skipped below but still count here: a list of three with one null is
  // digitised with a group count of 3.
  const int Group = static_cast<int>(ASurfaces.size());
  for (TSurface* S : ASurfaces) {
    if (!S) continue;
    int U = 0, V = 0;
    S->Digitisation(AQuality, Group, U, V);
    AddSurface(*S, U, V);
  }
  // One call after the whole list, so the curvature scale is taken over all the surfaces together
  // and equal colours mean equal curvatures across them.
  Finish();
}

TSurfaceAnalysis::~TSurfaceAnalysis() {
  DeleteIsophoteColours();
  DeleteCurvatureColours();
}

// Order 2 means straight lines between neighbouring points. With both directions of order 2 the
// surface's own net is used and the densities are ignored; with one, only the curved direction is
// sampled, and the straight one takes its rows from the net.
void TSurfaceAnalysis::AddSurface(TSurface& ASurface, int UDensity, int VDensity) {
  TBSplineSurface* Spline =
      ASurface.InheritsFrom(TBSplineSurface::ClassInfo) ? static_cast<TBSplineSurface*>(&ASurface) : nullptr;
  if (ASurface.IsPlainMesh() || (Spline && Spline->OrderU() == 2 && Spline->OrderV() == 2)) {
    AddMesh(static_cast<const TMesh&>(ASurface));
    return;
  }
  std::vector<double> UParameters, VParameters;
  ASurface.Digitisation(UDensity, VDensity, UParameters, VParameters);
  if (Spline && Spline->OrderU() == 2)
    AddRuled(ASurface, true, VParameters);
  else if (Spline && Spline->OrderV() == 2)
    AddRuled(ASurface, false, UParameters);
  else
    AddGrid(ASurface, UParameters, VParameters);
}

void TSurfaceAnalysis::AddMesh(const TMesh& AMesh) {
  // Each corner's normal comes from the cell's two edges there: s - P turned towards r - P.
  struct TCorner {
    int DI, DJ, RI, RJ, SI, SJ;
  };
  // Offsets from (I, J) of the corner P and its neighbours r and s, listed in the order of the
  // quad. Each row is chosen so that S x R points the same way as U x V; changing the order of a
  // row's neighbours would flip that corner's normal.
  static constexpr TCorner Corners[4] = {
      {-1, -1, -1, 0, 0, -1}, {0, -1, -1, -1, 0, 0}, {0, 0, 0, -1, -1, 0}, {-1, 0, 0, 0, -1, -1}};
  for (int I = 1; I < AMesh.NumU(); ++I)
    for (int J = 1; J < AMesh.NumV(); ++J) {
      // Taken afresh for each cell, since corners are not shared. A 3 by 3 net gives 4 cells and
      // so 16 vertices, not 9.
      const uint32_t Base = static_cast<uint32_t>(FVertexArray.size() / 3);
      for (const TCorner& C : Corners) {
        const TMVector P = AMesh.VectorAt(I + C.DI, J + C.DJ);
        // VectorSubtract(A, B) yields B - A, so this is the direction from P to its neighbour.
        // CrossProduct likewise takes its operands in reverse.
        const TMVector R = Unit(VectorSubtract(P, AMesh.VectorAt(I + C.RI, J + C.RJ)));
        const TMVector S = Unit(VectorSubtract(P, AMesh.VectorAt(I + C.SI, J + C.SJ)));
        AddVertex(P, Unit(CrossProduct(R, S)), 0, 0, 0); // S x R
      }
      AddQuad(Base, Base + 1, Base + 2, Base + 3);
    }
}

// Samples a spline that is straight in one direction: R runs along the rulings, O along the curved
// direction. The cast is unchecked, so the caller must pass a TBSplineSurface. Each span writes
// two vertices per parameter, one on either of its rows, and inner rows are written again by the
// next span to keep the crease.
void TSurfaceAnalysis::AddRuled(TSurface& ASurface, bool RuledInU, const std::vector<double>& Parameters) {
  TBSplineSurface& B = static_cast<TBSplineSurface&>(ASurface);
  B.CalcKnots();
  const int NumR = RuledInU ? B.NumU() : B.NumV();
  const int NumO = RuledInU ? B.NumV() : B.NumU();
  const int OrderO = RuledInU ? B.OrderV() : B.OrderU();
  const std::vector<double>& KO = RuledInU ? B.KnotsV() : B.KnotsU();
  const int N = static_cast<int>(Parameters.size());
  // These conditions keep the pole and knot indices below in range. With fewer poles than the
  // order, for instance, T - OrderO would turn negative.
  if (NumR < 2 || N == 0 || OrderO < 2 || NumO < OrderO || static_cast<int>(KO.size()) < NumO + OrderO) return;
  auto KnotR = [&](int Index) { return RuledInU ? B.KnotU(Index) : B.KnotV(Index); };
  auto Point = [&](int R, int O) { return RuledInU ? B.VectorAt(R, O) : B.VectorAt(O, R); };
  const uint32_t Base = static_cast<uint32_t>(FVertexArray.size() / 3);
  TBSplineDerivatives DO(3, std::vector<double>(static_cast<size_t>(OrderO), 0.0));
  for (int Span = 0; Span + 1 < NumR; ++Span) {
    // For order 2, row Span lies at knot Span + 1. With knots 0, 0, 0.5, 1, 1 the first span runs
    // from 0 to 0.5, so Length is 0.5 and the differences across it are scaled by 2.
    const double Length = KnotR(Span + 2) - KnotR(Span + 1);
    // A span of zero length has no parameter scale; its direction still gives the normal.
    const double Scale = Length > 0 ? 1 / Length : 1;
    for (int K = 0; K < N; ++K) {
      const double O = Parameters[K];
      // T is one past the last pole that acts at O, so the poles used are T - OrderO to T - 1.
      // Capping it at NumO keeps the end parameter on the last pole, NumO - 1.
      const int T = std::min(FindSpan(NumO, OrderO - 1, KO, O), NumO);
      BasisFunctionDerivatives(T - 1, OrderO - 1, 2, DO, KO, O);
      TMVector C0[3], C1[3]; // along the other direction on the span's two rows: value, d, dd
      for (int j = 0; j < OrderO; ++j) {
        const TMVector P0 = Point(Span, T - OrderO + j), P1 = Point(Span + 1, T - OrderO + j);
        for (int d = 0; d < 3; ++d) {
          C0[d] = VectorAdd(C0[d], VectorScale(P0, DO[d][j]));
          C1[d] = VectorAdd(C1[d], VectorScale(P1, DO[d][j]));
        }
      }
      // E selects the row: 0 is the span's first, 1 its second. SR and SRO are the same at both
      // ends, because the surface is linear between them.
      for (int E = 0; E < 2; ++E) {
        const TMVector S = InterpolateVectors(C0[0], C1[0], E);
        const TMVector SR = VectorScale(VectorSubtract(C0[0], C1[0]), Scale);
        const TMVector SO = InterpolateVectors(C0[1], C1[1], E);
        const TMVector SOO = InterpolateVectors(C0[2], C1[2], E);
        const TMVector SRO = VectorScale(VectorSubtract(C0[1], C1[1]), Scale);
        TSurfaceDerivatives D;
        D.Q = S;
        D.Quv = SRO;
        // Puts the derivatives back under their U and V names. The second derivative along the
        // ruling is not set, since a straight line has none.
        if (RuledInU) {
          D.Qu = SR;
          D.Qv = SO;
          D.Qvv = SOO;
        } else {
          D.Qu = SO;
          D.Qv = SR;
          D.Quu = SOO;
        }
        AddVertex(D);
      }
    }
    for (int K = 0; K + 1 < N; ++K) {
      // A span holds N pairs of vertices, so parameter K of a span starts at pair Span * N + K.
      // With N = 5, Span = 1, K = 2 and Base = 0, A is 14 and Next is 16, giving the quad 14, 15,
      // 17, 16.
      const uint32_t A = Base + static_cast<uint32_t>((Span * N + K) * 2);
      const uint32_t Next = Base + static_cast<uint32_t>((Span * N + K + 1) * 2);
      AddQuad(A, A + 1, Next + 1, Next);
    }
  }
}

void TSurfaceAnalysis::AddGrid(TSurface& ASurface, const std::vector<double>& UParameters,
                               const std::vector<double>& VParameters) {
  const uint32_t Base = static_cast<uint32_t>(FVertexArray.size() / 3);
  const uint32_t NU = static_cast<uint32_t>(UParameters.size());
  const uint32_t NV = static_cast<uint32_t>(VParameters.size());
  // U must be the inner loop, because the quad indices below count NU vertices to a row.
  // Neighbouring quads share these vertices, which gives smooth shading.
  for (const double V : VParameters)
    for (const double U : UParameters) AddVertex(ASurface.Derivatives(U, V));
  // Written as IV + 1 < NV because the counts are unsigned: NV - 1 would wrap to a huge number for
  // an empty list. With NU = 4, IV = 1, IU = 2 and Base = 0 the quad is 6, 7, 11, 10.
  for (uint32_t IV = 0; IV + 1 < NV; ++IV)
    for (uint32_t IU = 0; IU + 1 < NU; ++IU) {
      const uint32_t A = Base + IV * NU + IU;
      AddQuad(A, A + 1, A + 1 + NU, A + NU);
    }
}

// Gets the curvatures from the first and second fundamental forms. N is left at its full length,
// so L, M and NN are each Length times too large, and the divisors make up for it.
void TSurfaceAnalysis::AddVertex(const TSurfaceDerivatives& D) {
  const TMVector N = CrossProduct(D.Qv, D.Qu); // Qu x Qv
  const double Length = VectorLength(N);
  // Where the surface has no tangent plane, as at a collapsed edge, the position is still stored
  // so that the index arithmetic of the callers holds. The negated test also catches a NaN length.
  if (!(Length > 0)) {
    AddVertex(D.Q, ZeroVector, 0, 0, 0);
    return;
  }
  const double E = DotProduct(D.Qu, D.Qu), F = DotProduct(D.Qu, D.Qv), G = DotProduct(D.Qv, D.Qv);
  const double L = DotProduct(N, D.Quu), M = DotProduct(N, D.Quv), NN = DotProduct(N, D.Qvv);
  const double L2 = Length * Length;
  // On a sphere of radius 2 with Qu and Qv of length 2 at right angles, Length is 4 and L and NN
  // are -8 for an outward N. K is then 64 / 256 = 0.25, and H is -64 / 128 = -0.5.
  const double K = (L * NN - M * M) / (L2 * L2);
  const double H = (L * G - 2 * M * F + NN * E) / (2 * L2 * Length);
  AddVertex(D.Q, NormaliseVector(N), K, H, LargestPrincipalCurvature(H, K));
}

// Adds one entry to each per-vertex array, three floats for vectors and one for scalars, so that
// one index addresses them all. The isophote value uses the light vector of the moment, and
// FVertexSize is not updated until Finish.
void TSurfaceAnalysis::AddVertex(const TMVector& Position, const TMVector& Normal, double Gaussian, double Mean,
                                 double Principle) {
  FSize.Add(Position);
  PushVector(FVertexArray, Position);
  PushVector(FNormalArray, Normal);
  PushVector(FNormal2Array, VectorNegate(Normal));
  FIsophoteArray.push_back(static_cast<float>(IsophoteValue(Normal)));
  FGaussianArray.push_back(static_cast<float>(Gaussian));
  FMeanArray.push_back(static_cast<float>(Mean));
  FPrincipleArray.push_back(static_cast<float>(Principle));
}

void TSurfaceAnalysis::AddQuad(uint32_t A, uint32_t B, uint32_t C, uint32_t D) {
  FIndexArray.insert(FIndexArray.end(), {A, B, C, D});
}

void TSurfaceAnalysis::Finish() {
  FVertexSize = static_cast<int>(FVertexArray.size() / 3);
  // With no vertices the maps stay empty, which the curvature views take as nothing to draw.
  if (FVertexSize == 0) return;
  FGaussianMap = MapCurvatures(FGaussianArray);
  FMeanMap = MapCurvatures(FMeanArray);
  FPrincipleMap = MapCurvatures(FPrincipleArray);
}

// Maps the cosine between light and normal from -1..1 to 0..1: facing the light gives 1, at right
// angles 0.5, facing away 0. A vertex without a normal gets 0, the first band.
double TSurfaceAnalysis::IsophoteValue(const TMVector& Normal) const {
  if (!(VectorLength(Normal) > 0)) return 0;
  const double C = std::clamp(DotProduct(NormaliseVector(FLightVector), NormaliseVector(Normal)), -1.0, 1.0);
  return std::isnan(C) ? 0 : C / 2 + 0.5;
}

void TSurfaceAnalysis::RecomputeIsophotes() {
  for (int i = 0; i < FVertexSize; ++i)
    FIsophoteArray[i] = static_cast<float>(
        IsophoteValue({FNormalArray[3 * i], FNormalArray[3 * i + 1], FNormalArray[3 * i + 2]}));
}

// Spreads the curvatures over 0 to 1 with limits taken from quartiles, so that a few extreme
// values do not squeeze the rest into the middle bands. Values beyond a limit are held at 0 or 1.
std::vector<float> TSurfaceAnalysis::MapCurvatures(std::span<const float> Values) {
  const int N = static_cast<int>(Values.size());
  std::vector<float> Result(Values.size(), 0.5f);
  if (N == 0) return Result;
  std::vector<double> Sorted(Values.begin(), Values.end());
  // NaN has no order, and std::sort needs a consistent one; in the loop below a NaN fails both
  // comparisons and keeps 0.5.
  for (double& V : Sorted)
    if (std::isnan(V)) V = 0;
  std::sort(Sorted.begin(), Sorted.end());
  const double X = FlatCurvature;
  // The index of the last sorted value not above V (0 below the first).
  auto Position = [&](double V) {
    return std::max(0, static_cast<int>(std::upper_bound(Sorted.begin(), Sorted.end(), V) - Sorted.begin()) - 1);
  };
  // For -4, -2, 0, 1, 3, B is 1 and P is 2. Both lower quartiles are -4, so Lo is -4; the upper
  // ones are 0 and 3, so Hi is 3 + 1.5 * 3 = 7.5. Then -2 maps to about 0.25 and 3 to about 0.7.
  const int B = Position(-X), P = Position(X);
  const double Q1 = Sorted[B / 4], Q3 = Sorted[(3 * B) / 4];
  const double Lo = Q1 - 1.5 * (Q3 - Q1);
  // P is at most N - 1, so N - P is at least 1 and both indices stay inside the array, even when
  // no value is positive.
  const double Q1p = Sorted[P + (N - P) / 4], Q3p = Sorted[P + (3 * (N - P)) / 4];
  const double Hi = Q3p + 1.5 * (Q3p - Q1p);
  for (int i = 0; i < N; ++i) {
    const double V = Values[i];
    double T = 0.5;
    if (V < -X)
      T = std::max(-1.0, (V + X) / (X - Lo)) / 2 + 0.5;
    else if (V > X)
      T = std::min(1.0, (V - X) / (Hi - X)) / 2 + 0.5;
    Result[i] = std::isnan(T) ? 0.5f : static_cast<float>(T);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Options and colours

TSurfaceAnalysisOptions TSurfaceAnalysis::Options() const {
  // The values are positional and must follow the member order of TSurfaceAnalysisOptions.
  return {FCurvatureColorModel, FCurvatureBands, FIsophoteColorModel, FIsophoteBands,
          FLightVector,         FIsophoteColor1, FIsophoteColor2};
}

void TSurfaceAnalysis::SetOptions(const TSurfaceAnalysisOptions& Value) {
  const bool CurvatureChanged =
      Value.CurvatureColorModel != FCurvatureColorModel || Value.CurvatureBands != FCurvatureBands;
  // The two band colours count as a change only under the two-colour model. They are stored in any
  // case, and switching to that model later is itself a change that rebuilds the bands.
  const bool IsophoteChanged =
      Value.IsophoteColorModel != FIsophoteColorModel || Value.IsophoteBands != FIsophoteBands ||
      (Value.IsophoteColorModel == acmTwoColor &&
       (Value.IsophoteBand1Color != FIsophoteColor1 || Value.IsophoteBand2Color != FIsophoteColor2));
  // The fields must be set before EnsureColours runs, as it builds the bands from them.
  FCurvatureColorModel = Value.CurvatureColorModel;
  FCurvatureBands = Value.CurvatureBands;
  FIsophoteColorModel = Value.IsophoteColorModel;
  FIsophoteBands = Value.IsophoteBands;
  FIsophoteColor1 = Value.IsophoteBand1Color;
  FIsophoteColor2 = Value.IsophoteBand2Color;
  // Bands not built yet are left alone; the first textured draw will build them from the new
  // fields.
  if (CurvatureChanged && !FCurvatureTexture.empty()) {
    DeleteCurvatureColours();
    EnsureColours();
  }
  if (IsophoteChanged && !FIsophoteTexture.empty()) {
    DeleteIsophoteColours();
    EnsureColours();
  }
  SetLightVector(Value.IsophoteLightVector);
}

void TSurfaceAnalysis::SetCurvatureColorModel(TSurfaceAnalysisCurvatureColorModel Value) {
  if (Value == FCurvatureColorModel) return;
  FCurvatureColorModel = Value;
  if (!FCurvatureTexture.empty()) {
    DeleteCurvatureColours();
    FCurvatureTexture = CurvatureBandColours(FCurvatureColorModel, FCurvatureBands);
  }
}

void TSurfaceAnalysis::SetIsophoteColorModel(TSurfaceAnalysisIsophoteColorModel Value) {
  if (Value == FIsophoteColorModel) return;
  FIsophoteColorModel = Value;
  if (!FIsophoteTexture.empty()) {
    DeleteIsophoteColours();
    EnsureColours();
  }
}

void TSurfaceAnalysis::SetIsophoteColor1(TColor Value) {
  if (Value == FIsophoteColor1) return;
  FIsophoteColor1 = Value;
  if (!FIsophoteTexture.empty()) {
    DeleteIsophoteColours();
    EnsureColours();
  }
}

void TSurfaceAnalysis::SetIsophoteColor2(TColor Value) {
  if (Value == FIsophoteColor2) return;
  FIsophoteColor2 = Value;
  if (!FIsophoteTexture.empty()) {
    DeleteIsophoteColours();
    EnsureColours();
  }
}

void TSurfaceAnalysis::SetLightVector(const TMVector& Value) {
  if (SameVector(Value, FLightVector)) return;
  FLightVector = Value;
  RecomputeIsophotes();
}

// Drops the texture object along with the bytes. The empty vector is the mark that makes
// EnsureColours build the bands again.
void TSurfaceAnalysis::DeleteIsophoteColours() {
  GLDeleteTexture(FIsophotesTextureName);
  FIsophoteTexture.clear();
}

void TSurfaceAnalysis::DeleteCurvatureColours() {
  GLDeleteTexture(FCurvatureTextureName);
  FCurvatureTexture.clear();
}

void TSurfaceAnalysis::EnsureColours() {
  if (FIsophoteTexture.empty())
    FIsophoteTexture = IsophoteBandColours(FIsophoteColorModel, FIsophoteBands, FIsophoteColor1, FIsophoteColor2);
  if (FCurvatureTexture.empty()) FCurvatureTexture = CurvatureBandColours(FCurvatureColorModel, FCurvatureBands);
}

std::vector<uint8_t> TSurfaceAnalysis::CurvatureBandColours(TSurfaceAnalysisCurvatureColorModel Model, int Bands) {
  const int Count = std::max(1, Bands);
  const int Half = Count / 2;
  std::vector<uint8_t> Result;
  Result.reserve(3 * Count);
  for (int i = 0; i < Count; ++i) {
    // Centres the scale on zero: with 16 bands the values run from -8 to 7. Band 8 has value 0,
    // and it is also the band that coordinate 0.5, no curvature, falls on.
    const double Min = -Half, Max = Half - 1, Value = i - Half;
    TColor C = clBlack;
    switch (Model) {
    case acmMono: C = ValueToMonoColor(Min, Max, Value); break;
    case acmRGB: C = ValueToRGBColor(Min, Max, Value); break;
    case acmRYB: C = ValueToRYBColor(Min, Max, Value); break;
    default: C = ValueToHSLColor(Min, Max, Value); break;
    }
    PushColour(Result, C);
  }
  return Result;
}

std::vector<uint8_t> TSurfaceAnalysis::IsophoteBandColours(TSurfaceAnalysisIsophoteColorModel Model, int Bands,
                                                           TColor Color1, TColor Color2) {
  static constexpr TColor Four[4] = {clBlue, clLime, clYellow, clRed};
  static constexpr TColor Rainbow[7] = {clRed, clYellow, clFuchsia, clLime, 0x0080FF, clPurple, clBlue};
  const int Count = std::max(1, Bands);
  std::vector<uint8_t> Result;
  Result.reserve(3 * Count);
  for (int i = 0; i < Count; ++i) {
    TColor C = clBlack;
    switch (Model) {
    // Even bands take Color2 and odd ones Color1, so the default colours start with blue, then
    // white. The other models repeat their tables: 32 bands run through the four colours eight
    // times.
    case acmTwoColor: C = i % 2 == 1 ? Color1 : Color2; break;
    case acmRainbow: C = Rainbow[i % 7]; break;
    default: C = Four[i % 4]; break;
    }
    PushColour(Result, C);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Drawing

TSurfaceAnalysisPasses TSurfaceAnalysis::SidePasses(TSurfaceAnalysisSide Sides, const TMaxMin& ASize) {
  // The 0.01 margin lets a half hull touch or slightly cross the centre plane. For Y from 0 to 5
  // the port view draws the mesh as defined and the starboard view its mirror image; a mesh lying
  // in the centre plane gets both passes for either view.
  const bool OnPort = ASize.MinY > -0.01;      // nothing of it below Y = 0
  const bool OnStarboard = ASize.MaxY < 0.01;  // nothing of it above Y = 0
  switch (Sides) {
  case asPortSide: return {OnPort, OnStarboard};
  case asStarboardSide: return {OnStarboard, OnPort};
  case asAsDefined: return {true, false};
  case asMirrored: return {false, true};
  default: return {true, true};
  }
}

void TSurfaceAnalysis::Render(IGraphics&, bool Mirrored) {
  if (FVertexArray.empty() || FNormalArray.empty() || FNormal2Array.empty()) return;
  GLRenderLit(FVertexArray, FNormalArray, FNormal2Array, FIndexArray, {true, Mirrored});
}

void TSurfaceAnalysis::Render(IGraphics&, TSurfaceAnalysisSide Sides) {
  if (FVertexArray.empty() || FNormalArray.empty() || FNormal2Array.empty()) return;
  GLRenderLit(FVertexArray, FNormalArray, FNormal2Array, FIndexArray, SidePasses(Sides, FSize));
}

void TSurfaceAnalysis::DrawTextured(bool Isophote, std::span<const float> Coordinates, bool DepthTest,
                                    bool Mirrored) {
  // Has to come first, since the upload reads the colour bytes. The texture names are passed by
  // reference so that a name chosen there is kept for the next draw and for deletion.
  EnsureColours();
  if (Isophote)
    GLDrawTextured(FIsophotesTextureName, FIsophoteTexture, FVertexArray, Coordinates, FIndexArray, DepthTest,
                   Mirrored);
  else
    GLDrawTextured(FCurvatureTextureName, FCurvatureTexture, FVertexArray, Coordinates, FIndexArray, DepthTest,
                   Mirrored);
}

void TSurfaceAnalysis::Isophotes(IGraphics&, bool Mirrored) {
  if (FVertexArray.empty() || FIndexArray.empty() || FIsophoteArray.empty()) return;
  DrawTextured(true, FIsophoteArray, true, Mirrored);
}

void TSurfaceAnalysis::MeanCurvature(IGraphics&, bool Mirrored) {
  if (FVertexArray.empty() || FIndexArray.empty() || FMeanMap.empty()) return;
  DrawTextured(false, FMeanMap, true, Mirrored);
}

void TSurfaceAnalysis::GaussianCurvature(IGraphics&, bool Mirrored) {
  if (FVertexArray.empty() || FIndexArray.empty() || FGaussianMap.empty()) return;
  DrawTextured(false, FGaussianMap, false, Mirrored);
}

void TSurfaceAnalysis::PrincipleCurvature(IGraphics&, bool Mirrored) {
  if (FVertexArray.empty() || FIndexArray.empty() || FPrincipleMap.empty()) return;
  DrawTextured(false, FPrincipleMap, false, Mirrored);
}

void TSurfaceAnalysis::DrawSolid(IGraphics&, bool Mirrored) {
  if (FVertexArray.empty() || FIndexArray.empty()) return;
  GLDrawSolid(FVertexArray, FIndexArray, Mirrored);
}

// Lighting is not restored afterwards. Vertices without a normal are passed on too, with a zero
// vector.
void TSurfaceAnalysis::DrawNormals(IGraphics& Viewport) {
  glDisable(GL_LIGHTING);
  for (int i = 0; i < FVertexSize; ++i)
    Viewport.Vector(TMVector{FVertexArray[3 * i], FVertexArray[3 * i + 1], FVertexArray[3 * i + 2]},
                    TMVector{FNormalArray[3 * i], FNormalArray[3 * i + 1], FNormalArray[3 * i + 2]}, 1.0, true);
}

// ---------------------------------------------------------------------------------------------
// Histograms

void TSurfaceAnalysis::AnalyseGaussian(const TDoubleCollector& ACollector) const {
  if (!ACollector) return;
  for (const float K : FGaussianArray) ACollector(K);
}

void TSurfaceAnalysis::AnalyseMean(const TDoubleCollector& ACollector) const {
  if (!ACollector) return;
  for (const float H : FMeanArray) ACollector(H);
}

// Overwrites the coordinates that Finish computed, and GaussianCurvature draws with the new ones
// from then on. The curvatures themselves are untouched, so another model can be applied later.
void TSurfaceAnalysis::MapGaussian(ISurfaceCurvatureColorMapModel& AModel) {
  for (size_t i = 0; i < FGaussianArray.size() && i < FGaussianMap.size(); ++i)
    FGaussianMap[i] = static_cast<float>(AModel.CurvatureToTextureCoordinate(FGaussianArray[i]));
}

} // namespace hulvane
