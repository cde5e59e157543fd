#pragma once
// The group box of edit frames and dialogs: a framed group whose caption is a full-width button
// strip with an arrow; a click on the strip collapses the group to its caption or expands it
// again. Collapsed states are remembered for the program run per form (or frame) and group name
// (controls/ZtGroupBox.h). Mouse input outside the strip goes on to the widget beneath (the
// parent), so that an edit frame's drag scrolling works over the group.
#include <functional>
#include <string>

#include <QWidget>

#include "controls/ZtGroupBox.h"

namespace hulvane {

class TZtGroupBox : public QWidget, public IZtGroupBoxStateHolder {
public:
  explicit TZtGroupBox(QWidget* AParent = nullptr);

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  TZtGroupBoxState State() const override { return FState; }
  // Collapsing keeps the height and hides the children; expanding gives both back. The new
  // state is remembered.
  virtual void SetState(TZtGroupBoxState Value) override;
  TZtGroupBoxState InitialState() const override { return FInitialState; }
  void SetInitialState(TZtGroupBoxState Value) { FInitialState = Value; }
  int Border() const { return FBorder; }
  void SetBorder(int Value); // negative values are ignored

  // The group box's name in the registry (its object name).
  std::string GroupName() const override { return objectName().toStdString(); }
  // The form or frame the group belongs to: the name set here, else the nearest ancestor that is
  // a window or carries the property "ztGroupBoxOwner", by its object name or, without one, its
  // class name (so that frames of one class share their states and of different classes do not).
  std::string OwnerName() const override;
  void SetOwnerName(const std::string& Value) { FOwnerName = Value; }
  // Takes the remembered state (or the initial one) and disables the children of a disabled
  // group; runs by itself at the first showing.
  void Loaded();

  // The font height in the platform's sign convention (negative: the font's pixel size).
  int FontHeight() const;
  TZtGroupBoxGeometry Geometry() const;
  int CollapsedHeight() const { return GroupBoxCollapsedHeight(FontHeight(), FBorder); }
  bool ButtonDown() const { return FButtonDown; }
  bool ButtonHot() const { return FButtonHot; }

  std::function<void(TZtGroupBox* Sender)> OnChanging;
  std::function<void(TZtGroupBox* Sender)> OnChange;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  bool InStrip(QPoint P) const;
  void UpdateMargins();
  void SetButtonHot(bool Value);

  QString FCaption;
  TZtGroupBoxState FInitialState = gsExpanded;
  TZtGroupBoxState FState = gsExpanded;
  int FExpandedHeight = 0;
  int FExpandedMin = 0;
  int FExpandedMax = QWIDGETSIZE_MAX;
  bool FButtonDown = false;
  bool FButtonHot = false;
  int FBorder = 0;
  bool FLoaded = false;
  std::string FOwnerName;
};

} // namespace hulvane
