/*
 * Keeps three maps from names to callables, for routines, tests and operation factories, in one
 * shared object. Registration fills them, and a later call looks the name up and passes the
 * document on. A missing routine or factory is reported on the console, a missing test is silently
 * false.
 */
#include "app/DocumentRoutines.h"

#include <map>

#include "app/ActionTable.h"
#include "foundation/Console.h"

namespace hulvane {

namespace {

struct TDocumentRegistries {
  std::map<std::string, TDocumentRoutine> Routines;
  std::map<std::string, TDocumentTest> Tests;
  std::map<std::string, TDocumentOperationFactory> Operations;
};

// The static is built on the first call, so registrations made during start-up find the maps ready
// in whatever order they run.
TDocumentRegistries& DocumentRegistries() {
  static TDocumentRegistries Registries;
  return Registries;
}

void ReportUnavailable(const std::string& AName) { GlobalConsole->Writeln("Error: " + AName + " is not available"); }

} // namespace

void RegisterDocumentRoutine(const std::string& AName, TDocumentRoutine ARoutine) {
  // Registering a name again replaces the earlier routine.
  DocumentRegistries().Routines[AName] = std::move(ARoutine);
}

void RegisterDocumentTest(const std::string& AName, TDocumentTest ATest) {
  DocumentRegistries().Tests[AName] = std::move(ATest);
  NoteActionRegistrations();
}

void RegisterDocumentOperation(const std::string& AName, TDocumentOperationFactory AFactory) {
  DocumentRegistries().Operations[AName] = std::move(AFactory);
}

void ClearDocumentRegistries() {
  DocumentRegistries() = TDocumentRegistries{};
  NoteActionRegistrations();
}

bool RunDocumentRoutine(const std::string& AName, TGeometryInterface& ADocument) {
  const auto& Routines = DocumentRegistries().Routines;
  const auto Found = Routines.find(AName);
  // An empty function counts as missing, since calling it would throw std::bad_function_call.
  if (Found == Routines.end() || !Found->second) {
    ReportUnavailable(AName);
    return false;
  }
  Found->second(ADocument);
  return true;
}

bool DocumentTest(const std::string& AName, TGeometryInterface& ADocument) {
  const auto& Tests = DocumentRegistries().Tests;
  const auto Found = Tests.find(AName);
  return Found != Tests.end() && Found->second && Found->second(ADocument);
}

TGeometryFrameObject* CreateDocumentOperation(const std::string& AName, TGeometryInterface& ADocument) {
  const auto& Operations = DocumentRegistries().Operations;
  const auto Found = Operations.find(AName);
  if (Found == Operations.end() || !Found->second) {
    ReportUnavailable(AName);
    return nullptr;
  }
  // A nullptr returned by the factory itself passes through without a console line.
  return Found->second(ADocument);
}

} // namespace hulvane
