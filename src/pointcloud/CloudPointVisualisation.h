#pragma once
// What the 3D view shows of a point-cloud dataset: a subset of at most a few million points held
// as flat arrays (packed floats, 32-bit indices) that OpenGL draws in one indexed call, with the
// dataset's display settings (colours on or off, brightness and contrast, or a ramp from red for
// dark points to yellow for bright ones). The clip volume is the box, with an enabled flag, that
// limits the subset and tells its owner whenever it changes.
//
// The stored colours of every point are kept as bytes beside the arrays, so the shown colours can
// be computed whenever they become shown, whether the subset came from a file or from memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "pointcloud/CloudPoints.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

// An event with its sender (the object whose clip volume changed).
using TCloudNotifyEvent = std::function<void(void* ASender)>;

class TCloudPointClipVolume {
public:
  // Disabled, box cleared; AOwner (not owned, may be nullptr) is told of every change.
  explicit TCloudPointClipVolume(TCloudPoints* AOwner);
  TCloudPointClipVolume(const TCloudPointClipVolume&) = delete;
  TCloudPointClipVolume& operator=(const TCloudPointClipVolume&) = delete;

  double MinX() const { return FSize.MinX; }
  double MaxX() const { return FSize.MaxX; }
  double MinY() const { return FSize.MinY; }
  double MaxY() const { return FSize.MaxY; }
  double MinZ() const { return FSize.MinZ; }
  double MaxZ() const { return FSize.MaxZ; }
  // A different value is stored and the owner told.
  void SetMinX(double AValue) { SetBound(FSize.MinX, AValue); }
  void SetMaxX(double AValue) { SetBound(FSize.MaxX, AValue); }
  void SetMinY(double AValue) { SetBound(FSize.MinY, AValue); }
  void SetMaxY(double AValue) { SetBound(FSize.MaxY, AValue); }
  void SetMinZ(double AValue) { SetBound(FSize.MinZ, AValue); }
  void SetMaxZ(double AValue) { SetBound(FSize.MaxZ, AValue); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  const TMaxMin& Size() const { return FSize; }
  // Stored (and the owner told) only when some bound differs by more than 1e-4.
  void SetSize(const TMaxMin& AValue);
  // The box around the eight corners moved by the matrix; the owner is told.
  void Transform(const TMMatrix& AMatrix);
  // Box cleared, disabled, the owner told (always).
  void Clear();
  // The twelve edges of the box.
  void Draw(IGraphics& View) const;
  void Changed();

private:
  void SetBound(double& ABound, double AValue);

  bool FEnabled = false;
  TMaxMin FSize;
  TCloudPoints* FOwner;
};

// The twelve edges of a box.
void DrawCloudBox(const TMaxMin& ABox, IGraphics& View);

class TCloudPointVisualisation : public TCloudPoints, public IRender {
public:
  TCloudPointVisualisation();
  explicit TCloudPointVisualisation(TCloudPoints& ACloud);
  TCloudPointVisualisation(const TCloudPointVisualisation&) = delete;
  TCloudPointVisualisation& operator=(const TCloudPointVisualisation&) = delete;

  // Copies the points of a sequence (nothing happens beyond 2,147,483,646 points); brightness and
  // contrast go back to 0; colours are computed when they are shown.
  void Assign(TCloudPoints& ACloud);
  // Loads a visualisation file (transformed by its transformation); the reader's errors propagate.
  // A file of 2,147,483,647 points or more keeps the previous content.
  void LoadFromFile(const std::string& AFileName);
  void Clear();
  // Grows each array to exactly its needed size when it is smaller; arrays never shrink.
  void AllocateMemory(uint64_t ACount, bool AHasColor);

  uint64_t Count() override { return FCount; }
  // White, or the shown colour rounded back to bytes while colours are shown.
  TCloudPoint GetPoint(uint64_t Index) override;
  void ClipVolumeChanged(TCloudPointClipVolume* AClipVolume) override;
  TMaxMin Size() override { return FSize; }
  // One indexed draw call of point primitives in the current OpenGL context; lighting stays off.
  void Render(IGraphics& Viewport) override;
  void RenderNoColor(IGraphics& Viewport);
  // Composes the matrix into the file's header and moves the points in memory.
  void Transform(const TMMatrix& AMatrix);
  // Removes the file's transformation and undoes it on the points in memory.
  void ResetTransformation();

  // Colours are shown when the subset has colours and they are wanted.
  bool EnableColor() const { return FHasColor && FEnableColor; }
  void SetEnableColor(bool AValue);
  float Brightness() const { return FBrightness; }
  void SetBrightness(float AValue);
  float Contrast() const { return FContrast; }
  void SetContrast(float AValue);
  bool ColorizePoints() const { return FColorizePoints; }
  void SetColorizePoints(bool AValue);
  bool HasColor() const { return FHasColor; }

  static uint64_t GetMaxVisualisationCount() { return 2796202; }
  // The shown colour of a stored one: the ramp (1, (R + G + B) / 765, 0) when colourised, else
  // each channel (c - 0.5)(1 + contrast) + brightness + 0.5 limited to 0..1.
  static void ShownColour(uint8_t R, uint8_t G, uint8_t B, bool AColorize, float ABrightness, float AContrast,
                          float* AOut);

  const std::string& FileName() const { return FFilename; }
  TCloudPointClipVolume& ClipVolume() { return *FClipVolume; }
  TCloudNotifyEvent OnClipBoxChange;
  const std::vector<float>& Points() const { return FPoints; }
  const std::vector<float>& Colors() const { return FColors; }
  const std::vector<uint32_t>& Indexes() const { return FIndexes; }
  uint64_t MemoryAllocatedPoints() const { return FMemoryAllocatedPoints; }
  uint64_t MemoryAllocatedIndexes() const { return FMemoryAllocatedIndexes; }
  uint64_t MemoryAllocatedColors() const { return FMemoryAllocatedColors; }

private:
  // Fills the colour array from the stored colours while colours are shown.
  void ComputeColours();
  // The first ACount points of the source into the allocated arrays, then their colours.
  void Fill(TCloudPoints& ASource, uint64_t ACount);
  // Stores a different value and recomputes the shown colours.
  template <class T>
  void ChangeSetting(T& AField, T AValue);
  void RecomputeSize();
  void Draw(bool AWithColours);

  std::string FFilename;
  std::vector<float> FPoints;
  std::vector<float> FColors;
  std::vector<uint32_t> FIndexes;
  std::vector<uint8_t> FStoredColors;
  uint64_t FCount = 0;
  uint64_t FMemoryAllocatedPoints = 0, FMemoryAllocatedIndexes = 0, FMemoryAllocatedColors = 0;
  std::unique_ptr<TCloudPointClipVolume> FClipVolume;
  TMaxMin FSize;
  float FBrightness = 0, FContrast = 0;
  bool FHasColor = false;
  bool FEnableColor = false;
  bool FColorizePoints = false;
};

} // namespace hulvane
