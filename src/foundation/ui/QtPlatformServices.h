#pragma once
// The platform services with Qt: message boxes and questions as QMessageBox, line input as
// QInputDialog, file dialogs as QFileDialog, the busy cursor as the application's override
// cursor, the beep, the clipboard's text and event processing. The shell installs one
// (SetPlatformServices) right after it creates the application object and removes it before the
// application object goes.
#include "foundation/PlatformServices.h"

class QWidget;

namespace hulvane {

class TQtPlatformServices : public IPlatformServices {
public:
  TQtPlatformServices() = default;
  // Puts back the cursor it changed.
  ~TQtPlatformServices();
  TQtPlatformServices(const TQtPlatformServices&) = delete;
  TQtPlatformServices& operator=(const TQtPlatformServices&) = delete;

  TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                          TModalResult defaultResult) override;
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  std::vector<std::string> OpenFileDialog(const TFileDialogOptions& options) override;
  bool SaveFileDialog(const TFileDialogOptions& options, std::string& fileName) override;
  void SetScreenCursor(TCursorShape cursor) override;
  TCursorShape ScreenCursor() const override { return FCursor; }
  void Beep() override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  void ProcessMessages() override;
  bool HasDisplay() const override { return true; }

  // The program's own dialogs instead of the desktop's (tests drive them).
  void SetUseNativeDialogs(bool value) { FNativeDialogs = value; }

private:
  TCursorShape FCursor = TCursorShape::crDefault;
  bool FOverride = false;
  bool FNativeDialogs = true;
};

// The caption a message box of the kind shows ("Warning", "Error", "Information", "Confirm"; the
// application's name for a custom box).
std::string MessageDlgCaption(TMsgDlgType type);
// The file-dialog filter text of the filters: "Caption (patterns);;…", patterns separated by
// spaces as Qt wants them (";" in a pattern list becomes a space).
std::string FileDialogFilterText(const std::vector<TFileFilter>& filters);

} // namespace hulvane
