/*
 * Answers the network curves' questions about point clouds: whether an entity is a cloud or a
 * cloud visualisation, and which polylines a plane cuts from a cloud. Section picks the bounding
 * box, builds a TCloudSection from the dataset, then either fits free sequences or follows a
 * guide. InstallCloudSectionIntersection must run before the network curves can reach the one
 * shared instance.
 */
#include "app/CloudSectionIntersection.h"

#include "crossnet/entities/CNLeastSquaresIntersection.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "pointcloud/sections/CloudSection.h"
#include "pointcloud/sections/CloudSectionFitPoints.h"

namespace hulvane {

namespace {

class TCloudSectionIntersection final : public ICNCloudSection {
public:
  bool IsCloudPoints(const TGeometry& AGeometry) const override {
    return dynamic_cast<const TGeoCloudPoints*>(&AGeometry) != nullptr;
  }
  bool IsCloudVisualisation(const TGeometry& AGeometry) const override {
    return dynamic_cast<const TGeoCloudVisualisation*>(&AGeometry) != nullptr;
  }

  // False means only that the user cancelled, and AResult may then already hold lines. An entity
  // that is no cloud gives true with nothing added.
  bool Section(TGeometry& ACloud, TGeometry* AClip, const TMPlane& APlane, double ACellSize, double AThickness,
               const TPolyline& AGuide, TPolylineList& AResult) override {
    auto* Cloud = dynamic_cast<TGeoCloudPoints*>(&ACloud);
    if (Cloud == nullptr) return true;
    TCloudPointManager& Dataset = Cloud->Dataset();
    // A clip entity bounds the section when its box is in force; else the whole dataset does.
    TMaxMin Clip = Dataset.Size();
    // AClip may be null: both casts then give null and the dataset's own size stays.
    if (auto* Points = dynamic_cast<TGeoCloudPoints*>(AClip); Points != nullptr && Points->Dataset().ClipVolume().Enabled())
      Clip = Points->Dataset().ClipVolume().Size();
    else if (auto* Visualisation = dynamic_cast<TGeoCloudVisualisation*>(AClip))
      Clip = Visualisation->ClipVolume().Size();
    // Declared before Section, which receives the raw pointer, so it is destroyed after it. It
    // stays null when no progress hook is set.
    std::unique_ptr<IProgress> Progress;
    if (CloudPointHooks().Progress) Progress = CloudPointHooks().Progress("");
    TCloudSection Section(APlane, AThickness, ACellSize, Clip, &Dataset, Progress.get());
    if (Progress && Progress->GetCancel()) return false;
    // A guide of fewer than two points gives no direction to follow, so the points are fitted
    // freely, with three cells as the distance: 0.3 for a cell size of 0.1.
    if (AGuide.Count() < 2) {
      if (auto Sequences = Section.FitPoints(3 * ACellSize, false))
        for (int I = 0; I < Sequences->Count(); ++I)
          if (auto Line = Sequences->GetSequence(I)->Polyline()) AResult.Add(std::move(Line));
    } else if (auto Line = Section.Route(AGuide, Progress.get())) {
      AResult.Add(std::move(Line));
    }
    return !(Progress && Progress->GetCancel());
  }
};

} // namespace

ICNCloudSection& CloudSectionIntersection() {
  static TCloudSectionIntersection Instance;
  return Instance;
}

void InstallCloudSectionIntersection() { SetCNCloudSection(&CloudSectionIntersection()); }

} // namespace hulvane
