#pragma once
// The light-vector sphere panel: the user points at a sphere shaded by colour bands around the
// chosen light direction. The sphere is drawn with OpenGL off screen (its own context on an
// offscreen surface and framebuffer object for each drawing) and the picture is copied on paint.
#include <QImage>

#include <functional>
#include <string>

#include "controls/ZtVectorPanel.h"
#include "controls/ui/ZtControls.h"

namespace hulvane {

// The client area is the frame's contents rectangle; pointer positions are taken relative to it.
class TZtVectorPanel : public TZtBorderControl {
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
  // or OpenGL failed (LastError then says why).
  bool DrawSphere();
  const std::string& LastError() const { return FLastError; }
  int ClientWidth() const { return contentsRect().width(); }
  int ClientHeight() const { return contentsRect().height(); }

  std::function<void()> OnChange;
  std::function<void()> OnChanged;

protected:
  void Paint(QPainter& Canvas) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void TakePoint(int X, int Y);
  void Redraw();

  TZtVectorPanelModel FModel;
  QImage FPicture;
  bool FMouseDown = false;
  std::string FLastError;
};

} // namespace hulvane
