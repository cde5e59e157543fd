#pragma once
// The registry through which patch faces and patch complexes reach the builders of n-sided
// patches, the subdivision patch and the two ways of splitting many-sided faces. The face and the
// complex only know these small contracts; a builder that is not registered makes the face report
// that it is not available and stay without a patch, and surface generation goes on.
#include <functional>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TFace;
class TFootprintNPatch;
class TMesh;
class TPolygonList;
class TPolylineList;

// What a patch face needs of a subdivision patch.
class ICNSubDivisionPatch {
public:
  virtual ~ICNSubDivisionPatch() = default;
  virtual void Draw(IGraphics& View) = 0;
  // The wire mesh of the subdivided surface.
  virtual void SurfaceMesh(TPolylineList& APolylines) = 0;
  // New polygons of the subdivided surface; the caller owns them.
  virtual std::unique_ptr<TPolygonList> Polygons() = 0;
  // The subdivided surface as new point meshes covering the same quadrilaterals.
  virtual std::vector<std::unique_ptr<TMesh>> Meshes() = 0;
  virtual int Iterations() const = 0;
};

// What a patch complex needs of a decomposition (splitting by parallel cuts).
class ICNDecomposition {
public:
  virtual ~ICNDecomposition() = default;
  // Prepares the cuts of the face; true when that failed.
  virtual bool GenerateDecomposition(TFace& AFace) = 0;
  // Carries out the chosen cuts in the face's manifold; true when that failed.
  virtual bool Decompose() = 0;
  // The axis whose cuts were chosen; zero before Decompose.
  virtual TMVector SelectedDirection() const = 0;
};

// The face's n-sided patch, or nullptr when the face cannot take one.
// AConfineCornerCreases: see TNPatch::SetCornerCreasesConfined.
using TCNNPatchBuilder = std::function<std::unique_ptr<TFootprintNPatch>(const TFace& AFace, bool AConfineCornerCreases)>;
// A subdivision patch of the face with that number of iterations, generated.
using TCNSubDivisionPatchBuilder =
    std::function<std::unique_ptr<ICNSubDivisionPatch>(TFace& AFace, int AIterations)>;
// Splits the face about a centre vertex in its own manifold; true when that failed.
using TCNRegularSubDivider = std::function<bool(TFace& AFace)>;
using TCNDecompositionBuilder = std::function<std::unique_ptr<ICNDecomposition>()>;

struct TCNPatchBuilders {
  TCNNPatchBuilder LSqrsNPatchC0;
  TCNNPatchBuilder LSqrsNPatchC1;
  TCNNPatchBuilder GregoryNPatch;
  TCNSubDivisionPatchBuilder SubDivisionPatch;
  TCNRegularSubDivider RegularSubDivision;
  TCNDecompositionBuilder Decomposition;
};

// The program's registry, filled with the builders this library provides at first use.
TCNPatchBuilders& CNPatchBuilders();

// Keeps the registry as it is and gives it back on destruction, so that a test can swap builders.
class TCNPatchBuildersScope {
public:
  TCNPatchBuildersScope() : FSaved(CNPatchBuilders()) {}
  ~TCNPatchBuildersScope() { CNPatchBuilders() = FSaved; }
  TCNPatchBuildersScope(const TCNPatchBuildersScope&) = delete;
  TCNPatchBuildersScope& operator=(const TCNPatchBuildersScope&) = delete;

private:
  TCNPatchBuilders FSaved;
};

} // namespace hulvane
