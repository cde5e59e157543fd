/*
 * Holds a macro's text in memory, hands it out line by line without comments, and serves as the
 * command processor for its own expression parser. FLine is the 1-based number of the next line to
 * read, so after a read FLine - 1 is the line just taken; errors, warnings and messages rely on
 * that for their position. Names met in an expression come back as commands and go on to the user
 * function handler.
 */
#include "script/MacroFile.h"

#include <fstream>
#include <sstream>

#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

std::string ExpandTabs(const std::string& AText) {
  std::string Result;
  Result.reserve(AText.size());
  for (char C : AText) {
    if (C == '\t') Result += "    ";
    else Result += C;
  }
  return Result;
}

} // namespace

TMacroFile::TMacroFile()
    : FExpressionParser(std::make_unique<TExpressionParser>(this)),
      FCommand(std::make_unique<TCommandInstance>(this)) {}

TMacroFile::~TMacroFile() = default;

// Name, position and old text are reset before the file is opened, so a failed open leaves no
// lines of an earlier file behind. Collected messages are kept.
void TMacroFile::LoadFromFile(const std::string& AFileName) {
  FFileName = AFileName;
  FLine = 1;
  FTextFile.clear();
  std::ifstream File(AFileName, std::ios::binary);
  if (!File) throw EReadError("Cannot open file \"" + AFileName + "\"");
  std::string Line;
  while (std::getline(File, Line)) {
    // Binary mode leaves the carriage return of CR LF line ends in place.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    // Editors on other systems often begin a UTF-8 file with a byte-order mark.
    if (FTextFile.empty() && Line.compare(0, 3, "\xEF\xBB\xBF") == 0) Line.erase(0, 3);
    FTextFile.push_back(Line);
  }
  // The loop ends alike at end of file and on a read fault; only bad() tells them apart.
  if (File.bad()) throw EReadError("Cannot read file \"" + AFileName + "\"");
}

// The texts already carry the other macro's file name and line, so they are appended as they are.
void TMacroFile::AddMessages(const TMacroFile& AMacro) {
  FMessages.insert(FMessages.end(), AMacro.FMessages.begin(), AMacro.FMessages.end());
}

std::string TMacroFile::StripComments(std::string ALine) {
  if (size_t Slash = ALine.find("//"); Slash != std::string::npos) return ALine.substr(0, Slash);
  // The closing line of a comment begun on an earlier line keeps what follows the "*)".
  size_t Close = ALine.find("*)");
  size_t Open = ALine.find("(*");
  if (Close != std::string::npos && (Open == std::string::npos || Close < Open))
    ALine.erase(0, Close + 2);
  // A comment opened and closed on the line goes; the text on both sides of it stays.
  while ((Open = ALine.find("(*")) != std::string::npos) {
    // The search starts after the opening pair, so the star in "(*)" does not also close the
    // comment.
    Close = ALine.find("*)", Open + 2);
    if (Close != std::string::npos) {
      ALine.erase(Open, Close + 2 - Open);
      continue;
    }
    // A comment that goes on over the next lines: they are passed over up to the one holding
    // "*)", which is read next.
    ALine.resize(Open);
    for (;;) {
      if (Eof()) RaiseException("Comment not found");
      if (FTextFile[static_cast<size_t>(FLine - 1)].find("*)") != std::string::npos) break;
      ++FLine;
    }
    break;
  }
  return ALine;
}

std::string TMacroFile::ReadLine() {
  std::string Text;
  while (!Eof()) {
    std::string Line = FTextFile[static_cast<size_t>(FLine - 1)];
    // Must come before StripComments, which looks ahead from FLine and may move it further.
    ++FLine;
    Text = ExpandTabs(Trim(StripComments(std::move(Line))));
    if (!Text.empty()) break;
  }
  FCurrentLine = Text;
  return Text;
}

TCommand* TMacroFile::ReadCommand() {
  if (Eof()) {
    FCommand->Reset();
    return FCommand.get();
  }
  ReadLine();
  return FCommand.get();
}

std::unique_ptr<TVariable> TMacroFile::Evaluate(const std::string& AExpression) {
  return FExpressionParser->Parse(AExpression);
}

// A command already marked as processed is not offered to the handler again.
void TMacroFile::Evaluate(TCommand& ACommand) {
  if (!ACommand.Processed() && FOnUserFunction) FOnUserFunction(ACommand);
}

void TMacroFile::Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) {
  (void)ATarget;
  (void)ACommand;
  (void)ReEvaluateTarget;
}

std::string TMacroFile::Located(const std::string& AKind, const std::string& AMsg,
                                int AFileLine) const {
  return AKind + ": " + FFileName + "(" + std::to_string(AFileLine) + "): " + AMsg;
}

void TMacroFile::RaiseException(const std::string& AErrorMsg) const {
  RaiseExceptionExt(AErrorMsg, FLine - 1);
}

void TMacroFile::RaiseExceptionExt(const std::string& AErrorMsg, int AFileLine) const {
  throw Exception(Located("Error", AErrorMsg, AFileLine));
}

void TMacroFile::Warning(const std::string& AMsg) { WarningExt(AMsg, FLine - 1); }

void TMacroFile::WarningExt(const std::string& AMsg, int AFileLine) {
  FMessages.push_back(Located("Warning", AMsg, AFileLine));
}

void TMacroFile::Message(const std::string& AMsg) {
  FMessages.push_back(Located("Message", AMsg, FLine - 1));
}

} // namespace hulvane
