#pragma once
// The settings of an analysis that a class command ("cmd…") makes: the command finds, or makes
// and adds, the named settings of the one selected entity with hydrostatics and shows them (in
// the program their window opens; a batch run only makes them). Without such a selection the
// command fails its line.
#include <string>

#include "analysis/GeoDataAssociation.h"
#include "foundation/ValueLists.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

namespace hulvane {

// The settings of class T of the one selected entity with hydrostatics, found or made and added,
// and named so that scripts reach them (also settings read from a document, which carry no name).
// nullptr without such a selection, or when the list refuses new settings.
template <class T>
T* FindOrAddSelectionSettings(TGeometryList& AList) {
  TGeometry* Hull = GetSingleHydrostaticsSelection(&AList);
  if (Hull == nullptr) return nullptr;
  T* Found = TGeoDataAssociation::FindOrAdd<T>(AList, *Hull);
  if (Found != nullptr) Found->InitialiseName("");
  return Found;
}

// A list typed into a settings member (speeds, draughts) that does not read as a list fails the
// command line with the list's own message; the setters would keep the old list without a word,
// which a script would take for success. True when refused.
inline bool RefusedSeriesText(TCommand& ACommand, const std::string& AText) {
  std::string Message;
  if (TDoubleSeries::Validate(AText, Message)) return false;
  ACommand.Error(Message);
  return true;
}

// T answers `static T* CreateEntity(TGeometryList&)` and `void ShowForm()`.
template <class T>
class TAnalysisSettingsClass : public TGeometryClassOf<T> {
public:
  explicit TAnalysisSettingsClass(const char* ACommand) : FCommand(ACommand) {}

  void CreateEntity(TGeometryList& AGeometryList) const override {
    if (T* Entity = T::CreateEntity(AGeometryList)) Entity->ShowForm();
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match(FCommand) != cmMatchAll) return;
    T* Entity = T::CreateEntity(GeoList);
    if (Entity == nullptr) {
      ACommand.Error(std::string(FCommand) + " - select one hull that offers hydrostatics");
      return;
    }
    Entity->ShowForm();
    ACommand.Return();
  }

private:
  const char* FCommand;
};

} // namespace hulvane
