#pragma once
// The side panels of the yacht and ship hull generator entities: name and colour; the generator's
// parameters as the grid's dataset "Design" with "Update", "Defaults", the status line and
// "Interactive update"; and the view options. A value typed into the grid changes the generator
// and, with interactive update, generates the hull at once; otherwise the hull shows as
// ungenerated until "Update" is pressed.
#include <QWidget>

#include "controls/ui/ZtFrame.h"
#include "hullgen/parametric/entities/GeoHullGenerator.h"
#include "model/Geometry.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtParameterGrid;

class THullGeneratorFrame : public TZtFrame, public IGeometryEditFrame, public IHullGeneratorFrame {
public:
  THullGeneratorFrame(TGeoHullGenerator* AEntity, const char* ATitle, QWidget* AParent = nullptr);
  ~THullGeneratorFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The grid's values from the generator's parameters.
  void UpdateParameters();
  // The status line, painted at once (generation holds the event loop meanwhile).
  void ShowStatus(const std::string& AText) override;
  TGeoHullGenerator* Entity() const { return FEntity; }

  QLabel* Label1 = nullptr;
  QGroupBox* ZtGroupBox1 = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* ZtGroupBox2 = nullptr;
  QPushButton* SpeedButton1 = nullptr; // "Update"
  QPushButton* SpeedButton2 = nullptr; // "Defaults"
  QLabel* Panel2 = nullptr;            // the status line
  QCheckBox* CheckBox1 = nullptr;      // "Interactive update"
  TZtParameterGrid* ZtParameterGrid1 = nullptr;
  QGroupBox* ZtGroupBox6 = nullptr;
  QPushButton* ContoursButton = nullptr;
  QCheckBox* CheckBox2 = nullptr;  // "Contours"
  QCheckBox* CheckBox3 = nullptr;  // "Surfaces"
  QCheckBox* CheckBox5 = nullptr;  // "Outline"
  QCheckBox* CheckBox22 = nullptr; // "Mirrored"
  QCheckBox* CheckBox4 = nullptr;  // "Surface Normals"
  QCheckBox* CheckBox6 = nullptr;  // "Generation Curves"

protected:
  // Rows of the grid that need another format than the parameter's own.
  virtual void FormatRows() {}
  // Whether an edit of that row changes the list of parameters (the whole grid is rebuilt).
  virtual bool RebuildsGrid(const std::string&) const { return false; }

private:
  void EditParameter(const std::string& ARow, const TParameterValue& AValue);
  void UpdateClick();
  void DefaultsClick();
  void InteractiveClick(bool AChecked);
  void ContoursClick(bool AChecked);
  void SetupContoursClick();
  // Runs a generation started from the panel; a failure is shown and the hull stays ungenerated.
  void Generate();

  TGeoHullGenerator* FEntity;
  // Set while the frame writes its own controls, so that their signals do not write back.
  bool FUpdating = false;
};

class TMarluneFrame : public THullGeneratorFrame {
public:
  explicit TMarluneFrame(TGeoHullGenerator* AEntity, QWidget* AParent = nullptr);
};

class TCaldrinFrame : public THullGeneratorFrame {
public:
  explicit TCaldrinFrame(TGeoHullGenerator* AEntity, QWidget* AParent = nullptr);

protected:
  void FormatRows() override;
  bool RebuildsGrid(const std::string& ARow) const override { return ARow == "Bulbous Bow"; }
};

// Installs both panels with the core's frame registry.
void RegisterHullGeneratorFrames();

} // namespace hulvane
