#pragma once
// Synthetic point clouds drawn at random on surfaces of the model, optionally scattered by noise:
// test data for everything that works on measured clouds.
#include <cstdint>
#include <random>
#include <string>

namespace hulvane {

class IProgress;
class TSurface;
class TSurfaces;

// The random numbers of a sampling run; seeded, a run repeats exactly.
class TSamplingRandom {
public:
  // Seeded from the system's entropy.
  TSamplingRandom();
  explicit TSamplingRandom(uint64_t ASeed) : FEngine(ASeed) {}
  // In [0, 1).
  double Uniform();
  // A standard normal number by the polar method (one of each pair is used).
  double Normal();
  // In [0, ACount); ACount at least 1.
  int Below(int ACount);

private:
  std::mt19937_64 FEngine;
};

// Each routine writes ACount points, uniform in the parameter domain of the surface (the list
// routines first pick one of the surfaces, each with the same chance), into a new point-cloud
// database file, white and without colour flag; the file is made even for no point. With noise and
// an amplitude a above 0, uniform noise moves each coordinate by up to a either way, normal noise
// by a normal number of standard deviation 2a/3. The progress hears the percentage at most 100
// times and is asked for a cancel each time; a cancel deletes the file and answers false. The list
// routines refuse an empty list. Without ARandom a generator seeded from the system is used.
bool SampleSurfaceCloud(TSurface& ASurface, const std::string& AFileName, IProgress* AProgress, uint64_t ACount,
                        TSamplingRandom* ARandom = nullptr);
bool SampleSurfaceCloudUniform(TSurface& ASurface, const std::string& AFileName, IProgress* AProgress,
                               uint64_t ACount, double AAmplitude, TSamplingRandom* ARandom = nullptr);
bool SampleSurfaceCloudNormal(TSurface& ASurface, const std::string& AFileName, IProgress* AProgress,
                              uint64_t ACount, double AAmplitude, TSamplingRandom* ARandom = nullptr);
bool SampleSurfacesCloud(TSurfaces& ASurfaces, const std::string& AFileName, IProgress* AProgress, uint64_t ACount,
                         TSamplingRandom* ARandom = nullptr);
bool SampleSurfacesCloudUniform(TSurfaces& ASurfaces, const std::string& AFileName, IProgress* AProgress,
                                uint64_t ACount, double AAmplitude, TSamplingRandom* ARandom = nullptr);
bool SampleSurfacesCloudNormal(TSurfaces& ASurfaces, const std::string& AFileName, IProgress* AProgress,
                               uint64_t ACount, double AAmplitude, TSamplingRandom* ARandom = nullptr);

} // namespace hulvane
