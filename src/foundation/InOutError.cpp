/*
 * Turns failed file operations and list accesses into text for an error box. errno becomes a
 * message with a number in it, an exception can carry that message, and the number is parsed back
 * out and looked up when the exception is shown. The phrase written into the message and the
 * offset used to parse it must therefore stay in step.
 */
#include "foundation/InOutError.h"

#include <cctype>
#include <cerrno>
#include <ios>
#include <stdexcept>

namespace hulvane {

std::string LastIOResultMessage(int NotFoundCode) {
  // errno keeps only the latest failure, so call this before another library call can overwrite
  // it. Causes other than a missing path or a full disk become 5, even an errno of 0.
  const int code = errno == ENOENT ? NotFoundCode : errno == ENOSPC ? 101 : 5;
  return "I/O Result " + std::to_string(code);
}

std::string IOResultText(int code) {
  switch (code) {
    case 2: return "Unable to find the file";
    case 3: return "Unable to open the file, path to file not found";
    case 5: return "Unable to open the file, access denied";
    case 32:
      return "Unable to open the file because of a sharing violation, \r\ncheck that the file is not open in some other "
             "software package";
    case 100: return "Operation read over the end of the file";
    case 101: return "The disk is full";
    case 102: return "The file variable is not assigned, blame the programmer";
    case 103: return "The file is not open, blame the programmer";
    case 104: return "The file open for input, blame the programmer";
    case 105: return "The file open for output, blame the programmer";
    case 106: return "Error in formatted input, file could be corrupt!";
    case 107: return "The file is already open";
    default: return "Unknown File I/O Error " + std::to_string(code);
  }
}

namespace {

// The code after "I/O Result " in the message, within its first 255 characters.
int IOResultCode(const std::string& message, size_t at) {
  const std::string head = message.substr(0, 255);
  // Skips the ten characters of "I/O Result" and one space. For "I/O Result 101" found at 0,
  // reading starts at 11 and yields 101; without digits there the result is 0.
  size_t i = at + 11;
  long code = 0;
  bool negative = false;
  if (i < head.size() && head[i] == '-') {
    negative = true;
    ++i;
  }
  // Stopping once the number reaches 100000000 caps it at nine digits, which fit an int.
  for (; i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])) && code < 100000000; ++i)
    code = code * 10 + (head[i] - '0');
  return static_cast<int>(negative ? -code : code);
}

} // namespace

std::string ExceptionErrorText(const std::exception& error) {
  const std::string message = error.what();
  const bool inOut = dynamic_cast<const EInOutError*>(&error) != nullptr ||
                     dynamic_cast<const std::ios_base::failure*>(&error) != nullptr;
  if (inOut) {
    const size_t at = message.find("I/O Result");
    if (at != std::string::npos) return IOResultText(IOResultCode(message, at));
    return message;
  }
  if (dynamic_cast<const EListError*>(&error) != nullptr || dynamic_cast<const std::out_of_range*>(&error) != nullptr)
    return "An operation attempted to access an invalid TLIST entry";
  return message;
}

std::string ErrorBoxCaption(const std::string& title) { return title.substr(0, 63); }

// The cut comes before the full stop is added, so the text can reach 257 characters.
std::string ErrorBoxText(const std::exception& error) { return ExceptionErrorText(error).substr(0, 256) + "."; }

void ListIndexError(long long Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

} // namespace hulvane
