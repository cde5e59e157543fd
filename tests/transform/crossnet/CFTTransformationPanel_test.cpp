#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "transform/crossnet/CFTHullDocument.h"
#include "transform/crossnet/CFTHullTransformation.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTParameters.h"
#include "transform/crossnet/CFTTransformationPanel.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

using Panel = TCFTTransformationPanelState;

int Row(const Panel& P, const std::string& AName) {
  for (size_t R = 0; R < P.Rows.size(); ++R)
    if (P.Rows[R].Name == AName) return static_cast<int>(R);
  return -1;
}

int GeoSimIndex(const char* AName) {
  for (size_t I = 0; I < Panel::GeoSimParameters.size(); ++I)
    if (std::string(Panel::GeoSimParameters[I]) == AName) return static_cast<int>(I);
  return -1;
}

// On the initial state only the parent's changeable values may be edited; once a change made a
// derived hull, only the derived hull's values may, and the parent's stay as they were.
TEST(CFTTransformationPanel, OnlyTheNewestHullsValuesAreEditable) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  Panel P;
  P.Refresh(T);
  ASSERT_EQ(1u, P.Datasets.size());
  EXPECT_EQ("Parent Hull", P.Datasets[0].Name);
  EXPECT_FALSE(P.ShowColumnHeaders);
  EXPECT_FALSE(P.WriteBackEnabled);
  TCFTParameters* Initial = T.Manager().Parameters();
  int Editable = 0;
  for (int R = 0; R < static_cast<int>(P.Rows.size()); ++R) {
    TCFTParameter* Q = Initial->GetParameterByName(P.Rows[R].Name);
    ASSERT_NE(nullptr, Q);
    EXPECT_EQ(Q->CanChange(), P.CanEdit(0, R)) << P.Rows[R].Name;
    EXPECT_DOUBLE_EQ(Q->Value(), P.Datasets[0].Values[R]);
    Editable += P.CanEdit(0, R) ? 1 : 0;
  }
  ASSERT_GT(Editable, 0);
  const int BMax = Row(P, "BMax");
  ASSERT_GE(BMax, 0);
  ASSERT_TRUE(P.CanEdit(0, BMax));
  const double Breadth = P.Datasets[0].Values[BMax];

  // A changed breadth makes the derived hull.
  ASSERT_TRUE(P.EditGridValue(T, 0, BMax, Breadth * 1.1));
  ASSERT_EQ(2, T.StateCount());
  ASSERT_EQ(2u, P.Datasets.size());
  EXPECT_EQ("Derived Hull", P.Datasets[1].Name);
  EXPECT_TRUE(P.ShowColumnHeaders);
  EXPECT_TRUE(P.WriteBackEnabled);
  EXPECT_DOUBLE_EQ(Breadth, P.Datasets[0].Values[BMax]);
  // The breadth is measured again on the changed spline surface, which follows its moved
  // points within a fraction of a percent.
  EXPECT_NEAR(Breadth * 1.1, P.Datasets[1].Values[BMax], 5e-3 * Breadth);
  TCFTParameters* Derived = T.Manager().Parameters();
  for (int R = 0; R < static_cast<int>(P.Rows.size()); ++R) {
    EXPECT_FALSE(P.CanEdit(0, R)) << P.Rows[R].Name;
    EXPECT_EQ(Derived->GetParameterByName(P.Rows[R].Name)->CanChange(), P.CanEdit(1, R)) << P.Rows[R].Name;
  }
  // The parent's value refuses the edit and no state is made.
  EXPECT_FALSE(P.EditGridValue(T, 0, BMax, Breadth * 2));
  EXPECT_EQ(2, T.StateCount());
  // Back on the initial state the parent is the one to edit again.
  P.ChooseState(T, 0);
  EXPECT_EQ(0, P.CurrentState);
  EXPECT_EQ(1u, P.Datasets.size());
  EXPECT_TRUE(P.CanEdit(0, BMax));
  EXPECT_FALSE(P.WriteBackEnabled);
}

// Each volumetric constraint follows its parameter: present, it shows the value and is editable
// only while its box is ticked; absent, it shows 0 with box and edit disabled (ticking does nothing).
TEST(CFTTransformationPanel, ConstraintsFollowTheirParameters) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  Panel P;
  P.Refresh(T);
  struct Case {
    TCFTConstraintField Panel::*Field;
    const char* Parameter;
  };
  for (const Case& C : {Case{&Panel::LCB, "LCB"}, Case{&Panel::PMB, "PMB"}, Case{&Panel::XMid, "XMID"}}) {
    SCOPED_TRACE(C.Parameter);
    TCFTConstraintField& F = P.*C.Field;
    const bool Has = T.HasParameter(C.Parameter);
    EXPECT_EQ(Has, F.Present);
    EXPECT_EQ(Has, F.BoxEnabled());
    EXPECT_DOUBLE_EQ(Has ? T.Parameter(C.Parameter) : 0.0, F.Value);
    EXPECT_FALSE(F.EditEnabled());
    P.CheckConstraint(T, F, true);
    TCFTConstraintField& G = P.*C.Field;
    EXPECT_EQ(Has, G.Checked);
    EXPECT_EQ(Has, G.EditEnabled());
    P.EditConstraint(G, 12.5);
    EXPECT_DOUBLE_EQ(Has ? 12.5 : 0.0, G.Value);
    EXPECT_EQ(Has, P.ApplyVolumetricEnabled);
    P.CheckConstraint(T, G, false);
    P.ApplyVolumetricEnabled = false;
  }
}

// Doubling the extreme breadth doubles the factor and every other dimension shown; applying
// scales the hull and the factor returns to 1.
TEST(CFTTransformationPanel, ABreadthEditScalesEveryDimension) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  Panel P;
  P.Refresh(T);
  const int B = GeoSimIndex("BMax");
  ASSERT_TRUE(P.GeoSimEnabled[B]);
  EXPECT_FALSE(P.GeoSimApplyEnabled);
  const auto Before = P.GeoSimValues;
  P.EditGeoSimDimension(B, 2 * Before[B]);
  EXPECT_NEAR(2.0, P.ScaleFactor, 1e-12);
  EXPECT_TRUE(P.GeoSimApplyEnabled);
  int Shown = 0;
  for (size_t I = 0; I < Before.size(); ++I) {
    if (!P.GeoSimEnabled[I]) {
      EXPECT_EQ(0.0, P.GeoSimValues[I]) << Panel::GeoSimParameters[I];
      continue;
    }
    ++Shown;
    EXPECT_NEAR(2 * Before[I], P.GeoSimValues[I], 1e-9 * std::fabs(Before[I]) + 1e-12) << Panel::GeoSimParameters[I];
    EXPECT_NEAR(T.Parameter(Panel::GeoSimParameters[I]), Before[I], 1e-12) << Panel::GeoSimParameters[I];
  }
  EXPECT_GE(Shown, 3);
  const double Volume = T.Parameter("Volume");
  P.ApplyGeoSim(T);
  EXPECT_EQ(1.0, P.ScaleFactor);
  EXPECT_FALSE(P.GeoSimApplyEnabled);
  ASSERT_EQ(2, T.StateCount());
  EXPECT_EQ("GeoSim Scaling (2.00000)", T.CurrentStateName().substr(0, 24));
  // The shown dimensions are the scaled hull's own, measured again.
  EXPECT_NEAR(2 * Before[B], P.GeoSimValues[B], 1e-3 * Before[B]);
  EXPECT_NEAR(8 * Volume, T.Parameter("Volume"), 2e-2 * Volume);
  // A factor within 1e-5 of 1 is no change.
  P.EditScaleFactor(1 + 0.5e-5);
  EXPECT_FALSE(P.GeoSimApplyEnabled);
  P.EditScaleFactor(1 + 2e-5);
  EXPECT_TRUE(P.GeoSimApplyEnabled);
}

// The Lackenby ends rule disables the deck buttons but keeps their choice; the tolerance rule
// enables only its own tolerance. Rules are stored where the transformation keeps them.
TEST(CFTTransformationPanel, RulesEnableTheirControls) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  Panel P;
  P.Refresh(T);
  EXPECT_TRUE(P.DeckButtonsEnabled());
  P.SetDeckRule(T, drFixedToPMB);
  P.SetEndsRule(T, erLackenby);
  EXPECT_FALSE(P.DeckButtonsEnabled());
  EXPECT_EQ(drFixedToPMB, P.DeckRule);
  EXPECT_EQ(erLackenby, T.Settings().EndsTransformationRule);
  P.SetEndsRule(T, erRegions);
  EXPECT_TRUE(P.DeckButtonsEnabled());
  EXPECT_EQ(drFixedToPMB, P.DeckRule);

  P.SetToleranceRule(T, vrCB);
  EXPECT_TRUE(P.CBToleranceEnabled());
  EXPECT_FALSE(P.DisplacementToleranceEnabled());
  P.SetToleranceRule(T, vrDisplacement);
  EXPECT_FALSE(P.CBToleranceEnabled());
  EXPECT_TRUE(P.DisplacementToleranceEnabled());
  P.EditTolerances(T, 2.5, 0.02, 0.3);
  EXPECT_EQ(2.5, T.Settings().DisplacementTolerance);
  EXPECT_EQ(0.02, T.Settings().CBTolerance);
  EXPECT_EQ(0.3, T.Settings().LCBTolerance);
}

// Displacement, Cb and Cp edited in turn: the other two describe the same underwater volume.
TEST(CFTTransformationPanel, VolumetricValuesDescribeOneVolume) {
  Panel P;
  P.Coupling = {100, 150, 20, 6}; // L, Amax, B, T
  const double Rho = WaterDensity();
  struct Case {
    void (Panel::*Edit)(double);
    double Value, Volume;
  };
  for (const Case& C : {Case{&Panel::EditDisplacement, 9225, 9225 * 1000 / Rho}, Case{&Panel::EditCb, 0.6, 0.6 * 100 * 20 * 6},
                        Case{&Panel::EditCp, 0.5, 0.5 * 100 * 150}}) {
    P.ApplyVolumetricEnabled = false;
    (P.*C.Edit)(C.Value);
    EXPECT_NEAR(C.Volume, P.Displacement * 1000 / Rho, 1e-9 * C.Volume);
    EXPECT_NEAR(C.Volume, P.Cb * 100 * 20 * 6, 1e-9 * C.Volume);
    EXPECT_NEAR(C.Volume, P.Cp * 100 * 150, 1e-9 * C.Volume);
    EXPECT_TRUE(P.ApplyVolumetricEnabled);
  }
  // A hull without a measured section area gives no prismatic coefficient, not a division by 0.
  P.Coupling.Amax = 0;
  P.EditCb(0.6);
  EXPECT_EQ(0.0, P.Cp);
}

TEST(CFTTransformationPanel, TranslationNeedsAMoveAboveTheTolerance) {
  struct Case {
    double X, Y, Z;
    bool Enabled;
  };
  for (const Case& C : {Case{0, 0, 0, false}, Case{0.5e-4, -1e-4, 1e-4, false}, Case{0, 0, 2e-4, true},
                        Case{0, -0.25, 0, true}, Case{3, 0, 0, true}}) {
    Panel P;
    P.EditTranslation(C.X, C.Y, C.Z);
    EXPECT_EQ(C.Enabled, P.TranslateApplyEnabled) << C.X << " " << C.Y << " " << C.Z;
  }
}

// The body group adds a body of the given length and then offers its removal.
TEST(CFTTransformationPanel, TheBodyGroupAddsAndRemoves) {
  CFTHullDocument D(dhBulbousShip);
  TCFTHullTransformation T(D.Doc);
  Panel P;
  P.Refresh(T);
  ASSERT_TRUE(P.BodyGroupVisible);
  EXPECT_EQ("Add Parallel Middle Body", P.BodyCaption);
  EXPECT_EQ("Add", P.BodyButton);
  EXPECT_TRUE(P.BodyLengthEnabled());
  const double Length = T.Parameter("LOA");
  P.BodyLength = 4;
  P.BodyButtonClicked(T);
  EXPECT_EQ("Add Parallel Middle Body (4.000)", T.CurrentStateName().substr(0, 32));
  EXPECT_NEAR(Length + 4, T.Parameter("LOA"), 1e-3);
  EXPECT_EQ("Remove Parallel Middle Body", P.BodyCaption);
  EXPECT_EQ("Remove", P.BodyButton);
  EXPECT_FALSE(P.BodyLengthEnabled());
  EXPECT_EQ(1.0, P.BodyLength);
  // The length does not matter for a removal.
  P.BodyLength = 7;
  P.BodyButtonClicked(T);
  EXPECT_EQ("Remove Parallel Middle Body", T.CurrentStateName().substr(0, 27));
  EXPECT_NEAR(Length, T.Parameter("LOA"), 1e-3);
  EXPECT_EQ("Add", P.BodyButton);
  EXPECT_EQ(3u, P.States.size());
  EXPECT_EQ(2, P.CurrentState);
}

} // namespace
