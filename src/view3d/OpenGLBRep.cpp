#include "view3d/OpenGLBRep.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "foundation/Exception.h"
#include "view3d/GLRoutines.h"

namespace hulvane {
namespace {

TMVector BRepVector(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

// Exact comparison treats -0 and 0 alike; the key says so too.
double BRepKeyValue(double V) { return V == 0 ? 0.0 : V; }

// Buffer names of bodies freed while no context was current.
std::vector<unsigned>& OrphanedBuffers() {
  static std::vector<unsigned> Names;
  return Names;
}

} // namespace

size_t TPointNormals::TKeyHash::operator()(const std::array<double, 6>& K) const {
  size_t H = 1469598103934665603ull;
  for (double V : K) {
    uint64_t Bits;
    std::memcpy(&Bits, &V, sizeof Bits);
    H = (H ^ Bits) * 1099511628211ull;
  }
  return H;
}

const TPointNormal& TPointNormals::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FIndexList[Index];
}

int TPointNormals::Add(const TMVector& APosition, const TMVector& ANormal) {
  const std::array<double, 6> Key{BRepKeyValue(APosition.X), BRepKeyValue(APosition.Y), BRepKeyValue(APosition.Z),
                                  BRepKeyValue(ANormal.X),   BRepKeyValue(ANormal.Y),   BRepKeyValue(ANormal.Z)};
  bool Comparable = true;
  for (double V : Key) Comparable = Comparable && !std::isnan(V);
  if (Comparable) {
    const auto Found = FLookup.find(Key);
    if (Found != FLookup.end()) return Found->second;
  }
  // A value that is not a number equals nothing, not even itself: such an item always comes new.
  FIndexList.push_back({APosition, ANormal});
  const int Index = Count() - 1;
  if (Comparable) FLookup.emplace(Key, Index);
  return Index;
}

void TPointNormals::Clear() {
  FIndexList.clear();
  FLookup.clear();
}

bool GLVertexBuffersAvailable() {
  static int Answer = -1; // the answer holds for the rest of the process
  if (Answer >= 0) return Answer == 1;
  if (!GLContextCurrent()) return false;
  // The extension's entry points are those of OpenGL 1.5, which every driver behind the
  // dispatch library exports under their core names.
  const GLubyte* Extensions = glGetString(GL_EXTENSIONS);
  Answer = Extensions && std::strstr(reinterpret_cast<const char*>(Extensions), "GL_ARB_vertex_buffer_object") ? 1 : 0;
  return Answer == 1;
}

TOpenGLBRep::TOpenGLBRep(const TPolygons& APolygons, bool ATwoSided, bool UseARB) : FTwoSided(ATwoSided) {
  FSize.Clear();
  TPointNormals Merged;
  for (int I = 0; I < APolygons.Count(); ++I) {
    const TPolygon& Polygon = *APolygons.GetPolygon(I);
    if (!Polygon.P1() || !Polygon.P2() || !Polygon.P3()) continue; // a face without corners
    const bool VertexNormals = Polygon.VertexNormals();
    const auto FaceNormal = Polygon.Normal();
    const TMVector Face = FaceNormal ? BRepVector(*FaceNormal) : ZeroVector;
    auto Corner = [&](int K) {
      const TMVector P = BRepVector(*Polygon.GetPoint(K));
      FSize.Add(P);
      // The fourth corner of a quadrilateral has no vertex normal of its own.
      const TMVector N = VertexNormals && K < 3 ? BRepVector(*Polygon.GetNormal(K)) : Face;
      return static_cast<uint32_t>(Merged.Add(P, N));
    };
    const uint32_t A = Corner(0), B = Corner(1), C = Corner(2);
    FIndexArray.insert(FIndexArray.end(), {A, B, C});
    if (Polygon.PolygonType() == ptQuad && Polygon.P4()) {
      const uint32_t D = Corner(3);
      FIndexArray.insert(FIndexArray.end(), {A, C, D});
    }
  }
  FIndexSize = static_cast<int>(FIndexArray.size());
  FVertexSize = FNormalSize = Merged.Count();
  FVertexArray.reserve(3 * static_cast<size_t>(FVertexSize));
  FNormalArray.reserve(3 * static_cast<size_t>(FNormalSize));
  for (int I = 0; I < Merged.Count(); ++I) {
    const TPointNormal& Item = Merged.GetPoint(I);
    FVertexArray.insert(FVertexArray.end(), {float(Item.Position.X), float(Item.Position.Y), float(Item.Position.Z)});
    FNormalArray.insert(FNormalArray.end(), {float(Item.Normal.X), float(Item.Normal.Y), float(Item.Normal.Z)});
  }
  if (UseARB) SetBuffered(true);
}

bool TOpenGLBRep::Upload() {
  if (!GLVertexBuffersAvailable()) return false;
  glGenBuffers(3, FBuffers);
  glBindBuffer(GL_ARRAY_BUFFER, FBuffers[0]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(FVertexArray.size() * sizeof(float)), FVertexArray.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, FBuffers[1]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(FNormalArray.size() * sizeof(float)), FNormalArray.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FBuffers[2]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(FIndexArray.size() * sizeof(uint32_t)), FIndexArray.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  FVertexArray = {};
  FNormalArray = {};
  FIndexArray = {};
  FVertexSize = FNormalSize = 0;
  FUsingARB = true;
  return true;
}

void TOpenGLBRep::Download() {
  // The buffers hold the only copy of the arrays: read them back before they go.
  auto ReadBack = [](GLenum Target, unsigned Name, auto& Array) {
    GLint Bytes = 0;
    glBindBuffer(Target, Name);
    glGetBufferParameteriv(Target, GL_BUFFER_SIZE, &Bytes);
    Array.resize(size_t(Bytes) / sizeof(Array[0]));
    glGetBufferSubData(Target, 0, Bytes, Array.data());
    glBindBuffer(Target, 0);
  };
  ReadBack(GL_ARRAY_BUFFER, FBuffers[0], FVertexArray);
  ReadBack(GL_ARRAY_BUFFER, FBuffers[1], FNormalArray);
  ReadBack(GL_ELEMENT_ARRAY_BUFFER, FBuffers[2], FIndexArray);
  glDeleteBuffers(3, FBuffers);
  FBuffers[0] = FBuffers[1] = FBuffers[2] = 0;
  FVertexSize = FNormalSize = static_cast<int>(FVertexArray.size() / 3);
  FUsingARB = false;
}

bool TOpenGLBRep::SetBuffered(bool Value) {
  if (Value == FUsingARB) return true;
  if (!GLContextCurrent()) return false;
  if (Value) return Upload();
  Download();
  return true;
}

TOpenGLBRep::~TOpenGLBRep() {
  if (!FUsingARB) return;
  // A body is often freed outside any frame, when its owner's geometry changes: its buffers then
  // wait for the next body drawn in a context of the view (the view's contexts share objects).
  if (GLContextCurrent())
    glDeleteBuffers(3, FBuffers);
  else
    OrphanedBuffers().insert(OrphanedBuffers().end(), std::begin(FBuffers), std::end(FBuffers));
}

void GLDeleteOrphanedBuffers() {
  std::vector<unsigned>& Orphans = OrphanedBuffers();
  if (Orphans.empty() || !GLContextCurrent()) return;
  glDeleteBuffers(GLsizei(Orphans.size()), Orphans.data());
  Orphans.clear();
}

int GLOrphanedBufferCount() { return static_cast<int>(OrphanedBuffers().size()); }

void TOpenGLBRep::PointArrays() const {
  if (FUsingARB) {
    glBindBuffer(GL_ARRAY_BUFFER, FBuffers[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, FBuffers[1]);
    glNormalPointer(GL_FLOAT, 0, nullptr);
  } else {
    glVertexPointer(3, GL_FLOAT, 0, FVertexArray.data());
    glNormalPointer(GL_FLOAT, 0, FNormalArray.data());
  }
}

void TOpenGLBRep::DrawTriangles() const {
  if (FUsingARB) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FBuffers[2]);
    glDrawElements(GL_TRIANGLES, FIndexSize, GL_UNSIGNED_INT, nullptr);
  } else {
    glDrawElements(GL_TRIANGLES, FIndexSize, GL_UNSIGNED_INT, FIndexArray.data());
  }
}

void TOpenGLBRep::Render(IGraphics&) {
  if (FIndexSize == 0 || !GLContextCurrent()) return;
  GLDeleteOrphanedBuffers();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  PointArrays();
  DrawTriangles();
  if (FMirrored) {
    // The mirror image reverses the winding; its front faces are the clockwise ones, so that its
    // outward faces stay lit.
    glPushMatrix();
    glScaled(1, -1, 1);
    PointArrays();
    glFrontFace(GL_CW);
    DrawTriangles();
    glFrontFace(GL_CCW);
    glPopMatrix();
  }
  if (FUsingARB) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
}

} // namespace hulvane
