/*
 * A dock window shows the space divisions of the active geometry list in three grids, one page for
 * each kind, and lets the user name, place, limit, add and delete them. Grid events reach the
 * form's methods, which find the division behind a row and change it or the geometry list. The
 * resulting messages come back through the geometry client and fill the grids again, but during a
 * grid event that refresh is put off until the event is over. The page number ties together a
 * page's grid, its division list and its column table. One form exists at a time, made on demand
 * by GetSpaceDivisionsForm.
 */
#include "spaces/ui/SpaceDivisionsForm.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "model/document/GeometryServer.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridEditors.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "spaces/GeoSpaceDivisions.h"

namespace hulvane {

// Serves both as the prompt in the last row and as a marker: EditCell compares the typed text with
// it, so a prompt left unchanged adds no division.
const char* TSpaceDivisionsForm::NewPositionText = "New Position...";

namespace {

// A static inside the function is built on first use, so the provider can be set from any start-up
// code, whatever the order of initialisation.
std::function<TGeometryServer*()>& SpaceDivisionsFormServer() {
  static std::function<TGeometryServer*()> Server;
  return Server;
}

// A QPointer becomes null by itself when the form is destroyed, so it cannot dangle.
QPointer<TSpaceDivisionsForm>& SpaceDivisionsFormPointer() {
  static QPointer<TSpaceDivisionsForm> Form;
  return Form;
}

// The two arrays belong to columns 2 to 6 and are read with the column number minus 2. On the
// Decks page column 3 has the heading "Aft" and reads entry 1, which is dlAft with
// LongitudinalLimitSet. Headings, Limits and Sets must be kept in step.
struct TPageColumns {
  const char* Caption;
  const char* Headings[7];
  TGeoDivisionLimit Limits[5];       // columns 2 to 6
  TGeoDivisionEnumerations Sets[5];  // the names a limit cell's list offers
};

// Indexed by the page number, so the order of the entries must follow the values of TPage.
const TPageColumns PageColumns[TSpaceDivisionsForm::spPageCount] = {
    {"Transverse Bulkheads",
     {"Name", "Position", "Within", "Port", "Starboard", "Lower", "Upper"},
     {dlWithin, dlPort, dlStarboard, dlLower, dlUpper},
     {WithinSet, TransverseLimitSet, TransverseLimitSet, VerticalLimitSet, VerticalLimitSet}},
    {"Decks",
     {"Name", "Position", "Within", "Aft", "Forward", "Port", "Starboard"},
     {dlWithin, dlAft, dlForward, dlPort, dlStarboard},
     {WithinSet, LongitudinalLimitSet, LongitudinalLimitSet, TransverseLimitSet, TransverseLimitSet}},
    {"Longitudinal Bulkheads",
     {"Name", "Position", "Within", "Aft", "Forward", "Lower", "Upper"},
     {dlWithin, dlAft, dlForward, dlLower, dlUpper},
     {WithinSet, LongitudinalLimitSet, LongitudinalLimitSet, VerticalLimitSet, VerticalLimitSet}},
};

bool HasShape(TGeoSpaceDivision& ADivision) { return ADivision.Shape().Count() > 0; }

// The name cell's button is the delete button: a red cross on the button face, one pixel further
// right and down while it is held.
class TDeleteButtonFace : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    auto* Button = dynamic_cast<TZtGridButton*>(AWatched);
    // Returning false leaves other events to the button itself. The true at the end stops its own
    // painting, which would otherwise cover the cross.
    if (Button == nullptr || AEvent->type() != QEvent::Paint) return false;
    QPainter P(Button);
    const bool Down = Button->State() == gbDown;
    const QRect R = Button->rect();
    P.fillRect(R, Button->palette().button());
    P.setPen(Button->palette().color(QPalette::WindowText));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1 to
    // keep the right and bottom edges inside the button.
    P.drawRect(R.adjusted(0, 0, -1, -1));
    if (Down) P.fillRect(R.adjusted(1, 1, -1, -1), Button->palette().mid());
    // In a 16 by 16 button the centre is (7, 7), so the first stroke runs from (4, 4) to (10, 10),
    // and while the button is held from (5, 5) to (11, 11).
    const QPoint C = Button->rect().center() + (Down ? QPoint(1, 1) : QPoint(0, 0));
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(QColor(200, 0, 0), 2));
    P.drawLine(C + QPoint(-3, -3), C + QPoint(3, 3));
    P.drawLine(C + QPoint(-3, 3), C + QPoint(3, -3));
    return true;
  }
};

} // namespace

TSpaceDivisionsForm::TSpaceDivisionsForm(TGeometryServer* AServer, QWidget* AParent) : QDockWidget(AParent) {
  setObjectName("SpaceDivisionsForm");
  setWindowTitle("Subdivision Arrangement");
  // Closing destroys the form, so code elsewhere should ask for it again and not keep a plain
  // pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  // The dock panel makes it a tool window that docks and tabs with the others.
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  FPages = new QTabWidget(Panel);
  FPages->setObjectName("PageControl1");
  Layout->addWidget(FPages);
  auto* Face = new TDeleteButtonFace(this);
  for (int P = 0; P < spPageCount; ++P) {
    auto* Grid = new TZtGrid(FPages);
    Grid->setObjectName(QString("ZtGrid%1").arg(P + 1));
    Grid->SetGridSize(7, 1);
    Grid->SetFixedColumns(0);
    Grid->SetFixedRows(1);
    // The name column keeps its width (it does not size itself): room for a name and the button.
    Grid->GetColumn(0).SetAutoSize(asFixedSize);
    Grid->GetColumn(0).SetWidth(120);
    Grid->SetAlternateColor(clAqua);
    Grid->FloatFormat().SetFormat(ffGeneral);
    Grid->FloatFormat().SetPrecision(10);
    Grid->SetDragCopyDirections(static_cast<TZtGridDragCopyDirections>(1u << cdDragCopyColumns));
    TZtGridOptions Options = DefaultGridOptions | GridOptionBit(loAutoSizeColumns);
    // This is only the starting state: SelectCell later sets or clears the option by column, on
    // each page.
    if (P == spTransverse) Options |= GridOptionBit(loDragCopyCellContents);
    Grid->SetOptions(Options);
    Grid->CellButton().installEventFilter(Face);
    Grid->OnSelectCell = [this](TZtGridBase& G, int32_t Col, int32_t Row, bool& Can) { SelectCell(G, Col, Row, Can); };
    Grid->OnConstrainSelectionRange = [this](TZtGridBase& G, TZtGridRect& R) { ConstrainRange(G, R.Bottom); };
    Grid->OnConstrainDragRange = [this](TZtGridBase& G, TZtGridRect& R) { ConstrainRange(G, R.Bottom); };
    Grid->OnSelectDropDownCell = [this](TZtGridBase& G, int32_t Col, int32_t Row, std::vector<std::string>& Items) {
      DropDownCell(G, Col, Row, Items);
    };
    Grid->OnCellButton = [this](TZtGridBase& G, int32_t Col, int32_t Row, TZtGridValue&) { DeleteClick(G, Col, Row); };
    Grid->OnEditCell = [this](TZtGridBase& G, int32_t Col, int32_t Row, TZtGridValue& Value) {
      std::string Text = GridValueText(Value);
      const std::string Before = Text;
      EditCell(G, Col, Row, Text);
      // The value is replaced only when EditCell changed the text. Otherwise it keeps its original
      // type and is not turned into a string for nothing.
      if (Text != Before) Value = Text;
    };
    FGrids[P] = Grid;
    FPages->addTab(Grid, PageColumns[P].Caption);
  }
  FLists[spTransverse] = std::make_unique<TGeoTransverseDivisions>();
  FLists[spDecks] = std::make_unique<TGeoDeckDivisions>();
  FLists[spLongitudinal] = std::make_unique<TGeoLongitudinalDivisions>();

  // The client is made after the grids and lists, because a message may call UpdateGrids, which
  // uses them all.
  FGeometryClient = std::make_unique<TGeometryClient>(AServer);
  FGeometryClient->OnMessage = [this](TGeoMessage& AMessage) { GeometryMessage(AMessage); };
  UpdateGrids();
}

TSpaceDivisionsForm::~TSpaceDivisionsForm() {
  // The client goes first, so that no message reaches the form while its other members are being
  // destroyed.
  FGeometryClient.reset();
  // The shared pointer may already hold a newer form, made after this one was closed, so it is
  // cleared only if it still points here.
  if (SpaceDivisionsFormPointer() == this) SpaceDivisionsFormPointer() = nullptr;
}

void TSpaceDivisionsForm::closeEvent(QCloseEvent* Event) {
  // The window goes when closed; the next GetSpaceDivisionsForm makes a new one.
  SpaceDivisionsFormPointer() = nullptr;
  QDockWidget::closeEvent(Event);
}

// Null when the client has gone or has no list; callers must allow for both.
TGeometryList* TSpaceDivisionsForm::ActiveList() const {
  return FGeometryClient ? FGeometryClient->Objects() : nullptr;
}

TSpaceDivisionsForm::TPage TSpaceDivisionsForm::PageOf(const TZtGridBase& AGrid) const {
  for (int P = 0; P < spPageCount; ++P)
    if (static_cast<const TZtGridBase*>(FGrids[P]) == &AGrid) return static_cast<TPage>(P);
  return spTransverse;
}

// The page's list is given the active list before each lookup, so the row is matched with the
// present divisions and FLists[APage]->Count() is up to date afterwards. Row 1 is index 0, as row
// 0 holds the headings. Callers take null to mean that the row has no division.
TGeoSpaceDivision* TSpaceDivisionsForm::DivisionAt(TPage APage, int ARow) const {
  FLists[APage]->Add(ActiveList());
  return FLists[APage]->GetDivision(ARow - 1);
}

void TSpaceDivisionsForm::GeometryMessage(TGeoMessage& AMessage) {
  if (!AMessage.InheritsFrom(TGeoListChange::ClassInfo) && !AMessage.InheritsFrom(TGeoActiveListChange::ClassInfo) &&
      !AMessage.InheritsFrom(TGeoGeometryChange::ClassInfo))
    return;
  // Above zero, a handler called by a grid is still running, and a refresh now would change rows
  // and cells underneath it.
  if (FInGridEvent > 0)
    RefreshLater();
  else
    UpdateGrids();
}

// The zero timer fires once control is back in the event loop. The pending flag merges requests,
// so three messages from one edit cause one refresh. With the form as context object, the call is
// dropped if the form is destroyed first.
void TSpaceDivisionsForm::RefreshLater() {
  if (FRefreshPending) return;
  FRefreshPending = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the refresh, so that a message arriving during it can ask for another one.
    FRefreshPending = false;
    UpdateGrids();
  });
}

void TSpaceDivisionsForm::UpdateGrids() {
  for (int P = 0; P < spPageCount; ++P) UpdateGrid(static_cast<TPage>(P));
}

void TSpaceDivisionsForm::UpdateGrid(TPage APage) {
  TZtGrid* Grid = FGrids[APage];
  TGeometryList* List = ActiveList();
  TGeoSpaceDivisions& Divisions = *FLists[APage];
  Divisions.Add(List);
  const int N = Divisions.Count();
  Grid->BeginUpdate();
  // One row for the headings, one for each division and one for a new position: 3 divisions give 5
  // rows, with the new position in row 4. Without an active list only the headings remain.
  Grid->SetRowCount(List != nullptr ? N + 2 : 1);
  for (int C = 0; C < 7; ++C) Grid->GetCell(C, 0).SetValue(TZtGridValue(std::string(PageColumns[APage].Headings[C])));
  Grid->GetCell(0, 0).SetAlignment(laLeftJustify);
  for (int C = 1; C < 7; ++C) {
    TZtColumn& Column = Grid->GetColumn(C);
    Column.SetAutoSize(asAutoSize);
    Column.SetMinimumWidth(80);
    if (C >= 2) Column.SetFormat(lfComboBox);
  }
  TZtColumn& Names = Grid->GetColumn(0);
  Names.SetAutoSize(asFixedSize);
  Names.SetAlignment(laLeftJustify);
  Names.SetFormat(lfCustomButton);
  if (List != nullptr) {
    for (int R = 1; R <= N; ++R) {
      TGeoSpaceDivision& D = *Divisions.GetDivision(R - 1);
      Grid->GetRow(R).SetColor(Grid->Color());
      Grid->GetCell(0, R).SetValue(TZtGridValue(D.GetName()));
      TZtCell& Position = Grid->GetCell(1, R);
      // A shaped division has no single position to show. The plain case sets style and alignment
      // back as well, because the same cell may have shown a shaped division at the last fill.
      if (HasShape(D)) {
        Position.SetValue(TZtGridValue(std::string("<shape>")));
        Position.SetFontStyle(static_cast<TFontStyles>(1u << fsItalic));
        Position.SetAlignment(laCentre);
      } else {
        Position.SetValue(TZtGridValue(D.Position()));
        Position.SetFontStyle(0);
        Position.SetAlignment(laDefault);
      }
      for (int C = 2; C < 7; ++C)
        Grid->GetCell(C, R).SetValue(TZtGridValue(D.Limit(PageColumns[APage].Limits[C - 2])));
    }
    // In this row only the position cell has the normal colour; the rest take the fixed colour,
    // matching SelectCell, which refuses them.
    const int New = N + 1;
    for (int C = 0; C < 7; ++C) {
      TZtCell& Cell = Grid->GetCell(C, New);
      if (C == 1) {
        Cell.SetColor(Grid->Color());
        Cell.SetValue(TZtGridValue(std::string(NewPositionText)));
        Cell.SetFontStyle(static_cast<TFontStyles>(1u << fsItalic));
        Cell.SetAlignment(laDefault);
      } else {
        Cell.SetColor(Grid->FixedColor());
        Cell.SetValue(TZtGridValue(std::string()));
      }
    }
  }
  Grid->EndUpdate();
}

void TSpaceDivisionsForm::SelectCell(TZtGridBase& AGrid, int ACol, int ARow, bool& ACanSelect) {
  const TPage Page = PageOf(AGrid);
  // Selecting a division further down can send messages, so the counter is raised for the whole
  // handler. Each way out must lower it again, or later refreshes would always be put off.
  ++FInGridEvent;
  TGeoSpaceDivision* Division = DivisionAt(Page, ARow);
  // Relies on DivisionAt having just updated the page's list, so that Count is current.
  const bool NewRow = ActiveList() != nullptr && ARow == FLists[Page]->Count() + 1;
  if (NewRow && ACol != 1) {
    ACanSelect = false;
    --FInGridEvent;
    return;
  }
  TZtGridOptions Options = AGrid.Options();
  // A shaped division's position is its shape points: that cell is not typed into.
  if (Division != nullptr && ACol == 1 && HasShape(*Division))
    Options &= static_cast<TZtGridOptions>(~GridOptionBit(loEditing));
  else
    Options |= GridOptionBit(loEditing);
  // Drag copying is allowed only from limit columns; names and positions are not spread over other
  // rows.
  if (ACol >= 2)
    Options |= GridOptionBit(loDragCopyCellContents);
  else
    Options &= static_cast<TZtGridOptions>(~GridOptionBit(loDragCopyCellContents));
  AGrid.SetOptions(Options);
  if (Division != nullptr && ActiveList() != nullptr) ActiveList()->Select(Division);
  --FInGridEvent;
}

// Rows start at 1, so the count is also the number of the last division's row. With 4 divisions, a
// range reaching the new row 5 ends at 4.
void TSpaceDivisionsForm::ConstrainRange(TZtGridBase& AGrid, int& ABottom) {
  const int Last = FLists[PageOf(AGrid)]->Count();
  if (ABottom > Last) ABottom = Last;
}

void TSpaceDivisionsForm::DropDownCell(TZtGridBase& AGrid, int ACol, int ARow, std::vector<std::string>& AItems) {
  AItems.clear();
  const TPage Page = PageOf(AGrid);
  if (ACol < 2 || ACol > 6) return;
  // The row for a new position has no division, so its list stays empty.
  if (TGeoSpaceDivision* Division = DivisionAt(Page, ARow))
    Division->EnumerateReferences(PageColumns[Page].Sets[ACol - 2], AItems);
}

void TSpaceDivisionsForm::DeleteClick(TZtGridBase& AGrid, int ACol, int ARow) {
  if (ACol != 0) return;
  // Deleting changes the list while the grid is still handling its button, so the refresh has to
  // wait.
  ++FInGridEvent;
  if (TGeoSpaceDivision* Division = DivisionAt(PageOf(AGrid), ARow)) Division->DeleteSelf();
  --FInGridEvent;
}

// AText works both ways: it brings in the typed text and, when a new position is refused, takes
// back the prompt. Existing rows pass the text to the division by column; a text in the last row's
// position cell makes a new division.
void TSpaceDivisionsForm::EditCell(TZtGridBase& AGrid, int ACol, int ARow, std::string& AText) {
  TGeometryList* List = ActiveList();
  if (List == nullptr || ARow < 1) return;
  const TPage Page = PageOf(AGrid);
  ++FInGridEvent;
  if (TGeoSpaceDivision* Division = DivisionAt(Page, ARow)) {
    if (ACol == 0)
      Division->SetUIName(AText);
    else if (ACol == 1)
      Division->SetPosition(AText);
    else if (ACol <= 6)
      Division->SetLimit(PageColumns[Page].Limits[ACol - 2], AText);
  } else if (ARow == FLists[Page]->Count() + 1 && ACol == 1) {
    // Indexed by page like the column table; the validation needs the class because no division
    // exists yet.
    static const TClassDescriptor* const Classes[spPageCount] = {
        &TGeoTransverseDivision::ClassInfo, &TGeoDeckDivision::ClassInfo, &TGeoLongitudinalDivision::ClassInfo};
    const std::string Text = Trim(AText);
    // Blank text, the unchanged prompt and a position that fails validation all create nothing.
    if (!Text.empty() && Text != NewPositionText &&
        TGeoSpaceDivision::ValidateParameter(*Classes[Page], ptPosition, Text, List)) {
      std::unique_ptr<TGeoSpaceDivision> Made;
      if (Page == spTransverse)
        Made = std::make_unique<TGeoTransverseDivision>();
      else if (Page == spDecks)
        Made = std::make_unique<TGeoDeckDivision>();
      else
        Made = std::make_unique<TGeoLongitudinalDivision>();
      // The position is set before the division joins the list, so whatever reacts to the addition
      // finds it in place. The list then owns the division, and Made is empty.
      Made->SetPosition(Text);
      List->Add(std::move(Made));
      List->Redraw();
    } else {
      AText = NewPositionText;
    }
  }
  --FInGridEvent;
}

// The server provider is called only when a form is made; without a provider the form gets a null
// server. The new form has no parent, so placing and showing it is left to the caller.
TSpaceDivisionsForm* GetSpaceDivisionsForm() {
  QPointer<TSpaceDivisionsForm>& Form = SpaceDivisionsFormPointer();
  if (Form.isNull()) {
    TGeometryServer* Server = SpaceDivisionsFormServer() ? SpaceDivisionsFormServer()() : nullptr;
    Form = new TSpaceDivisionsForm(Server);
  }
  return Form.data();
}

// Never creates a form, so the result is null while none is open.
TSpaceDivisionsForm* SpaceDivisionsFormInstance() { return SpaceDivisionsFormPointer().data(); }

// Has to be called before the first GetSpaceDivisionsForm. A form that is already open keeps the
// server it was made with.
void SetSpaceDivisionsFormServer(std::function<TGeometryServer*()> AServer) {
  SpaceDivisionsFormServer() = std::move(AServer);
}

} // namespace hulvane
