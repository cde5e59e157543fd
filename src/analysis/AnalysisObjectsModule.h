#pragma once
// Stability checks that a script makes for itself: a list of points of interest (openings,
// reference points) and an optional deck line, evaluated on a hull of the document over a range
// of heel angles.
//
//   P = NEW PointsOfInterest
//   P.Add("Vent, fwd", [18, 1.8, 1.5], TRUE)     // name, position, mirrored
//   P.Deck(DeckLine, TRUE)                        // a curve entity as the deck edge, mirrored
//   P.Evaluate(Hull, 82, [10, 0, 1], "(-25, 25, 1)")  // displacement, G, heels in degrees
//   Print P.Angle(0)                              // heel of first immersion, degrees
//   P.Report                                      // the righting levers and the points
//   P.Save("points.txt")
//
// "NEW PointsOfInterest" answers an alias of a new list that the module keeps until the next
// run; commands through it are answered here. A command that cannot do its work raises its
// reason, which ends the run at its line.
#include <memory>
#include <vector>

#include "script/Parser.h"

namespace hulvane {

class TAnalysisObjectsModule : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TAnalysisObjectsModule", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TParserModule::Evaluate;

  TAnalysisObjectsModule();
  ~TAnalysisObjectsModule() override;

  // The lists of the last run are freed.
  void Initialise() override;
  void Evaluate(TCommand& ACommand) override;

private:
  std::vector<std::unique_ptr<TObject>> FObjects;
};

} // namespace hulvane
