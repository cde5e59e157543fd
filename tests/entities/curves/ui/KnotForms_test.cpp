/*
 * Exercises the dialogs that ask for a knot value, a new parameter range or a higher order, for
 * curves and for surfaces. Each dialog is filled by LoadInfo, changed through its widgets and
 * closed by its button handler, after which the answer is read from Model. Where input can be
 * wrong, the handler returns the error text, or an empty string when the dialog was accepted. Two
 * shared shapes with known knots supply the expected numbers.
 */
#include "entities/curves/ui/KnotForms.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

#include "entities/curves/GeoBSpline.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The cubic curve of 7 points with the knots 0 0 0 0 1 2 2 3 3 3 3.
std::unique_ptr<TBSpline> KnotFormCurve() {
  // The argument is the order, one more than the degree. Seven points of order 4 need 7 + 4 = 11
  // knots, the number listed below.
  auto C = std::make_unique<TBSpline>(4);
  for (int I = 0; I < 7; ++I) C->Add(I, (I % 2) * 0.5, 0);
  C->SetKnotType(ktNonUniform);
  C->SetKnots({0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3});
  return C;
}

std::unique_ptr<TBSplineSurface> KnotFormSurface() {
  // With order 4 both ways, the 6 points along U give 10 knots, two of them inner, and the 4
  // points along V give 8 with none inside. The tests below count on that difference.
  auto S = std::make_unique<TBSplineSurface>(6, 4);
  for (int I = 0; I < 6; ++I)
    for (int J = 0; J < 4; ++J) S->GetPoint(I, J)->Assign(TMVector{double(I), double(J), 0});
  S->CalcKnots();
  return S;
}

// The dialog drew its buttons' captions.
void ExpectCaptionsDrawn(const QImage& Image, QDialog& Form, QPushButton* Button) {
  // The button's corner is mapped to the form's coordinates, which are those of the picture.
  const QRect Area(Button->mapTo(&Form, QPoint(0, 0)), Button->size());
  EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 5);
}

TEST(KnotValueForm, ListsTheInnerKnotsOfACurve) {
  auto C = KnotFormCurve();
  TKnotValueForm Form;
  // The last argument chooses the purpose: 0 inserts a knot and 1 subdivides, as the window titles
  // show.
  Form.LoadInfo(*C, 0);
  EXPECT_EQ(Form.windowTitle(), "Insert Knot Value");
  ASSERT_EQ(Form.ComboBox2->count(), 1);
  EXPECT_EQ(Form.ComboBox2->itemText(0), "T");
  EXPECT_FALSE(Form.ComboBox2->isEnabled());
  ASSERT_EQ(Form.ComboBox1->count(), 2);
  // The label holds the one-based place in the knot vector and then the value. Four zeros come
  // first, so 1 is knot 5, and the double 2 takes places 6 and 7 in one item.
  EXPECT_EQ(Form.ComboBox1->itemText(0), "[5] 1");
  EXPECT_EQ(Form.ComboBox1->itemText(1), "[6 - 7] 2");
  EXPECT_TRUE(Form.ComboBox1->currentText().isEmpty());

  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "knot_value_form");
  ExpectCaptionsDrawn(Image, Form, Form.Button1);

  // Picking the second item leaves only its number and takes the knot exactly.
  Form.ComboBox1->setCurrentIndex(1);
  // Setting the index from code does not emit Qt's activated signal, so the selection handler is
  // called directly.
  Form.ComboBox1Select(1);
  EXPECT_EQ(Form.ComboBox1->currentText(), "2");
  EXPECT_EQ(Form.Button1Click(), "");
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_EQ(Form.Model.FKnot, 2.0);
}

TEST(KnotValueForm, TypedValuesAndTheRangeError) {
  auto C = KnotFormCurve();
  TKnotValueForm Form;
  Form.LoadInfo(*C, 1);
  EXPECT_EQ(Form.windowTitle(), "Subdivide at Parameter");
  Form.ComboBox1->setEditText("7");
  Form.ComboBox1Change("7");
  // The curve's knots run from 0 to 3, so 7 is refused and the dialog is not accepted.
  EXPECT_EQ(Form.Button1Click(), "Knot value is out side the range of the knot vector [0.000, 3.000]");
  EXPECT_NE(Form.result(), QDialog::Accepted);
  // A comma serves as the decimal sign, giving 1.5.
  Form.ComboBox1->setEditText("1,5");
  Form.ComboBox1Change("1,5");
  EXPECT_EQ(Form.Button1Click(), "");
  EXPECT_DOUBLE_EQ(Form.Model.FKnot, 1.5);
  // A typed label keeps only its number.
  Form.ComboBox1->lineEdit()->setText("[5] 1");
  Form.ComboBox1Change("[5] 1");
  // Everything up to the bracket is cut, and the space after it stays.
  EXPECT_EQ(Form.ComboBox1->lineEdit()->text(), " 1");
}

TEST(KnotValueForm, SurfaceDirectionsRefillTheList) {
  auto S = KnotFormSurface();
  TKnotValueForm Form;
  Form.LoadInfo(*S, ttU, 0);
  ASSERT_EQ(Form.ComboBox2->count(), 2);
  EXPECT_TRUE(Form.ComboBox2->isEnabled());
  EXPECT_EQ(Form.ComboBox1->count(), 2);
  Form.ComboBox2->setCurrentIndex(1);
  // Changing the direction alone refills the list, and V has no inner knots to offer.
  EXPECT_EQ(Form.ComboBox1->count(), 0);
}

TEST(KnotParameterisationForm, ShowsTheRangeAndRefusesAnEmptyOne) {
  auto S = KnotFormSurface();
  TKnotParameterisationForm Form;
  Form.LoadInfo(ttV, *S);
  EXPECT_EQ(Form.windowTitle(), "Reparameterise Knot Vector");
  EXPECT_EQ(Form.ComboBox1->currentText(), "V");
  EXPECT_EQ(Form.Edit1->text(), "0");
  EXPECT_EQ(Form.Edit2->text(), "1");
  Form.ComboBox1->setCurrentIndex(0);
  // U has two inner knots, hence three spans and an upper end of 3, against 1 for the single span
  // of V.
  EXPECT_EQ(Form.Edit2->text(), "3");

  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "knot_parameterisation_form");
  ExpectCaptionsDrawn(Image, Form, Form.Button2);

  // Equal ends are refused as well as reversed ones, since the range would have no length.
  Form.Edit1->setText("2");
  Form.Edit2->setText("2");
  EXPECT_EQ(Form.Button1Click(), "Maximum parameter must be greater than minimum parameter");
  EXPECT_NE(Form.result(), QDialog::Accepted);
  Form.Edit2->setText("x");
  EXPECT_EQ(Form.Button1Click(), "Unable to convert text to number");
  Form.Edit2->setText("4,5");
  // The lower end is still 2 from above. The new range 2 to 4.5 is accepted even though it passes
  // the present end at 3.
  EXPECT_EQ(Form.Button1Click(), "");
  EXPECT_EQ(Form.Model.FDirection, ttU);
  EXPECT_DOUBLE_EQ(Form.Model.FMaxT, 4.5);
}

TEST(KnotRaiseDegreeForm, OffersTheOrdersAboveTheCurrentOne) {
  auto C = KnotFormCurve();
  TKnotRaiseDegreeForm Form;
  Form.LoadInfo(*C);
  EXPECT_EQ(Form.windowTitle(), "Raise Knot Order (Degree+1)");
  ASSERT_EQ(Form.ComboBox1->count(), 6);
  EXPECT_EQ(Form.ComboBox1->itemText(0), "5");
  EXPECT_EQ(Form.ComboBox1->itemText(5), "10");
  EXPECT_EQ(Form.Label3->text(), "Current Order: 4");
  // The form has not been shown yet, so isVisible would be false for each label. isVisibleTo tells
  // whether this one was hidden itself.
  EXPECT_FALSE(Form.Label4->isVisibleTo(&Form));
  Form.ComboBox1->setCurrentIndex(1);
  Form.Button1Click();
  EXPECT_EQ(Form.Model.FOrder, 6);

  auto S = KnotFormSurface();
  TKnotRaiseDegreeForm Surface;
  Surface.LoadInfo(*S, ttV);
  EXPECT_EQ(Surface.Label3->text(), "Current Order U: 4");
  EXPECT_EQ(Surface.Label4->text(), "Current Order V: 4");
  const QImage Image = ShowWidget(Surface);
  SaveScreen(Image, "knot_raise_degree_form");
  ExpectCaptionsDrawn(Image, Surface, Surface.Button1);
  Surface.Button1Click();
  EXPECT_EQ(Surface.Model.FDirection, ttV);
  // With nothing picked, the first item applies: 4 + 1 = 5.
  EXPECT_EQ(Surface.Model.FOrder, 5);
}

TEST(KnotForms, RegisteredAsTheCurveDialogs) {
  RegisterKnotDialogs();
  // The hooks are shared by the whole program and stay set after this test. Only their presence is
  // checked; no dialog is opened.
  EXPECT_TRUE(static_cast<bool>(BSplineCurveHooks().KnotValueDialog));
  EXPECT_TRUE(static_cast<bool>(BSplineCurveHooks().KnotParameterisationDialog));
  EXPECT_TRUE(static_cast<bool>(BSplineCurveHooks().RaiseDegreeDialog));
}

} // namespace
