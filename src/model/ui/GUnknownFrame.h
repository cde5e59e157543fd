#pragma once
// The page of an entity that keeps a block of an unknown kind: the kind, and the block's lines
// as they will be written back, read-only.
#include <QWidget>

#include "model/GUnknown.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace hulvane {

class TGUnknownFrame : public QWidget, public IGeometryEditFrame {
public:
  TGUnknownFrame(TGeoUnknown* AEntity, QWidget* AParent = nullptr);
  ~TGUnknownFrame() override;

  // The memo shows the header line and the kept lines.
  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  TGeoUnknown* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

private:
  TGeoUnknown* FEntity;
};

// Installs the frame with the core's frame registry.
void RegisterUnknownFrame();

} // namespace hulvane
