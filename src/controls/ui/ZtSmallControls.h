#pragma once
// Small controls: a list of named colours with swatches, the typeface and font style lists bound
// to the control's font, a tiled picture as a form's background, and the catching of files
// dropped from the desktop.
#include <QComboBox>
#include <QListWidget>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "controls/ZtStatusBar.h"

namespace hulvane {

class TZtColorListBox : public QListWidget {
public:
  using TZtColorChangeEvent =
      std::function<void(TZtColorListBox* Sender, int AIndex, const std::string& AName, QColor AColor)>;
  explicit TZtColorListBox(QWidget* AParent = nullptr);
  void AddColor(const std::string& AName, QColor AColor);
  int IndexOfColorName(const std::string& AName) const;
  QColor GetColor(int AIndex) const;
  void SetColor(int AIndex, QColor AValue);
  // Black for a missing name.
  QColor GetColorByName(const std::string& AName) const;
  // Sets it when the item exists; repaints in any case.
  void SetColorByName(const std::string& AName, QColor AValue);
  bool Readonly() const { return FReadOnly; }
  void SetReadonly(bool Value) { FReadOnly = Value; }
  TZtColorChangeEvent OnChange;
  // The colour dialog, replaced by tests: true with the chosen colour on OK.
  std::function<bool(QColor& AColor)> ChooseColor;
  // Unless read-only: edits the selected item's colour.
  void EditColor();
  virtual void DoChange(int AIndex, const std::string& AName, QColor AColor);

protected:
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
  bool FReadOnly = false;
};

class TZtFontStyleCustomComboBox : public QComboBox {
public:
  explicit TZtFontStyleCustomComboBox(QWidget* AParent = nullptr);
  // Fills the items (after the control is set up).
  void Loaded() { FillItems(); }

protected:
  virtual void FillItems() = 0;
};

class TZtFontTypefaceComboBox : public TZtFontStyleCustomComboBox {
public:
  explicit TZtFontTypefaceComboBox(QWidget* AParent = nullptr);
  // Shows the typeface of that name (letter case aside). A name this computer has no typeface of
  // (a style made elsewhere, a default of another platform) is listed at its place in the order
  // and shown, so the box names what the style uses instead of standing empty. An empty name
  // selects nothing.
  void SelectTypeface(const QString& AName);

protected:
  void FillItems() override;
  void changeEvent(QEvent* Event) override;
};

class TZtFontStyleComboBox : public TZtFontStyleCustomComboBox {
public:
  explicit TZtFontStyleComboBox(QWidget* AParent = nullptr);

protected:
  void FillItems() override;
};

// Paints a tiled picture as the background of its form (of the MDI area in an MDI main form).
class TZtPaintFormClient : public QObject {
public:
  explicit TZtPaintFormClient(QWidget* AForm);
  const QPixmap& Image() const { return FImage; }
  void SetImage(const QPixmap& Value) { FImage = Value; }
  TZtPaintTileOptions TileOptions() const { return FTileOptions; }
  void SetTileOptions(TZtPaintTileOptions Value) { FTileOptions = Value; }
  // Installed on the form's first show, with a picture only.
  bool HandlerAssigned() const { return FHandlerAssigned; }
  QWidget* PaintedWindow() const { return FPainted; }
  // Paints the tiles over the window's area; false with an empty picture.
  bool PaintTiles(QWidget* AWindow);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Install();
  QPointer<QWidget> FForm;
  QPointer<QWidget> FPainted;
  QPixmap FImage;
  TZtPaintTileOptions FTileOptions = toGrid;
  bool FHandlerAssigned = false;
};

// Lets its window accept local files dropped on it and reports their names, once per drop.
class TZtCatchFile : public QObject {
public:
  using TZtCatchFilesEvent = std::function<void(TZtCatchFile* Sender, const std::vector<std::string>& FileNames)>;
  explicit TZtCatchFile(QWidget* AOwner);
  ~TZtCatchFile() override;
  TZtCatchFilesEvent OnCatchFiles;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QPointer<QWidget> FMyOwner;
  bool FOwnerAcceptedDrops = false;
};

} // namespace hulvane
