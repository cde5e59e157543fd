#pragma once
// Window tests: a file name entered into a file dialog's name box as a user pastes it.
//
// Typed key by key, a path races the dialog's own navigation: each folder typed so far is opened
// in the background, and on a busy machine the dialog moves into one after later keys have
// arrived and keeps only part of the name (seen: "ship.sus.sus" left in the root folder). Pasted,
// the whole path arrives in one edit.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <string>

namespace hulvane::testing {

// Pasted: a path, in one edit. Typed: names in the dialog's folder, key by key: nothing is opened
// on the way, and the dialog selects each of several quoted names as it is completed (pasted, it
// selects only the last, and the selection is what it gives back).
enum class TNameEntry { Pasted, Typed };

// Enters APath into the dialog's name box and presses Return. False (with a test failure) when
// the dialog has no name box or the box does not hold the path.
inline bool EnterFileName(QWidget& ADialog, const std::string& APath, TNameEntry AEntry = TNameEntry::Pasted) {
  auto* Edit = ADialog.findChild<QLineEdit*>("fileNameEdit");
  if (Edit == nullptr) {
    ADD_FAILURE() << "no name box in " << ADialog.windowTitle().toStdString();
    return false;
  }
  const QString Path = QString::fromStdString(APath);
  QTest::mouseClick(Edit, Qt::LeftButton);
  QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
  if (AEntry == TNameEntry::Typed) {
    QTest::keyClicks(Edit, Path);
  } else {
    QGuiApplication::clipboard()->setText(Path);
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
  }
  QTest::qWait(50);
  // The name completion may have opened its list over the box: it is closed first, as a user
  // would, so that Return reaches the dialog.
  if (QCompleter* Completion = Edit->completer();
      Completion != nullptr && Completion->popup() != nullptr && Completion->popup()->isVisible())
    QTest::keyClick(Completion->popup(), Qt::Key_Escape);
  // The dialog may have moved into the path's folder meanwhile and kept the name alone; on a
  // busy machine the box can show the name before the dialog names its new folder (its file list
  // is read by a thread of its own: more than 3 s under a load of twenty), so the two are given
  // up to ten seconds to agree.
  const auto Entered = [&] {
    QString Text = Edit->text();
    if (auto* Files = qobject_cast<QFileDialog*>(&ADialog); Files != nullptr && QDir::isRelativePath(Text) &&
                                                            QDir::isAbsolutePath(Path))
      Text = Files->directory().filePath(Text);
    return QDir::cleanPath(Text);
  };
  if (!QTest::qWaitFor([&] { return Entered() == QDir::cleanPath(Path); }, 10000)) {
    ADD_FAILURE() << "the name box of " << ADialog.windowTitle().toStdString() << " holds \""
                  << Edit->text().toStdString() << "\", not \"" << APath << "\"";
    return false;
  }
  QTest::keyClick(Edit, Qt::Key_Return);
  // A Return the name completion took for itself (its list opened after the look above) leaves
  // the dialog open and on top with the name in its box: a user closes the list and presses it
  // again. A dialog that opened a box of its own (a question before overwriting) or went into the
  // folder entered (its box emptied, before Return or by it) is left to it.
  QPointer<QWidget> Dialog(&ADialog);
  QPointer<QLineEdit> Box(Edit);
  const QString Held = Edit->text();
  const auto Answered = [&] {
    return Dialog.isNull() || Box.isNull() || !Dialog->isVisible() ||
           QApplication::activeModalWidget() != Dialog.data() || Box->text() != Held;
  };
  for (int Again = 0; Again < 2 && !Held.isEmpty() && !QTest::qWaitFor(Answered, 1500); ++Again) {
    std::fprintf(stderr, "%s: Return again, the name box holding \"%s\"\n",
                 ADialog.windowTitle().toStdString().c_str(), Edit->text().toStdString().c_str());
    if (QCompleter* Completion = Edit->completer();
        Completion != nullptr && Completion->popup() != nullptr && Completion->popup()->isVisible())
      QTest::keyClick(Completion->popup(), Qt::Key_Escape);
    QTest::keyClick(Edit, Qt::Key_Return);
  }
  return true;
}

} // namespace hulvane::testing
