/*
 * Routes messages, questions, file dialogs and cursor changes to the installed services, and
 * supplies the headless answers used when none are installed. The free functions and TBusyCursor
 * look the services up again on each call, so a change of InstalledServices takes effect at once.
 * A headless message box logs its text, then takes a queued answer before falling back to
 * DefaultModalResult.
 */
#include "foundation/PlatformServices.h"

#include "foundation/Console.h"

namespace hulvane {

namespace {

IPlatformServices* InstalledServices = nullptr;

const char* MessageKindCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  return "Message";
}

} // namespace

TModalResult ModalResultOfButton(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
  }
  return mrNone;
}

TModalResult DefaultModalResult(TMsgDlgButtons buttons, TModalResult defaultResult) {
  // A requested default counts if a button present gives it: Yes, No and Cancel with mrNo return
  // mrNo. With mrOk no button matches, so the fixed order below decides: OK is absent, Yes comes
  // next, and the result is mrYes.
  for (int b = mbYes; b <= mbClose; ++b)
    if (buttons.Contains(TMsgDlgBtn(b)) && ModalResultOfButton(TMsgDlgBtn(b)) == defaultResult)
      return defaultResult;
  for (TMsgDlgBtn b : {mbOK, mbYes, mbCancel, mbNo, mbClose})
    if (buttons.Contains(b)) return ModalResultOfButton(b);
  return mrNone;
}

TModalResult THeadlessPlatformServices::MessageDlg(const std::string& text, TMsgDlgType type,
                                                   TMsgDlgButtons buttons,
                                                   TModalResult defaultResult) {
  Messages.push_back(text);
  GlobalConsole->Writeln(std::string(MessageKindCaption(type)) + ": " + text);
  // A queued answer is returned as it stands, without comparing it with buttons. ShowMessage uses
  // one up too, since it goes through MessageDlg.
  if (!QueuedAnswers.empty()) {
    TModalResult answer = QueuedAnswers.front();
    QueuedAnswers.erase(QueuedAnswers.begin());
    return answer;
  }
  return DefaultModalResult(buttons, defaultResult);
}

void THeadlessPlatformServices::ShowMessage(const std::string& text) {
  MessageDlg(text, mtInformation, mbOKOnly, mrOk);
}

bool THeadlessPlatformServices::InputQuery(const std::string&, const std::string&, std::string&) {
  return false;
}

namespace {

std::string NextQueuedFileName(std::vector<std::string>& Queue) {
  // An exhausted queue and a queued empty name look alike to both dialogs, but the empty entry is
  // still removed, so the next dialog gets the name after it.
  if (Queue.empty()) return std::string();
  std::string Name = Queue.front();
  Queue.erase(Queue.begin());
  return Name;
}

} // namespace

std::vector<std::string> THeadlessPlatformServices::OpenFileDialog(const TFileDialogOptions&) {
  std::string Name = NextQueuedFileName(QueuedFileNames);
  if (Name.empty()) return {};
  return {Name};
}

bool THeadlessPlatformServices::SaveFileDialog(const TFileDialogOptions&, std::string& fileName) {
  std::string Name = NextQueuedFileName(QueuedFileNames);
  if (Name.empty()) return false;
  fileName = Name;
  return true;
}

THeadlessPlatformServices& HeadlessPlatformServices() {
  static THeadlessPlatformServices Instance;
  return Instance;
}

IPlatformServices& PlatformServices() {
  return InstalledServices ? *InstalledServices : HeadlessPlatformServices();
}

void SetPlatformServices(IPlatformServices* services) { InstalledServices = services; }

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        TModalResult defaultResult) {
  return PlatformServices().MessageDlg(text, type, buttons, defaultResult);
}

void ShowMessage(const std::string& text) { PlatformServices().ShowMessage(text); }

void Beep() { PlatformServices().Beep(); }

// The old cursor has to be read before the hourglass replaces it. With nested objects the inner
// one finds and restores the hourglass, and the outermost restores the original shape.
TBusyCursor::TBusyCursor() : FPrevious(PlatformServices().ScreenCursor()) {
  PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
}

TBusyCursor::~TBusyCursor() { PlatformServices().SetScreenCursor(FPrevious); }

} // namespace hulvane
