#pragma once
// What the live hydrostatics and section-area docks decide without their windows: which kind of
// object they show, the entity combo's items and texts, the "Select" button's state, and how
// they follow the active document through the geometry server (selection and list changes, a
// running hull transformation, the shown entity's updates and deletion). The windows give the
// follower their display callbacks and fill their grid or graph for the object it hands them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hulvane {

class IGraphics;
class TGeoMessage;
class TGeometry;
class TGeometryClient;
class TGeometryFrameObject;
class TGeometryList;
class TGeometryReference;
class TGeometryServer;
class TZtGraphModel;

inline constexpr const char* NoneSelectedText = "<none selected>";

// The kinds tested in this order: a monohull generator (loft generation or initial sizing), any
// other entity with hydrostatics, a section-based hull transformation, nothing.
enum TAnalysisDockKind { adkGenerator, adkHydrostatics, adkHullTransformation, adkNothing };
TAnalysisDockKind AnalysisDockKind(const TGeometryFrameObject* AObject);

// Draws a monohull generator's own section area curve (its targets beside the hull's areas);
// installed by the program where the generator classes are known. Empty: the graph stays clear.
using TAnalysisDockGeneratorCurve = std::function<void(TGeometryFrameObject& AGenerator, TZtGraphModel& AGraph)>;
TAnalysisDockGeneratorCurve& AnalysisDockGeneratorCurve();

// The entity's name; an unnamed one as its kind in round brackets; empty for none.
std::string AnalysisDockEntityName(const TGeometry* AEntity);
// The names of the named entities with hydrostatics in list order, then "<none selected>".
std::vector<std::string> AnalysisDockComboItems(const TGeometryList* AList);
// The list's single selected entity has hydrostatics and is not the shown one.
bool AnalysisDockSelectEnabled(const TGeometryList* AList, const TGeometry* AShown);

class TAnalysisDockFollower {
public:
  // Subscribes to the server (none: the follower never has a document).
  explicit TAnalysisDockFollower(TGeometryServer* AServer);
  ~TAnalysisDockFollower();
  TAnalysisDockFollower(const TAnalysisDockFollower&) = delete;
  TAnalysisDockFollower& operator=(const TAnalysisDockFollower&) = delete;

  // The active document's list, or nullptr.
  TGeometryList* Document() const;
  TGeometry* Entity() const { return FEntity; }
  // The running hull transformation followed, while it is the document's operation.
  TGeometryFrameObject* Operation() const;

  // An entity with hydrostatics becomes the shown one; anything else clears it. Each change
  // tells the window to show the new state.
  void SetEntity(TGeometry* AEntity);
  std::string EntityName() const { return AnalysisDockEntityName(FEntity); }
  // Only with a document and a non-empty name that differs (ignoring case) from the shown one:
  // the entity of that name, when there is one, becomes the shown entity.
  void SetEntityName(const std::string& AName);
  // The document's running hull transformation is followed; any other running operation
  // changes nothing; without one the single selected entity with hydrostatics is shown.
  void SelectFromDocument();
  // The combo's choice: the last item clears, any other one names the entity.
  void ChooseComboItem(int AIndex, const std::string& AText, int ACount);
  // The geometry server's messages.
  void HandleMessage(TGeoMessage& AMessage);
  // The shown entity's waterplane and centre of buoyancy.
  void Draw(IGraphics& View);
  // Redraws the document's views (so that the overlay follows).
  void RedrawDocument();
  // Fills the combo and sets "Select" for the document as it is.
  void RefreshDocumentControls();

  // The window's side: show the object (an entity, the hull transformation or nullptr).
  std::function<void(TGeometryFrameObject* AObject)> OnShow;
  std::function<void(const std::string& AText)> OnComboText;
  std::function<void(const std::vector<std::string>& AItems)> OnComboItems;
  std::function<void(bool AEnabled)> OnSelectEnabled;

private:
  void Show(TGeometryFrameObject* AObject);
  void Follow(TGeometryFrameObject* AOperation);

  std::unique_ptr<TGeometryClient> FClient;
  std::unique_ptr<TGeometryReference> FReference;
  TGeometry* FEntity = nullptr;
  // Compared with the document's running operation before use: it is freed when the
  // operation ends.
  TGeometryFrameObject* FOperation = nullptr;
};

} // namespace hulvane
