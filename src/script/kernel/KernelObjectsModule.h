#pragma once
// Kernel objects that a script makes for itself, for runs without a document (the batch entry):
//
//   Hull = NEW Polyline
//   Hull.Add(0, 0, 0)
//   Curve = NEW BSpline
//   Print Curve.Fx(2).z
//
// "NEW Polyline" and "NEW BSpline" answer an alias of a new, empty object that the module keeps
// until the next run; commands through such an alias go to the object's script access routines
// (script/kernel/KernelScripting.h). "NEW DataGrid" and "NEW Parameters" answer a new grid of
// values (TZtDataGrid) or parameter list (TParameters), kept the same way, whose published
// members scripts reach by name:
//
//   Grid = NEW DataGrid
//   Grid.LoadFromFile("offsets.txt")
//   Print Grid.Values[1, 0]
#include "script/Parser.h"

#include <memory>
#include <vector>

namespace hulvane {

class TKernelObjectsModule : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TKernelObjectsModule", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TParserModule::Evaluate;

  TKernelObjectsModule();
  ~TKernelObjectsModule() override;

  int Count() const { return static_cast<int>(FObjects.size()); }
  TObject* Object(int AIndex) const { return FObjects.at(static_cast<size_t>(AIndex)).get(); }

  // The objects of the last run are freed.
  void Initialise() override;
  void Evaluate(TCommand& ACommand) override;

private:
  std::vector<std::unique_ptr<TObject>> FObjects;
};

} // namespace hulvane
