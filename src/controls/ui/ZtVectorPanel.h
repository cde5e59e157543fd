#pragma once
// The light-vector sphere panel: the user points at a sphere shaded by colour bands around the
// chosen light direction. The sphere is drawn with OpenGL off screen (its own context on an
// offscreen surface and framebuffer object for each drawing) and the picture is copied on paint.
#include <QImage>
#include <QWidget>

#include <functional>

#include "controls/ZtVectorPanel.h"

namespace hulvane {

class TZtVectorPanel : public QWidget {
public:
  explicit TZtVectorPanel(QWidget* AParent = nullptr);

  const TZtVectorPanelModel& Model() const { return FModel; }
  TMVector LightVector() const { return FModel.LightVector(); }
  void SetLightVector(TMVector Value);
  void SetPanelBands(uint16_t Count);
  void SetColorModel(TZtVectorColorModel Value);
  void SetBand1Color(TZtColor Value);
  void SetBand2Color(TZtColor Value);
  void SetEnableAngleSnapping(bool Value) { FModel.EnableAngleSnapping = Value; }
  void SetSnapAngle(int Value) { FModel.SnapAngle = Value; }
  const QImage& Picture() const { return FPicture; }
  // Draws the sphere into the picture; false (the old picture kept) when drawing is not possible
  // or OpenGL failed.
  bool DrawSphere();

  std::function<void()> OnChange;
  std::function<void()> OnChanged;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void TakePoint(QPointF At);
  void Redraw();

  TZtVectorPanelModel FModel;
  QImage FPicture;
  bool FMouseDown = false;
};

} // namespace hulvane
