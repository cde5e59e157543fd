#pragma once
// The three modal knot dialogs of the B-spline curve and surface entities: a new parameter range
// (TKnotParameterisationForm), a knot value picked or typed (TKnotValueForm) and a higher order
// (TKnotRaiseDegreeForm), with their execute routines. Their value rules are the models of
// entities/curves/KnotTools.h; a form only shows them.
#include <QDialog>

#include <string>

#include "entities/curves/KnotTools.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hulvane {

class TKnotParameterisationForm : public QDialog {
public:
  explicit TKnotParameterisationForm(QWidget* AParent = nullptr);

  void LoadInfo(TTType ADirection, TBSplineSurface& ASurface);
  void LoadInfo(TBSpline& ACurve);
  // The boxes show the range of the newly chosen direction.
  void ComboBox1Change();
  // "OK": accepts, or answers the message to show while the dialog stays open.
  std::string Button1Click();

  TKnotParameterisationModel Model;
  QComboBox* ComboBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

class TKnotValueForm : public QDialog {
public:
  explicit TKnotValueForm(QWidget* AParent = nullptr);

  // AOption 0 inserts a knot, 1 splits.
  void LoadInfo(TBSplineSurface& ASurface, TTType ADirection, int AOption);
  void LoadInfo(TBSpline& ACurve, int AOption);
  // The inner knots of the direction in the value box.
  void ListKnots(TTType ADirection);
  void ComboBox2Change();
  // An item picked: the box keeps only its number, the exact knot is taken.
  void ComboBox1Select(int Index);
  // Text typed: it counts from now on, and a picked item's index part is removed.
  void ComboBox1Change(const QString& Text);
  std::string Button1Click();

  TKnotValueModel Model;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

private:
  bool FUpdating = false;
};

class TKnotRaiseDegreeForm : public QDialog {
public:
  explicit TKnotRaiseDegreeForm(QWidget* AParent = nullptr);

  void LoadInfo(TBSplineSurface& ASurface, TTType ADirection);
  void LoadInfo(TBSpline& ACurve);
  void ListOrders(TTType ADirection);
  void ComboBox2Change();
  void Button1Click();

  TKnotRaiseDegreeModel Model;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

// The execute routines: true exactly when the dialog ended with OK. The parameterisation results
// are written only on OK; the knot value, the order and the direction in every case.
bool ExecuteKnotParameterisationDialog(TTType& ADirection, double& AMin, double& AMax, TBSplineSurface& ASurface);
bool ExecuteKnotParameterisationDialog(double& AMin, double& AMax, TBSpline& ACurve);
bool ExecuteKnotValueDialog(TBSplineSurface& ASurface, int AOption, TTType& ADirection, double& AKnot);
bool ExecuteKnotValueDialog(TBSpline& ACurve, int AOption, double& AKnot);
bool ExecuteKnotRaiseDegreeDialog(TBSplineSurface& ASurface, TTType& ADirection, int& AOrder);
bool ExecuteKnotRaiseDegreeDialog(TBSpline& ACurve, int& AOrder);

// The curve entity's dialog hooks.
void RegisterKnotDialogs();

} // namespace hulvane
