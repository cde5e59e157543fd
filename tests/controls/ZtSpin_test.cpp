/*
 * Checks the spin edit's value model and the free functions behind its buttons, drag counting,
 * step menu and character filters. Typed text stays pending in the model until Enter, Exit or a
 * read of Value turns it into a number, limits it and writes it back; stepping and dragging change
 * the value directly. The tests watch the shown text together with the number of OnChange calls,
 * because the ways of ending an edit differ in whether they fire. A drag runs ButtonDown,
 * DragIncrement, ButtonUp, with the step count supplied by SpinDragIncrement.
 */
#include "controls/ZtSpin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"

namespace hulvane {
namespace {

// A spin model with "." as separator and its OnChange calls counted.
struct TSpinFixture {
  // Starts at 0 with a step of 1 and both bounds equal, which means no limits; tests rely on these
  // defaults where they set nothing.
  TZtSpinModel Spin;
  int Changes = 0;
  TSpinFixture() {
    Spin.SetDecimalSeparator('.');
    // The handler keeps the address of this fixture, so a copied or moved fixture would go on
    // counting in the old object. Tests build theirs in place.
    Spin.OnChange = [this] { ++Changes; };
  }
  // Replaces the whole text as typing would and passes the text shown until then as the last
  // argument. It leaves an edit pending and does not fire OnChange.
  void Type(const std::string& Text) { Spin.TextTyped(Text, true, Spin.Text()); }
};

TEST(SpinValue, StepsClampAndEnterShowsTheClampedValue) {
  TSpinFixture F;
  F.Spin.SetMinValue(0);
  F.Spin.SetMaxValue(10);
  F.Spin.SetValue(9.5);
  EXPECT_EQ(F.Spin.Text(), "9.50");
  // 9.5 + 1 passes the upper bound, so the value stops at 10. The single change counted comes from
  // this step, as SetValue above fired nothing.
  F.Spin.StepUp();
  EXPECT_EQ(F.Spin.Value(), 10);
  EXPECT_EQ(F.Spin.Text(), "10.00");
  EXPECT_EQ(F.Changes, 1);

  F.Type("25");
  EXPECT_TRUE(F.Spin.EditChanged());
  // Enter fires although the clamped result equals the value held before the typing; Exit, tested
  // further down, clamps in silence.
  F.Spin.Enter();
  EXPECT_EQ(F.Spin.Text(), "10.00");
  EXPECT_FALSE(F.Spin.EditChanged());
  EXPECT_EQ(F.Changes, 2);
}

TEST(SpinValue, EqualBoundsMeanNoRange) {
  TSpinFixture F;
  F.Type("-5");
  F.Spin.Enter();
  EXPECT_EQ(F.Spin.Text(), "-5.00");
  EXPECT_EQ(F.Spin.Value(), -5);
}

TEST(SpinValue, ReadingANonNumberWritesTheClampedZero) {
  TSpinFixture F;
  F.Spin.SetMinValue(1);
  F.Spin.SetMaxValue(3);
  F.Type("-");
  // Reading has a side effect: the text "-" is no number, counts as 0, is raised to the minimum of
  // 1 and is written back. Value() therefore has to be called before the text is compared.
  EXPECT_EQ(F.Spin.Value(), 1);
  EXPECT_EQ(F.Spin.Text(), "1.00");
  EXPECT_FALSE(F.Spin.EditChanged()) << "reading ends the pending edit";
  EXPECT_EQ(F.Changes, 0) << "reading fires nothing";
}

TEST(SpinValue, IntegerTypeRoundsIncrementAndShownValueHalfToEven) {
  TSpinFixture F;
  F.Spin.SetSpinType(spInteger);
  // Halves go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4, for the increment as
  // well as for the shown value.
  F.Spin.SetIncrement(2.5);
  EXPECT_EQ(F.Spin.Increment(), 2);
  F.Spin.SetValue(3.5);
  EXPECT_EQ(F.Spin.Text(), "4");
  F.Spin.SetValue(2.5);
  EXPECT_EQ(F.Spin.Text(), "2");
  F.Spin.SetIncrement(3.5);
  EXPECT_EQ(F.Spin.Increment(), 4);
}

TEST(SpinValue, TypedValuesKeepTheirDigitsInDoublePrecision) {
  TSpinFixture F;
  F.Spin.SetPrecision(6);
  // Ten significant digits are more than a single-precision number can hold, so a float anywhere
  // on the way would alter the last ones.
  F.Type("1234.567891");
  EXPECT_DOUBLE_EQ(F.Spin.Value(), 1234.567891);
  F.Spin.SetValue(F.Spin.Value());
  EXPECT_EQ(F.Spin.Text(), "1234.567891") << "no single-precision loss on write-back";
}

TEST(SpinValue, FloatTextUsesSevenDigitsPrecisionDecimalsAndTheSeparator) {
  EXPECT_EQ(SpinValueText(1.25, 0, 0, spFloat, 2, ','), "1,25");
  // 5 is limited to the range 1 to 3 before it is formatted, while equal bounds, as in the
  // neighbouring calls, leave the value alone.
  EXPECT_EQ(SpinValueText(5, 1, 3, spFloat, 3, '.'), "3.000");
  // NaN is shown as zero instead of reaching the text.
  EXPECT_EQ(SpinValueText(std::nan(""), 0, 0, spFloat, 2, '.'), "0.00");
}

TEST(SpinValue, DragAddsIncrementsToTheValueAtThePress) {
  TSpinFixture F;
  F.Spin.SetIncrement(0.1);
  F.Spin.SetValue(1.0);
  F.Spin.ButtonDown(true);
  EXPECT_TRUE(F.Spin.SpinChanging());
  const int Inc = SpinDragIncrement(0, 50, 25, 10); // 25 pixels up, 10 pixels per step
  EXPECT_EQ(Inc, 2);
  // The count is applied to the value held at ButtonDown: 1.0 + 2 × 0.1 = 1.2. Repeating the same
  // count gives 1.2 again, not 1.4, so nothing has changed and nothing fires.
  F.Spin.DragIncrement(Inc);
  EXPECT_EQ(F.Spin.Text(), "1.20");
  EXPECT_EQ(F.Changes, 1);
  F.Spin.DragIncrement(Inc); // same value again: nothing fires
  EXPECT_EQ(F.Changes, 1);
  F.Spin.ButtonUp();
  EXPECT_FALSE(F.Spin.SpinChanging());
}

TEST(SpinValue, WithoutChangeWhileDraggingOnChangeFiresOnceAtRelease) {
  TSpinFixture F;
  F.Spin.SetChangeWhileDragging(false);
  int Begins = 0, Ends = 0;
  F.Spin.OnSpinBeginChange = [&] { ++Begins; };
  F.Spin.OnSpinEndChange = [&] { ++Ends; };
  F.Spin.ButtonDown(true);
  F.Spin.DragIncrement(3);
  // The second count replaces the first, since both are measured from the press; the result is 5
  // and not 8.
  F.Spin.DragIncrement(5);
  EXPECT_EQ(F.Changes, 0);
  F.Spin.ButtonUp();
  EXPECT_EQ(F.Changes, 1);
  EXPECT_EQ(F.Spin.Text(), "5.00");
  EXPECT_EQ(Begins, 1);
  EXPECT_EQ(Ends, 1);
}

TEST(SpinValue, ReadOnlyStepsOnlyBeep) {
  THeadlessPlatformServices Services;
  // The services are global while this object is local, so the pointer has to be cleared before
  // the test ends or it would dangle.
  SetPlatformServices(&Services);
  TSpinFixture F;
  F.Spin.SetReadOnly(true);
  F.Spin.StepUp();
  F.Spin.StepDown();
  SetPlatformServices(nullptr);
  EXPECT_EQ(Services.Beeps(), 2);
  // The starting text "0" is still there, without the two decimals a written value would get,
  // which shows that no step touched it.
  EXPECT_EQ(F.Spin.Text(), "0");
  EXPECT_EQ(F.Changes, 0);
}

TEST(SpinValue, ExitClampsWithoutFiring) {
  TSpinFixture F;
  F.Spin.SetMinValue(0);
  F.Spin.SetMaxValue(10);
  F.Type("12");
  F.Spin.Exit();
  EXPECT_EQ(F.Spin.Text(), "10.00");
  EXPECT_FALSE(F.Spin.EditChanged());
  EXPECT_EQ(F.Changes, 0);
}

TEST(SpinDrag, CountsTruncateAndGoOnAcrossTheScreenEdges) {
  // The count is (start − current) ÷ pixels per step, cut toward zero; moving up is positive.
  EXPECT_EQ(SpinDragIncrement(0, 10, 11, 10), 0);  // 1 pixel down: truncated
  EXPECT_EQ(SpinDragIncrement(0, 10, 25, 10), -1); // 15 pixels down
  int Dist = 0;
  // From y 5 on a 768 high screen the cursor reaches the top row and is moved to the bottom.
  EXPECT_EQ(SpinDragWrap(0, 768, Dist), 766);
  // Dist collects the screen heights jumped over, so a count can go on after the cursor has been
  // moved.
  EXPECT_EQ(Dist, 768);
  // A drag that began at client y 5 with the client's top at screen y 100: after the wrap the
  // cursor is at client y 666, and the count goes on upwards from where it was.
  EXPECT_EQ(SpinDragIncrement(0, 5, -100, 1), 105);
  // 768 + 5 − 666 = 107. The count was 105 before the wrap; Dist grew by 768 while the cursor
  // moved 766 rows, hence the two more.
  EXPECT_EQ(SpinDragIncrement(Dist, 5, 666, 1), 107);
  EXPECT_EQ(SpinDragIncrement(Dist, 5, 665, 1), 108);
  // The bottom row wraps the other way and takes the 768 off again.
  EXPECT_EQ(SpinDragWrap(767, 768, Dist), 1);
  EXPECT_EQ(Dist, 0);
  EXPECT_EQ(SpinDragWrap(300, 768, Dist), 300);
  EXPECT_EQ(SpinDragIncrement(0, 0, -5, 0), 5) << "a pixel count of 0 counts as 1";
}

TEST(SpinButton, HalvesBandAndHitZones) {
  // The middle is 21 / 2 = 10. With dragging on, the halves draw back one pixel each and leave a
  // band of two pixels from 9 to 11; without it they meet at 10.
  const TZtSpinButtonLayout L = SpinButtonLayout(14, 21, true);
  EXPECT_EQ(L.Upper, (TRect{0, 0, 14, 9}));
  EXPECT_EQ(L.Lower, (TRect{0, 11, 14, 21}));
  EXPECT_TRUE(L.HasBand);
  EXPECT_EQ(L.BandTop, 9);
  const TZtSpinButtonLayout N = SpinButtonLayout(14, 21, false);
  EXPECT_EQ(N.Upper, (TRect{0, 0, 14, 10}));
  EXPECT_EQ(N.Lower, (TRect{0, 10, 14, 21}));

  // With dragging on, a press is sorted by thirds of the height, 21 / 3 = 7, so the centre zone of
  // rows 7 to 12 is larger than the drawn band. Row 13, or row 10 without dragging, belongs to no
  // part and gives -1.
  struct {
    int Y;
    bool Dragging;
    int Part;
  } const Cases[] = {{0, true, ztTop},     {6, true, ztTop},     {7, true, ztCentre},
                     {12, true, ztCentre}, {13, true, -1},       {14, true, ztBottom},
                     {9, false, ztTop},    {10, false, -1},      {11, false, ztBottom}};
  for (const auto& C : Cases)
    EXPECT_EQ(SpinButtonPressPart(C.Y, 21, C.Dragging), C.Part) << C.Y << " " << C.Dragging;
  EXPECT_EQ(SpinButtonHotPart(-1, 5, 14, 21, true), -1);
  // An x equal to the width still counts as inside, and row 13 is hot as the bottom part although
  // a press there gives -1.
  EXPECT_EQ(SpinButtonHotPart(14, 13, 14, 21, true), ztBottom);
  EXPECT_EQ(SpinButtonHotPart(3, 10, 14, 21, true), ztCentre);
}

TEST(SpinStepMenu, ItemsTagsAndChecks) {
  const auto Items = SpinStepMenuItems(spFloat);
  std::vector<std::string> Captions;
  std::vector<int> Tags;
  for (const auto& I : Items) {
    Captions.push_back(I.Caption);
    Tags.push_back(I.Tag);
  }
  EXPECT_EQ(Captions, (std::vector<std::string>{"0.001", "0.010", "0.100", "-", "1", "10", "100"}));
  // A tag is the power of ten of its step. The separator shares tag 0 with the item "1", so the
  // check mark cannot be decided by the tag alone.
  EXPECT_EQ(Tags, (std::vector<int>{-3, -2, -1, 0, 0, 1, 2}));
  EXPECT_EQ(SpinStepMenuItems(spInteger).size(), 3u);

  auto CheckedCaptions = [&](double Increment) {
    std::string S;
    for (const auto& I : Items)
      if (SpinStepItemChecked(Increment, I)) S += I.Caption + ";";
    return S;
  };
  EXPECT_EQ(CheckedCaptions(1), "1;");
  // The logarithm is rounded to the nearest tag: log10 of 0.02 is -1.7, giving -2, and that of 30
  // is 1.48, giving 1.
  EXPECT_EQ(CheckedCaptions(0.02), "0.010;");
  EXPECT_EQ(CheckedCaptions(30), "10;");
  EXPECT_EQ(CheckedCaptions(40), "100;") << "log10 of 40 rounds to 2";
  // No logarithm of a non-positive increment: nothing is checked.
  EXPECT_EQ(CheckedCaptions(0), "");
  EXPECT_EQ(CheckedCaptions(-10), "");
  EXPECT_EQ(CheckedCaptions(std::nan("")), "");
}

TEST(SpinStepMenu, ChoosingRaisesPrecisionOnlyWhenSmaller) {
  double Increment = 1;
  int Precision = 2;
  // The step becomes 10 to the power of -3, which needs three decimals, so the precision rises
  // from 2 to 3. With a precision of 5, the next choice leaves it alone.
  ApplySpinStepItem(-3, Increment, Precision);
  EXPECT_DOUBLE_EQ(Increment, 0.001);
  EXPECT_EQ(Precision, 3);
  Precision = 5;
  ApplySpinStepItem(-1, Increment, Precision);
  EXPECT_DOUBLE_EQ(Increment, 0.1);
  EXPECT_EQ(Precision, 5);
  ApplySpinStepItem(2, Increment, Precision);
  EXPECT_DOUBLE_EQ(Increment, 100);
}

TEST(SpinCharacters, FiltersByTypeAndEditorEnabled) {
  EXPECT_TRUE(SpinCharAllowed(spInteger, U'7', true, '.'));
  EXPECT_TRUE(SpinCharAllowed(spInteger, U'-', true, '.'));
  EXPECT_FALSE(SpinCharAllowed(spInteger, U'.', true, '.'));
  // A dot is accepted for floats even when the separator is a comma, but a comma needs to be the
  // separator itself.
  EXPECT_TRUE(SpinCharAllowed(spFloat, U'.', true, ','));
  EXPECT_TRUE(SpinCharAllowed(spFloat, U',', true, ','));
  EXPECT_FALSE(SpinCharAllowed(spFloat, U',', true, '.'));
  EXPECT_FALSE(SpinCharAllowed(spFloat, U'a', true, '.'));
  EXPECT_FALSE(SpinCharAllowed(spFloat, U'\u00e9', true, '.'));
  EXPECT_FALSE(SpinCharAllowed(spFloat, KeyEnter, true, '.'));
  EXPECT_TRUE(SpinCharAllowed(spFloat, KeyBackspace, true, '.'));
  EXPECT_TRUE(SpinCharAllowed(spFloat, 3, true, '.')); // copy shortcut
  EXPECT_FALSE(SpinCharAllowed(spFloat, U'5', false, '.'));
  EXPECT_FALSE(SpinCharAllowed(spFloat, KeyBackspace, false, '.'));
  // With the editor disabled, digits and backspace are refused, yet the copy shortcut still passes
  // because it does not change the text.
  EXPECT_TRUE(SpinCharAllowed(spFloat, 3, false, '.'));
}

TEST(SpinCharacters, APasteWithOneLetterIsRefusedWhole) {
  auto Filter = [](char32_t Ch) { return SpinCharAllowed(spFloat, Ch, true, '.'); };
  EXPECT_TRUE(PasteAllowed("12.5", Filter));
  EXPECT_FALSE(PasteAllowed("12a5", Filter));
  // The carriage return is refused by the same filter as a typed Enter.
  EXPECT_FALSE(PasteAllowed("12\r", Filter));
  EXPECT_FALSE(PasteAllowed("1\xC3\xA9", Filter)) << "a multi-byte letter";
  EXPECT_FALSE(PasteAllowed("1\xC3", Filter)) << "a cut sequence";
}

TEST(EditFormat, CharactersAndAcceptance) {
  EXPECT_TRUE(EditCharAllowed(efAllCharacters, U'x', '.'));
  EXPECT_TRUE(EditCharAllowed(efNumbers, U'1', '.'));
  EXPECT_FALSE(EditCharAllowed(efNumbers, U'.', '.'));
  EXPECT_TRUE(EditCharAllowed(efDecimalNumbers, U'.', '.'));
  EXPECT_FALSE(EditCharAllowed(efDecimalNumbers, U'e', '.'));
  EXPECT_TRUE(EditCharAllowed(efNumbers, KeyBackspace, '.'));

  // For efNumbers the numeric value counts and not the spelling: "12.0" is whole and passes, while
  // "1.000001" is not rounded. 3000000000 is whole too but exceeds a signed 32-bit integer. An
  // empty text passes solely through AllowEmpty, even for efAllCharacters.
  struct {
    TZtEditFormat Format;
    const char* Text;
    bool AllowEmpty;
    bool Accepted;
  } const Cases[] = {
      {efNumbers, "12", false, true},         {efNumbers, "12.0", false, true},
      {efNumbers, "1.5", false, false},       {efNumbers, "1.000001", false, false},
      {efNumbers, "3000000000", false, false}, {efNumbers, "", true, true},
      {efNumbers, "", false, false},          {efDecimalNumbers, "1.5", false, true},
      {efDecimalNumbers, "1,5", false, false}, {efDecimalNumbers, "-", false, false},
      {efAllCharacters, "abc", false, true},  {efAllCharacters, "", false, false},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(EditTextAccepted(C.Format, C.Text, C.AllowEmpty, '.'), C.Accepted) << C.Text;
  EXPECT_TRUE(EditTextAccepted(efDecimalNumbers, "1,5", false, ','));

  EXPECT_EQ(EditValidateMessage(efAllCharacters), "Unable to validate");
  EXPECT_EQ(EditValidateMessage(efNumbers), "Unable to validate as number (integer)");
  EXPECT_EQ(EditValidateMessage(efDecimalNumbers), "Unable to validate as decimal number");
  EXPECT_EQ(EditTextNumber(" 12.0 ", '.'), 12);
  try {
    EditTextNumber("x", '.');
    // Reached when no exception was thrown; without it the test would pass in silence.
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Unable to convert text to number");
  }
}

} // namespace
} // namespace hulvane
