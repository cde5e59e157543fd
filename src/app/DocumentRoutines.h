#pragma once
// The analyses, reports and enabling tests that the document window offers but other subsystems
// provide (form transformation, compartments, naval-architecture analyses, point clouds, image
// planes, lines plans). Each subsystem registers its routines by name at start-up; a routine
// nobody registered is not available: its test answers false and running it says so.
#include <functional>
#include <memory>
#include <string>

namespace hulvane {

class TGeometryInterface;
class TGeometryFrameObject;

using TDocumentRoutine = std::function<void(TGeometryInterface&)>;
using TDocumentTest = std::function<bool(TGeometryInterface&)>;
// Makes an interactive operation on the document; the caller hands it to the view as its editor.
using TDocumentOperationFactory = std::function<TGeometryFrameObject*(TGeometryInterface&)>;

void RegisterDocumentRoutine(const std::string& AName, TDocumentRoutine ARoutine);
void RegisterDocumentTest(const std::string& AName, TDocumentTest ATest);
void RegisterDocumentOperation(const std::string& AName, TDocumentOperationFactory AFactory);
// Forgets every registration (tests).
void ClearDocumentRegistries();

// Runs the routine: false and "Error: <name> is not available" on the console when there is none.
bool RunDocumentRoutine(const std::string& AName, TGeometryInterface& ADocument);
// The test's answer; false when there is none.
bool DocumentTest(const std::string& AName, TGeometryInterface& ADocument);
// The operation made, or nullptr with "Error: <name> is not available" when there is no factory.
TGeometryFrameObject* CreateDocumentOperation(const std::string& AName, TGeometryInterface& ADocument);

} // namespace hulvane
