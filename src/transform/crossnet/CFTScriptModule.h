#pragma once
// The Crossnet hull transformation as a script makes it:
//
//   T = NEW CNHullTransformation
//   T.Start(Hull)                // a network surface or surface group of the document
//   T.AddPMB(10)                 // also RemovePMB, GeoSimScale(f), Translate(x, y, z),
//   Print T.Parameter("Volume")  // ChangeParameter("name", value), SetState(i)
//   T.MergeBack                  // or CopyBack
//
// Every change writes "Transformation state: <name>" to the console. "NEW CNHullTransformation"
// answers an alias of a new transformation that the module keeps until the next run. A command
// that cannot do its work raises its reason, which ends the run at its line.
#include <memory>
#include <vector>

#include "script/Parser.h"

namespace hulvane {

class TCFTScriptModule : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TCFTScriptModule", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TParserModule::Evaluate;

  TCFTScriptModule();
  ~TCFTScriptModule() override;
  void Initialise() override;
  void Evaluate(TCommand& ACommand) override;

private:
  std::vector<std::unique_ptr<TObject>> FObjects;
};

} // namespace hulvane
