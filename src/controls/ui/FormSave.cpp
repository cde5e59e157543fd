/*
 * Keeps a form's placement in a settings group named after the component. Loaded applies the saved
 * values in a fixed order: position, size, window state, style, visibility, and last a correction
 * to the desktop. An event filter on the form tracks whether it was shown and whether it was
 * closed, and the destructor uses this to decide whether to save. Saving writes every key,
 * whatever the restore options say.
 */
#include "controls/ui/FormSave.h"

#include <QEvent>

#include "foundation/ApplicationSettings.h"
#include "foundation/Exception.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

// These numbers are stored in the settings file, so changing them would make existing files read
// differently.
constexpr int32_t FormStyleNormal = 0, FormStyleStayOnTop = 3;

// Minimised is tested first, so a window that is both minimised and maximised is stored as 1.
// Loaded reads the same numbers back.
int32_t FormSaveWindowState(const QWidget& Form) {
  if (Form.isMinimized()) return 1;
  if (Form.isMaximized()) return 2;
  return 0;
}

} // namespace

// The form is the QObject parent and deletes this component with itself. The name must be the same
// in every run, or the saved group is not found.
TFormSave::TFormSave(QWidget* AForm, const std::string& AName, std::string ASettingsFile)
    : QObject(AForm), FMyOwner(AForm), FSettingsFile(std::move(ASettingsFile)) {
  setObjectName(QString::fromStdString(AName));
  if (AForm) AForm->installEventFilter(this);
}

TFormSave::~TFormSave() {
  if (!FMyOwner) return;
  FMyOwner->removeEventFilter(this);
  // The component goes with its form; a window that never existed has nothing to keep.
  if (FHadWindow) {
    try {
      SaveFormState();
    } catch (const Exception&) {
      // A settings file that cannot be written loses the position, not the program.
    }
  }
}

void TFormSave::Loaded() {
  QWidget* Form = FMyOwner;
  if (!Form) return;
  const std::string Group = objectName().toStdString();
  TApplicationSettings Settings = FSettingsFile.empty() ? TApplicationSettings()
                                                        : TApplicationSettings(FSettingsFile);
  // The current geometry is the default for each key, so a form without saved values stays as it
  // is.
  QRect R = Form->geometry();
  if (FSaveOptions & (1u << soPosition)) {
    // moveLeft and moveTop shift the rectangle without changing its size, which serves as the
    // default for the width and height below.
    R.moveLeft(Settings.ReadInteger(Group, "FormLeft", R.left()));
    R.moveTop(Settings.ReadInteger(Group, "FormTop", R.top()));
    Form->move(R.topLeft());
  }
  if (FSaveOptions & (1u << soSize)) {
    const int W = Settings.ReadInteger(Group, "FormWidth", R.width());
    const int H = Settings.ReadInteger(Group, "FormHeight", R.height());
    // A zero or negative width or height rejects both, and the form keeps its size.
    if (W > 0 && H > 0) Form->resize(W, H);
  }
  if (FSaveOptions & (1u << soState)) {
    // Applied after the position and size, so that a maximised form already has its normal
    // rectangle to return to.
    const int32_t State = Settings.ReadInteger(Group, "WindowState", FormSaveWindowState(*Form));
    if (State == 2)
      Form->setWindowState(Qt::WindowMaximized);
    else if (State == 1)
      Form->setWindowState(Qt::WindowMinimized);
    else
      Form->setWindowState(Qt::WindowNoState);
    if (!FMdiFrame) {
      const bool OnTop = Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      const int32_t Style = Settings.ReadInteger(Group, "FormStyle",
                                                 OnTop ? FormStyleStayOnTop : FormStyleNormal);
      // Any other stored style is ignored and leaves the flag alone.
      if (Style == FormStyleNormal || Style == FormStyleStayOnTop)
        Form->setWindowFlag(Qt::WindowStaysOnTopHint, Style == FormStyleStayOnTop);
    }
  }
  // Comes after the style because Qt hides a window when its flags change; setVisible then puts it
  // in the saved state.
  if (FSaveOptions & (1u << soVisibility)) {
    FVisibility = Settings.ReadBoolean(Group, "Visible", Form->isVisible());
    Form->setVisible(FVisibility);
  }
  KeepControlOnDesktop(Form);
}

// A form maximised to 1920 x 1080 whose normal size is 800 x 600 stores 800 x 600 with WindowState
// 2, so both can be restored.
void TFormSave::SaveFormState() {
  QWidget* Form = FMyOwner;
  if (!Form) return;
  // The normal rectangle is the one the window has when neither minimised nor maximised.
  const QRect R = (Form->isMaximized() || Form->isMinimized()) && Form->normalGeometry().isValid()
                      ? Form->normalGeometry()
                      : Form->geometry();
  const std::string Group = objectName().toStdString();
  TApplicationSettings Settings = FSettingsFile.empty() ? TApplicationSettings()
                                                        : TApplicationSettings(FSettingsFile);
  Settings.WriteInteger(Group, "FormSaveVersion", 2);
  Settings.WriteInteger(Group, "FormLeft", R.left());
  Settings.WriteInteger(Group, "FormTop", R.top());
  Settings.WriteInteger(Group, "FormWidth", R.width());
  Settings.WriteInteger(Group, "FormHeight", R.height());
  Settings.WriteInteger(Group, "WindowState", FormSaveWindowState(*Form));
  if (!FMdiFrame)
    Settings.WriteInteger(Group, "FormStyle",
                          Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
                              ? FormStyleStayOnTop
                              : FormStyleNormal);
  // The tracked flag is saved instead of isVisible, since the window may already be hidden when
  // the destructor gets here.
  Settings.WriteBoolean(Group, "Visible", FVisibility);
  Settings.Save();
}

// Only a close clears the visibility; a plain hide leaves it set. The events are passed on, so the
// form still handles them itself.
bool TFormSave::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FMyOwner) {
    if (Event->type() == QEvent::Close)
      FVisibility = false;
    else if (Event->type() == QEvent::Show)
      FVisibility = FHadWindow = true;
  }
  return QObject::eventFilter(Watched, Event);
}

} // namespace hulvane
