#pragma once
// The attributes window's page when nothing is selected: the program's options in collapsible
// groups. Every control shows one setting; a change stores it, applies it to the whole program
// and, for almost every control, saves the settings file.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controls/ui/ZtFrame.h"
#include "model/GeometryList.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace hulvane {

class TConnextion3D;
class THulvaneSettings;
class TZtColorListBox;
class TZtColorPanel;
class TZtGroupBox;
class TZtVectorPanel;

// What the options reach outside the settings: the main window's re-application of the settings,
// its broadcast to every document, the minibar editor, the 3D mouse and the minibar file.
struct TOptionsHost {
  std::function<void()> UpdateSettings;
  std::function<void(const std::function<std::unique_ptr<TGeoMessage>()>&)> GlobalMessage;
  std::function<void()> MinibarProperties;
  // The colour-scheme file dialogs: a file name, or empty when cancelled (empty functions: the
  // frame's own file dialogs).
  std::function<std::string()> LoadSchemeFile;
  std::function<std::string()> SaveSchemeFile;
  TConnextion3D* Mouse3D = nullptr;
  // Empty: the per-user minibar file.
  std::string MinibarFile;
};

class TNoSelectionFrame : public TZtFrame {
public:
  TNoSelectionFrame(TOptionsHost AHost, QWidget* AParent = nullptr);
  // Fills every control from the current values without firing any change handler.
  void UpdateFrame(TGeometryList* AList);

  // The controls by their names ("CheckBox2", "ZtSpinEdit3", "ComboBox4", ...).
  QWidget* Control(const std::string& AName) const;
  template <typename T>
  T* ControlAs(const std::string& AName) const {
    return dynamic_cast<T*>(Control(AName));
  }

private:
  THulvaneSettings& Settings() const;
  void ApplyAndSave();
  void ApplyOnly();
  void ContoursChanged();
  void ResetHydrostatics();
  template <typename T>
  T* Named(T* AControl, const std::string& AName);
  TZtGroupBox* AddGroup(const char* ACaption, bool AExpanded);
  QCheckBox* AddCheck(QWidget* AParent, const std::string& AName, const char* ACaption,
                      std::function<void(bool)> AChange);
  QRadioButton* AddRadio(QWidget* AParent, const std::string& AName, const char* ACaption,
                         std::function<void()> AChosen);
  void SchemeChosen(const std::function<void()>& AScheme);
  void BuildManipulation();
  void BuildColors();
  void BuildChoices();
  void BuildAnalysis();
  void BuildSystem();

  TOptionsHost FHost;
  TGeometryList* FList = nullptr;
  bool FFilling = false;
  std::map<std::string, QWidget*> FControls;
  std::map<std::string, int> FRadioValues; // a radio button's value within its group
  QWidget* FContent = nullptr;
};

} // namespace hulvane
