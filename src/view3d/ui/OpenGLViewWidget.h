#pragma once
// The 3D view on the screen: a QOpenGLWidget (compatibility profile 2.1) around the view's core.
// Each frame is drawn into the view's own framebuffer object; update brackets, markers, editor
// feedback and the rubber band draw into that image over the last frame, and paintGL only copies
// the image to the screen. A resize allocates a new image and renders. Without a context the
// widget shows its background and says so once on the console.
#include <QOpenGLWidget>

#include <memory>

#include "view3d/OpenGLViewCore.h"

class QOpenGLFramebufferObject;

namespace hulvane {

class TOpenGLViewWidget : public QOpenGLWidget, public TOpenGLViewCore {
public:
  explicit TOpenGLViewWidget(QWidget* AParent = nullptr);
  ~TOpenGLViewWidget() override;

  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  // A full frame soon (once, however often asked before it comes).
  void Invalidate() override;
  void UpdateScrollBarLocations() override {}
  int Cursor() const override { return FCursor; }
  void SetCursor(int Value) override;

  // Builds the context's resources anew (frame image, text lists) and renders.
  void RecreateGL();

  // The frame image as it stands (for copies of the view); empty without a context.
  QImage FrameImage();

protected:
  void initializeGL() override;
  void resizeGL(int W, int H) override;
  void paintGL() override;
  void focusInEvent(QFocusEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;

  bool MakeGLContextCurrent() override;
  void ShowImage() override;
  void SaveImage() override;
  void RestoreImage() override;
  void RecreateResources() override;
  void BuildGLText() override;
  double BitmapTextWidth(const std::string& AText) override;
  double BitmapTextHeight(const std::string& AText) override;

private:
  void AllocateImage();
  void DeleteTextLists();

  std::unique_ptr<QOpenGLFramebufferObject> FImage, FSavedImage;
  bool FContextMade = false;
  bool FRenderQueued = false;
  bool FTextListsMade = false;
  int FCursor = 0;
};

} // namespace hulvane
