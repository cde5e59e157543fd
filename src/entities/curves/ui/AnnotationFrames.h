#pragma once
// The side panels of the annotations: name and colour, the grid of the definition points with
// its copy button and menu, and what each kind adds (the seven distances of the linear dimension,
// the leader's text box).
#include <QWidget>

#include <string>
#include <vector>

#include "entities/curves/GeoAnnotations.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGrid;
struct TZtGridRect;

// The layout the three share.
class TAnnotationFrame : public QWidget, public IGeometryEditFrame, public IAnnotationEditFrame {
public:
  ~TAnnotationFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The coordinate cells, then UpdateDimensions.
  void UpdatePoints() override;
  virtual void UpdateDimensions() {}
  TGeoAnnotation* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* ZtGroupBox1 = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* ZtGroupBox2 = nullptr;
  QToolButton* CopyBut = nullptr;
  TZtGrid* ZtGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* CopySelectedItem = nullptr;
  QAction* PasteItem = nullptr;

protected:
  // Row texts in column 0 (one per definition point) and the width of that column.
  TAnnotationFrame(TGeoAnnotation* AEntity, const QString& ACaption, std::vector<std::string> ARowNames,
                   int AFirstColumnWidth, QWidget* AParent);
  // Subclasses add their groups here, then call UpdateFrame.
  QVBoxLayout* FrameLayout() const { return FLayout; }

  TGeoAnnotation* FEntity;
  bool FUpdating = false;

private:
  void WriteRow(int Index);
  void SelectRange(const TZtGridRect& Range);

  QVBoxLayout* FLayout = nullptr;
  std::vector<std::string> FRowNames;
  int FFirstColumnWidth;
};

class TLinearDimensionFrame : public TAnnotationFrame {
public:
  explicit TLinearDimensionFrame(TGeoLinearDimension* AEntity, QWidget* AParent = nullptr);
  void UpdateDimensions() override;

  QGroupBox* ZtGroupBox3 = nullptr;
  // Distance XYZ, X, Y, Z, XY, YZ, XZ: the captions and their values.
  QLabel* Captions[7] = {};
  QLabel* Values[7] = {};
};

class TAnglularDimensionFrame : public TAnnotationFrame {
public:
  explicit TAnglularDimensionFrame(TGeoAngularDimension* AEntity, QWidget* AParent = nullptr);
};

class TLeaderFrame : public TAnnotationFrame {
public:
  explicit TLeaderFrame(TGeoLeader* AEntity, QWidget* AParent = nullptr);
  void UpdateFrame() override;

  QGroupBox* ZtGroupBox3 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
};

// Installs the three frames with the core's frame registry.
void RegisterAnnotationFrames();

} // namespace hulvane
