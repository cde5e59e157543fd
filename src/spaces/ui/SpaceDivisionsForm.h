#pragma once
// The "Subdivision Arrangement" tool window: the decks and bulkheads of the active document in
// three grids, one page per kind, each sorted along its position axis. A row edits a division's
// name, position and limits; the last row adds a division at a typed position; the name cell's
// button deletes the division. The grids keep nothing of their own: every change of the document
// rebuilds them.
#include <QDockWidget>

#include <functional>
#include <memory>
#include <string>

class QTabWidget;

namespace hulvane {

class TGeoMessage;
class TGeometryClient;
class TGeometryList;
class TGeometryServer;
class TGeoSpaceDivision;
class TGeoSpaceDivisions;
class TZtGrid;
class TZtGridBase;

class TSpaceDivisionsForm : public QDockWidget {
public:
  // The pages in order.
  enum TPage { spTransverse, spDecks, spLongitudinal, spPageCount };

  // AServer gives the active document (nullptr: there is none).
  explicit TSpaceDivisionsForm(TGeometryServer* AServer, QWidget* AParent = nullptr);
  ~TSpaceDivisionsForm() override;

  void GeometryMessage(TGeoMessage& AMessage);
  // Refills the transverse, the deck and the longitudinal grid, in that order.
  void UpdateGrids();

  QTabWidget* Pages() const { return FPages; }
  TZtGrid* Grid(TPage APage) const { return FGrids[APage]; }
  // The text of the new-division row's position cell.
  static const char* NewPositionText;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  TGeometryList* ActiveList() const;
  TPage PageOf(const TZtGridBase& AGrid) const;
  // The division shown in the row of the page, taken afresh from the document; nullptr for the
  // heading, the new-division row or a row beyond the list.
  TGeoSpaceDivision* DivisionAt(TPage APage, int ARow) const;
  void UpdateGrid(TPage APage);
  void SelectCell(TZtGridBase& AGrid, int ACol, int ARow, bool& ACanSelect);
  void ConstrainRange(TZtGridBase& AGrid, int& ABottom);
  void DropDownCell(TZtGridBase& AGrid, int ACol, int ARow, std::vector<std::string>& AItems);
  void DeleteClick(TZtGridBase& AGrid, int ACol, int ARow);
  void EditCell(TZtGridBase& AGrid, int ACol, int ARow, std::string& AText);
  // A change made from a grid's own event is shown once the grid's handling is over.
  void RefreshLater();

  std::unique_ptr<TGeometryClient> FGeometryClient;
  std::unique_ptr<TGeoSpaceDivisions> FLists[spPageCount];
  QTabWidget* FPages = nullptr;
  TZtGrid* FGrids[spPageCount] = {};
  int FInGridEvent = 0;
  bool FRefreshPending = false;
};

// The window, made on first use (and again after it was closed).
TSpaceDivisionsForm* GetSpaceDivisionsForm();
// The window while it exists, else nullptr.
TSpaceDivisionsForm* SpaceDivisionsFormInstance();
// Where the window finds the geometry server (the shell installs it).
void SetSpaceDivisionsFormServer(std::function<TGeometryServer*()> AServer);

} // namespace hulvane
