#pragma once
// The tests' own integration of a hull along its length: Simpson's rule of a section area function
// and its first moment, for a volume and its centre measured apart from the generator.
#include <functional>

namespace hulvane::testing {

struct TAreaIntegral {
  double Volume = 0, Centre = 0;
};

// Simpson's rule of AArea over [A, B] with at least ASteps steps (made even), and its first moment.
inline TAreaIntegral IntegrateAreas(const std::function<double(double)>& AArea, double A, double B, int ASteps) {
  const int N = ASteps + ASteps % 2;
  const double H = (B - A) / N;
  double V = 0, M = 0;
  for (int I = 0; I <= N; ++I) {
    const double X = A + I * H;
    const double W = (I == 0 || I == N) ? 1 : (I % 2 == 1 ? 4 : 2);
    const double Area = AArea(X);
    V += W * Area;
    M += W * Area * X;
  }
  return {V * H / 3, V != 0 ? M / V : 0};
}

} // namespace hulvane::testing
