#pragma once
// A blend confined to the unit square, read by its X as a smooth weight profile: the ends sit at
// X = 0 and X = 1 with the weight as Y, shaped by one parameter and the kind of each end.
#include <cstdint>

#include "hullgen/parametric/Blend.h"

namespace hulvane {

enum TWeightEnd : uint8_t { weFree, weFixed, weFreeFlat, weFixedFlat };

class TWeightBlend : public TBlendFunction {
public:
  // Until the first property is written both ends stay at the origin with zero tangents.
  TWeightBlend() = default;

  // Each writer stores its value, recomputes the ends and solves.
  void SetParameter(double Value);
  void SetStartType(TWeightEnd Value);
  void SetEndType(TWeightEnd Value);
  void SetStartFix(double Value);
  void SetEndFix(double Value);

  // The outline of the unit square, then the blend.
  void Draw(IGraphics& View) override;

private:
  void RecomputeEnds();

  double FParameter = 0;
  TWeightEnd FStartType = weFixed;
  TWeightEnd FEndType = weFixed;
  double FStartFix = 1.0;
  double FEndFix = 0.8;
};

} // namespace hulvane
