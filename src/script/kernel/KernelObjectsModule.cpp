#include "script/kernel/KernelObjectsModule.h"

#include "foundation/Parameters.h"
#include "foundation/ZtDataGrid.h"
#include "kernel/BSpline.h"
#include "script/kernel/KernelScripting.h"

namespace hulvane {

namespace {

struct TCreation {
  const char* Name;
  std::unique_ptr<TObject> (*Create)();
  // Kernel objects answer through their script access routines, behind an alias of this module;
  // the others are plain objects whose published members the reflection reaches.
  bool Alias;
};

// No name begins another.
constexpr TCreation Creations[] = {
    {"BSpline", []() -> std::unique_ptr<TObject> { return std::make_unique<TBSpline>(); }, true},
    {"Polyline", []() -> std::unique_ptr<TObject> { return std::make_unique<TPolyline>(); }, true},
    {"DataGrid", []() -> std::unique_ptr<TObject> { return std::make_unique<TZtDataGrid>(); },
     false},
    {"Parameters", []() -> std::unique_ptr<TObject> { return std::make_unique<TParameters>(); },
     false},
};

void EvaluateObject(TCommand& ACommand, TObject& AObject) {
  if (auto* bspline = dynamic_cast<TBSpline*>(&AObject))
    EvaluateBSpline(ACommand, *bspline);
  else if (auto* polyline = dynamic_cast<TPolyline*>(&AObject))
    EvaluatePolylineEdit(ACommand, *polyline);
}

} // namespace

TKernelObjectsModule::TKernelObjectsModule() = default;
TKernelObjectsModule::~TKernelObjectsModule() = default;

void TKernelObjectsModule::Initialise() { FObjects.clear(); }

void TKernelObjectsModule::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed())
    return;
  // Only this module's own objects come with an alias of it.
  if (ACommand.MatchAlias(this)) {
    EvaluateObject(ACommand, *ACommand.First()->Alias().Instance);
    return;
  }
  for (const TCreation& creation : Creations) {
    std::unique_ptr<TCommandInstance> created;
    if (ACommand.MatchNew(creation.Name, created, true)) {
      FObjects.push_back(creation.Create());
      if (creation.Alias)
        ACommand.Return(MakeAlias(this, FObjects.back().get()));
      else
        ACommand.Return(FObjects.back().get());
      return;
    }
    if (ACommand.Processed())
      return;
  }
}

} // namespace hulvane
