/*
 * Keeps a drawable copy of a point cloud in flat arrays, along with a clip box that reports its
 * changes to the cloud owning it. Assign and LoadFromFile both size the arrays with AllocateMemory
 * and copy through Fill, which ends by computing the shown colours. A later change of a display
 * setting recomputes only those colours, from the stored bytes. The arrays can be longer than the
 * current subset, so FCount says how much of them is valid. Transform and ResetTransformation
 * change the file first and then move the copy in memory.
 */
#include "pointcloud/CloudPointVisualisation.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include "foundation/InOutError.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TCloudPointClipVolume

TCloudPointClipVolume::TCloudPointClipVolume(TCloudPoints* AOwner) : FOwner(AOwner) { FSize.Clear(); }

// ABound refers to one field of FSize. The comparison is exact, so even a tiny step of a single
// bound is stored and reported.
void TCloudPointClipVolume::SetBound(double& ABound, double AValue) {
  if (ABound == AValue) return;
  ABound = AValue;
  Changed();
}

void TCloudPointClipVolume::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  Changed();
}

void TCloudPointClipVolume::SetSize(const TMaxMin& AValue) {
  if (SameMaxMin(FSize, AValue)) return;
  FSize = AValue;
  Changed();
}

void TCloudPointClipVolume::Transform(const TMMatrix& AMatrix) {
  TransformMaxMin(FSize, AMatrix);
  Changed();
}

void TCloudPointClipVolume::Clear() {
  FSize.Clear();
  FEnabled = false;
  Changed();
}

void DrawCloudBox(const TMaxMin& ABox, IGraphics& View) {
  const std::array<TMVector, 8> C = MaxMinCorners(ABox);
  // Relies on corners 0 to 3 running round one face and 4 to 7 round the opposite one in the same
  // order. For i = 3 the lines are 3-0, 7-4 and 3-7.
  for (int i = 0; i < 4; ++i) {
    View.Line(C[i], C[(i + 1) % 4]);
    View.Line(C[4 + i], C[4 + (i + 1) % 4]);
    View.Line(C[i], C[4 + i]);
  }
}

void TCloudPointClipVolume::Draw(IGraphics& View) const { DrawCloudBox(FSize, View); }

void TCloudPointClipVolume::Changed() {
  if (FOwner) FOwner->ClipVolumeChanged(this);
}

// ---------------------------------------------------------------------------------------------
// TCloudPointVisualisation

namespace {
// The largest subset a visualisation holds (its indices are 32-bit and its count an Integer).
constexpr uint64_t MaxVisualisationPoints = 2147483646;
} // namespace

// The clip volume receives this while the object is still being built, which works because its
// constructor only stores the pointer and reports no change.
TCloudPointVisualisation::TCloudPointVisualisation()
    : FClipVolume(std::make_unique<TCloudPointClipVolume>(this)) {
  FSize.Clear();
}

TCloudPointVisualisation::TCloudPointVisualisation(TCloudPoints& ACloud) : TCloudPointVisualisation() {
  Assign(ACloud);
}

// The arrays keep their memory for the next load, and the file name and display settings stay as
// they are.
void TCloudPointVisualisation::Clear() {
  FCount = 0;
  FSize.Clear();
}

// A growing array is replaced, not extended, so its old contents are lost; Fill rewrites them
// afterwards. After 100 points, a subset of 40 keeps 300 floats in FPoints and sets FCount to 40.
// FStoredColors shares the size check of FPoints, so the two must be resized together.
void TCloudPointVisualisation::AllocateMemory(uint64_t ACount, bool AHasColor) {
  const size_t Coordinates = static_cast<size_t>(3 * ACount);
  if (FPoints.size() < Coordinates) {
    FPoints = std::vector<float>(Coordinates);
    FStoredColors = std::vector<uint8_t>(Coordinates);
  }
  if (FIndexes.size() < ACount) FIndexes = std::vector<uint32_t>(static_cast<size_t>(ACount));
  if (AHasColor && FColors.size() < Coordinates) FColors = std::vector<float>(Coordinates);
  FMemoryAllocatedPoints = FPoints.size() * sizeof(float);
  FMemoryAllocatedIndexes = FIndexes.size() * sizeof(uint32_t);
  FMemoryAllocatedColors = FColors.size() * sizeof(float);
  FCount = ACount;
}

// The caller must have allocated ACount points and cleared FSize, because adding a point can only
// extend the box.
void TCloudPointVisualisation::Fill(TCloudPoints& ASource, uint64_t ACount) {
  for (uint64_t i = 0; i < ACount; ++i) {
    const TCloudPoint P = ASource.GetPoint(i);
    float* V = &FPoints[3 * i];
    V[0] = P.X;
    V[1] = P.Y;
    V[2] = P.Z;
    uint8_t* S = &FStoredColors[3 * i];
    S[0] = P.R;
    S[1] = P.G;
    S[2] = P.B;
    FSize.Add(P.X, P.Y, P.Z);
    FIndexes[i] = static_cast<uint32_t>(i);
  }
  ComputeColours();
}

void TCloudPointVisualisation::Assign(TCloudPoints& ACloud) {
  const uint64_t N = ACloud.Count();
  if (N > MaxVisualisationPoints) return;
  Clear();
  FFilename.clear();
  FBrightness = 0;
  FContrast = 0;
  FHasColor = true;
  AllocateMemory(N, EnableColor());
  Fill(ACloud, N);
}

void TCloudPointVisualisation::LoadFromFile(const std::string& AFileName) {
  FFilename = AFileName;
  TCloudPointPageFile Reader(AFileName);
  const uint64_t N = Reader.Count();
  if (N > MaxVisualisationPoints) return;
  Clear();
  // Must be set before the next line, since EnableColor reads it to decide whether a colour array
  // is allocated.
  FHasColor = Reader.HasColor();
  AllocateMemory(N, EnableColor());
  Fill(Reader, N);
}

void TCloudPointVisualisation::ShownColour(uint8_t R, uint8_t G, uint8_t B, bool AColorize, float ABrightness,
                                           float AContrast, float* AOut) {
  if (AColorize) {
    // The divisor is 3 * 255, so (255, 255, 0) gives 510 / 765 = 0.667 and the colour (1, 0.667,
    // 0).
    AOut[0] = 1.0f;
    AOut[1] = static_cast<float>((R + G + B) / 765.0);
    AOut[2] = 0.0f;
    return;
  }
  const uint8_t In[3] = {R, G, B};
  for (int c = 0; c < 3; ++c) {
    float V = In[c] / 255.0f;
    // With contrast 0.5 and brightness 0.1, a channel of 204 is 0.8, becomes 0.3 * 1.5 + 0.1 + 0.5
    // = 1.05 and is limited to 1.
    if (AContrast != 0 || ABrightness != 0) V = std::clamp((V - 0.5f) * (1 + AContrast) + ABrightness + 0.5f, 0.0f, 1.0f);
    AOut[c] = V;
  }
}

void TCloudPointVisualisation::ComputeColours() {
  if (!EnableColor()) return;
  // Colours may be switched on after the points were loaded, when FColors is still too small. The
  // point and index arrays already fit FCount, so this call leaves their contents alone.
  AllocateMemory(FCount, true);
  for (uint64_t i = 0; i < FCount; ++i) {
    const uint8_t* S = &FStoredColors[3 * i];
    ShownColour(S[0], S[1], S[2], FColorizePoints, FBrightness, FContrast, &FColors[3 * i]);
  }
}

TCloudPoint TCloudPointVisualisation::GetPoint(uint64_t Index) {
  if (Index >= FCount)
    throw EListError("TCloudPointVisualisation.GetPoint - Point index out of range");
  const float* V = &FPoints[3 * Index];
  TCloudPoint P(V[0], V[1], V[2]);
  if (EnableColor()) {
    const float* C = &FColors[3 * Index];
    // Shown channels lie in 0..1, so the product fits a byte; 0.5 gives 127.5 and rounds to 128.
    P.R = static_cast<uint8_t>(std::lround(C[0] * 255));
    P.G = static_cast<uint8_t>(std::lround(C[1] * 255));
    P.B = static_cast<uint8_t>(std::lround(C[2] * 255));
  }
  return P;
}

void TCloudPointVisualisation::ClipVolumeChanged(TCloudPointClipVolume* /*AClipVolume*/) {
  // The sender is this object, not the clip volume. It travels as void*, so a handler must cast it
  // back to TCloudPointVisualisation* and not to a base class.
  if (OnClipBoxChange) OnClipBoxChange(this);
}

template <class T>
void TCloudPointVisualisation::ChangeSetting(T& AField, T AValue) {
  if (AField == AValue) return;
  AField = AValue;
  // Does nothing while colours are hidden; the stored setting then takes effect when they are next
  // computed.
  ComputeColours();
}

void TCloudPointVisualisation::SetEnableColor(bool AValue) { ChangeSetting(FEnableColor, AValue); }
void TCloudPointVisualisation::SetBrightness(float AValue) { ChangeSetting(FBrightness, AValue); }
void TCloudPointVisualisation::SetContrast(float AValue) { ChangeSetting(FContrast, AValue); }
void TCloudPointVisualisation::SetColorizePoints(bool AValue) { ChangeSetting(FColorizePoints, AValue); }

void TCloudPointVisualisation::Draw(bool AWithColours) {
  glDisable(GL_LIGHTING);
  if (FCount == 0) return;
  const bool Colours = AWithColours && EnableColor() && FColors.size() >= 3 * FCount;
  if (Colours) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, FColors.data());
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, FPoints.data());
  // The count fits a GLsizei because loading refuses more than MaxVisualisationPoints. Both client
  // states are switched off afterwards so that later drawing does not read these arrays.
  glDrawElements(GL_POINTS, static_cast<GLsizei>(FCount), GL_UNSIGNED_INT, FIndexes.data());
  glDisableClientState(GL_VERTEX_ARRAY);
  if (Colours) glDisableClientState(GL_COLOR_ARRAY);
}

void TCloudPointVisualisation::Render(IGraphics& /*Viewport*/) { Draw(true); }

void TCloudPointVisualisation::RenderNoColor(IGraphics& /*Viewport*/) { Draw(false); }

void TCloudPointVisualisation::RecomputeSize() {
  FSize.Clear();
  for (uint64_t i = 0; i < FCount; ++i) FSize.Add(FPoints[3 * i], FPoints[3 * i + 1], FPoints[3 * i + 2]);
}

namespace {
void MovePoints(std::vector<float>& APoints, uint64_t ACount, const TMMatrix& AMatrix) {
  for (uint64_t i = 0; i < ACount; ++i) {
    float* V = &APoints[3 * i];
    const TMVector Moved = TransformPoint(AMatrix, TMVector{V[0], V[1], V[2]});
    V[0] = static_cast<float>(Moved.X);
    V[1] = static_cast<float>(Moved.Y);
    V[2] = static_cast<float>(Moved.Z);
  }
}
} // namespace

void TCloudPointVisualisation::Transform(const TMMatrix& AMatrix) {
  {
    // The file comes first: if opening or writing it throws, the points in memory have not moved.
    // The block closes the file before the loop over the points.
    TCloudPointPageFile Reader(FFilename);
    Reader.Transform(AMatrix);
  }
  MovePoints(FPoints, FCount, AMatrix);
  RecomputeSize();
}

void TCloudPointVisualisation::ResetTransformation() {
  TMMatrix Inverse;
  {
    TCloudPointPageFile Reader(FFilename);
    // Must be read before the reset, which replaces the reader's inverse by the identity.
    Inverse = Reader.InverseTransformation();
    Reader.ResetTransformation();
  }
  MovePoints(FPoints, FCount, Inverse);
  RecomputeSize();
}

} // namespace hulvane
