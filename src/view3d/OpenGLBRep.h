#pragma once
// The renderable body of a polygon list: its corners merged into shared vertices (a corner shared
// by faces with the same normal is stored once, with differing normals once per normal), drawn as
// indexed triangles with vertex normals, optionally also mirrored in the plane Y = 0. The arrays
// go into OpenGL buffer objects when the context offers them.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/InterfacedObject.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

struct TPointNormal {
  TMVector Position, Normal;
};

// An insertion-ordered list of distinct (position, normal) pairs.
class TPointNormals {
public:
  int Count() const { return static_cast<int>(FIndexList.size()); }
  const TPointNormal& GetPoint(int Index) const; // raises outside 0..Count - 1
  // The index of the item whose position and normal equal these exactly (all six values), added
  // when there is none.
  int Add(const TMVector& APosition, const TMVector& ANormal);
  void Clear();

private:
  struct TKeyHash {
    size_t operator()(const std::array<double, 6>& K) const;
  };
  std::vector<TPointNormal> FIndexList;
  std::unordered_map<std::array<double, 6>, int, TKeyHash> FLookup;
};

// True when the current context offers buffer objects; asked once per process, with a context.
bool GLVertexBuffersAvailable();
// The program-wide choice whether render bodies use buffer objects (on at start); the settings
// load and save it.
inline bool GLUseVertexBufferObjects = true;
// Deletes, in the current context, the buffers of bodies freed while no context was current;
// drawing a body does it too.
void GLDeleteOrphanedBuffers();
int GLOrphanedBufferCount();

class TOpenGLBRep : public TDummyInterfacedObject, public IRender {
public:
  static constexpr TClassDescriptor ClassInfo{"TOpenGLBRep", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Quadrilaterals are split into the triangles P1 P2 P3 and P1 P3 P4. With UseARB the arrays
  // are uploaded to buffer objects of the current context, when it has them; the same context
  // must be current when the body is freed.
  TOpenGLBRep(const TPolygons& APolygons, bool ATwoSided, bool UseARB);
  ~TOpenGLBRep() override;
  TOpenGLBRep(const TOpenGLBRep&) = delete;
  TOpenGLBRep& operator=(const TOpenGLBRep&) = delete;

  TMaxMin Size() override { return FSize; }
  void Render(IGraphics& View) override;

  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value) { FMirrored = Value; }
  bool TwoSided() const { return FTwoSided; }
  bool UsingARB() const { return FUsingARB; }
  // Moves the arrays into buffer objects of the current context (when it has them) or back into
  // client arrays; false when that needs a context and none is current, or buffers are missing.
  bool SetBuffered(bool Value);
  int IndexSize() const { return FIndexSize; }
  int VertexSize() const { return FVertexSize; }
  int NormalSize() const { return FNormalSize; }
  const std::vector<float>& VertexArray() const { return FVertexArray; }
  const std::vector<float>& NormalArray() const { return FNormalArray; }
  const std::vector<uint32_t>& IndexArray() const { return FIndexArray; }

private:
  bool Upload();
  void Download();
  void PointArrays() const;
  void DrawTriangles() const;

  bool FMirrored = false;
  bool FUsingARB = false;
  unsigned FBuffers[3] = {0, 0, 0};
  bool FTwoSided = false;
  TMaxMin FSize;
  int FIndexSize = 0;
  int FVertexSize = 0;
  int FNormalSize = 0;
  std::vector<float> FVertexArray;
  std::vector<float> FNormalArray;
  std::vector<uint32_t> FIndexArray;
};

} // namespace hulvane
