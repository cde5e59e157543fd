/*
 * Checks the text forms of the surface drawing options, patch types, generation options and
 * topology identifiers, and the global elastic mode. The cases turn a value into a string, the
 * string into a value, or both, and compare the result with exact text, with an expected set or
 * field by field. SameSurfaceGenerationOptions serves as the comparison for whole generation
 * options, but it leaves the twist tolerance out, so that field is compared on its own. The
 * conversions share no state between tests; the elastic mode does, so its test has to put it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "crossnet/network/CrossnetOptions.h"
#include "foundation/Exception.h"

namespace {

using namespace hulvane;

// The loop relies on the enumerators running without gaps from sdoVertices to
// sdoLocalFacePolygons. An option added after the last one stays out of this set until the bound
// moves with it.
TCNSurfaceDrawOptions AllDrawOptions() {
  TCNSurfaceDrawOptions All;
  for (int I = sdoVertices; I <= sdoLocalFacePolygons; ++I) All.Include(static_cast<TCNSurfaceDrawOption>(I));
  return All;
}

// Fields not set here keep the defaults of the struct, which the expected strings below show as
// False.
TCNSurfaceGenerationOptions GregoryOptions() {
  TCNSurfaceGenerationOptions O;
  O.PatchType = sptGregory;
  O.JoinEdges = true;
  O.LinearEdgeTangents = true;
  O.SubdivisionIterations = 2;
  O.AverageTwistTolerance = 0.5;
  return O;
}

} // namespace

TEST(CrossnetOptions, ElasticModeStartsOnCurvesAndKeepsItsOrdinals) {
  // Passes only while no earlier test in the same process has left another mode set, which is why
  // the test ends by restoring emOnCurves.
  EXPECT_EQ(ElasticMode(), emOnCurves);
  EXPECT_EQ(int(emOff), 0);
  EXPECT_EQ(int(emOnChange), 2);
  SetElasticMode(emOff);
  EXPECT_EQ(ElasticMode(), emOff);
  SetElasticMode(emOnCurves);
}

TEST(CrossnetOptions, DrawOptionsAreWrittenWithTheSurfacePolygonsLast) {
  EXPECT_EQ(SurfaceDrawOptionsToString({}), "[]");
  EXPECT_TRUE(StringToSurfaceDrawOptions("[]").Empty());
  // The options are given out of order on purpose: the text follows a fixed order, not the order
  // of insertion.
  EXPECT_EQ(SurfaceDrawOptionsToString({sdoEdges, sdoSurfaceNormals, sdoLocalEdges}),
            "[sdoEdges, sdoLocalEdges, sdoSurfaceNormals]");
  const std::string All = SurfaceDrawOptionsToString(AllDrawOptions());
  // sdoLocalFacePolygons ends the loop in AllDrawOptions, yet two names follow it here, so the
  // written order is not the enumerator order.
  const std::string Tail = "sdoLocalFacePolygons, sdoSurfacePolygons, sdoSurfaceNormals]";
  // Guards the unsigned subtraction below, which would wrap around for a shorter string and make
  // substr throw.
  ASSERT_GT(All.size(), Tail.size());
  EXPECT_EQ(All.substr(All.size() - Tail.size()), Tail);
  EXPECT_EQ(StringToSurfaceDrawOptions(All), AllDrawOptions());
}

TEST(CrossnetOptions, DrawOptionsAreReadByNameAlone) {
  // Without brackets or commas the names are still found, and their order does not matter.
  EXPECT_EQ(StringToSurfaceDrawOptions("sdoSurfaceNormals sdoVertices"),
            (TCNSurfaceDrawOptions{sdoSurfaceNormals, sdoVertices}));
}

TEST(CrossnetOptions, PatchTypesPreferTheLongerName) {
  // sptGregoryNPatch contains sptGregory, and sptCoonsBrown contains sptCoons, so looking for the
  // short name first would give the wrong type. The lower-case "sptcoons" matches nothing and
  // falls back to sptLinearCoonsBezier.
  const struct {
    const char* Text;
    TCNSurfacePatchType Expected;
  } Cases[] = {{"sptGregoryNPatch", sptGregoryNPatch}, {"sptCoonsBrown", sptCoonsBrown},
               {"sptcoons", sptLinearCoonsBezier},   {"sptCoonsGregory", sptCoonsGregory},
               {"[sptNone]", sptNone},               {"", sptLinearCoonsBezier}};
  for (const auto& C : Cases) EXPECT_EQ(StringToSurfacePatchType(C.Text), C.Expected) << C.Text;
  for (int I = sptLinearCoonsBezier; I <= sptNone; ++I) {
    const auto PatchType = static_cast<TCNSurfacePatchType>(I);
    EXPECT_EQ(StringToSurfacePatchType(SurfacePatchTypeToString(PatchType)), PatchType);
  }
  EXPECT_EQ(SurfacePatchTypeToString(sptCoonsGregory), "sptCoonsGregory");
}

TEST(CrossnetOptions, GenerationOptionsRoundTripWithTheirTolerance) {
  const TCNSurfaceGenerationOptions O = GregoryOptions();
  // The order of the fields is part of the format: JoinEdges is the first True, LinearEdgeTangents
  // the second, followed by the iterations, ForceAverageTwist and the tolerance.
  EXPECT_EQ(SurfaceGenerationOptionsToString(O), "sptGregory,True,False,False,False,False,True,2,False,0.5");
  TCNSurfaceGenerationOptions Back;
  StringToSurfaceGenerationOptions(SurfaceGenerationOptionsToString(O), Back);
  EXPECT_TRUE(SameSurfaceGenerationOptions(O, Back));
  EXPECT_DOUBLE_EQ(Back.AverageTwistTolerance, 0.5);
}

// One decimal wrote the default tolerance as "0.0", so a reloaded surface forcing twists worked
// with none; the tolerance is now written so that it reads back.
TEST(CrossnetOptions, TwistToleranceReadsBackUnchanged) {
  for (double Tolerance : {0.0174533, 0.25, 0.0, 1e-5, 12.5}) {
    TCNSurfaceGenerationOptions O = GregoryOptions();
    O.ForceAverageTwist = true;
    O.AverageTwistTolerance = Tolerance;
    TCNSurfaceGenerationOptions Back;
    StringToSurfaceGenerationOptions(SurfaceGenerationOptionsToString(O), Back);
    EXPECT_DOUBLE_EQ(Back.AverageTwistTolerance, Tolerance) << SurfaceGenerationOptionsToString(O);
  }
  TCNSurfaceGenerationOptions Default = GregoryOptions();
  Default.AverageTwistTolerance = 0.0174533;
  EXPECT_EQ(SurfaceGenerationOptionsToString(Default), "sptGregory,True,False,False,False,False,True,2,False,0.0174533");
}

TEST(CrossnetOptions, GenerationOptionBooleansAreTheWordTrueInAnyCase) {
  TCNSurfaceGenerationOptions O;
  // Spaces around a field are ignored. The "1" and the "x" both read as false without an error,
  // since only the word true counts.
  StringToSurfaceGenerationOptions("sptCoons, tRuE ,1,TRUE,false,x,true,3,True,0,4", O);
  EXPECT_EQ(O.PatchType, sptCoons);
  EXPECT_TRUE(O.JoinEdges);
  EXPECT_FALSE(O.BezierEdges);
  EXPECT_TRUE(O.AllowTriangles);
  EXPECT_FALSE(O.PerformRegularSubdivision);
  EXPECT_FALSE(O.PerformIrregularSubdivision);
  EXPECT_TRUE(O.LinearEdgeTangents);
  EXPECT_EQ(O.SubdivisionIterations, 3);
  EXPECT_TRUE(O.ForceAverageTwist);
  EXPECT_DOUBLE_EQ(O.AverageTwistTolerance, 0.0); // field 10 is "0"; the "4" is an eleventh field
}

TEST(CrossnetOptions, GenerationOptionsWithBadNumbersRaise) {
  TCNSurfaceGenerationOptions O;
  EXPECT_THROW(StringToSurfaceGenerationOptions("sptCoons,True,True,True,True,True,True,two,True,0.5", O),
               Exception);
  try {
    StringToSurfaceGenerationOptions("sptCoons,True,True,True,True,True,True,2,True,half", O);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "Unable to convert string to number (half)");
  }
  // Too few fields: field 8 repeats the last field, which is no integer.
  EXPECT_THROW(StringToSurfaceGenerationOptions("sptCoons", O), Exception);
}

TEST(CrossnetOptions, SameOptionsIgnoreTheTolerance) {
  TCNSurfaceGenerationOptions A = GregoryOptions(), B = GregoryOptions();
  B.AverageTwistTolerance = 9;
  EXPECT_TRUE(SameSurfaceGenerationOptions(A, B));
  B.ForceAverageTwist = true;
  EXPECT_FALSE(SameSurfaceGenerationOptions(A, B));
}

TEST(CrossnetOptions, FormTopologyIdentsAreListedInOrderWithoutBrackets) {
  EXPECT_EQ(FormTopologyIdentsToString({}), "");
  EXPECT_EQ(FormTopologyIdentsToString({tiButtockAft, tiStem, tiCentreline}), "tiCentreline, tiStem, tiButtockAft");
}
