#pragma once
// The dialog that fills one coordinate of all points of a curve with a value, and the dialog
// that asks for a value sequence as start, end and step. The rules of the range dialog's OK live
// in controls/FillDlg.h.
#include <string>

#include "controls/FillDlg.h"
#include "controls/ui/SimpleForm.h"

class QButtonGroup;
class QFrame;
class QRadioButton;

namespace hulvane {

class TZtEdit;

class TFillDlg : public TSimpleDlg {
public:
  TFillDlg(const std::string& EntityCaption, TCoordComponent Coord, double Value);
  // What OK does: the edit's number (or an error box and the dialog stays), the chosen
  // coordinate, Ok set, then OK.
  void OkClick();

  QFrame* Bevel1 = nullptr;
  QGroupBox* RGroupBox1 = nullptr;
  QRadioButton* Radio[3] = {nullptr, nullptr, nullptr};
  QButtonGroup* RadioItems = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  TFillInfo FillInfo;
};

class TRangeDlg : public TSimpleDlg {
public:
  TRangeDlg(const std::string& Caption, bool HasExtents, double ExtentsMin, double ExtentsMax);
  // What OK does: the three texts by the range rules; a failure shows its message and the dialog
  // stays.
  void OkClick();
  const TDoubleArrayParameters& Parameters() const { return FParameters; }

  QGroupBox* GroupBox1 = nullptr;
  TZtEdit* Edit1 = nullptr; // start or single value
  TZtEdit* Edit2 = nullptr; // end
  TZtEdit* Edit3 = nullptr; // step
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr; // the extents, when there are any
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

private:
  bool FHasExtents;
  double FExtentsMin;
  double FExtentsMax;
  TDoubleArrayParameters FParameters;
};

// Shows the fill dialog; Ok stays false when it was cancelled or closed.
TFillInfo ExecuteFillDialog(const std::string& EntityCaption, TCoordComponent Coord, double Value);
// Asks for a coordinate and a value (the caption names the list's class) and fills them in.
void FillPolylineCoordinate(TRPoints& Points, TCoordComponent Coord, double Value);
// True with the parameters when the range dialog ends with OK; otherwise the parameters are
// cleared and the answer is false. An empty caption reads "Define Loft Intersections".
bool ExecuteRangeDialog(TDoubleArrayParameters& Parameters, const std::string& Caption);
bool ExecuteRangeDialog(TDoubleArrayParameters& Parameters, const std::string& Caption,
                        double ExtentsMin, double ExtentsMax);

} // namespace hulvane
