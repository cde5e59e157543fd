/*
 * Condenses a multiple selection into what the attributes window displays, and carries the user's
 * choices back to the entities. ReviewSelection feeds the selected entities' values into one
 * TStateReview per switch, and the results become check box states. Edits pass through
 * ForSelectedInUpdate, which wraps them in a single document update. Selection entries hold plain
 * pointers to entities and class references, so they must be used while those still exist. The
 * choice of frame also depends on two program-wide functions that RegisterMultiSpaceDivision
 * installs.
 */
#include "app/StateReview.h"

#include <utility>

#include "foundation/RunTimeType.h"
#include "kernel/Contours.h"

namespace hulvane {

// Feeding true, true, false keeps true as the stored value and marks the review mixed; no later
// value clears that mark, only Initialise does.
void TStateReview::SetBool(bool Value) {
  if (!FStarted) {
    FStarted = true;
    FBool = Value;
  } else if (Value != FBool) {
    FMulti = true;
  }
}

void TStateReview::SetColor(TColor Value) {
  if (!FStarted) {
    FStarted = true;
    FColor = Value;
  } else if (Value != FColor) {
    FMulti = true;
  }
}

// The three setters share the started and mixed flags but store separate values, so a review must
// be fed one kind only. SetInt(5) after SetBool(true) would compare 5 with the default 0 and
// report a mix.
void TStateReview::SetInt(int Value) {
  if (!FStarted) {
    FStarted = true;
    FInteger = Value;
  } else if (Value != FInteger) {
    FMulti = true;
  }
}

TCheckBoxState TStateReview::CheckBox() const {
  TCheckBoxState State;
  if (!FStarted) return State;
  State.Enabled = true;
  State.Grayed = FMulti;
  // A mixed review is never shown as checked, even when its first value was true: true then false
  // gives enabled, grayed and unchecked.
  State.Checked = !FMulti && FBool;
  return State;
}

const char* MultiSelectSwitchCaption(TMultiSelectSwitch ASwitch) {
  switch (ASwitch) {
  case msMirrored: return "Mirrored";
  case msCurveCurvature: return "Curve Porcupines/Tufts";
  case msCompartment: return "Compartment Outlines";
  case msParameters: return "Surface Parameters";
  case msContours: return "Surface Contours";
  case msSurfaceCurvature: return "Surface Curvature";
  case msNormal: return "Surface Normal";
  case msOutline: return "Surface Outline";
  }
  return "";
}

namespace {

bool InheritsFromName(const TGeometry& G, const char* AName) {
  // The walk starts at the entity's own class and climbs to the root, so descendants of the named
  // class match too. The names are compared by content.
  for (const TClassDescriptor* C = &G.ClassType(); C != nullptr; C = C->Parent)
    if (std::string(C->Name) == AName) return true;
  return false;
}

bool HasNormalSwitch(const TGeometry& G) {
  return InheritsFromName(G, "TGeoSurface") || InheritsFromName(G, "TGeoDraggableSurface");
}

bool HasCompartmentSwitch(const TGeometry& G) { return InheritsFromName(G, "TGeoPList"); }

// The surface and polygon-list classes publish these switches; they are reached by name so the
// shell does not depend on those classes.
bool PublishedBool(TGeometry& G, const char* AProperty, bool& Value) {
  const TPropertyInfo* Info = FindProperty(G.ClassType(), AProperty);
  // On failure Value is left untouched and false is returned, so the caller can leave the entity
  // out of the review instead of counting it as off.
  if (Info == nullptr || !Info->IsReadable()) return false;
  Value = Info->Getter(G).AsBoolean();
  return true;
}

void SetPublishedBool(TGeometry& G, const char* AProperty, bool Value) {
  const TPropertyInfo* Info = FindProperty(G.ClassType(), AProperty);
  // An entity whose property is missing or read-only is passed over silently, and the rest of the
  // selection still gets the value.
  if (Info != nullptr && Info->IsWritable()) Info->Setter(G, TValue(Value));
}

template <typename F>
void ForSelectedInUpdate(TGeometryList& AList, F&& Call) {
  AList.BeginUpdate(TGeometryUpdateOptions{uoFinishEditing, uoShowHourGlass});
  try {
    // The document is iterated directly, so Call must not add or remove entities. Changing the
    // selected flag of the current entity is fine, as it has already been tested.
    for (TGeometry* G : AList)
      if (G->Selected()) Call(*G);
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
}

} // namespace

TMultiSelectReview ReviewSelection(const TGeometryList& AList) {
  TStateReview Color;
  TStateReview Reviews[MultiSelectSwitchCount];
  for (TGeometry* G : AList) {
    if (!G->Selected()) continue;
    Color.SetColor(G->Color());
    const TGeomStyles S = G->Style();
    // Each switch hears only from entities whose style supports it. If two of three selected
    // entities have contours, one on and one off, the box is grayed and the third has no say; if
    // none has them, the box stays disabled.
    if (S.Contains(gsHasMirrored)) Reviews[msMirrored].SetBool(G->Mirrored());
    if (S.Contains(gsHasOutline)) Reviews[msOutline].SetBool(G->DrawOutline());
    if (S.Contains(gsHasParameters)) Reviews[msParameters].SetBool(G->DrawParameters());
    if (S.Contains(gsHasContours)) Reviews[msContours].SetBool(G->DrawContours());
    if (S.Contains(gsHasCurveCurvature)) Reviews[msCurveCurvature].SetBool(G->DrawCurveCurvature());
    if (S.Contains(gsHasSurfaceCurvature)) Reviews[msSurfaceCurvature].SetBool(G->DrawSurfaceCurvature());
    // Shared by both reads below, which is harmless because Value is used only after PublishedBool
    // has filled it.
    bool Value = false;
    if (HasNormalSwitch(*G) && PublishedBool(*G, "DrawNormal", Value)) Reviews[msNormal].SetBool(Value);
    if (HasCompartmentSwitch(*G) && PublishedBool(*G, "DrawCompartment", Value))
      Reviews[msCompartment].SetBool(Value);
  }
  TMultiSelectReview Review;
  // White therefore stands for a mixed selection, an empty one, or one that really is all white.
  Review.Color = Color.Started() && !Color.Multi() ? Color.Color() : TColor(0xFFFFFF);
  for (int I = 0; I < MultiSelectSwitchCount; ++I) Review.Switches[I] = Reviews[I].CheckBox();
  return Review;
}

void ApplyMultiSelectSwitch(TGeometryList& AList, TMultiSelectSwitch ASwitch, bool Value) {
  // The command runs before the batched update opens. Its outcome is not checked, so the switch is
  // set even if the contours remain empty.
  if (ASwitch == msContours) {
    const TContours* Contours = AList.GetContours();
    if (Contours == nullptr || Contours->Empty()) AList.Command("Contours.EditContours");
  }
  ForSelectedInUpdate(AList, [ASwitch, Value](TGeometry& G) {
    switch (ASwitch) {
    case msMirrored: G.SetMirrored(Value); break;
    case msCurveCurvature: G.SetDrawCurveCurvature(Value); break;
    case msCompartment:
      if (HasCompartmentSwitch(G)) SetPublishedBool(G, "DrawCompartment", Value);
      break;
    case msParameters: G.SetDrawParameters(Value); break;
    case msContours: G.SetDrawContours(Value); break;
    case msSurfaceCurvature: G.SetDrawSurfaceCurvature(Value); break;
    case msNormal:
      if (HasNormalSwitch(G)) SetPublishedBool(G, "DrawNormal", Value);
      break;
    case msOutline: G.SetDrawOutline(Value); break;
    }
  });
}

void ApplyMultiSelectColor(TGeometryList& AList, TColor AColor) {
  ForSelectedInUpdate(AList, [AColor](TGeometry& G) { G.SetColor(AColor); });
}

namespace {

std::string CountedText(const std::string& AName, int ACount) {
  return AName + " (" + std::to_string(ACount) + ")";
}

} // namespace

std::vector<TSelectionEntry> SelectionEntries(const TGeometryList* AList) {
  std::vector<TSelectionEntry> Entries;
  if (AList == nullptr) return Entries;
  const int Selected = AList->NumSelected();
  if (Selected > 1) {
    TGeometryClasses& Classes = GeometryClasses();
    // The counts read below sit in the shared class registry, so the query for this list has to
    // come first.
    Classes.QuerySelection(*AList);
    int WithSelection = 0;
    for (int I = 0; I < Classes.Count(); ++I)
      if (Classes.GetClassReference(I)->SelectionCount() > 0) ++WithSelection;
    // The "All" entry appears only when the selection spans classes. Three entities of one class
    // and two of another give "All (5)" and two class entries; five of one class give only the
    // class entry.
    if (WithSelection > 1) Entries.push_back({CountedText("All", Selected), nullptr, nullptr});
    for (int I = 0; I < Classes.Count(); ++I) {
      TGeometryClassReference* Ref = Classes.GetClassReference(I);
      if (Ref->SelectionCount() > 0)
        Entries.push_back({CountedText(Ref->GeometryClass()->EntityName(), Ref->SelectionCount()), Ref, nullptr});
    }
  }
  // The limit is tested against the whole document, unnamed and hidden entities included: 499
  // entities are listed, 500 are not.
  if (AList->Count() < SelectionEntryEntityLimit)
    for (TGeometry* G : *AList)
      if (!G->GetName().empty() && G->Visible() != vmHide) Entries.push_back({G->GetName(), nullptr, G});
  return Entries;
}

void ChooseSelectionEntry(TGeometryList& AList, const TSelectionEntry& AEntry) {
  if (AEntry.ClassReference != nullptr) {
    TGeometryClasses& Classes = GeometryClasses();
    ForSelectedInUpdate(AList, [&](TGeometry& G) {
      // References are compared by address, so the entry must stem from this same registry.
      // Narrowing only deselects; nothing new becomes selected.
      if (Classes.FindClassReference(G) != AEntry.ClassReference) G.SetSelected(false);
    });
  } else if (AEntry.Entity != nullptr) {
    AList.Select(AEntry.Entity);
  }
  // The entry of all selected entities names no object: choosing it keeps the selection rather
  // than passing nothing to Select, which would deselect everything.
}

namespace {

TMultiSpaceDivisionTest& MultiSpaceTest() {
  // A function-local static exists from its first use, so registration works even from another
  // file's static initialisers.
  static TMultiSpaceDivisionTest Test;
  return Test;
}

TMultiSpaceDivisionStart& MultiSpaceStart() {
  static TMultiSpaceDivisionStart Start;
  return Start;
}

} // namespace

void RegisterMultiSpaceDivision(TMultiSpaceDivisionTest ATest, TMultiSpaceDivisionStart AStart) {
  // A new registration replaces both functions, so only the latest pair is in force.
  MultiSpaceTest() = std::move(ATest);
  MultiSpaceStart() = std::move(AStart);
}

bool StartMultiSpaceDivision(TGeometryList& AList) {
  // Calling an empty std::function throws, hence the test. The result true says that the start
  // function was called, not what it achieved.
  if (!MultiSpaceStart()) return false;
  MultiSpaceStart()(AList);
  return true;
}

TAttributesFrame ChooseAttributesFrame(TGeometryList* AList, bool AFromMessage, bool AShowingOperation) {
  if (AList == nullptr) return afOptions;
  // An unfinished operation wins over any selection, so selecting entities while it runs does not
  // replace its frame.
  if (TGeometryFrameObject* Editor = AList->OperationEditor(); Editor != nullptr && !Editor->FinishedWithMe())
    return afOperation;
  const int Selected = AList->NumSelected();
  if (Selected == 1) return afEntity;
  if (Selected == 0) return AFromMessage && AShowingOperation ? afOperation : afOptions;
  // From here at least two entities are selected. An operation from the class registry takes
  // precedence over the space division, and the plain switches are the last resort.
  if (GeometryClasses().HasMultiSelectOperation(*AList)) return afMultiOperation;
  // Both functions must be present before the test is called: an empty one would throw, and
  // without a start function the frame could not begin its operation.
  if (MultiSpaceTest() && MultiSpaceStart() && MultiSpaceTest()(*AList)) return afMultiSpaceDivision;
  return afMultiSelect;
}

} // namespace hulvane
