/*
 * Shows the messages an import has collected as a tree in a modal dialog and turns the way it is
 * closed into a yes or no for the importer. The registered hook builds a form for each call, sets
 * the style, fills the tree and runs it. The style decides what the buttons mean: with niClose the
 * answer can only be no, otherwise Continue says yes.
 */
#include "exchange/ship/ui/NapaImportForm.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include "controls/ui/ZtInfoViews.h"
#include "model/TrackInfo.h"

namespace hulvane {

namespace {

// The tree fills the client area but for the button column at the right; the buttons keep their
// distance from the right edge.
class TAnchors : public QObject {
public:
  // The form is also the parent, so Qt deletes the filter together with it.
  TAnchors(TNapaImportForm& AForm) : QObject(&AForm), FForm(AForm) { AForm.installEventFilter(this); }
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AObject == &FForm && AEvent->type() == QEvent::Resize) {
      const int W = FForm.width(), H = FForm.height();
      // The margins repeat the design size: 601 by 304 gives a tree of 505 by 289 and buttons at x
      // = 519. The clamp keeps a tiny window from giving a negative size.
      FForm.TreeView1->setGeometry(8, 8, std::max(0, W - 96), std::max(0, H - 15));
      FForm.Button1->move(W - 82, 8);
      FForm.Button2->move(W - 82, 39);
    }
    // False lets the form go on to handle the event itself.
    return false;
  }

private:
  TNapaImportForm& FForm;
};

} // namespace

TNapaImportForm::TNapaImportForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Napa Import Messages");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  TreeView1 = new QTreeWidget(this);
  TreeView1->setHeaderHidden(true);
  TreeView1->setGeometry(8, 8, 505, 289);
  Button1 = new QPushButton("OK", this);
  Button1->setGeometry(519, 8, 75, 25);
  Button2 = new QPushButton("Cancel", this);
  Button2->setGeometry(519, 39, 75, 25);
  new TAnchors(*this);
  resize(601, 304);
  SetStyle(niClose);
}

void TNapaImportForm::SetStyle(TNapaImportFormStyle AStyle) {
  FStyle = AStyle;
  // The constructor has already set a style, so its connections must go first; otherwise Continue
  // would reject as well as accept.
  Button1->disconnect();
  Button2->disconnect();
  if (AStyle == niClose) {
    setWindowTitle("Napa Import Messages - Fatal Errors in Original Definition Data");
    Button1->setText("Close");
    Button1->setDefault(true);
    // Escape rejects the dialog: Close and Escape give the same answer.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    Button2->hide();
  } else {
    setWindowTitle("Napa Import Messages - Errors in Translating Napa Definition to Crossnet");
    Button1->setText("Continue");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button2->setText("Cancel");
    Button2->setDefault(false);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Button2->show();
  }
}

void TNapaImportForm::SetInfo(TTrackInfo* AInfo) {
  FInfo = AInfo;
  TreeView1->clear();
  // Without a collector the tree stays empty.
  if (FInfo == nullptr) return;
  TQtInfoTreeView Tree(*TreeView1);
  FInfo->PopulateTreeView(Tree);
  TreeView1->expandAll();
}

void RegisterNapaImportForm() {
  NapaImportMessagesHook() = [](TTrackInfo& AInfo, TNapaImportFormStyle AStyle) {
    TNapaImportForm Form;
    Form.SetStyle(AStyle);
    Form.SetInfo(&AInfo);
    return Form.exec() == QDialog::Accepted;
  };
}

} // namespace hulvane
