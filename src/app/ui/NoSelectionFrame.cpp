/*
 * Shows the program's options as a column of folding groups and writes a change to the settings as
 * soon as a control is used. The Build methods create the controls, register them by name in
 * FControls and connect each input to a handler that stores a value and then applies or saves it.
 * UpdateFrame goes the other way, from the settings to the controls; it blocks signals and sets
 * FFilling meanwhile, so that filling a control is not taken for a user's change. The constructor
 * does not read the settings, so UpdateFrame must run before the controls show real values. Work
 * outside the frame goes through optional functions in FHost.
 */
#include "app/ui/NoSelectionFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Connextion3D.h"
#include "app/HulvaneSettings.h"
#include "app/NoSelectionOptions.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSmallControls.h"
#include "controls/ui/ZtVectorPanel.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Contours.h"
#include "model/GeometryMessages.h"

namespace hulvane {

namespace {

// The tuft track bars: positions 1..100 for scales 0.1..10 on a logarithmic scale.
int TuftPosition(double AScale) {
  // The clamp keeps the logarithm defined and the result within the bar's range. Scale 0.1 gives
  // 50.5 - 49.5 = 1, scale 10 gives 100, and scale 1 gives 50.5, which lround takes up to 51.
  const double S = std::clamp(AScale, 0.1, 10.0);
  return static_cast<int>(std::lround(50.5 + 49.5 * std::log10(S)));
}
// Colours are stored BGR.
QColor QColorOfSetting(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
// Red goes into the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. Alpha
// is dropped, and the function above reads the same three bytes back.
TColor SettingOfQColor(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

// The inverse of TuftPosition, apart from rounding to whole positions: 1 gives 0.1 and 100 gives
// 10, but 51, the position for scale 1, gives about 1.02.
double TuftScale(int APosition) { return std::pow(10.0, (APosition - 50.5) / 49.5); }

// The colour-scheme file dialogs; an empty name when cancelled.
std::string AskLoadSchemeFile(QWidget* AParent) {
  // Used when the host supplies no LoadSchemeFile function. The dialog accepts just a file that
  // exists, and it offers settings files as well as scheme files.
  QFileDialog Dialog(AParent, "Load Color Scheme");
  Dialog.setNameFilters({"Color Scheme (*.scheme)", "Hulvane Settings (*.settings)"});
  Dialog.setDefaultSuffix("scheme");
  Dialog.setFileMode(QFileDialog::ExistingFile);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Cancelling and choosing nothing both give an empty string, which the caller takes as "do
  // nothing".
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()
             ? Dialog.selectedFiles().first().toStdString()
             : std::string();
}

// The counterpart for saving, used when the host has no SaveSchemeFile function. A name typed
// without an ending gets the default one, so "Blue" becomes "Blue.scheme".
std::string AskSaveSchemeFile(QWidget* AParent) {
  QFileDialog Dialog(AParent, "Save Colour Scheme");
  Dialog.setNameFilter("Color Scheme (*.scheme)");
  Dialog.setDefaultSuffix("scheme");
  Dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before overwriting
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()
             ? Dialog.selectedFiles().first().toStdString()
             : std::string();
}

// In the order of TuftField's index, which is also the order of TrackBar1 to TrackBar4. The three
// must be changed together.
const char* const TuftNames[4] = {"General Tuft Length", "Section Tuft Length", "Waterline Tuft Length",
                                  "Buttock Tuft Length"};

// Returns a reference into the settings, so the bar's handler writes through it and UpdateFrame
// reads through it. The index runs from 0 to 3; other values would land on the buttock scale.
double& TuftField(THulvaneSettings& S, int I) {
  switch (I) {
  case 0: return S.CurvatureOptions.GeneralTuftScale;
  case 1: return S.CurvatureOptions.SectionTuftScale;
  case 2: return S.CurvatureOptions.WaterlineTuftScale;
  default: return S.CurvatureOptions.ButtockTuftScale;
  }
}

} // namespace

TNoSelectionFrame::TNoSelectionFrame(TOptionsHost AHost, QWidget* AParent)
    : TZtFrame(AParent), FHost(std::move(AHost)) {
  setObjectName("NoSelectionFrame");
  // The layout must exist before the Build methods run, as AddGroup appends to it.
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(4);
  auto* Header = new QLabel("Hulvane Options", this);
  QFont Font("Arial");
  Font.setPixelSize(16);
  Font.setBold(true);
  Font.setItalic(true);
  Header->setFont(Font);
  Header->setStyleSheet("color: blue");
  Layout->addWidget(Header);
  // The order of these calls is the order of the groups from top to bottom.
  BuildManipulation();
  BuildColors();
  BuildChoices();
  BuildAnalysis();
  BuildSystem();
  // The stretch takes up the spare height, so folded groups stay together at the top instead of
  // spreading out.
  Layout->addStretch();
}

// Gives the program-wide settings object by reference, so HulvaneSettings() must not be null when
// this is called. UpdateFrame and ApplyAndSave test for that first.
THulvaneSettings& TNoSelectionFrame::Settings() const { return *HulvaneSettings(); }

// Gives null for a name that was not registered. Handlers look controls up when they run, not when
// they are connected, so they can reach one that is built later in the same method.
QWidget* TNoSelectionFrame::Control(const std::string& AName) const {
  const auto Found = FControls.find(AName);
  return Found == FControls.end() ? nullptr : Found->second;
}

// Gives a control its object name and enters it in FControls, then returns it with its own type.
// UpdateFrame finds controls and blocks their signals through that map, so an input that it fills
// has to pass through here. The map holds plain pointers; the Qt parent owns the control.
template <typename T>
T* TNoSelectionFrame::Named(T* AControl, const std::string& AName) {
  AControl->setObjectName(QString::fromStdString(AName));
  // A name used twice would replace the earlier entry, and that control would then no longer be
  // filled or blocked.
  FControls[AName] = AControl;
  return AControl;
}

// Makes the changed settings take effect without writing them to the file. Without a host function
// it does nothing.
void TNoSelectionFrame::ApplyOnly() {
  if (FHost.UpdateSettings) FHost.UpdateSettings();
}

// Applies first and saves second, so the view follows the change before the file is written.
void TNoSelectionFrame::ApplyAndSave() {
  ApplyOnly();
  if (HulvaneSettings() != nullptr) Settings().Save();
}

// The host gets a function that makes the message, not a finished message. The same form is used
// for the hydrostatics reset and for the change of surface quality.
void TNoSelectionFrame::ContoursChanged() {
  if (FHost.GlobalMessage) FHost.GlobalMessage([] { return std::make_unique<TGeoContoursChange>(); });
}

// Sent after a change of units or water density, and also when curvature while dragging is
// switched.
void TNoSelectionFrame::ResetHydrostatics() {
  if (FHost.GlobalMessage) FHost.GlobalMessage([] { return std::make_unique<TGeoResetHydrostatics>(); });
}

// Appends a folding group to the frame and returns it as the parent for its controls.
TZtGroupBox* TNoSelectionFrame::AddGroup(const char* ACaption, bool AExpanded) {
  auto* Group = new TZtGroupBox(this);
  // simplified() reduces runs of spaces to one, so "View Rotation  Mode", with its two spaces,
  // becomes "Group_View_Rotation_Mode".
  Group->setObjectName(QString("Group_") + QString(ACaption).simplified().replace(' ', '_'));
  Group->SetCaption(ACaption);
  Group->SetInitialState(AExpanded ? gsExpanded : gsCollapsed);
  // The cast relies on the QVBoxLayout that the constructor set on the frame.
  static_cast<QVBoxLayout*>(layout())->addWidget(Group);
  return Group;
}

// Makes a registered check box that passes its new state to AChange. The connection keeps its own
// copy of AChange, so a caller may pass a temporary lambda.
QCheckBox* TNoSelectionFrame::AddCheck(QWidget* AParent, const std::string& AName, const char* ACaption,
                                       std::function<void(bool)> AChange) {
  auto* Box = Named(new QCheckBox(ACaption, AParent), AName);
  // toggled also fires when code calls setChecked, which is why FFilling is tested before the
  // change is stored.
  connect(Box, &QCheckBox::toggled, this, [this, AChange = std::move(AChange)](bool On) {
    if (!FFilling) AChange(On);
  });
  return Box;
}

// Works like AddCheck, but AChosen gets no state, since it runs just for the button that was
// switched on.
QRadioButton* TNoSelectionFrame::AddRadio(QWidget* AParent, const std::string& AName, const char* ACaption,
                                          std::function<void()> AChosen) {
  auto* Button = Named(new QRadioButton(ACaption, AParent), AName);
  connect(Button, &QRadioButton::toggled, this, [this, AChosen = std::move(AChosen)](bool On) {
    // Choosing one button switches another off, and both send toggled. Acting on the one that went
    // on stores the choice once.
    if (On && !FFilling) AChosen();
  });
  return Button;
}

void TNoSelectionFrame::BuildManipulation() {
  TZtGroupBox* G = AddGroup("Manipulation Options", true);
  auto* L = new QGridLayout(G);
  auto* Spacing = Named(new QDoubleSpinBox(G), "ZtSpinEdit1");
  // The smallest spacing equals one unit in the fourth decimal, so the box cannot hold a spacing
  // of zero.
  Spacing->setRange(0.0001, 1E33);
  Spacing->setDecimals(4);
  Spacing->setSingleStep(1);
  connect(Spacing, &QDoubleSpinBox::valueChanged, this, [this](double V) {
    // Written as a negated comparison so that it turns away NaN too, which would pass a test for V
    // < 0.0001.
    if (FFilling || !(V >= 0.0001)) return;
    Settings().GridSize = V;
    ApplyAndSave();
  });
  auto* Frequency = Named(new QSpinBox(G), "ZtSpinEdit3");
  // A major line needs at least one minor cell.
  Frequency->setRange(MinMajorGridFrequency, 1000);
  connect(Frequency, &QSpinBox::valueChanged, this, [this](int V) {
    // The range above already limits typed values; the check keeps the rule for the setting
    // itself.
    if (FFilling || !ValidMajorGridFrequency(V)) return;
    Settings().MajorGridFrequency = V;
    ApplyAndSave();
  });
  auto* Nudge = Named(new QDoubleSpinBox(G), "ZtSpinEdit2");
  Nudge->setDecimals(3);
  Nudge->setSingleStep(0.001);
  // Zero is allowed here, unlike for the grid spacing.
  Nudge->setRange(0, 1E33);
  connect(Nudge, &QDoubleSpinBox::valueChanged, this, [this](double V) {
    if (FFilling) return;
    Settings().KeyNudge = V;
    ApplyAndSave();
  });
  L->addWidget(new QLabel("Grid Spacing:", G), 0, 0);
  L->addWidget(Spacing, 0, 1);
  L->addWidget(new QLabel("Major Frequency:", G), 1, 0);
  L->addWidget(Frequency, 1, 1);
  L->addWidget(new QLabel("Key Nudge:", G), 2, 0);
  L->addWidget(Nudge, 2, 1);
  // Makes the handler for one flag of ProjectOptions. The option is captured by value, because the
  // handler outlives this call.
  auto Option = [this](TProjectOption AOption) {
    return [this, AOption](bool On) {
      Settings().ProjectOptions.Set(AOption, On);
      ApplyAndSave();
    };
  };
  // Rows 0 to 2 are taken by the three spin boxes.
  int Row = 3;
  // Puts a widget across both columns and moves on to the next row. An indent marks a box that
  // depends on the one above it. The captures by reference are good just while this method runs,
  // so Put must not be stored in a handler.
  auto Put = [&](QWidget* W, int Indent = 0) {
    if (Indent > 0) W->setContentsMargins(Indent, 0, 0, 0);
    L->addWidget(W, Row++, 0, 1, 2);
  };
  Put(AddCheck(G, "CheckBox1", "Grid ", [this](bool On) {
    Settings().GridEnabled = On;
    ApplyAndSave();
  }));
  Put(AddCheck(G, "CheckBox2", "3D Enhanced Editing", Option(po3DEditing)));
  Put(AddCheck(G, "CheckBox3", "Grid Snap", Option(poGridSnap)));
  Put(AddCheck(G, "CheckBox4", "Object Snap (F3)", Option(poObjectSnap)));
  Put(AddCheck(G, "CheckBox11", "Object Highlighting", Option(poHighlight)));
  Put(AddCheck(G, "CheckBox8", "Show Contours while Editing", [this](bool On) {
    Settings().ShowSurfaceContoursWhileEditing = On;
    ApplyAndSave();
    // The dragging option has a meaning only while contours are shown during editing. Disabling
    // its box leaves the stored value alone, so it comes back when the first box is ticked again.
    Control("CheckBox12")->setEnabled(Settings().ShowSurfaceContoursWhileEditing);
  }));
  Put(AddCheck(G, "CheckBox12", "Show Contours while Dragging", [this](bool On) {
    Settings().ShowSurfaceContoursWhileDragging = On;
    ApplyAndSave();
  }), 16);
  Put(AddCheck(G, "CheckBox14", "Show Curve Curvature While Editing", [this](bool On) {
    Settings().ShowCurveCurvatureWhileEditing = On;
    ApplyAndSave();
  }));
  Put(AddCheck(G, "CheckBox9", "Show Surface Curvature while Editing", [this](bool On) {
    Settings().ShowSurfaceCurvatureWhileEditing = On;
    ApplyAndSave();
    // The same rule for the two surface curvature boxes; UpdateFrame sets both pairs in the same
    // way.
    Control("CheckBox7")->setEnabled(Settings().ShowSurfaceCurvatureWhileEditing);
  }));
  Put(AddCheck(G, "CheckBox7", "Show Surface Curvature while Dragging", [this](bool On) {
    Settings().ShowSurfaceCurvatureWhileDragging = On;
    ResetHydrostatics();
    ApplyAndSave();
  }), 16);
}

// Runs a change that replaces many colours at once, then sends the contour message, applies and
// saves.
void TNoSelectionFrame::SchemeChosen(const std::function<void()>& AScheme) {
  AScheme();
  ContoursChanged();
  ApplyAndSave();
  // The scheme changed the settings without going through the controls, so the frame is filled
  // again, with the list from the last UpdateFrame.
  UpdateFrame(FList);
}

void TNoSelectionFrame::BuildColors() {
  TZtGroupBox* G = AddGroup("Colors", false);
  auto* L = new QVBoxLayout(G);
  auto* List = Named(new TZtColorListBox(G), "ZtColorListBox1");
  List->setMinimumHeight(15 * 18);
  // A plain callback, not a Qt signal, so a signal blocker cannot hold it back; the FFilling test
  // does that.
  List->OnChange = [this](TZtColorListBox*, int AIndex, const std::string&, QColor AColor) {
    if (FFilling) return;
    // The list's row is used as the colour index, so the rows must stay in the order in which
    // UpdateFrame adds them. A true result means that the contours have to be told of the change
    // as well.
    if (SetOptionsColor(Settings(), AIndex, SettingOfQColor(AColor))) ContoursChanged();
    ApplyAndSave();
  };
  L->addWidget(List);
  // Adds a registered button below the list. No FFilling test is needed, since clicked comes from
  // a click and not from filling the frame.
  auto AddButton = [&](const std::string& AName, const char* ACaption, std::function<void()> AClick) {
    auto* B = Named(new QPushButton(ACaption, G), AName);
    connect(B, &QPushButton::clicked, this, std::move(AClick));
    L->addWidget(B);
  };
  AddButton("SpeedButton1", "Classis Color Scheme", [this] { SchemeChosen([this] { Settings().ClassicColorScheme(); }); });
  AddButton("SpeedButton2", "Evolution Color Scheme",
            [this] { SchemeChosen([this] { Settings().EvolutionColorScheme(); }); });
  AddButton("SpeedButton8", "Presentation Color Scheme",
            [this] { SchemeChosen([this] { Settings().PresentationColorScheme(); }); });
  AddButton("SpeedButton9", "Load Scheme...", [this] {
    // A host function replaces the dialog, so a caller can choose the file without a window being
    // shown.
    const std::string File = FHost.LoadSchemeFile ? FHost.LoadSchemeFile() : AskLoadSchemeFile(this);
    // Capturing File by reference is sound here because SchemeChosen runs the function before it
    // returns.
    if (!File.empty()) SchemeChosen([this, &File] { Settings().LoadColorScheme(File); });
  });
  AddButton("SpeedButton10", "Save Scheme...", [this] {
    const std::string File = FHost.SaveSchemeFile ? FHost.SaveSchemeFile() : AskSaveSchemeFile(this);
    // Saving a scheme changes no setting, so nothing is applied and the frame is not filled again.
    if (!File.empty()) Settings().SaveColorScheme(File);
  });
}

void TNoSelectionFrame::BuildChoices() {
  // Makes a group with one radio button per entry. The buttons share the group box as parent,
  // which makes them exclusive among themselves and independent of other groups. The box and its
  // layout are returned so that a caller can add more below the buttons.
  auto RadioGroup = [&](const char* ACaption, std::vector<std::tuple<std::string, const char*, std::function<void()>>> AButtons) {
    TZtGroupBox* G = AddGroup(ACaption, false);
    auto* L = new QVBoxLayout(G);
    for (auto& [Name, Caption, Chosen] : AButtons) L->addWidget(AddRadio(G, Name, Caption, std::move(Chosen)));
    return std::pair{G, L};
  };
  // Makes the handler that stores one axis location. The three makers after it do the same for
  // their own settings, with the value captured by copy.
  auto Axis = [this](TAxisIcon V) {
    return [this, V] {
      Settings().AxisLocation = V;
      ApplyAndSave();
    };
  };
  RadioGroup("Axis Icon Location", {{"RadioButton1", "At Model Origin", Axis(aiModelOrigin)},
                                    {"RadioButton2", "Bottom Left of View", Axis(aiLeftBottom)},
                                    {"RadioButton3", "Off", Axis(aiNone)}});
  auto Degrade = [this](TAdaptiveDegradation V) {
    return [this, V] {
      Settings().AdaptiveDegradationOption = V;
      // The delay counts just for "When Required". The spin box is made after these buttons, but
      // this line runs on a click, when it is registered.
      Control("ZtSpinEdit5")->setEnabled(V == adWhenRequired);
      ApplyAndSave();
    };
  };
  auto [DG, DL] = RadioGroup("Adaptive Degradation", {{"RadioButton4", "Always", Degrade(adAlways)},
                                                      {"RadioButton5", "When Required Delay:", Degrade(adWhenRequired)},
                                                      {"RadioButton6", "Never", Degrade(adNever)}});
  // Uses the group and layout that RadioGroup returned, so the delay stands below the three
  // choices.
  auto* Delay = Named(new QSpinBox(DG), "ZtSpinEdit5");
  Delay->setRange(0, 100000);
  Delay->setSuffix(" msec");
  connect(Delay, &QSpinBox::valueChanged, this, [this](int V) {
    if (FFilling) return;
    Settings().AdaptiveDegradationInterval = V;
    ApplyAndSave();
  });
  DL->addWidget(Delay);
  auto Rotation = [this](TInteractionMode V) {
    return [this, V] {
      Settings().RotationMode = V;
      ApplyAndSave();
    };
  };
  RadioGroup("View Rotation  Mode", {{"RadioButton19", "About Project Centre", Rotation(imRotateWorld)},
                                     {"RadioButton20", "About Camera \"Lookat\" Point", Rotation(imRotateView)}});
  auto Middle = [this](TOpenGLViewMiddleButtonAction V) {
    return [this, V] {
      Settings().MiddleMouseAction = V;
      ApplyAndSave();
    };
  };
  RadioGroup("Middle Mouse Button Behaviour", {{"RadioButton25", "Pan", Middle(mbaPan)},
                                               {"RadioButton36", "Rotate", Middle(mbaRotate)},
                                               {"RadioButton37", "Zoom In/Out", Middle(mbaZoom)}});

  TZtGroupBox* Minibar = AddGroup("Minibar Command Selection", false);
  auto* ML = new QFormLayout(Minibar);
  // The pointer to member tells the handler which setting to write, so one function serves both
  // combo boxes.
  auto MinibarList = [&](const std::string& AName, std::string THulvaneSettings::*AField) {
    auto* Box = Named(new QComboBox(Minibar), AName);
    connect(Box, &QComboBox::currentTextChanged, this, [this, AField](const QString& Text) {
      // UpdateFrame clears and refills these boxes, which changes the current text. Without this
      // test an empty or first name could be stored over the user's choice.
      if (FFilling) return;
      Settings().*AField = Text.toStdString();
      ApplyAndSave();
    });
    return Box;
  };
  ML->addRow("Selection Commands:", MinibarList("ComboBox2", &THulvaneSettings::SelectionActionSet));
  ML->addRow("Editing Commands:", MinibarList("ComboBox3", &THulvaneSettings::EditActionSet));
  auto* Props = Named(new QPushButton("Minibar Properties...", Minibar), "SpeedButton7");
  connect(Props, &QPushButton::clicked, this, [this] {
    if (FHost.MinibarProperties) FHost.MinibarProperties();
  });
  ML->addRow(Props);

  TZtGroupBox* Quality = AddGroup("Surface Realisation Quality", false);
  auto* QL = new QFormLayout(Quality);
  auto* QBox = Named(new QComboBox(Quality), "ComboBox1");
  // The item's position is cast to TDigitisationQuality below, so the names must come in the order
  // of that type's values.
  for (const std::string& N : QualityNames()) QBox->addItem(QString::fromStdString(N));
  connect(QBox, &QComboBox::currentIndexChanged, this, [this](int I) {
    // The index is -1 when no item is current, and that is not a quality.
    if (FFilling || I < 0) return;
    Settings().SurfaceRealisationQuality = static_cast<TDigitisationQuality>(I);
    if (FHost.GlobalMessage)
      FHost.GlobalMessage([] { return std::make_unique<TGeoChangeDigitisationQualityMessage>(); });
    ApplyAndSave();
  });
  QL->addRow("Quality Setting:", QBox);
}

void TNoSelectionFrame::BuildAnalysis() {
  TZtGroupBox* Curvature = AddGroup("Surface Curvature", false);
  auto* CL = new QGridLayout(Curvature);
  CL->addWidget(new QLabel("Shading Model", Curvature), 0, 0);
  CL->addWidget(new QLabel("Shading Bands", Curvature), 0, 1);
  const std::pair<const char*, TSurfaceAnalysisCurvatureColorModel> Models[] = {
      {"Mono", acmMono}, {"RGB", acmRGB}, {"HSL", acmHSL}, {"RYB", acmRYB}};
  const char* ModelNames[] = {"RadioButton16", "RadioButton17", "RadioButton18", "RadioButton21"};
  // Models and bands get a parent widget apiece. With one common parent the nine radio buttons
  // would exclude each other, and choosing a band count would clear the model.
  auto* ModelBox = new QWidget(Curvature);
  auto* ModelLayout = new QVBoxLayout(ModelBox);
  for (int I = 0; I < 4; ++I) {
    const auto Model = Models[I].second;
    ModelLayout->addWidget(AddRadio(ModelBox, ModelNames[I], Models[I].first, [this, Model] {
      Settings().SurfaceAnalysisOptions.CurvatureColorModel = Model;
      ApplyAndSave();
    }));
    // Keeps the model behind the button's name, so that UpdateFrame can tell which button matches
    // the setting.
    FRadioValues[ModelNames[I]] = Model;
  }
  CL->addWidget(ModelBox, 1, 0);
  auto* BandBox = new QWidget(Curvature);
  auto* BandLayout = new QVBoxLayout(BandBox);
  for (int I = 0; I < 5; ++I) {
    const int Bands = ShadingBandCounts()[I];
    // The five names run from RadioButton26 to RadioButton30, in the order of ShadingBandCounts;
    // UpdateFrame forms them in the same way.
    const std::string Name = "RadioButton" + std::to_string(26 + I);
    BandLayout->addWidget(AddRadio(BandBox, Name, std::to_string(Bands).c_str(), [this, Bands] {
      Settings().SurfaceAnalysisOptions.CurvatureBands = static_cast<uint16_t>(Bands);
      ApplyAndSave();
    }));
  }
  CL->addWidget(BandBox, 1, 1);

  TZtGroupBox* Iso = AddGroup("Isophote Shading Parameters", false);
  auto* IL = new QGridLayout(Iso);
  IL->addWidget(new QLabel("Light Direction (looking from above)", Iso), 0, 0, 1, 3);
  auto* Vector = Named(new TZtVectorPanel(Iso), "ZtVectorPanel1");
  Vector->setMinimumHeight(120);
  // Stores the direction that the user sets on the panel. This is a direct callback, so FFilling
  // and not a signal blocker keeps it quiet while the frame is filled.
  Vector->OnChanged = [this, Vector] {
    if (FFilling) return;
    Settings().SurfaceAnalysisOptions.IsophoteLightVector = Vector->LightVector();
    ApplyAndSave();
  };
  IL->addWidget(Vector, 1, 0, 1, 3);
  // UpdateFrame compares the position in this table with the stored model, so the order here must
  // follow the values of the type.
  const std::pair<const char*, TSurfaceAnalysisIsophoteColorModel> IsoModels[] = {
      {"Two Colour", acmTwoColor}, {"Four Colour", acmFourColor}, {"Rainbow", acmRainbow}};
  for (int I = 0; I < 3; ++I) {
    const auto Model = IsoModels[I].second;
    IL->addWidget(AddRadio(Iso, "IsophoteModel" + std::to_string(I), IsoModels[I].first, [this, Model] {
      Settings().SurfaceAnalysisOptions.IsophoteColorModel = Model;
      ApplyAndSave();
    }), 2, I);
  }
  // The band buttons sit in a widget of their own, since the model buttons have the group box as
  // parent and would otherwise be exclusive with them.
  auto* IsoBands = new QWidget(Iso);
  auto* IsoBandLayout = new QHBoxLayout(IsoBands);
  for (int I = 0; I < 5; ++I) {
    const int Bands = ShadingBandCounts()[I];
    // These names carry the band count itself, not its position: a count of N is "IsophoteBands"
    // followed by N.
    IsoBandLayout->addWidget(AddRadio(IsoBands, "IsophoteBands" + std::to_string(Bands), std::to_string(Bands).c_str(),
                                      [this, Bands] {
                                        Settings().SurfaceAnalysisOptions.IsophoteBands = static_cast<uint16_t>(Bands);
                                        ApplyAndSave();
                                      }));
  }
  IL->addWidget(IsoBands, 3, 0, 1, 3);
  IL->addWidget(new QLabel("Isophote Two Band Colours", Iso), 4, 0);
  for (int I = 0; I < 2; ++I) {
    auto* Swatch = Named(new TZtColorPanel(Iso), "IsophoteBand" + std::to_string(I + 1));
    Swatch->setFixedSize(21, 21);
    // One handler serves both swatches. The conditional yields the chosen field itself, so the
    // assignment writes to it.
    Swatch->OnChange = [this, I](TZtColorPanel* P) {
      (I == 0 ? Settings().SurfaceAnalysisOptions.IsophoteBand1Color
              : Settings().SurfaceAnalysisOptions.IsophoteBand2Color) = P->Color();
      ApplyAndSave();
    };
    IL->addWidget(Swatch, 4, 1 + I);
  }

  TZtGroupBox* Tufts = AddGroup("Curvature Porcupine Settings", false);
  auto* TL = new QGridLayout(Tufts);
  for (int I = 0; I < 4; ++I) {
    auto* Bar = Named(new QSlider(Qt::Horizontal, Tufts), "TrackBar" + std::to_string(I + 1));
    Bar->setRange(1, 100);
    auto* Value = Named(new QLabel(Tufts), "TuftValue" + std::to_string(I + 1));
    connect(Bar, &QSlider::valueChanged, this, [this, I, Value](int P) {
      // The number follows the bar before the FFilling test: position 1 shows 0.10 and position
      // 100 shows 10.00. When UpdateFrame moves the bar its signals are blocked, so it sets the
      // text itself.
      Value->setText(QString::number(TuftScale(P), 'f', 2));
      if (FFilling) return;
      // The tuft scales change the drawing at once; the file keeps them only with the next save.
      TuftField(Settings(), I) = TuftScale(P);
      ApplyOnly();
    });
    TL->addWidget(new QLabel(TuftNames[I], Tufts), I, 0);
    TL->addWidget(Bar, I, 1);
    TL->addWidget(Value, I, 2);
  }
  TL->addWidget(AddCheck(Tufts, "CheckBox13", "Connect tuft ends with line", [this](bool On) {
    Settings().CurvatureOptions.ConnectingLine = On;
    ApplyAndSave();
  }), 4, 0, 1, 3);
}

void TNoSelectionFrame::BuildSystem() {
  TZtGroupBox* G = AddGroup("System Options", false);
  auto* L = new QGridLayout(G);
  L->addWidget(AddCheck(G, "CheckBox5", "Enable Auto Save", [this](bool On) {
    Settings().AutoSaveEnabled = On;
    ApplyAndSave();
  }), 0, 0, 1, 2);
  auto* Interval = Named(new QSpinBox(G), "ZtSpinEdit4");
  Interval->setRange(1, 100);
  Interval->setSuffix(" mins");
  connect(Interval, &QSpinBox::valueChanged, this, [this](int V) {
    if (FFilling) return;
    Settings().AutoSaveInterval = V;
    ApplyAndSave();
  });
  L->addWidget(new QLabel("Interval:", G), 1, 0);
  L->addWidget(Interval, 1, 1);
  L->addWidget(AddCheck(G, "CheckBox6", "Open Project on Startup", [this](bool On) {
    Settings().InitiallyOpenProject = On;
    ApplyAndSave();
  }), 2, 0, 1, 2);
  L->addWidget(AddCheck(G, "CheckBox10", "Resolve NVIDIA Double Buffering Problem", [this](bool On) {
    Settings().CorrectNVIDIABackBufferProblem = On;
    ApplyAndSave();
  }), 3, 0, 1, 2);
  L->addWidget(AddCheck(G, "CheckBox15", "Use OpenGL Vertex Buffer Objects", [this](bool On) {
    // This option goes through a setter, and UpdateFrame reads it through a function, where the
    // options around it are plain fields.
    Settings().SetUseVertexBufferObjects(On);
    ApplyAndSave();
  }), 4, 0, 1, 2);

  TZtGroupBox* Mouse = AddGroup("3D Connextion - Space Mouse", false);
  auto* ML = new QFormLayout(Mouse);
  // The labels are registered as well, because UpdateFrame writes the device's state into them by
  // name.
  ML->addRow("Status:", Named(new QLabel(Mouse), "MouseStatus"));
  ML->addRow("Connected Device:", Named(new QLabel(Mouse), "MouseDevice"));
  ML->addRow("Revision Number:", Named(new QLabel(Mouse), "MouseRevision"));
  const char* Gains[] = {"Input Range Absolute:", "Screen Plane (Pan) Gain:", "Screen Depth (Zoom) Gain:",
                         "Rotation Gain:"};
  for (int I = 0; I < 4; ++I) {
    // The names run from ZtSpinEdit7 to ZtSpinEdit10, in the order of Gains; UpdateFrame fills
    // them one by one.
    auto* Spin = Named(new QSpinBox(Mouse), "ZtSpinEdit" + std::to_string(7 + I));
    Spin->setRange(0, 100000);
    // The first value is an absolute range; the three gains are percentages.
    if (I > 0) Spin->setSuffix(" %");
    // Shown only: the device's values are the driver component's own.
    Spin->setReadOnly(true);
    ML->addRow(Gains[I], Spin);
  }

  TZtGroupBox* Units = AddGroup("Hydrostatics / Units Configuration", false);
  auto* UL = new QFormLayout(Units);
  auto* Length = Named(new QComboBox(Units), "ComboBox4");
  // The position in the box is cast to TDesignUnits, so the names must keep that type's order. The
  // same holds for the mass units below.
  for (const std::string& N : LengthUnitNames()) Length->addItem(QString::fromStdString(N));
  connect(Length, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (FFilling || I < 0) return;
    // Units and density are set through functions of the hydrostatics and not as fields of the
    // settings. The results are reset after the new value is in place, and the settings are saved
    // without calling the host's UpdateSettings.
    SetDesignUnits(static_cast<TDesignUnits>(I));
    ResetHydrostatics();
    Settings().Save();
  });
  auto* Mass = Named(new QComboBox(Units), "ComboBox5");
  for (const std::string& N : MassUnitNames()) Mass->addItem(QString::fromStdString(N));
  connect(Mass, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (FFilling || I < 0) return;
    SetDesignMassUnits(static_cast<TDesignMassUnits>(I));
    ResetHydrostatics();
    Settings().Save();
  });
  auto* Density = Named(new QDoubleSpinBox(Units), "ZtSpinEdit6");
  Density->setDecimals(0);
  Density->setRange(1, 1E6); // water must weigh something
  Density->setSuffix(" Kg/m\u00b3");
  connect(Density, &QDoubleSpinBox::valueChanged, this, [this](double V) {
    // Besides the range of the box, the density must pass the check for valid values before it
    // reaches the hydrostatics.
    if (FFilling || !ValidWaterDensity(V)) return;
    SetWaterDensity(V);
    ResetHydrostatics();
    Settings().Save();
  });
  UL->addRow("Length Units:", Length);
  UL->addRow("Weight Units:", Mass);
  UL->addRow("Water Density:", Density);
}

// Fills the controls from the current settings, the hydrostatics and the 3D mouse. It can be
// called again at any time, as lists are cleared before they are filled.
void TNoSelectionFrame::UpdateFrame(TGeometryList* AList) {
  // Kept even when there are no settings yet, because SchemeChosen passes it back here.
  FList = AList;
  if (HulvaneSettings() == nullptr) return;
  THulvaneSettings& S = Settings();
  std::vector<std::unique_ptr<QSignalBlocker>> Blockers;
  // Blocks the signals of each registered control until the method returns. Direct callbacks such
  // as OnChange are not signals, so FFilling is set as well.
  for (const auto& [Name, W] : FControls) Blockers.push_back(std::make_unique<QSignalBlocker>(W));
  FFilling = true;
  auto Check = [this](const char* AName, bool AValue) { ControlAs<QCheckBox>(AName)->setChecked(AValue); };
  auto Radio = [this](const std::string& AName, bool AOn) {
    // Exclusive groups cannot clear their last button by unchecking it.
    auto* B = ControlAs<QRadioButton>(AName);
    // When no value matches, as with a stored band count that is not on offer, all buttons of the
    // set end up off.
    B->setAutoExclusive(false);
    B->setChecked(AOn);
    B->setAutoExclusive(true);
  };
  ControlAs<QDoubleSpinBox>("ZtSpinEdit1")->setValue(S.GridSize);
  ControlAs<QSpinBox>("ZtSpinEdit3")->setValue(S.MajorGridFrequency);
  ControlAs<QDoubleSpinBox>("ZtSpinEdit2")->setValue(S.KeyNudge);
  Check("CheckBox1", S.GridEnabled);
  Check("CheckBox2", S.ProjectOptions.Contains(po3DEditing));
  Check("CheckBox3", S.ProjectOptions.Contains(poGridSnap));
  Check("CheckBox4", S.ProjectOptions.Contains(poObjectSnap));
  Check("CheckBox11", S.ProjectOptions.Contains(poHighlight));
  // Both snap boxes are enabled together, by a rule kept outside this frame.
  Control("CheckBox3")->setEnabled(SnapOptionsEnabled(S));
  Control("CheckBox4")->setEnabled(SnapOptionsEnabled(S));
  Check("CheckBox8", S.ShowSurfaceContoursWhileEditing);
  Check("CheckBox12", S.ShowSurfaceContoursWhileDragging);
  Control("CheckBox12")->setEnabled(S.ShowSurfaceContoursWhileEditing);
  Check("CheckBox14", S.ShowCurveCurvatureWhileEditing);
  Check("CheckBox9", S.ShowSurfaceCurvatureWhileEditing);
  Check("CheckBox7", S.ShowSurfaceCurvatureWhileDragging);
  Control("CheckBox7")->setEnabled(S.ShowSurfaceCurvatureWhileEditing);

  auto* Colors = ControlAs<TZtColorListBox>("ZtColorListBox1");
  // Painting is held back while the list is emptied and filled, so it is drawn once at the end.
  // clear() keeps a second call from doubling the rows.
  Colors->setUpdatesEnabled(false);
  Colors->clear();
  for (int I = 0; I < OptionsColorCount; ++I)
    Colors->AddColor(OptionsColorNames()[I], QColorOfSetting(OptionsColor(S, I)));
  Colors->setUpdatesEnabled(true);

  Radio("RadioButton1", S.AxisLocation == aiModelOrigin);
  Radio("RadioButton2", S.AxisLocation == aiLeftBottom);
  Radio("RadioButton3", S.AxisLocation == aiNone);
  Radio("RadioButton4", S.AdaptiveDegradationOption == adAlways);
  Radio("RadioButton5", S.AdaptiveDegradationOption == adWhenRequired);
  Radio("RadioButton6", S.AdaptiveDegradationOption == adNever);
  ControlAs<QSpinBox>("ZtSpinEdit5")->setValue(S.AdaptiveDegradationInterval);
  // The same condition as in the handler of the degradation buttons, which is silent during
  // filling.
  Control("ZtSpinEdit5")->setEnabled(S.AdaptiveDegradationOption == adWhenRequired);
  Radio("RadioButton19", S.RotationMode == imRotateWorld);
  Radio("RadioButton20", S.RotationMode == imRotateView);
  Radio("RadioButton25", S.MiddleMouseAction == mbaPan);
  Radio("RadioButton36", S.MiddleMouseAction == mbaRotate);
  Radio("RadioButton37", S.MiddleMouseAction == mbaZoom);

  // The names are read again on each call, so sets added since the last one appear. A file named
  // by the host comes before the default one.
  const std::vector<std::string> Sets =
      MinibarSetNames(FHost.MinibarFile.empty() ? DefaultMinibarFileName() : FHost.MinibarFile);
  for (const auto& [Name, Value] : {std::pair{"ComboBox2", &S.SelectionActionSet}, std::pair{"ComboBox3", &S.EditActionSet}}) {
    auto* Box = ControlAs<QComboBox>(Name);
    Box->clear();
    for (const std::string& N : Sets) Box->addItem(QString::fromStdString(N));
    // A stored name that is not among the sets gives index -1 and an empty box, while the setting
    // keeps its value because the handler is blocked. With an empty setting the box stays on its
    // first item.
    if (!Value->empty()) Box->setCurrentIndex(Box->findText(QString::fromStdString(*Value)));
  }
  ControlAs<QComboBox>("ComboBox1")->setCurrentIndex(S.SurfaceRealisationQuality);

  // BuildAnalysis entered these four names in FRadioValues. The lookup with [] would add a zero
  // entry for another name, so the two lists must agree.
  for (const char* Name : {"RadioButton16", "RadioButton17", "RadioButton18", "RadioButton21"})
    Radio(Name, FRadioValues[Name] == S.SurfaceAnalysisOptions.CurvatureColorModel);
  for (int I = 0; I < 5; ++I) {
    // Curvature and isophotes offer the same band counts but store their choice separately, so one
    // pass sets both rows.
    Radio("RadioButton" + std::to_string(26 + I), ShadingBandCounts()[I] == S.SurfaceAnalysisOptions.CurvatureBands);
    Radio("IsophoteBands" + std::to_string(ShadingBandCounts()[I]),
          ShadingBandCounts()[I] == S.SurfaceAnalysisOptions.IsophoteBands);
  }
  for (int I = 0; I < 3; ++I) Radio("IsophoteModel" + std::to_string(I), I == S.SurfaceAnalysisOptions.IsophoteColorModel);
  auto* Vector = ControlAs<TZtVectorPanel>("ZtVectorPanel1");
  // The panel gets the bands, model and two colours along with the direction, so that its picture
  // agrees with the settings shown around it.
  Vector->SetLightVector(S.SurfaceAnalysisOptions.IsophoteLightVector);
  Vector->SetPanelBands(S.SurfaceAnalysisOptions.IsophoteBands);
  // The cast goes from the settings' type to the panel's own, so the two must number their models
  // alike.
  Vector->SetColorModel(static_cast<TZtVectorColorModel>(S.SurfaceAnalysisOptions.IsophoteColorModel));
  Vector->SetBand1Color(S.SurfaceAnalysisOptions.IsophoteBand1Color);
  Vector->SetBand2Color(S.SurfaceAnalysisOptions.IsophoteBand2Color);
  ControlAs<TZtColorPanel>("IsophoteBand1")->SetColor(S.SurfaceAnalysisOptions.IsophoteBand1Color);
  ControlAs<TZtColorPanel>("IsophoteBand2")->SetColor(S.SurfaceAnalysisOptions.IsophoteBand2Color);
  for (int I = 0; I < 4; ++I) {
    // The bar stops at its ends, but the text shows the stored value: a scale of 20 puts the bar
    // at 100 and the label at 20.00.
    ControlAs<QSlider>("TrackBar" + std::to_string(I + 1))->setValue(TuftPosition(TuftField(S, I)));
    ControlAs<QLabel>("TuftValue" + std::to_string(I + 1))->setText(QString::number(TuftField(S, I), 'f', 2));
  }
  Check("CheckBox13", S.CurvatureOptions.ConnectingLine);

  Check("CheckBox5", S.AutoSaveEnabled);
  ControlAs<QSpinBox>("ZtSpinEdit4")->setValue(S.AutoSaveInterval);
  Check("CheckBox6", S.InitiallyOpenProject);
  Check("CheckBox10", S.CorrectNVIDIABackBufferProblem);
  Check("CheckBox15", S.UseVertexBufferObjects());

  // Without a mouse object, status and device are looked up as 0 and the revision is empty.
  TConnextion3D* Mouse = FHost.Mouse3D;
  ControlAs<QLabel>("MouseStatus")->setText(QString::fromStdString(Connextion3DStatusText(Mouse == nullptr ? 0 : Mouse->Status())));
  ControlAs<QLabel>("MouseDevice")->setText(
      QString::fromStdString(Connextion3DDeviceName(Mouse == nullptr ? 0 : Mouse->ConnectedDevice())));
  ControlAs<QLabel>("MouseRevision")->setText(Mouse == nullptr ? QString() : QString::fromStdString(Mouse->RevisionNumber()));
  // The four values are left as they were when there is no mouse object to ask.
  if (Mouse != nullptr) {
    ControlAs<QSpinBox>("ZtSpinEdit7")->setValue(Mouse->SignalRange());
    ControlAs<QSpinBox>("ZtSpinEdit8")->setValue(Mouse->ScreenPlaneGain());
    ControlAs<QSpinBox>("ZtSpinEdit9")->setValue(Mouse->DepthGain());
    ControlAs<QSpinBox>("ZtSpinEdit10")->setValue(Mouse->RotationGain());
  }

  // The units and density come from the hydrostatics, where their handlers put them, and not from
  // S.
  ControlAs<QComboBox>("ComboBox4")->setCurrentIndex(DesignUnits());
  ControlAs<QComboBox>("ComboBox5")->setCurrentIndex(DesignMassUnits());
  ControlAs<QDoubleSpinBox>("ZtSpinEdit6")->setValue(WaterDensity());
  // From here on handlers may store changes again. The signal blockers are released just after,
  // when the method returns.
  FFilling = false;
}

} // namespace hulvane
