#pragma once
// The side panel of a closed or open group: name and colour; its members (name and kind, renamed
// in place), added from the document's selection or taken out; its parameter lines as a
// name-value grid; and the openings that connect it.
#include <QWidget>

#include "model/Geometry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace hulvane {

class TGeoGroup;
class TZtColorPanel;

class TGroupFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TGroupFrame(TGeoGroup* AGroup, QWidget* AParent = nullptr);
  ~TGroupFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FGroup = nullptr; }

  QLabel* Heading = nullptr;
  QLineEdit* NameEdit = nullptr;
  TZtColorPanel* ColorPanel = nullptr;
  QPushButton* AddSelectedButton = nullptr;
  QPushButton* DeleteMemberButton = nullptr;
  QTreeWidget* Members = nullptr;
  QPushButton* AddParameterButton = nullptr;
  QPushButton* DeleteParameterButton = nullptr;
  QTableWidget* ParameterGrid = nullptr;
  QListWidget* Openings = nullptr;

private:
  void DeleteSelectedMembers();
  void AddParameter();
  void DeleteParameter();
  void EditParameter(int ARow);

  TGeoGroup* FGroup;
  bool FUpdating = false;
};

// Installs the frame's factory ("TGroupFrame").
void RegisterGroupFrame();

} // namespace hulvane
