/*
 * Fills a new point-cloud database with random points on one surface or a list of them. The six
 * public routines only wrap their surfaces into a vector and choose the noise; SampleCloud does
 * the work for them all. It refuses an empty vector, starts the progress, brings the knots up to
 * date, then for each point draws a surface, a parameter pair and the noise. These draws come from
 * one generator in a fixed order, so any added, dropped or moved draw changes the cloud a given
 * seed produces.
 */
#include "pointcloud/import/SurfaceSampling.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/Progress.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceList.h"
#include "pointcloud/CloudPoints.h"

namespace hulvane {

TSamplingRandom::TSamplingRandom() : FEngine(std::random_device{}()) {}

double TSamplingRandom::Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(FEngine); }

double TSamplingRandom::Normal() {
  double U, V, S;
  do {
    U = 2 * Uniform() - 1;
    V = 2 * Uniform() - 1;
    // S is kept strictly between 0 and 1: at 0 the division below would fail, and above 1 the root
    // would be taken of a negative number.
    S = U * U + V * V;
  } while (S >= 1 || S == 0);
  // For U = V = 0.5, S is 0.5, the factor is sqrt(2 * 0.693 / 0.5) = 1.665 and the result 0.83.
  return U * std::sqrt(-2 * std::log(S) / S);
}

// The distribution includes both its ends, hence ACount - 1; a count of 0 would turn the range
// round.
int TSamplingRandom::Below(int ACount) { return std::uniform_int_distribution<int>(0, ACount - 1)(FEngine); }

namespace {

enum TSamplingNoise { snNone, snUniform, snNormal };

void PrepareSurface(TSurface& ASurface) {
  // Knots are not kept up to date by edits of the net: evaluating needs them current.
  if (auto* BSpline = dynamic_cast<TBSplineSurface*>(&ASurface)) BSpline->CalcKnots();
}

bool SampleCloud(const std::vector<TSurface*>& ASurfaces, const std::string& AFileName, IProgress* AProgress,
                 uint64_t ACount, TSamplingNoise ANoise, double AAmplitude, TSamplingRandom* ARandom) {
  if (ASurfaces.empty()) throw Exception("There is no surface to sample a cloud from");
  TSamplingRandom OwnRandom;
  // A caller's generator is used in place and moves on, so a second run with the same object gives
  // another cloud.
  TSamplingRandom& Random = ARandom ? *ARandom : OwnRandom;
  if (AProgress) {
    AProgress->SetCaption("Generating Surface Cloud");
    AProgress->SetMessage("Sampling Surface...");
    AProgress->BeginProgress();
  }
  // Ends the progress on every way out of the function, an exception from the output file or the
  // surface included.
  struct TEndProgress {
    IProgress* Progress;
    ~TEndProgress() {
      if (Progress) Progress->EndProgress();
    }
  } EndProgress{AProgress};
  for (TSurface* S : ASurfaces) PrepareSurface(*S);
  bool Cancelled = false;
  {
    // The inner block destroys Output before the file may be removed further down.
    TCloudPointOutputFile Output(AFileName, 1000000, true);
    // No point at all still makes a database, with a header telling where points would begin.
    Output.OpenFile();
    Output.WriteHeader();
    // A negative or NaN amplitude becomes 0, which turns the noise off.
    const double Amplitude = AAmplitude > 0 ? AAmplitude : 0;
    int64_t LastPercent = 0;
    for (uint64_t I = 0; I < ACount; ++I) {
      // A single surface costs no draw, so a list of one surface gives the same cloud as the
      // single-surface routine with the same seed.
      TSurface& Surface = ASurfaces.size() == 1 ? *ASurfaces.front()
                                                : *ASurfaces[Random.Below(static_cast<int>(ASurfaces.size()))];
      // Even in the parameters, not in area: points lie denser where equal parameter steps cover
      // less of the surface.
      const double U = Surface.MinU() + Random.Uniform() * (Surface.MaxU() - Surface.MinU());
      const double V = Surface.MinV() + Random.Uniform() * (Surface.MaxV() - Surface.MinV());
      TMVector P = Surface.Fuv(U, V);
      // Each coordinate has its own draw. With uniform noise of amplitude 2, a draw of 0.75 moves
      // it by 2 * (1.5 - 1) = 1.
      if (Amplitude > 0 && ANoise == snUniform) {
        P.X += Amplitude * (2 * Random.Uniform() - 1);
        P.Y += Amplitude * (2 * Random.Uniform() - 1);
        P.Z += Amplitude * (2 * Random.Uniform() - 1);
      } else if (Amplitude > 0 && ANoise == snNormal) {
        // The amplitude is one and a half standard deviations.
        P.X += Amplitude * Random.Normal() * 2 / 3;
        P.Y += Amplitude * Random.Normal() * 2 / 3;
        P.Z += Amplitude * Random.Normal() * 2 / 3;
      }
      Output.Add(TCloudPoint(P));
      const int64_t Percent = static_cast<int64_t>(static_cast<long double>(I) * 100 / ACount);
      if (AProgress && Percent != LastPercent) {
        LastPercent = Percent;
        AProgress->SetProgress(static_cast<int32_t>(Percent));
        // Messages are handled before the cancel is read, so that a click waiting in the queue
        // counts at once.
        PlatformServices().ProcessMessages();
        if (AProgress->GetCancel()) {
          Cancelled = true;
          break;
        }
      }
    }
    Output.Close();
  }
  // Asked again for a cancel that came after the last percentage step. A delete that fails raises
  // nothing, and the answer is still false.
  if (Cancelled || (AProgress && AProgress->GetCancel())) {
    std::error_code Ignored;
    std::filesystem::remove(AFileName, Ignored);
    return false;
  }
  return true;
}

std::vector<TSurface*> Members(TSurfaces& ASurfaces) {
  std::vector<TSurface*> List;
  for (int I = 0; I < ASurfaces.Count(); ++I) List.push_back(ASurfaces.GetSurface(I));
  return List;
}

} // namespace

bool SampleSurfaceCloud(TSurface& ASurface, const std::string& AFileName, IProgress* AProgress, uint64_t ACount,
                        TSamplingRandom* ARandom) {
  return SampleCloud({&ASurface}, AFileName, AProgress, ACount, snNone, 0, ARandom);
}

bool SampleSurfaceCloudUniform(TSurface& ASurface, const std::string& AFileName, IProgress* AProgress,
                               uint64_t ACount, double AAmplitude, TSamplingRandom* ARandom) {
  return SampleCloud({&ASurface}, AFileName, AProgress, ACount, snUniform, AAmplitude, ARandom);
}

bool SampleSurfaceCloudNormal(TSurface& ASurface, const std::string& AFileName, IProgress* AProgress,
                              uint64_t ACount, double AAmplitude, TSamplingRandom* ARandom) {
  return SampleCloud({&ASurface}, AFileName, AProgress, ACount, snNormal, AAmplitude, ARandom);
}

bool SampleSurfacesCloud(TSurfaces& ASurfaces, const std::string& AFileName, IProgress* AProgress, uint64_t ACount,
                         TSamplingRandom* ARandom) {
  return SampleCloud(Members(ASurfaces), AFileName, AProgress, ACount, snNone, 0, ARandom);
}

bool SampleSurfacesCloudUniform(TSurfaces& ASurfaces, const std::string& AFileName, IProgress* AProgress,
                                uint64_t ACount, double AAmplitude, TSamplingRandom* ARandom) {
  return SampleCloud(Members(ASurfaces), AFileName, AProgress, ACount, snUniform, AAmplitude, ARandom);
}

bool SampleSurfacesCloudNormal(TSurfaces& ASurfaces, const std::string& AFileName, IProgress* AProgress,
                               uint64_t ACount, double AAmplitude, TSamplingRandom* ARandom) {
  return SampleCloud(Members(ASurfaces), AFileName, AProgress, ACount, snNormal, AAmplitude, ARandom);
}

} // namespace hulvane
