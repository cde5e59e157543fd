#pragma once
// The side panel of the composite surface (TCompositeSurfaceGroupFrame): name and colour, view
// options, and its members with removing and adding.
#include <QGroupBox>
#include <QWidget>

#include "entities/surfaces/GeoCompositeSurface.h"

class QListWidget;
class QPushButton;
class QToolButton;

namespace hulvane {

class TSurfaceNameGroup;
class TSurfaceViewGroup;

class TCompositeSurfaceGroupFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCompositeSurfaceGroupFrame(TGeoCompositeSurface* AEntity, QWidget* AParent = nullptr);
  ~TCompositeSurfaceGroupFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  TSurfaceViewGroup* ViewGroup = nullptr;
  QGroupBox* CurvesGroup = nullptr;
  QListWidget* ListBox1 = nullptr;
  QToolButton* DeleteEntities = nullptr;
  QPushButton* AddButton = nullptr;

private:
  TGeoCompositeSurface* FEntity;
  bool FUpdating = false;
};

void RegisterCompositeSurfaceFrame();

} // namespace hulvane
