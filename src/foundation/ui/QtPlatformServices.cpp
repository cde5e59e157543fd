/*
 * Puts the program's message boxes, line input, file dialogs, screen cursor and clipboard text on
 * the screen through Qt. The helpers at the top turn the program's enumerations and options into
 * Qt's values; each dialog method then builds its dialog on the stack, runs it modally with exec
 * and turns the outcome back into plain C++ values. Text crosses the border as UTF-8 in both
 * directions. Two things last between calls: the native-dialog switch, which both file dialogs
 * read, and the cursor with its override flag, which SetScreenCursor and the destructor keep in
 * step.
 */
#include "foundation/ui/QtPlatformServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace hulvane {

namespace {

// The length is passed along, so a zero byte inside the text does not cut it short.
QString ServicesText(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QMessageBox::Icon MessageIcon(TMsgDlgType type) {
  switch (type) {
  case mtWarning: return QMessageBox::Warning;
  case mtError: return QMessageBox::Critical;
  case mtInformation: return QMessageBox::Information;
  case mtConfirmation: return QMessageBox::Question;
  case mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

// The button's text and role in the box.
struct TQtButtonLook {
  const char* Text;
  QMessageBox::ButtonRole Role;
};

// "&" marks the letter that works as the keyboard shortcut. The role tells Qt where the button
// belongs in the row, which differs between desktops, so the order of adding does not settle the
// order on screen.
TQtButtonLook ButtonLook(TMsgDlgBtn button) {
  switch (button) {
  case mbYes: return {"&Yes", QMessageBox::YesRole};
  case mbNo: return {"&No", QMessageBox::NoRole};
  case mbOK: return {"OK", QMessageBox::AcceptRole};
  case mbCancel: return {"Cancel", QMessageBox::RejectRole};
  case mbAbort: return {"&Abort", QMessageBox::RejectRole};
  case mbRetry: return {"&Retry", QMessageBox::AcceptRole};
  case mbIgnore: return {"&Ignore", QMessageBox::AcceptRole};
  case mbAll: return {"&All", QMessageBox::YesRole};
  // The shortcut is "o" because "&No" already takes "N" and both buttons can stand in one box.
  case mbNoToAll: return {"N&o to All", QMessageBox::NoRole};
  case mbYesToAll: return {"Yes to &All", QMessageBox::YesRole};
  case mbHelp: return {"&Help", QMessageBox::HelpRole};
  case mbClose: return {"&Close", QMessageBox::RejectRole};
  }
  return {"", QMessageBox::InvalidRole};
}

Qt::CursorShape QtCursorShape(TCursorShape cursor) {
  switch (cursor) {
  case TCursorShape::crHourGlass: return Qt::WaitCursor;
  case TCursorShape::crCross: return Qt::CrossCursor;
  case TCursorShape::crHandPoint: return Qt::PointingHandCursor;
  case TCursorShape::crSizeAll: return Qt::SizeAllCursor;
  case TCursorShape::crDrag: return Qt::DragMoveCursor;
  case TCursorShape::crDefault: break;
  }
  // SetScreenCursor deals with crDefault before it asks for a shape, so the arrow is a fallback
  // here.
  return Qt::ArrowCursor;
}

// Settings common to opening and saving; the callers add the accept and file modes. An empty
// option is skipped, which leaves Qt's own default in place.
void PrepareFileDialog(QFileDialog& dialog, const TFileDialogOptions& options, bool native) {
  if (!options.Title.empty()) dialog.setWindowTitle(ServicesText(options.Title));
  if (!options.InitialFolder.empty()) dialog.setDirectory(ServicesText(options.InitialFolder));
  if (!options.Filters.empty()) dialog.setNameFilter(ServicesText(FileDialogFilterText(options.Filters)));
  if (!options.DefaultExtension.empty()) dialog.setDefaultSuffix(ServicesText(options.DefaultExtension));
  if (!options.FileName.empty()) dialog.selectFile(ServicesText(options.FileName));
  dialog.setOption(QFileDialog::DontUseNativeDialog, !native);
}

} // namespace

std::string MessageDlgCaption(TMsgDlgType type) {
  switch (type) {
  case mtWarning: return "Warning";
  case mtError: return "Error";
  case mtInformation: return "Information";
  case mtConfirmation: return "Confirm";
  case mtCustom: break;
  }
  return QApplication::applicationDisplayName().toStdString();
}

std::string FileDialogFilterText(const std::vector<TFileFilter>& filters) {
  std::string text;
  for (const TFileFilter& filter : filters) {
    // Works on a copy, so the caller's filter keeps its ";" separators.
    std::string patterns = filter.Patterns;
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!text.empty()) text += ";;";
    text += filter.Caption + " (" + patterns + ")";
  }
  return text;
}

TQtPlatformServices::~TQtPlatformServices() {
  // At most one override cursor is outstanding, so one restore is enough. The instance check
  // covers an application object that is already gone.
  if (FOverride && QApplication::instance()) QApplication::restoreOverrideCursor();
}

// Adds one button for each member of the set, remembers which result each stands for, and answers
// with the result of the one clicked. The active window becomes the parent; when there is none,
// the box stands alone.
TModalResult TQtPlatformServices::MessageDlg(const std::string& text, TMsgDlgType type,
                                             TMsgDlgButtons buttons, TModalResult defaultResult) {
  QMessageBox box(MessageIcon(type), ServicesText(MessageDlgCaption(type)), ServicesText(text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  if (buttons.Empty()) buttons = mbOKOnly; // a box without buttons could not be closed
  const TModalResult answer = DefaultModalResult(buttons, defaultResult);
  // Closing the box answers as its Escape button: Cancel, else No, else the default answer.
  TModalResult escapeResult = answer;
  std::vector<std::pair<QAbstractButton*, TModalResult>> results;
  // Walks the enumeration by ordinal, so a button value declared outside mbYes to mbClose would
  // not be seen.
  for (int b = mbYes; b <= mbClose; ++b) {
    if (!buttons.Contains(TMsgDlgBtn(b))) continue;
    const TQtButtonLook look = ButtonLook(TMsgDlgBtn(b));
    QPushButton* button = box.addButton(QString::fromUtf8(look.Text), look.Role);
    const TModalResult result = ModalResultOfButton(TMsgDlgBtn(b));
    // Qt reports the clicked button as a pointer, so each pointer is kept beside its result for
    // the search after exec.
    results.emplace_back(button, result);
    if (result == answer) box.setDefaultButton(button);
    // No stands in for Escape just where Cancel is absent: with Yes and No, Escape answers mrNo;
    // with Yes, No and Cancel, No is passed over and Escape answers mrCancel.
    if (result == mrCancel || (result == mrNo && !buttons.Contains(mbCancel))) {
      box.setEscapeButton(button);
      escapeResult = result;
    }
  }
  box.exec();
  for (const auto& [button, result] : results)
    if (box.clickedButton() == button) return result;
  // Reached when the box closed without one of the listed buttons being reported as clicked.
  return escapeResult;
}

void TQtPlatformServices::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), ServicesText(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

// The value fills the field at the start and is overwritten on acceptance alone; after a cancel it
// is unchanged. Accepting an emptied field answers true with an empty value.
bool TQtPlatformServices::InputQuery(const std::string& caption, const std::string& prompt,
                                     std::string& value) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(ServicesText(caption));
  dialog.setLabelText(ServicesText(prompt));
  dialog.setTextValue(ServicesText(value));
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.textValue().toStdString();
  return true;
}

// A cancelled dialog gives an empty list, so callers can tell it from a choice by the size alone.
std::vector<std::string> TQtPlatformServices::OpenFileDialog(const TFileDialogOptions& options) {
  QFileDialog dialog(QApplication::activeWindow());
  PrepareFileDialog(dialog, options, FNativeDialogs);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(options.AllowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  for (const QString& file : dialog.selectedFiles()) files.push_back(file.toStdString());
  return files;
}

bool TQtPlatformServices::SaveFileDialog(const TFileDialogOptions& options, std::string& fileName) {
  QFileDialog dialog(QApplication::activeWindow());
  PrepareFileDialog(dialog, options, FNativeDialogs);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's option is the negative of ours, hence the "!".
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.ConfirmOverwrite);
  // The emptiness test protects front() below; on false, fileName keeps what the caller put in it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = dialog.selectedFiles().front().toStdString();
  return true;
}

// Qt keeps override cursors on a stack, and this object holds at most one entry there. Hourglass,
// then cross, then default runs as push, change, pop, however many shapes come in between. A
// second crDefault pops nothing, so an override set elsewhere is not taken away.
void TQtPlatformServices::SetScreenCursor(TCursorShape cursor) {
  FCursor = cursor;
  if (cursor == TCursorShape::crDefault) {
    if (FOverride) QApplication::restoreOverrideCursor();
    FOverride = false;
  } else if (FOverride) {
    QApplication::changeOverrideCursor(QCursor(QtCursorShape(cursor)));
  } else {
    QApplication::setOverrideCursor(QCursor(QtCursorShape(cursor)));
    FOverride = true;
  }
}

void TQtPlatformServices::Beep() { QApplication::beep(); }

std::string TQtPlatformServices::ClipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

void TQtPlatformServices::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ServicesText(text));
}

// Handlers of waiting events run before this returns, so the caller's state may have changed and
// its own code may have been entered again.
void TQtPlatformServices::ProcessMessages() { QCoreApplication::processEvents(); }

} // namespace hulvane
