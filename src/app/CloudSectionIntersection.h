#pragma once
// The point clouds' side of the least-squares intersection: which entities are point clouds and
// cloud visualisations, and the section of a cloud by the intersection plane as polylines.
namespace hulvane {

class ICNCloudSection;

// The program's one implementation.
ICNCloudSection& CloudSectionIntersection();
// Registers it with the network curves' least-squares intersection.
void InstallCloudSectionIntersection();

} // namespace hulvane
