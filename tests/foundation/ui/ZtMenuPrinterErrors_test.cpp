/*
 * These tests run the menu factory, the printer wrapper and the exception handling against live Qt
 * objects, and check each by its visible effects: actions and their parents, a PDF on disk, or the
 * text an error box would show. The exception tests share one global slot for the current handler.
 * Constructing a handler fills that slot and destroying it gives the slot back, so each test
 * declares its recording handler before anything throws. Errors reach it by a direct call, through
 * Qt's event delivery, or through a guarded signal handler.
 */
#include "foundation/ui/ZtExceptionHandling.h"
#include "foundation/ui/ZtMenuFactory.h"
#include "foundation/ui/ZtSystemPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QEvent>
#include <filesystem>

#include "foundation/Console.h"
#include "foundation/InOutError.h"

using namespace hulvane;

TEST(ZtMenuFactory, AddsItemsToPopupMenusAndSubMenus) {
  QMenu popup;
  int clicked = 0;
  TZtMenuFactory factory(&popup);
  QAction* item = factory.Add("First", [&] { ++clicked; });
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->parent(), &popup);
  EXPECT_EQ(popup.actions().size(), 1);
  EXPECT_EQ(item->text(), "First");
  item->trigger();
  EXPECT_EQ(clicked, 1);

  // Built on an action, the factory gives that action a submenu to hold the new item. The child
  // adds 10 to the 1 already counted, so 11 shows that its trigger did not run the parent's
  // handler again.
  TZtMenuFactory sub(item);
  QAction* child = sub.Add("Child", [&] { clicked += 10; });
  ASSERT_NE(child, nullptr);
  ASSERT_NE(item->menu<QMenu*>(), nullptr);
  EXPECT_EQ(item->menu<QMenu*>()->actions().size(), 1);
  child->trigger();
  EXPECT_EQ(clicked, 11);

  TZtMenuFactory none(static_cast<QMenu*>(nullptr));
  EXPECT_EQ(none.Add("x", {}), nullptr);

  // The popup becomes the parent but does not list the item, so its action count stays at 1.
  QAction* loose = CreateMenuItem("Loose", &popup, {});
  EXPECT_EQ(loose->parent(), &popup);
  EXPECT_EQ(popup.actions().size(), 1);
}

TEST(ZtSystemPrinter, MarginsAndAPrintJobToPdf) {
  const auto path = std::filesystem::temp_directory_path() / "hulvane-printer-test.pdf";
  // A file left from an earlier run would let the size check at the end pass without any printing.
  std::filesystem::remove(path);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path.string()));
  TZtSystemPrinter p(&printer);
  EXPECT_EQ(p.MarginMM(), (TRect{25, 25, 25, 25}));
  // Two values mean left and right, then top and bottom.
  p.SetMargin(10, 20);
  EXPECT_EQ(p.MarginMM(), (TRect{10, 20, 10, 20}));
  p.SetMargin(5);
  EXPECT_EQ(p.PageMarginBottomMM(), 5);
  p.SetMargin(10, 20, 30, 40);
  // The width is a divisor below, so a zero has to stop the test here.
  ASSERT_GT(p.PageWidthMM(), 0);
  const TRect m = p.MarginRectPixels();
  // Right and bottom are positions measured from the page's origin, not margin widths. On a page
  // 2100 pixels and 210 mm wide, left is 2100 * 10 / 210 = 100 and right is 2100 - 2100 * 30 / 210
  // = 1800.
  EXPECT_EQ(m.Left, p.PageWidthPixels() * 10 / p.PageWidthMM());
  EXPECT_EQ(m.Top, p.PageHeightPixels() * 20 / p.PageHeightMM());
  EXPECT_EQ(m.Right, p.PageWidthPixels() - p.PageWidthPixels() * 30 / p.PageWidthMM());
  EXPECT_EQ(m.Bottom, p.PageHeightPixels() - p.PageHeightPixels() * 40 / p.PageHeightMM());
  EXPECT_EQ(p.PageRectPixels(), (TRect{0, 0, p.PageWidthPixels(), p.PageHeightPixels()}));

  EXPECT_FALSE(p.Printing());
  EXPECT_EQ(p.Canvas(), nullptr);
  p.BeginDocument("Lines plan");
  EXPECT_EQ(p.Title(), "Lines plan");
  ASSERT_TRUE(p.Printing());
  ASSERT_NE(p.Canvas(), nullptr);
  EXPECT_EQ(p.PageNumber(), 1);
  p.Canvas()->drawLine(0, 0, 100, 100);
  p.NewPage();
  EXPECT_EQ(p.PageNumber(), 2);
  // The job must end before the file is measured, since the PDF is completed only then.
  p.EndDocument();
  EXPECT_FALSE(p.Printing());
  EXPECT_FALSE(p.DocumentAborted());
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::filesystem::remove(path);
}

namespace {

// Stands in for the modal box, which would wait for a user; it keeps the last caption and text and
// counts the calls.
class RecordingHandler : public TZtExceptionHandling {
public:
  std::string caption, text;
  int boxes = 0;

protected:
  void ShowErrorBox(const std::string& c, const std::string& t) override {
    caption = c;
    text = t;
    ++boxes;
  }
};

} // namespace

TEST(ZtExceptionHandling, ShowsTheMessageWithAFullStopOrWritesAConsoleLine) {
  // The application object brings a handler of its own; a later one takes its place for a while.
  TZtExceptionHandling* const applications = GlobalExceptionHandling();
  ASSERT_NE(applications, nullptr);
  {
    RecordingHandler handler;
    EXPECT_EQ(GlobalExceptionHandling(), &handler);
    QApplication::setApplicationDisplayName("Hulvane");
    handler.HandleException(EInOutError("I/O Result 103"));
    EXPECT_EQ(handler.boxes, 1);
    EXPECT_EQ(handler.caption, "Hulvane");
    EXPECT_EQ(handler.text, "The file is not open, blame the programmer.");

    std::vector<std::string> lines;
    GlobalConsole->SetWritelnProc([&](const std::string& s) { lines.push_back(s); });
    // In batch mode the message goes to the console instead, so the box count stays at 1.
    handler.SetBatchMode(true);
    handler.HandleException(std::runtime_error("Bad thing"));
    // The lambda refers to the local lines, so it is taken out before they go out of scope.
    GlobalConsole->SetWritelnProc({});
    EXPECT_EQ(handler.boxes, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"Error: Bad thing."});
    {
      RecordingHandler inner;
      EXPECT_EQ(GlobalExceptionHandling(), &inner);
    }
    EXPECT_EQ(GlobalExceptionHandling(), &handler);
  }
  EXPECT_EQ(GlobalExceptionHandling(), applications);
}

namespace {

class ThrowingObject : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw Exception("From an event");
    return QObject::event(e);
  }
};

} // namespace

TEST(ZtExceptionHandling, ExceptionsEscapingEventsReachTheHandler) {
  RecordingHandler handler;
  ThrowingObject target;
  QEvent event(QEvent::User);
  // Nothing here catches the exception, so it must be stopped between sendEvent and the object's
  // event method.
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &event));
  EXPECT_EQ(handler.boxes, 1);
  EXPECT_EQ(handler.text, "From an event.");
  // Something that is no std::exception is still reported, not let loose.
  struct Odd {};
  class OddObject : public QObject {
  public:
    bool event(QEvent* e) override {
      if (e->type() == QEvent::User) throw Odd{};
      return QObject::event(e);
    }
  } odd;
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&odd, &event));
  EXPECT_EQ(handler.boxes, 2);
  EXPECT_EQ(handler.text, "Unknown error.");
}

TEST(ZtExceptionHandling, AGuardedHandlerReportsWhereItThrowsAndTakesTheSignalsArguments) {
  RecordingHandler handler;
  QAction action("Go");
  // Triggering a checkable action that is unchecked checks it, so the signal carries true.
  action.setCheckable(true);
  bool seen = false;
  // The signal carries a bool; a handler may take it or not.
  QObject::connect(&action, &QAction::triggered, &action, Guarded([&](bool checked) { seen = checked; }));
  QObject::connect(&action, &QAction::triggered, &action, Guarded([] { throw Exception("Guarded failure"); }));
  // trigger() emits directly, without passing through event delivery, so the guard itself has to
  // catch the exception.
  EXPECT_NO_THROW(action.trigger());
  EXPECT_TRUE(seen);
  EXPECT_EQ(handler.boxes, 1);
  EXPECT_EQ(handler.text, "Guarded failure.");
}
