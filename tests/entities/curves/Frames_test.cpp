/*
 * Tests of two ways to state a position along X: a frame scheme, read from a text of origin,
 * spacings and the frames where the spacing changes, and a frame offset, which is a frame number
 * plus a distance or a plain distance alone. The scheme converts frames to X and back, and splits
 * an X into a frame offset or resolves one to X. Both types are read from text and written back,
 * so the tests cover accepted texts, refused texts and their messages, and the written form.
 */
#include "entities/curves/Frames.h"

#include <gtest/gtest.h>

#include "foundation/TestSupport.h"
#include "foundation/ZtMaths.h"

namespace hulvane {
namespace {

std::unique_ptr<TFrames> SchemeOf(const std::string& ADefinition) {
  auto Scheme = std::make_unique<TFrames>();
  Scheme->SetAsString(ADefinition);
  return Scheme;
}

TEST(FramesSchemeTest, TwoZonesConvertBothWays) {
  // Origin 0, spacing 0.6 up to frame 10 and 0.7 after it. Frame 12 is therefore at 10 * 0.6 + 2 *
  // 0.7 = 7.4, and the first spacing also runs on below frame 0, so frame -5 is at -3.
  auto Scheme = SchemeOf("0 0.6 10 0.7");
  EXPECT_NEAR(Scheme->X(10), 6, 1e-12);
  EXPECT_NEAR(Scheme->X(12), 7.4, 1e-12);
  EXPECT_NEAR(Scheme->Fr(7.4), 12, 1e-12);
  EXPECT_NEAR(Scheme->X(-5), -3, 1e-12);
  EXPECT_EQ(Scheme->AsString(), "0 0.6 10 0.7");
}

TEST(FramesSchemeTest, ReversedSchemeRunsTowardsMinusX) {
  // REV keeps the zones and turns the sign of X: frame 12 is at -7.4 instead of 7.4.
  auto Scheme = SchemeOf("0 0.6 10 0.7 REV");
  EXPECT_TRUE(Scheme->Reverse());
  EXPECT_NEAR(Scheme->X(10), -6, 1e-12);
  EXPECT_NEAR(Scheme->Fr(-7.4), 12, 1e-12);
}

TEST(FramesSchemeTest, OneZoneEndsAtTheLastFrameOfTheScheme) {
  auto Scheme = SchemeOf("0 1");
  // X answers -1 for a frame beyond the zones. The end is exclusive: 299999 still converts, 300000
  // does not.
  EXPECT_EQ(Scheme->X(300000), -1);
  EXPECT_EQ(Scheme->X(299999), 299999);
}

TEST(FramesSchemeTest, WrittenWithOriginZonesAndReverse) {
  auto Scheme = SchemeOf("Frames -2.4 0.6 10 0.7 rev");
  // The word Frames is accepted on reading but not written, and REV is written in capitals. A
  // scheme without zones writes its origin alone.
  EXPECT_EQ(Scheme->AsString(), "-2.4 0.6 10 0.7 REV");
  EXPECT_EQ(TFrames().AsString(), "0");
}

TEST(FramesSchemeTest, DefinitionTextsAcceptedAndRefused) {
  for (const char* Text : {"Frames 0 1", "0 1", "FRAMES 0 1 REV", "0 1 rev"}) {
    TFrames Scheme;
    EXPECT_NO_THROW(Scheme.SetAsString(Text)) << Text;
    EXPECT_EQ(Scheme.Spacing().Count(), 1) << Text;
  }
  // After the origin and first spacing, numbers come in pairs of frame and spacing. The first text
  // has no spacing, and the second has a frame 10 with no spacing after it.
  for (const char* Text : {"FRAMES 0", "0 1 10", ""}) {
    TFrames Scheme;
    ExpectMessage("Error in frame Definition, Wrong number of Parameters", [&] { Scheme.SetAsString(Text); });
  }
  EXPECT_TRUE(TFrames::ValidateDefinition("Frames 0 1"));
  EXPECT_TRUE(TFrames::ValidateDefinition("Frames 0 1 REV"));
  // ValidateDefinition is stricter than SetAsString: it requires the leading word Frames, which
  // SetAsString treats as optional.
  EXPECT_FALSE(TFrames::ValidateDefinition("0 1"));
  EXPECT_FALSE(TFrames::ValidateDefinition("Frames"));
}

// A text that fails keeps the old scheme whole, and a spacing of 0 is refused (every conversion
// divides by it).
TEST(FramesSchemeTest, FailingTextKeepsTheOldScheme) {
  auto Scheme = SchemeOf("0 0.6 10 0.7");
  // Several of these fail only after a good origin and first spacing, so a scheme that was changed
  // while reading would show up in the checks below.
  for (const char* Text : {"1 0.5 12 x", "1 0.5 1.5 0.7", "1 0", "1 0.5 10 0", "x 1"}) {
    EXPECT_THROW(Scheme->SetAsString(Text), std::exception) << Text;
    EXPECT_EQ(Scheme->AsString(), "0 0.6 10 0.7") << Text;
    EXPECT_NEAR(Scheme->X(12), 7.4, 1e-12) << Text;
  }
  ExpectMessage("Error in frame Definition, Frame spacing cannot be zero", [&] { Scheme->SetAsString("0 0"); });
}

TEST(FramesSchemeTest, FrameOffsetTakesTheNearerFrame) {
  auto Scheme = SchemeOf("0 1");
  struct TCase {
    double X, Frame, Offset;
  };
  // With spacing 1, frame and offset add up to X: 2.7 is frame 3 less 0.3. The halfway value 2.5
  // goes to the lower frame, 2.
  for (const TCase& Case : {TCase{2.7, 3, -0.3}, TCase{2.5, 2, 0.5}, TCase{-2.7, -2, -0.7}, TCase{4, 4, 0}}) {
    const TFrameOffset Result = Scheme->FrameOffset(Case.X);
    EXPECT_TRUE(Result.HasFrameIndex) << Case.X;
    EXPECT_EQ(Result.FrameIndex, Case.Frame) << Case.X;
    EXPECT_NEAR(Result.Offset, Case.Offset, 1e-12) << Case.X;
  }
  // Without zones there is no frame to refer to, and the X of 5 is not carried over as the offset
  // either.
  const TFrameOffset Outside = TFrames().FrameOffset(5);
  EXPECT_FALSE(Outside.HasFrameIndex);
  EXPECT_EQ(Outside.Offset, 0);
}

TEST(FramesSchemeTest, FrameOutsideEveryZoneGivesMinusOne) {
  auto Scheme = SchemeOf("0 1");
  // The -1 for a frame in no zone still gets the offset added: -1 + 0.5 = -0.5. An offset without
  // a frame is returned as X unchanged.
  EXPECT_EQ(Scheme->X(TFrameOffset(400000, 0.5)), -0.5);
  EXPECT_EQ(Scheme->X(TFrameOffset(3, 0.5)), 3.5);
  EXPECT_EQ(Scheme->X(TFrameOffset(7.25)), 7.25);
  EXPECT_EQ(TFrames().Fr(3), -1);
}

TEST(FramesSchemeTest, TransformMapsOriginAndSpacing) {
  auto Scheme = SchemeOf("0 1");
  TMMatrix M = IdentityMatrix;
  // M[0] scales X and M[3] shifts it. The origin becomes 0 * 2 + 5 = 5 and the spacing 2, so frame
  // 3 is at 5 + 3 * 2 = 11.
  M[0] = 2;
  M[3] = 5;
  auto Moved = Scheme->Transform(M);
  EXPECT_EQ(Moved->Origin(), 5);
  EXPECT_EQ(Moved->Spacing().First()->FSize, 2);
  EXPECT_EQ(Moved->X(3), 11);
  // Collapsing X (a scale of 0) keeps the spacing: a spacing of 0 would break every conversion.
  M[0] = 0;
  auto Flat = Scheme->Transform(M);
  EXPECT_EQ(Flat->Origin(), 5);
  EXPECT_EQ(Flat->Spacing().First()->FSize, 1);
  EXPECT_EQ(Flat->Fr(7), 2);
}

TEST(FramesSchemeTest, AssigningAnEmptySchemeChangesNothing) {
  auto Scheme = SchemeOf("0 0.6 10 0.7");
  // An empty scheme is passed over, so Assign cannot be used to clear a scheme.
  Scheme->Assign(TFrames());
  EXPECT_EQ(Scheme->AsString(), "0 0.6 10 0.7");
  auto Copy = Scheme->Copy();
  EXPECT_EQ(Copy->AsString(), "0 0.6 10 0.7");
}

TEST(FrameOffsetTest, AcceptedDefinitions) {
  struct TCase {
    const char* Text;
    bool HasFrame;
    double Frame, Offset;
  };
  // A # or FR in either case marks a frame; a number without it is a plain offset. A minus may
  // stand before or after the #, two minuses before it cancel out, outer spaces are ignored, and
  // the frame may have a fraction.
  for (const TCase& Case : {TCase{"#12", true, 12, 0}, TCase{"#12+0.3", true, 12, 0.3}, TCase{"#12-0.3", true, 12, -0.3},
                            TCase{"#-3", true, -3, 0}, TCase{"-#3", true, -3, 0}, TCase{"#-3+0.5", true, -3, 0.5},
                            TCase{"FR12+0.3", true, 12, 0.3}, TCase{"fr12+0.3", true, 12, 0.3},
                            TCase{"25.7", false, 0, 25.7}, TCase{"--#3", true, 3, 0}, TCase{" #2.5 ", true, 2.5, 0}}) {
    TFrameOffset Result;
    std::string Message;
    ASSERT_TRUE(TFrameOffset::Validate(Case.Text, Result, Message)) << Case.Text << ": " << Message;
    EXPECT_EQ(Result.HasFrameIndex, Case.HasFrame) << Case.Text;
    EXPECT_EQ(Result.FrameIndex, Case.Frame) << Case.Text;
    EXPECT_NEAR(Result.Offset, Case.Offset, 1e-12) << Case.Text;
  }
}

TEST(FrameOffsetTest, RefusedDefinitionsNameTheFault) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  // Letters are put in capitals before the text is examined, so the messages quote abc as ABC and
  // x as X.
  for (const TCase& Case : {
           TCase{"", "Frame definition is empty"},
           TCase{"#1FR2", "Frame definition contains both # and FR prefixes"},
           TCase{"abc", "Value (ABC) is not a number"},
           TCase{"x#3", "Frame is prefixed by bad character 'X', only negative sign allowed"},
           TCase{"#+3", "Frame is suffixed by bad character '+', only negative sign allowed"},
           TCase{"#", "Frame is suffixed by bad character '', only negative sign allowed"},
           TCase{"-#-3", "Frame number cannot be prefixed and suffixed by negative sign"},
           TCase{"#3a", "Invalid character 'A found in frame definition"},
           TCase{"#3+1-2", "Frame defintion includes both positive and negative signs (3+1-2)"},
           TCase{"#3+", "Positive sign cannot appear at the beginning or end of the numerical frame definition (3+)"},
           TCase{"#3-", "Negative sign cannot appear at the beginning or end of the numerical frame definition (3-)"},
           TCase{"#1..2", "1..2 is not a number"},
           TCase{"#1.2.3+1", "Frame value (1.2.3) is not a number"},
           TCase{"#1+2+3", "Offset value (2+3) is not a number"},
       }) {
    TFrameOffset Result(7.0);
    std::string Message;
    EXPECT_FALSE(TFrameOffset::Validate(Case.Text, Result, Message)) << Case.Text;
    EXPECT_EQ(Message, Case.Message) << Case.Text;
    EXPECT_FALSE(Result.HasFrameIndex);
  }
  // Validate returns false with a message, while the constructor throws the same message behind a
  // prefix.
  ExpectMessage("TFrameOffset.AsString - Frame definition contains both # and FR prefixes", [] { TFrameOffset("#1FR2"); });
}

TEST(FrameOffsetTest, TextsAndEquality) {
  EXPECT_EQ(TFrameOffset("#12"), TFrameOffset("#12+0"));
  // A frame 0 with offset 5 equals the plain offset 5; any comparison with frame 1 must differ.
  EXPECT_EQ(TFrameOffset(0, 5), TFrameOffset(5.0));
  EXPECT_FALSE(TFrameOffset(1, 5) == TFrameOffset(5.0));
  EXPECT_EQ(TFrameOffset(12, 0.3).AsString(), "#12+0.3");
  EXPECT_EQ(TFrameOffset(12, -0.3).AsString(), "#12-0.3");
  EXPECT_EQ(TFrameOffset(-3, 0).AsString(), "#-3");
  EXPECT_EQ(TFrameOffset(12.5).AsString(), "12.5");
  // A negative frame with a positive offset keeps both signs through its text and back.
  EXPECT_EQ(TFrameOffset(TFrameOffset(-3, 0.5).AsString()), TFrameOffset(-3, 0.5));
}

} // namespace
} // namespace hulvane
