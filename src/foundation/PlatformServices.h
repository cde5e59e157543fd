#pragma once
// The one road from the core to the desktop: modal messages and questions, the busy cursor, the
// beep, the clipboard's text, file dialogs and letting pending window events through during long
// work. The core calls PlatformServices(); the user interface installs its Qt implementation at
// start-up. Without one, the headless implementation answers: messages become console lines,
// questions take their default answer, dialogs are cancelled, so batch runs never block.
#include <cstdint>
#include <string>
#include <vector>

namespace hulvane {

// The kind of a message box (its icon and caption).
enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons a message box can show, in their Delphi order.
enum TMsgDlgBtn : uint8_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
  mbClose
};

// A set of message-box buttons.
class TMsgDlgButtons {
public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) FBits |= uint16_t(1u << b);
  }
  constexpr bool Contains(TMsgDlgBtn b) const { return (FBits & (1u << b)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
  uint16_t FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbOKOnly{mbOK};

// What a modal box or dialog returned (the Delphi values, which stored settings may hold).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                              mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9,
                              mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

// The result a button gives when pressed.
TModalResult ModalResultOfButton(TMsgDlgBtn button);
// The answer a box gives without a user: the default button when it is among the buttons, else
// the first of OK, Yes, Cancel, No, Close present, else mrNone.
TModalResult DefaultModalResult(TMsgDlgButtons buttons, TModalResult defaultResult = mrNone);

// The mouse cursors the core asks for.
enum class TCursorShape : uint8_t { crDefault, crHourGlass, crCross, crHandPoint, crSizeAll, crDrag };

// A filter of a file dialog: caption and patterns ("Geometry files", "*.geo").
struct TFileFilter {
  std::string Caption;
  std::string Patterns;
};

struct TFileDialogOptions {
  std::string Title;
  std::string InitialFolder;
  std::string FileName;                 // proposed name
  std::string DefaultExtension;         // without the dot
  std::vector<TFileFilter> Filters;
  bool AllowMultiple = false;           // open dialogs
  bool ConfirmOverwrite = true;         // save dialogs
};

class IPlatformServices {
public:
  // A modal message box; the result is the pressed button's TModalResult.
  virtual TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                                  TMsgDlgButtons buttons, TModalResult defaultResult) = 0;
  // An information box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // Asks for a line of text; false when cancelled (value is then unchanged).
  virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                          std::string& value) = 0;
  // File dialogs; an empty list (or false) when cancelled.
  virtual std::vector<std::string> OpenFileDialog(const TFileDialogOptions& options) = 0;
  virtual bool SaveFileDialog(const TFileDialogOptions& options, std::string& fileName) = 0;
  // The screen cursor for the whole application.
  virtual void SetScreenCursor(TCursorShape cursor) = 0;
  virtual TCursorShape ScreenCursor() const = 0;
  virtual void Beep() = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // Lets pending window events be handled during long work on the user-interface thread.
  virtual void ProcessMessages() = 0;
  // False headless: callers skip what only makes sense with a screen.
  virtual bool HasDisplay() const = 0;

protected:
  ~IPlatformServices() = default;
};

// Headless answers: message boxes and beeps become console lines, questions take their default,
// dialogs are cancelled, the clipboard is a string kept in memory. Tests may preset answers.
class THeadlessPlatformServices : public IPlatformServices {
public:
  TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                          TModalResult defaultResult) override;
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  std::vector<std::string> OpenFileDialog(const TFileDialogOptions& options) override;
  bool SaveFileDialog(const TFileDialogOptions& options, std::string& fileName) override;
  void SetScreenCursor(TCursorShape cursor) override { FCursor = cursor; }
  TCursorShape ScreenCursor() const override { return FCursor; }
  void Beep() override { ++FBeeps; }
  std::string ClipboardText() override { return FClipboard; }
  void SetClipboardText(const std::string& text) override { FClipboard = text; }
  void ProcessMessages() override {}
  bool HasDisplay() const override { return false; }

  // Answers given, in order, to the next questions instead of their defaults (tests).
  std::vector<TModalResult> QueuedAnswers;
  // File names chosen, in order, in the next file dialogs instead of cancelling them (tests); an
  // empty name cancels that dialog.
  std::vector<std::string> QueuedFileNames;
  // Every message box text shown, in order (tests read it).
  std::vector<std::string> Messages;
  int Beeps() const { return FBeeps; }

private:
  TCursorShape FCursor = TCursorShape::crDefault;
  int FBeeps = 0;
  std::string FClipboard;
};

// The installed services (the headless ones until a user interface installs its own).
IPlatformServices& PlatformServices();
// Installs services that the caller keeps alive; nullptr goes back to the headless ones.
void SetPlatformServices(IPlatformServices* services);
// The always-present headless instance.
THeadlessPlatformServices& HeadlessPlatformServices();

// Shorthands over PlatformServices().
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        TModalResult defaultResult = mrNone);
void ShowMessage(const std::string& text);
void Beep();

// Shows the hourglass while alive and puts back the cursor it found, also when an exception
// passes.
class TBusyCursor {
public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  TCursorShape FPrevious;
};

} // namespace hulvane
