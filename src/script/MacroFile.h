#pragma once
// The line-oriented macro files of the older macro format. A macro runner takes meaningful lines
// from the file (comments and blank lines stripped), interprets them with its own keywords,
// evaluates expressions through the file and collects warnings and messages in it. Errors,
// warnings and messages name the file and the line last read.
//
// Comments: "//" to the end of the line, and "(*" ... "*)", on one line or over several.
#include <memory>
#include <string>
#include <vector>

#include "script/ExpressionParser.h"
#include "script/Parser.h"

namespace hulvane {

// A macro file has no parser modules: no variables, no built-in functions, no object access.
// Every command goes straight to its user-function handler.
class TMacroFile : public TParser {
public:
  static constexpr TClassDescriptor ClassInfo{"TMacroFile", &TParser::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TMacroFile();
  TMacroFile(const TMacroFile&) = delete;
  TMacroFile& operator=(const TMacroFile&) = delete;
  ~TMacroFile() override;

  // Remembers the name, reads the file's lines and starts at the first. Raises EReadError when
  // the file cannot be read.
  void LoadFromFile(const std::string& AFileName);
  // Appends the messages of another (included) macro file, in order.
  void AddMessages(const TMacroFile& AMacro);

  // The next line number is past the last line.
  bool Eof() const { return FLine > static_cast<int>(FTextFile.size()); }
  bool EndProcessing() override { return Eof(); }
  // The next meaningful line: comments removed, trimmed, tabs as four blanks; empty at the end.
  std::string ReadLine() override;
  // At the end the command is reset; otherwise the next meaningful line becomes the current line.
  // The command itself is not parsed: the runner interprets the current line.
  TCommand* ReadCommand() override;

  using TParser::Evaluate;
  // The expression parser's result; the caller owns it.
  std::unique_ptr<TVariable> Evaluate(const std::string& AExpression) override;
  // Offered to the handler only.
  void Evaluate(TCommand& ACommand) override;
  // Commands aimed at objects are not offered by a macro file.
  void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) override;

  // Raise "Error: <file>(<line>): <message>", with the line last read or the given one.
  [[noreturn]] void RaiseException(const std::string& AErrorMsg) const;
  [[noreturn]] void RaiseExceptionExt(const std::string& AErrorMsg, int AFileLine) const;
  // Collect "Warning: <file>(<line>): <message>" and "Message: <file>(<line>): <message>".
  void Warning(const std::string& AMsg);
  void WarningExt(const std::string& AMsg, int AFileLine);
  void Message(const std::string& AMsg);

  const std::vector<std::string>& Messages() const { return FMessages; }
  const std::string& FileName() const { return FFileName; }
  const std::string& CurrentLine() const { return FCurrentLine; }
  // The 1-based number of the next line to read.
  int Line() const { return FLine; }
  const TCommandHandler& OnUserFunction() const { return FOnUserFunction; }
  void SetOnUserFunction(const TCommandHandler& AHandler) { FOnUserFunction = AHandler; }

private:
  std::string Located(const std::string& AKind, const std::string& AMsg, int AFileLine) const;
  // The text of one file line without its comments; may pass over the lines of a comment.
  std::string StripComments(std::string ALine);

  std::vector<std::string> FTextFile;
  std::vector<std::string> FMessages;
  int FLine = 1;
  std::string FFileName;
  std::string FCurrentLine;
  std::unique_ptr<TExpressionParser> FExpressionParser;
  TCommandHandler FOnUserFunction;
  std::unique_ptr<TCommandInstance> FCommand;
};

} // namespace hulvane
