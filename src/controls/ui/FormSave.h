#pragma once
// Remembers a form's position, size, window state, style and visibility between runs in the
// per-user settings file: restored when the form is set up, saved when its window goes.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

namespace hulvane {

enum TSaveOption : uint8_t { soPosition, soSize, soVisibility, soState };

class TFormSave : public QObject {
public:
  // The component belongs to the form (a child of it) and is named after its settings group.
  // An empty settings file is the user's.
  TFormSave(QWidget* AForm, const std::string& AName, std::string ASettingsFile = {});
  // Saves the form's state when the form's window was shown and the form is going with it.
  ~TFormSave() override;

  // Which values are restored (bit n for TSaveOption n); all four at first. Every key is saved.
  uint8_t SaveOptions() const { return FSaveOptions; }
  void SetSaveOptions(uint8_t Value) { FSaveOptions = Value; }
  bool Visibility() const { return FVisibility; }
  // An MDI frame's style is neither normal nor stay-on-top: it never writes or reads its style.
  bool MdiFrame() const { return FMdiFrame; }
  void SetMdiFrame(bool Value) { FMdiFrame = Value; }

  // Restores the state (called once the form is set up, in place of its create handler).
  void Loaded();
  void SaveFormState();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QPointer<QWidget> FMyOwner;
  std::string FSettingsFile;
  uint8_t FSaveOptions = 0x0F;
  bool FVisibility = false;
  bool FMdiFrame = false;
  // The form's window has been shown, so its going is a window destruction to save on.
  bool FHadWindow = false;
};

} // namespace hulvane
