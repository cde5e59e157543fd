#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "transform/crossnet/CFTHullDocument.h"
#include "transform/crossnet/CFTHullTransformation.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTTransformation.h"

// Every change of a Crossnet hull transformation either gives the hull asked for or is refused:
// the refusal names what was asked and what came out, the state before it stays current, and
// merging that state back writes the document exactly as it was.
namespace {
using namespace hulvane;
using namespace hulvane::testing;

std::string SavedText(CFTHullDocument& D, const std::string& AName) {
  const std::string Path = (std::filesystem::temp_directory_path() / AName).string();
  D.Doc.SaveToFile(Path);
  std::ifstream In(Path, std::ios::binary);
  std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::filesystem::remove(Path);
  return Text;
}

struct TRefusal {
  const char* Action;
  CFTDocumentHull Hull;
  // Changes that are kept before the refused one.
  std::function<void(TCFTHullTransformation&)> Before;
  std::function<void(TCFTHullTransformation&)> Refused;
  // The start of the message.
  std::function<std::string(TCFTHullTransformation&)> Message;
};

std::string Text(const char* S) { return S; }

TEST(CFTHullChecks, ARefusedChangeLeavesTheStateBeforeItAndTheDocumentAsItWas) {
  const auto Nothing = [](TCFTHullTransformation&) {};
  const std::vector<TRefusal> Rows{
      {"a negative body", dhBulbousShip, Nothing, [](TCFTHullTransformation& T) { T.AddPMB(-5); },
       [](TCFTHullTransformation&) {
         return Text("The length of the parallel middle body must be greater than 0 (-5.000 asked)");
       }},
      {"a body of 0", dhBulbousShip, Nothing, [](TCFTHullTransformation& T) { T.AddPMB(0); },
       [](TCFTHullTransformation&) {
         return Text("The length of the parallel middle body must be greater than 0 (0.000 asked)");
       }},
      {"a negative body by parameter", dhFormCurves, Nothing,
       [](TCFTHullTransformation& T) { T.ChangeParameter("PMB", -5); },
       [](TCFTHullTransformation&) {
         return Text("The length of the parallel middle body must be greater than 0 (-5.000 asked)");
       }},
      // The aft end of the body moved past its forward end: the hull folds over itself.
      {"body ends crossed", dhFormCurves, Nothing,
       [](TCFTHullTransformation& T) { T.ChangeParameter("PMBA", T.Parameter("PMBF") + 5); },
       [](TCFTHullTransformation& T) {
         return Format("Change of PMBA to %0.3f was refused: ", T.Parameter("PMBF") + 5);
       }},
      // The aft end of a body moved behind the stern: the midship section leaves the hull and the
      // surface leaves the stern's curves out with the faces they bounded; what is left of the hull
      // still has a volume, its body ends lie within it, and it was once kept.
      {"a body end behind the stern", dhBulbousShip, [](TCFTHullTransformation& T) { T.AddPMB(10); },
       [](TCFTHullTransformation& T) { T.ChangeParameter("PMBA", -50); },
       [](TCFTHullTransformation&) { return Text("Change of PMBA to -50.000 was refused: its surface leaves out "); }},
      {"a body longer than the hull", dhFormCurves, Nothing,
       [](TCFTHullTransformation& T) {
         T.ChangeHydrostatics(T.Parameter("Displacement"), 0, 1000, T.Parameter("XMid"), {vcPMB, vcXMid});
       },
       [](TCFTHullTransformation&) { return Text("The length of the parallel middle body must lie between 0 and"); }},
      {"an LCB beyond the hull", dhBulbousShip, Nothing,
       [](TCFTHullTransformation& T) { T.ChangeHydrostatics(T.Parameter("Displacement"), 1000, 0, 0, {vcLCB}); },
       [](TCFTHullTransformation&) { return Text("The LCB must lie within the waterline"); }},
      // Three times the displacement: the default rule (Lackenby's, on a hull without regions
      // for its ends) cannot reach it.
      {"an unreachable displacement", dhBulbousShip, Nothing,
       [](TCFTHullTransformation& T) { T.ChangeHydrostatics(3 * T.Parameter("Displacement"), 0, 0, 0, {}); },
       [](TCFTHullTransformation& T) {
         return Format("The target was not met: displacement %0.3f asked, ", 3 * T.Parameter("Displacement"));
       }},
      {"an unreachable displacement after a kept change", dhBulbousShip,
       [](TCFTHullTransformation& T) { T.Translate(0, 0, 0.5); },
       [](TCFTHullTransformation& T) { T.ChangeHydrostatics(3 * T.Parameter("Displacement"), 0, 0, 0, {}); },
       [](TCFTHullTransformation& T) {
         return Format("The target was not met: displacement %0.3f asked, ", 3 * T.Parameter("Displacement"));
       }},
      // Ten times the displacement: more than the hull displaces up to its top and than the prism
      // of its largest section, refused before any trial as too heavy a condition is.
      {"a displacement the hull sinks under", dhBulbousShip, Nothing,
       [](TCFTHullTransformation& T) { T.ChangeHydrostatics(10 * T.Parameter("Displacement"), 0, 0, 0, {}); },
       [](TCFTHullTransformation& T) {
         return Format("Hull sinks in the condition: displacement %0.3f asked, it displaces ",
                       10 * T.Parameter("Displacement"));
       }},
      {"a negative GeoSim factor", dhBulbousShip, Nothing, [](TCFTHullTransformation& T) { T.GeoSimScale(-1); },
       [](TCFTHullTransformation&) { return Text("The GeoSim scale factor must be greater than 0 (-1.000 asked)"); }},
  };
  for (const TRefusal& Row : Rows) {
    SCOPED_TRACE(Row.Action);
    CFTHullDocument D(Row.Hull);
    TCFTHullTransformation T(D.Doc);
    Row.Before(T);
    const int States = T.StateCount(), Current = T.CurrentStateIndex();
    const double Volume = T.Parameter("Volume");
    const std::string Message = Row.Message(T);
    // What merging the current state back writes before the refusal...
    T.MergeBack();
    const std::string Saved = SavedText(D, "cft_checks_before.geo");
    try {
      Row.Refused(T);
      ADD_FAILURE() << "not refused";
    } catch (const Exception& E) {
      EXPECT_EQ(0u, std::string(E.what()).find(Message)) << E.what();
      // No message of the solvers' insides reaches the user.
      EXPECT_EQ(std::string::npos, std::string(E.what()).find("TZtBrent")) << E.what();
      EXPECT_EQ(std::string::npos, std::string(E.what()).find("BSpline")) << E.what();
    }
    EXPECT_EQ(States, T.StateCount());
    EXPECT_EQ(Current, T.CurrentStateIndex());
    EXPECT_FALSE(T.Manager().Transforming());
    EXPECT_EQ("", T.StateFault());
    EXPECT_NEAR(Volume, T.Parameter("Volume"), 1e-6 * Volume);
    // ... it writes after it, byte for byte. The state given back is a copy of the one before the
    // change; its copy once came out up to 4.5e-5 beside it, the first bead of each section in a
    // plane having been found again on its host when the plane set the coordinate it already had.
    T.MergeBack();
    EXPECT_EQ(Saved, SavedText(D, "cft_checks_after.geo"));
  }
}

// A change that is kept passes the checks, and so does every state on the way.
TEST(CFTHullChecks, KeptChangesPassTheChecks) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  EXPECT_EQ("", T.StateFault());
  const double Displacement = T.Parameter("Displacement");
  T.Settings().DisplacementTolerance = 2e-3 * Displacement;
  // The default rule on a hull without regions for its ends.
  ASSERT_EQ(erRegions, T.Settings().EndsTransformationRule);
  EXPECT_TRUE(T.ChangeHydrostatics(1.02 * Displacement, 0, 0, 0, {}));
  EXPECT_EQ(2, T.StateCount());
  EXPECT_NEAR(1.02 * Displacement, T.Parameter("Displacement"), 2e-3 * Displacement);
  EXPECT_EQ("", T.StateFault());
  T.AddPMB(10);
  EXPECT_EQ(3, T.StateCount());
  EXPECT_EQ("", T.StateFault());
}

// The transformation measures a hull as the document does: the unchanged hull, and a changed one
// once merged back (the transformation once digitised the hull more coarsely and found it 0.24 %
// heavier, so that a displacement met inside it was short once merged back). The hulls: the hull of
// form curves, the small bulbous ship, the closed bulbous ship and that ship with its sections and
// flats hanging on it outside the hull. The small bulbous ship's flats are tied to control points
// of its midship section that the section passes beside; its copy once made those ties free points
// of the flats, cut the hull otherwise and found it 1.5 % heavier (880.34 for 867.10), and merging
// the unchanged hull back wrote that hull and the untied flats into the document.
TEST(CFTHullChecks, TheTransformationAndTheDocumentMeasureAHullTheSame) {
  for (CFTDocumentHull Kind : {dhFormCurves, dhBulbousShip, dhClosedBulbousShip, dhClosedShipCurvesApart}) {
    CFTHullDocument D(Kind);
    const double Document = D.Hull->GetHydrostatics().Volume;
    const std::string Saved = SavedText(D, "cft_checks_unchanged_before.geo");
    TCFTHullTransformation T(D.Doc);
    EXPECT_NEAR(Document, T.Parameter("Volume"), 1e-4 * Document) << Kind;
    // Merging the hull back unchanged changes nothing in the document.
    T.MergeBack();
    EXPECT_EQ(Saved, SavedText(D, "cft_checks_unchanged_after.geo")) << Kind;
    EXPECT_NEAR(Document, D.Hull->GetHydrostatics().Volume, 1e-12 * Document) << Kind;
    T.Translate(0, 0, -0.5);
    T.GeoSimScale(1.1);
    const double Changed = T.Parameter("Volume");
    T.MergeBack();
    EXPECT_NEAR(Changed, D.Hull->GetHydrostatics().Volume, 1e-4 * Changed) << Kind;
  }
}

// A GeoSim scales the hull's volume by the cube of its factor, as the document measures the hull
// merged back. The small bulbous ship's flats end on control points of its midship section that
// the section passes beside: they split the section at smooth points of it, and a six-sided face
// there is cut into quads. Whether a cut ending at such a point met a concave corner was left to
// rounding (the two sides leave the point exactly opposite), so that scaling the hull, or moving a
// control point of the section by a nanometre, cut the face the other way: the hull measured
// 867.10 as opened and 834.09 once moved at all, a GeoSim of 1.1 gave 1.280 times the volume
// and one of 1.5 gave 3.246 times. Such a corner is straight, not concave: the ship measures 834.09
// however it lies, as the ship whose flats end on the section itself does.
TEST(CFTHullChecks, AGeoSimScalesTheVolumeByTheCubeOfItsFactor) {
  for (double Factor : {0.7, 1.1, 1.5}) {
    CFTHullDocument D(dhBulbousShip);
    const double Before = D.Hull->GetHydrostatics().Volume;
    TCFTHullTransformation T(D.Doc);
    T.GeoSimScale(Factor);
    T.MergeBack();
    const double Cube = Factor * Factor * Factor;
    EXPECT_NEAR(Cube, D.Hull->GetHydrostatics().Volume / Before, 1e-4 * Cube) << Factor;
  }
  // A nanometre's move of a control point of the midship section leaves the volume as it was.
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  TCFTTransformationState& State = *T.Manager().CurrentState();
  const double Volume = State.Representation()->Hydrostatics().Volume;
  TCNNodes& Nodes = State.Nodes();
  bool Moved = false;
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I)); C != nullptr && C->Name().rfind("Midship", 0) == 0) {
      const TMVector P = C->GetPoint(2)->Position();
      C->GetPoint(2)->SetPosition({P.X, P.Y + 1e-9, P.Z});
      C->Update();
      Moved = true;
    }
  ASSERT_TRUE(Moved);
  State.Regenerate();
  EXPECT_NEAR(Volume, State.Representation()->Hydrostatics().Volume, 1e-6 * Volume);
}

// A point dragged in the view makes a state whatever the drag does to the hull, so that the
// designer can drag on from there; a hull the drag folded is not written into the document: the
// merge is refused with what is wrong, and the document keeps its curves and its volume.
TEST(CFTHullChecks, AHullFoldedByADragIsNotMergedBack) {
  CFTHullDocument D(dhFormCurves);
  const auto Before = D.Points();
  const double Volume = D.Hull->GetHydrostatics().Volume;
  TCFTHullTransformation T(D.Doc);
  TCFTTransformationPoints& Points = T.Manager().Points();
  ASSERT_GT(Points.Count(), 0);
  TCFTTransformationPoint* Bow = Points.GetPoint(0);
  double Aft = Bow->X();
  for (int I = 0; I < Points.Count(); ++I) {
    if (Points.GetPoint(I)->X() > Bow->X()) Bow = Points.GetPoint(I);
    Aft = std::min(Aft, Points.GetPoint(I)->X());
  }
  // The bow's foremost point dragged half the hull's length behind its stern.
  Bow->SetSelected(true);
  const TMVector Delta{1.5 * (Aft - Bow->X()), 0, 0};
  ASSERT_TRUE(T.DragSelectedPoints(Delta));
  ASSERT_TRUE(T.EndDrag(Delta));
  ASSERT_EQ(2, T.StateCount());
  const std::string Fault = T.StateFault();
  ASSERT_NE("", Fault);
  try {
    T.MergeBack();
    ADD_FAILURE() << "the folded hull was merged back";
  } catch (const Exception& E) {
    EXPECT_EQ("Merge back was refused: " + Fault, E.what());
  }
  const auto After = D.Points();
  ASSERT_EQ(Before.size(), After.size());
  for (const auto& [Name, Positions] : Before) {
    ASSERT_EQ(Positions.size(), After.at(Name).size()) << Name;
    for (size_t J = 0; J < Positions.size(); ++J)
      EXPECT_TRUE(Positions[J].X == After.at(Name)[J].X && Positions[J].Y == After.at(Name)[J].Y &&
                  Positions[J].Z == After.at(Name)[J].Z)
          << Name << " " << J;
  }
  EXPECT_NEAR(Volume, D.Hull->GetHydrostatics().Volume, 1e-12 * Volume);
}

// After a body is added its length and ends are parameters, and the body can be resized by them.
TEST(CFTHullChecks, TheParametersOfAnAddedBodyAreOffered) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  EXPECT_FALSE(T.HasParameter("PMB"));
  T.AddPMB(10);
  ASSERT_TRUE(T.HasParameter("PMB"));
  ASSERT_TRUE(T.HasParameter("PMBA"));
  ASSERT_TRUE(T.HasParameter("PMBF"));
  EXPECT_NEAR(10, T.Parameter("PMB"), 1e-6);
  EXPECT_NEAR(10, T.Parameter("PMBF") - T.Parameter("PMBA"), 1e-6);
  ASSERT_TRUE(T.ChangeParameter("PMB", 14));
  EXPECT_NEAR(14, T.Parameter("PMB"), 1e-3);
  // The body taken away again: its parameters go with it.
  T.RemovePMB();
  EXPECT_FALSE(T.HasParameter("PMB"));
}

} // namespace
