/*
 * Checks the edit directions held as a 16-bit mask, the cycling and constraining of one direction
 * within such a set, and the text listing its members. Constraining leaves a member alone and
 * otherwise moves on as cycling does, so both tests use the set {edXY, edX}.
 */
#include <gtest/gtest.h>

#include "view3d/EditDirections.h"

namespace hulvane {
namespace {

TEST(EditDirections, SetIsSixteenBitsWithElementNAtBitN) {
  static_assert(sizeof(TEditDirections) == 2);
  EXPECT_EQ((TEditDirections{edAll}).Bits, 1);
  EXPECT_EQ((TEditDirections{edX, edNone}).Bits, (1 << 4) | (1 << 9));
  EXPECT_TRUE(TEditDirections::FromBits(1 << 8).Contains(edVector));
}

TEST(EditDirections, CyclingWrapsPastTheLastMemberToTheFirst) {
  const struct {
    TEditDirection From;
    TEditDirections Set;
    TEditDirection Expected;
  } Cases[] = {
      {edNone, {edXY, edX}, edXY},
      {edX, {edXY, edX}, edXY},
      {edXY, {edXY, edX}, edX},
      {edY, {edY}, edY},                // the only member comes back to itself
      {edAll, {edAll, edVector}, edVector},
      {edVector, {edAll, edVector}, edAll},
      {edZ, {}, edZ},                   // an empty set changes nothing
  };
  for (const auto& C : Cases) {
    TEditDirection D = C.From;
    CycleEditDirection(D, C.Set);
    EXPECT_EQ(D, C.Expected) << int(C.From);
  }
}

TEST(EditDirections, ConstrainingKeepsMembersAndCyclesOthers) {
  TEditDirection D = edNone;
  // An empty set constrains nothing, so the direction stays even though it is no member.
  ConstrainEditDirection(D, {});
  EXPECT_EQ(D, edNone);
  D = edX;
  ConstrainEditDirection(D, {edXY, edX});
  EXPECT_EQ(D, edX);
  D = edY;
  // edY is no member and neither member follows it, so the search wraps and stops at edXY, the
  // lower of the two bits.
  ConstrainEditDirection(D, {edXY, edX});
  EXPECT_EQ(D, edXY);
}

// edAll expands to the six axis and plane names, so edX beside it is not printed twice.
TEST(EditDirections, TextListsTheMembersInFixedOrder) {
  const struct {
    TEditDirections Set;
    const char* Text;
  } Cases[] = {
      {{edX, edZX, edVector}, "[X, ZX, along Vector]"},
      {{edAll, edX}, "[X, Y, Z, XY, YZ, XZ]"},
      {{}, "[]"},
      {{edNone}, "[]"},
      {{edVector, edPlane, edZ, edXY, edYZ, edY}, "[Y, Z, XY, YZ, in Plane, along Vector]"},
  };
  for (const auto& C : Cases) EXPECT_EQ(EditDirectionsToString(C.Set), C.Text);
}

} // namespace
} // namespace hulvane
