#pragma once
// The two live analysis docks: "Hydrostatics" (the shown hull's hydrostatics at its design
// draught in a parameter grid, the draught editable in place) and "Section Area Curve" (its
// section area curve, the draught in a spin box). Each follows the active document while the
// user models and draws the hull's waterplane and centre of buoyancy into the document's view.
// There is one of each at a time; closing one frees it.
#include <QDockWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace hulvane {

class TAnalysisDockFollower;
class TGeometry;
class TGeometryFrameObject;
class TGeometryServer;
class TZtGraph;
class TZtParameterGrid;
class TZtSpinEdit;

// The entity combo, "Select" button and follower that both docks share.
class TAnalysisDockForm : public QDockWidget {
public:
  TAnalysisDockForm(TGeometryServer* AServer, const char* AName, const char* ACaption);
  ~TAnalysisDockForm() override;

  TAnalysisDockFollower& Follower() { return *FFollower; }
  TGeometry* ShownEntity() const;

  QComboBox* ComboBox1 = nullptr;
  QPushButton* SelectButton = nullptr;

protected:
  // Fills the window for the object; called by the follower.
  virtual void UpdateObject(TGeometryFrameObject* AObject) = 0;
  // Wires the follower; called by the derived constructor once its controls exist.
  void Start();
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  // The row of controls at the window's top and the panel that holds the rest.
  QWidget* FTopPanel = nullptr;
  QWidget* FBody = nullptr;
  bool FFilling = false;

private:
  std::unique_ptr<TAnalysisDockFollower> FFollower;
};

class THydrostaticsFloatForm : public TAnalysisDockForm {
public:
  explicit THydrostaticsFloatForm(TGeometryServer* AServer);
  ~THydrostaticsFloatForm() override;

  TZtParameterGrid* ZtParameterGrid1 = nullptr;
  QPushButton* CopyButton = nullptr;

protected:
  void UpdateObject(TGeometryFrameObject* AObject) override;

private:
  void EditDraught(double AValue);
};

class TSectionAreaFloatForm : public TAnalysisDockForm {
public:
  explicit TSectionAreaFloatForm(TGeometryServer* AServer);
  ~TSectionAreaFloatForm() override;

  TZtGraph* ZtGraph1 = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;

protected:
  void UpdateObject(TGeometryFrameObject* AObject) override;
};

// The one window of each, made on first use.
THydrostaticsFloatForm* GetHydrostaticsFloatForm();
TSectionAreaFloatForm* GetSectionAreaFloatForm();
// Where the windows find the geometry server (the shell installs it).
void SetAnalysisDocksServer(std::function<TGeometryServer*()> AServer);

} // namespace hulvane
