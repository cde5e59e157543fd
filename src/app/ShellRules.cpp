/*
 * Works out what the main and document windows should show or do from plain values passed in,
 * without calling any window. The toggles change the caller's option set in place, and
 * StatusPanelStates reads that same set, so the panels have to be computed again after a toggle.
 * The other functions keep no changing state; the two static tables are constant. The entity menu
 * helpers complement each other, one listing names and the other recovering a name from its
 * caption.
 */
#include "app/ShellRules.h"

#include <filesystem>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"

namespace hulvane {

const std::array<int, StatusPanelCount>& StatusPanelWidths() {
  // The widths follow the order of TStatusPanel, so 260 belongs to spMouse; reordering the enum
  // means reordering this list.
  static const std::array<int, StatusPanelCount> Widths{10, 60, 260, 35, 59, 42, 44, 65, 65, 50};
  return Widths;
}

TStatusPanels StatusPanelStates(const TStatusDocument* ADocument, bool AGridEnabled,
                                TProjectOptions AOptions, TCNElasticMode AElastic) {
  TStatusPanels Panels;
  // The captions are set before the null check so that the greyed panels still carry their text
  // when there is no document.
  Panels[spGrid].Text = "GRID";
  Panels[spGridSnap].Text = "GRIDSNAP";
  Panels[spObjectSnap].Text = "OSNAP";
  Panels[sp3DEdit].Text = "3DEDIT";
  Panels[spHighlight].Text = "HIGHLIGHT";
  Panels[spElastic].Text = "CN-ELASTIC";
  if (ADocument == nullptr) {
    // This relies on spGrid to spElastic being consecutive, values 3 to 8.
    for (int I = spGrid; I <= spElastic; ++I) Panels[I].Greyed = true;
    return Panels;
  }
  Panels[spModified].Text = ADocument->Modified ? "Modified" : "";
  Panels[spMouse].Text = MousePositionText(ADocument->MouseLocation);
  const bool Editing3D = AOptions.Contains(po3DEditing);
  Panels[spGrid].Greyed = !AGridEnabled;
  // Snapping counts only together with 3D editing. Switching 3D editing off leaves poGridSnap set
  // but greys its panel; switching it on again brings the snap back.
  Panels[spGridSnap].Greyed = !(AOptions.Contains(poGridSnap) && Editing3D);
  Panels[spObjectSnap].Greyed = !(AOptions.Contains(poObjectSnap) && Editing3D);
  Panels[sp3DEdit].Greyed = !Editing3D;
  Panels[spHighlight].Greyed = !AOptions.Contains(poHighlight);
  Panels[spElastic].Greyed = AElastic == emOff;
  return Panels;
}

std::string MousePositionText(const TMVector& ALocation) {
  // The width 7 is a minimum: 1.5 is padded to seven characters, while 12345.678 takes nine and
  // lengthens the text.
  return Format(" X: %7.3f, Y: %7.3f, Z: %7.3f ", ALocation.X, ALocation.Y, ALocation.Z);
}

void ToggleGridSnap(TProjectOptions& AOptions) {
  // The test looks at the option itself, not at the greyed panel, so a snap that is set while 3D
  // editing is off gets switched off.
  if (AOptions.Contains(poGridSnap)) {
    AOptions.Exclude(poGridSnap);
  } else {
    AOptions.Include(poGridSnap);
    AOptions.Include(po3DEditing);
  }
}

void ToggleObjectSnap(TProjectOptions& AOptions) {
  if (AOptions.Contains(poObjectSnap)) {
    AOptions.Exclude(poObjectSnap);
  } else {
    AOptions.Include(poObjectSnap);
    AOptions.Include(po3DEditing);
  }
}

void ToggleHighlight(TProjectOptions& AOptions) {
  if (AOptions.Contains(poHighlight)) AOptions.Exclude(poHighlight);
  else AOptions.Include(poHighlight);
}

void Toggle3DEditing(TProjectOptions& AOptions) {
  if (AOptions.Contains(po3DEditing)) AOptions.Exclude(po3DEditing);
  else AOptions.Include(po3DEditing);
}

TCNElasticMode NextElasticMode(TCNElasticMode AMode) { return AMode == emOff ? emOnCurves : emOff; }

bool ReuseDocumentWindow(int AChildCount, bool AOnlyChildIsDocument, int AEntityCount, bool AModified) {
  return AChildCount == 1 && AOnlyChildIsDocument && AEntityCount == 0 && !AModified;
}

std::vector<std::string> DroppedDocuments(const std::vector<std::string>& AFileNames) {
  std::vector<std::string> Documents;
  // The last extension decides: "hull.Geo" is accepted and "hull.geo.bak" is not. A file named
  // just ".geo" has no extension by the library's rules and is skipped.
  for (const std::string& Name : AFileNames)
    if (UpperCase(std::filesystem::path(Name).extension().string()) == ".GEO") Documents.push_back(Name);
  return Documents;
}

TInteractionMode ModeOfCheckedAction(const TModeActions& AActions, TInteractionMode ARotationMode) {
  if (AActions.ZoomWindow) return imZoomWindow;
  if (AActions.Zoom) return imZoom;
  if (AActions.Pan) return imPan;
  if (AActions.RotateView) return ARotationMode;
  if (AActions.SelectEdit) return imUser;
  return imNone;
}

std::vector<std::string> SelectMenuEntityNames(const TGeometryList& AList, bool AHasEditObject,
                                               int AScreenHeight) {
  std::vector<std::string> Names;
  // A height of 1080 gives blocks of 51 items. Five fixed items and the separator make 6, so the
  // list stops after 45 names, when the count reaches 51.
  const int PerBlock = AScreenHeight / 21;
  // A block of no items would never end; such a screen has no room for the list anyway.
  if (AHasEditObject || PerBlock <= 0) return Names;
  int Items = SelectMenuFixedItems;
  bool Separated = false;
  for (int I = 0; I < AList.Count(); ++I) {
    const TGeometry* Entity = AList.GetObject(I);
    if (Entity->GetName().empty() || Entity->Visible() == vmHide) continue;
    // The separator is counted only once a name worth listing turns up, so it takes no place when
    // there is none.
    if (!Separated) {
      Separated = true;
      ++Items;
      // The separator alone can fill the block: a height of 130 gives 6 items per block, the count
      // reaches 6 here and no name is listed.
      if (Items % PerBlock == 0) break;
    }
    Names.push_back(Entity->GetName());
    ++Items;
    if (Items % PerBlock == 0) break;
  }
  return Names;
}

std::string EntityNameOfMenuCaption(const std::string& ACaption) {
  std::string Name = ACaption;
  const size_t Mark = Name.find('&');
  // Only the first mark goes, so "&R&D" becomes "R&D"; a caption without a mark is returned
  // unchanged.
  if (Mark != std::string::npos) Name.erase(Mark, 1);
  return Name;
}

std::string PrintTitle(const std::string& AFileName) {
  // An empty file name leaves just the fixed prefix.
  return "Hulvane - " + std::filesystem::path(AFileName).filename().string();
}

const std::vector<std::string>& ToolWindowNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // between calls.
  static const std::vector<std::string> Names{
      "SelectionForm",        "ConsoleForm",         "EntityForm",            "OpeningsForm",
      "GroupsForm",           "HierarchyForm",       "ErrorsForm",            "ParametersForm",
      "HydrostaticsFloatForm", "SectionAreaFloatForm", "TextEditorFloatForm", "HelpForm",
      "PermeabilityForm",     "IsophotesForm",       "PorcupineForm",         "CalculatorForm",
      "SpaceDivisionsForm"};
  return Names;
}

} // namespace hulvane
