#pragma once
// The minibar command sets with Qt: QActions as listed actions, the set editor with its drag
// and drop and red insertion line, and the dialog asking for a new set's name.
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QPointer>

#include <memory>
#include <string>

#include "controls/ZtActionSets.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace hulvane {

class TZtImageList;

// A QAction of an action list: its object name is the name kept in the file. Its checked and
// enabled changes reach the items that wrap it (a minibar button repaints); when the QAction
// goes, they read their own fields again.
class TQtListedAction : public IZtListedAction {
public:
  TQtListedAction(QAction* AAction, std::string ACategory, int32_t AImageIndex = -1,
                  const TZtImageList* AImages = nullptr);
  ~TQtListedAction();
  TQtListedAction(const TQtListedAction&) = delete;
  TQtListedAction& operator=(const TQtListedAction&) = delete;
  QAction* Action() const { return FAction; }
  const TZtImageList* Images() const { return FImages; }
  std::string Name() const override;
  std::string Category() const override { return FCategory; }
  bool ListHasImages() const override { return FImages != nullptr; }
  std::string Caption() const override;
  int32_t ImageIndex() const override { return FImageIndex; }
  std::string Hint() const override;
  bool Checked() const override;
  bool Enabled() const override;
  bool Execute() override;
  void AddLink(TZtActionLink* Link) override { FLinks->Add(Link); }
  void RemoveLink(TZtActionLink* Link) override { FLinks->Remove(Link); }

private:
  QPointer<QAction> FAction;
  std::string FCategory;
  int32_t FImageIndex;
  const TZtImageList* FImages;
  bool FChecked = false;
  bool FEnabled = true;
  QMetaObject::Connection FChanged;
  QMetaObject::Connection FDestroyed;
  std::unique_ptr<TZtActionLinks> FLinks;
};

class TActionSetForm;

// The set list of the editor: a drop target that shows where a drop would insert.
class TZtActionSetListBox : public QListWidget {
public:
  explicit TZtActionSetListBox(TActionSetForm* AForm);
  // -1 while no drag is over the list.
  int InsertIndex() const { return FInsertIndex; }
  // What a drag at the point would do, as the drag events do it.
  void TrackDrag(const QPoint& APoint, QObject* ASource);
  void DropAt(const QPoint& APoint, QObject* ASource);
  void EndDrag();

protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dragLeaveEvent(QDragLeaveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  int ItemAtPoint(const QPoint& APoint) const;
  TActionSetForm* FForm;
  int FInsertIndex = -1;
};

class TActionSetForm : public QDialog {
public:
  explicit TActionSetForm(QWidget* AParent = nullptr);
  void LoadActionSets(TZtMinibarActionSet* AActionSets);

  QComboBox* ComboBox1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  TZtActionSetListBox* ListBox2 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QPushButton* NewSetButton = nullptr;
  QPushButton* DeleteSetButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QToolButton* AddButton = nullptr;
  QPushButton* AddBreakButton = nullptr;
  QPushButton* AddWrapButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  QPushButton* ResetButton = nullptr;

  TZtMinibarActionSet* ActionSets() const { return FActionSets; }
  TZtActionSet* CurrentSet() const;
  // The commands listed for the chosen category ("(no category)": all of them).
  const TZtActionsList* CurrentCommands() const;
  void RefreshCommands();
  void RefreshSet();
  void InsertCommand(int AIndex, IZtListedAction* AAction);
  void MoveEntry(int AFrom, int ATo);
  // Asks for a name; a set is appended and chosen for a non-empty answer.
  void NewSet();
  // The new set dialog, answered by the test instead of the user when set.
  std::function<std::string()> AskNewSetName;

private:
  void FillSetCombo(int ASelect);
  void UpdateButtons();
  TZtMinibarActionSet* FActionSets = nullptr;
};

// The dialog asking for a new set's name.
class TNewSetForm : public QDialog {
public:
  explicit TNewSetForm(TZtMinibarActionSet* AActionSets, QWidget* AParent = nullptr);
  QLineEdit* Edit1 = nullptr;
  QPushButton* OkButton = nullptr;
  // OK: an empty or existing name shows the message and keeps the dialog open.
  void Confirm();
  // The trimmed name after OK, else empty.
  static std::string Execute(TZtMinibarActionSet* AActionSets, QWidget* AParent = nullptr);

private:
  TZtMinibarActionSet* FActionSets;
};

// Shows the editor modally on the sets, with the caption when it is not empty.
void CustomiseActionSets(TZtMinibarActionSet& AActionSets, const std::string& ACaption);

} // namespace hulvane
