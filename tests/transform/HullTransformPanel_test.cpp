/*
 * Checks a panel state object on its own and then against a real transformation operation. The
 * first tests edit single fields of a bare state and compare the coupled values with hand-worked
 * numbers. The later ones build a hull in a document, start an operation on it and follow the
 * panel's cycle: Refresh loads the fields from the operation's current state and returns what is
 * enabled, the edits set targets, and ApplyChange adds a state. Resulting volumes are measured
 * again by trapezoids over the new sections. Water density and the platform services are global,
 * so the code that sets them also puts them back.
 */
#include "transform/HullTransformPanel.h"

#include <gtest/gtest.h>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "foundation/PlatformServices.h"
#include "model/operations/OperationFixtures.h"
#include "transform/GeoHullTransformation.h"
#include "transform/TransformFixtures.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

// A panel with a hull of length 100, largest section 50, breadth 10 and draught 5.
THullTransformPanelState PanelOnAHull() {
  THullTransformPanelState P;
  // B * T equals Amax here, so L * B * T and L * Amax are both 5000 and the block and prismatic
  // coefficients come out equal.
  P.L = 100;
  P.Amax = 50;
  P.B = 10;
  P.T = 5;
  return P;
}

// Each of the three drives the other two, through the water density, and each edit enables
// "Apply Change"; editing the result back gives the value started from.
TEST(HullTransformPanelCoupling, DisplacementAndTheCoefficientsDriveEachOther) {
  // At 1000 kg/m³ tonnes and cubic metres have the same number, so only the 1025 pass would notice
  // a missing density factor.
  for (double Density : {1025.0, 1000.0}) {
    SCOPED_TRACE(Density);
    // The density outlives the test. The checks below are EXPECTs, which carry on after a failure,
    // so the restore at the end of the pass is still reached.
    const double Saved = WaterDensity();
    SetWaterDensity(Density);
    THullTransformPanelState P = PanelOnAHull();
    P.EditDisplacement(3000);
    EXPECT_TRUE(P.ApplyEnabled);
    // Tonnes to cubic metres: 3000 t is 3000 m³ at density 1000, giving 0.6 for both coefficients,
    // and about 2926.8 m³ at 1025, giving about 0.585.
    const double V = 3000 * 1000 / Density;
    EXPECT_NEAR(P.Cb, V / (10 * 100 * 5), 1e-12);
    EXPECT_NEAR(P.Cp, V / (50 * 100), 1e-12);
    const double Cb = P.Cb, Cp = P.Cp;
    P.EditCb(0.5);
    EXPECT_NEAR(P.Displacement, 0.5 * 5000 * Density / 1000, 1e-9);
    EXPECT_NEAR(P.Cp, 0.5 * 5000 / 5000, 1e-12);
    P.EditCp(Cp);
    EXPECT_NEAR(P.Displacement, 3000, 1e-9);
    EXPECT_NEAR(P.Cb, Cb, 1e-12);
    SetWaterDensity(Saved);
  }
  // A hull without breadth or sections gives coefficients of 0, not a division by zero.
  THullTransformPanelState Empty;
  Empty.EditDisplacement(10);
  EXPECT_EQ(Empty.Cb, 0);
  EXPECT_EQ(Empty.Cp, 0);
}

// With both boxes checked, the end not edited stays put and length and centre follow. With
// position alone the length is kept and the body slides; with extents alone the centre is kept and
// both ends move symmetrically.
TEST(HullTransformPanelCoupling, TheBodyEndsFollowTheCheckedBoxes) {
  struct TCase {
    const char* Name;
    bool Extents, Position;
    bool EditAft;
    double Value;
    double Length, Centre, Aft, Fwd;
  };
  // The body 40 .. 60 (length 20, centre 50).
  for (const TCase& C : {
           // Moving the aft end from 40 to 38 with 60 held gives length 22 and centre 49. An end
           // dragged past the other stops 0.02 short of it: 70 becomes 59.98, so a body of length
           // 0.02 remains.
           TCase{"both, aft end", true, true, true, 38, 22, 49, 38, 60},
           TCase{"both, fwd end", true, true, false, 65, 25, 52.5, 40, 65},
           TCase{"position, aft end", false, true, true, 38, 20, 48, 38, 58},
           TCase{"position, fwd end", false, true, false, 63, 20, 53, 43, 63},
           TCase{"extents, aft end", true, false, true, 38, 24, 50, 38, 62},
           TCase{"extents, fwd end", true, false, false, 58, 16, 50, 42, 58},
           TCase{"both, aft end past the other", true, true, true, 70, 0.02, 59.99, 59.98, 60},
           TCase{"both, fwd end past the other", true, true, false, 30, 0.02, 40.01, 40, 40.02},
       }) {
    SCOPED_TRACE(C.Name);
    THullTransformPanelState P = PanelOnAHull();
    P.PMBLength = 20;
    P.PMBCentre = 50;
    P.ExtentsChecked = C.Extents;
    P.PositionChecked = C.Position;
    // Only length and centre were set above, so the edit has to work out the old ends from them:
    // 50 - 10 and 50 + 10.
    C.EditAft ? P.EditPMBAft(C.Value) : P.EditPMBFwd(C.Value);
    EXPECT_NEAR(P.PMBLength, C.Length, 1e-9);
    EXPECT_NEAR(P.PMBCentre, C.Centre, 1e-9);
    EXPECT_NEAR(P.PMBAft, C.Aft, 1e-9);
    EXPECT_NEAR(P.PMBFwd, C.Fwd, 1e-9);
    EXPECT_TRUE(P.ApplyEnabled);
  }
  THullTransformPanelState P = PanelOnAHull();
  P.PMBCentre = 50;
  // A new length spreads about the centre, 50 ± 15; the centre edit after it keeps that length, 45
  // ± 15.
  P.EditPMBLength(30);
  EXPECT_NEAR(P.PMBAft, 35, 1e-12);
  EXPECT_NEAR(P.PMBFwd, 65, 1e-12);
  P.EditPMBCentre(45);
  EXPECT_NEAR(P.PMBAft, 30, 1e-12);
  EXPECT_NEAR(P.PMBFwd, 60, 1e-12);
}

class HullTransformPanelOnAHull : public ::testing::Test, public OperationDocument {
protected:
  HullTransformPanelOnAHull() {
    RegisterCurveEntityClasses();
    SetPlatformServices(&Headless);
  }
  // The view lets go of the operation before the editors are freed. The services pointer is
  // cleared last, while Headless still exists: as a member of this class it is destroyed before
  // the base classes are.
  ~HullTransformPanelOnAHull() override {
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
    SetPlatformServices(nullptr);
  }
  // The document takes ownership of the hull, and the returned operation is a borrowed pointer. A
  // test that calls this again first detaches the view and frees the editors.
  TGeoHullTransformation* Start(std::unique_ptr<TPolylineList> ASections) {
    auto List = std::make_unique<TGeoPList>();
    List->PolyList().Assign(*ASections);
    auto* Hull = static_cast<TGeoPList*>(Doc.Add(std::move(List)));
    Hull->SetDesignDraught(HullDraught);
    Hull->SetSelected(true);
    auto* Operation = CreateOperation<TGeoHullTransformation>(&Doc);
    View.SetEditorInterface(Operation);
    return Operation;
  }
  THeadlessPlatformServices Headless;
};

TEST_F(HullTransformPanelOnAHull, AHullWithoutBodyOffersNoExtentsAndNamesTheMidship) {
  struct TCase {
    const char* Name;
    double BodyAft, BodyFwd;
    bool HasBody;
    const char* Label;
  };
  for (const TCase& C : {TCase{"body", 40, 60, true, "Parallel Mid Body Position:"},
                         TCase{"no body", 35, 35, false, "Midship Section Position:"}}) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    auto* Op = Start(FineEndedHull(100, C.BodyAft, C.BodyFwd));
    THullTransformPanelState P;
    // Without a displacement target Refresh would switch the position and extents boxes off for
    // both hulls, hiding the difference tested here.
    P.DisplacementChecked = true;
    const THullTransformPanelEnables E = P.Refresh(*Op);
    EXPECT_EQ(E.PositionLabel, C.Label);
    EXPECT_EQ(E.ExtentsBox, C.HasBody);
    EXPECT_EQ(E.LengthenField, C.HasBody);
    EXPECT_EQ(E.PMBLengthField, C.HasBody);
    EXPECT_TRUE(E.PositionBox);
    EXPECT_TRUE(E.EndFields);
    EXPECT_EQ(E.ParametersRow, "Section Curves");
    // The fields show the state.
    EXPECT_NEAR(P.Displacement, Op->CurrentState()->Displacement(), 1e-9);
    EXPECT_NEAR(P.PMBCentre, Op->CurrentState()->XMid(), 1e-9);
    EXPECT_NEAR(P.L, 100, 1e-9);
    View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
}

// Refresh also corrects the check boxes in the state, so what one call changes carries over into
// the next.
TEST_F(HullTransformPanelOnAHull, TheMethodAndBoxesDecideTheFields) {
  auto* Op = Start(FineEndedHull(100, 40, 60));
  THullTransformPanelState P;
  // Both boxes start opposite to what Refresh must force.
  P.LCBChecked = true;
  P.ExtentsChecked = false;
  // Without a displacement target only the body's ends move.
  THullTransformPanelEnables E = P.Refresh(*Op);
  EXPECT_FALSE(P.LCBChecked);
  EXPECT_TRUE(P.ExtentsChecked);
  EXPECT_TRUE(P.PositionChecked);
  EXPECT_FALSE(E.LCBBox || E.ExtentsBox || E.PositionBox || E.DisplacementFields || E.LCBField);
  EXPECT_TRUE(E.PMBLengthField && E.PMBCentreField && E.EndFields);
  EXPECT_EQ(P.Constraints(), (THullTransformationConstraints{tcPMB, tcXMid}));
  // With it, the LCB field follows its box.
  P.DisplacementChecked = true;
  E = P.Refresh(*Op);
  EXPECT_TRUE(E.DisplacementFields && E.LCBBox && E.ExtentsBox && E.PositionBox);
  // The first Refresh cleared the LCB box, so its field is still off although the box can now be
  // used.
  EXPECT_FALSE(E.LCBField);
  P.LCBChecked = true;
  P.PositionChecked = false;
  E = P.Refresh(*Op);
  EXPECT_TRUE(E.LCBField);
  EXPECT_FALSE(E.PMBCentreField);
  // Unchecking the position drops tcXMid from the set; the extents box, still checked, keeps
  // tcPMB.
  EXPECT_EQ(P.Constraints(), (THullTransformationConstraints{tcDisplacement, tcLCB, tcPMB}));
  // McNaull: no boxes, its four values.
  P.Method = tmMcNaull;
  E = P.Refresh(*Op);
  EXPECT_FALSE(E.DisplacementBox || E.LCBBox || E.ExtentsBox || E.PositionBox);
  EXPECT_TRUE(E.DisplacementFields && E.LCBField && E.PMBCentreField && E.PMBLengthField);
}

TEST_F(HullTransformPanelOnAHull, ReferenceFieldsOnlyOnTheParentAndApplyChangeWaitsForAnEdit) {
  auto* Op = Start(FineEndedHull(100, 40, 60));
  THullTransformPanelState P;
  P.DisplacementChecked = true;
  THullTransformPanelEnables E = P.Refresh(*Op);
  EXPECT_TRUE(E.ReferenceFields);
  EXPECT_FALSE(E.WriteBack);
  EXPECT_FALSE(P.ApplyEnabled);
  // The target builds on the displacement that Refresh has just loaded, so the refresh has to come
  // first.
  const double Target = P.Displacement * 1.03;
  P.EditDisplacement(Target);
  ASSERT_TRUE(P.ApplyEnabled);
  P.ApplyChange(*Op);
  EXPECT_FALSE(P.ApplyEnabled);
  // The parent and the changed hull. The checks below need the second state, hence ASSERT.
  ASSERT_EQ(Op->States().Count(), 2);
  E = P.Refresh(*Op);
  EXPECT_FALSE(P.ApplyEnabled);
  EXPECT_FALSE(E.ReferenceFields);
  EXPECT_TRUE(E.WriteBack);
  // The change reached the target, by the engine and by the trapezoids of the new sections.
  EXPECT_NEAR(P.Displacement, Target, 1.0);
  const auto& Sections = static_cast<TGeoPList&>(Op->CurrentState()->Geometry()).PolyList();
  EXPECT_NEAR(MeasureVolume(Sections).Volume * WaterDensity() / 1000, Target, 1.0 + 1e-4 * Target);
  // Index 0 is the parent, where the reference fields come back.
  Op->SetCurrentStateIndex(0);
  E = P.Refresh(*Op);
  EXPECT_TRUE(E.ReferenceFields);
  // While a position is picked, every group is off.
  Op->PickPosition(0);
  EXPECT_FALSE(P.Refresh(*Op).Groups);
}

// McNaull through the panel, on both hulls: displacement and centre reached, measured by
// trapezoids over the new sections.
TEST_F(HullTransformPanelOnAHull, McNaullReachesDisplacementAndCentre) {
  struct TCase {
    const char* Name;
    double Length, BodyAft, BodyFwd, Factor, LCBShift;
  };
  // The body hull gets 2% more displacement and its centre 0.3 further forward; the hull without
  // body, both ends at 35, gets 2% less and 0.3 further aft.
  for (const TCase& C : {TCase{"body", 100, 40, 60, 1.02, 0.3}, TCase{"no body", 80, 35, 35, 0.98, -0.3}}) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    auto* Op = Start(FineEndedHull(C.Length, C.BodyAft, C.BodyFwd));
    THullTransformPanelState P;
    P.Method = tmMcNaull;
    P.Refresh(*Op);
    // Both targets are taken from the refreshed values before either edit, so neither edit can
    // affect the other's starting value.
    const double Target = P.Displacement * C.Factor, TargetLCB = P.LCB + C.LCBShift;
    P.EditDisplacement(Target);
    P.EditLCB(TargetLCB);
    P.ApplyChange(*Op);
    ASSERT_EQ(Op->States().Count(), 2);
    const auto& Sections = static_cast<TGeoPList&>(Op->CurrentState()->Geometry()).PolyList();
    const TTrapezoidVolume M = MeasureVolume(Sections);
    EXPECT_NEAR(M.Volume * WaterDensity() / 1000, Target, 1.0 + 1e-4 * Target);
    EXPECT_NEAR(M.X, TargetLCB, 0.1 + 1e-3);
    // Detach, then free, so that the next pass can clear the document with no editor left on the
    // old hull.
    View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
}

} // namespace
} // namespace hulvane
