#pragma once
// The calculator tool window: arithmetic on the active document's variables, entities and frame
// positions, with the expressions typed kept as a drop-down history while the window lives.
#include <QDockWidget>

#include <functional>

class QComboBox;
class QToolButton;

namespace hulvane {

class TGeometryInterface;
class TVCLConsole;

class TCalculatorForm : public QDockWidget {
public:
  // AActiveDocument answers the active document (nullptr when no document window is open).
  explicit TCalculatorForm(std::function<TGeometryInterface*()> AActiveDocument, QWidget* AParent = nullptr);

  // Evaluates the expression typed. An expression that cannot be evaluated raises its error
  // (the application's handler shows it); nothing is written and the history stays.
  void Calculate();

  QComboBox* ComboBox1() const { return FComboBox; }
  TVCLConsole* VCLConsole1() const { return FConsole; }
  QToolButton* SpeedButton1() const { return FCalculate; }
  QToolButton* SpeedButton2() const { return FClear; }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  std::function<TGeometryInterface*()> FActiveDocument;
  QComboBox* FComboBox;
  TVCLConsole* FConsole;
  QToolButton* FCalculate;
  QToolButton* FClear;
};

// The one calculator window, made on first call with the active-document source set by
// SetCalculatorDocumentSource; closing it frees it.
TCalculatorForm* GetCalculatorForm();
TCalculatorForm* CalculatorFormInstance();
void SetCalculatorDocumentSource(std::function<TGeometryInterface*()> ASource);

} // namespace hulvane
