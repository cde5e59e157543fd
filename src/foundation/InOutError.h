#pragma once
// Input/output failures and the texts the error box shows for them.
#include <exception>
#include <string>

#include "foundation/Exception.h"

namespace hulvane {

// A file could not be created, written or read. Messages of the form "I/O Result <code>" carry an
// operating-system style error code that the error box turns into a readable text.
class EInOutError : public Exception {
public:
  using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
public:
  using Exception::Exception;
};

// Raises EListError "List index out of bounds (Index)".
[[noreturn]] void ListIndexError(long long Index);

// The failure of the last file creation, write or read (from errno) as an "I/O Result <code>"
// message with the codes the error box knows: NotFoundCode for a missing file or folder (3 path
// not found, 2 file not found), 5 access denied, 101 disk full.
std::string LastIOResultMessage(int NotFoundCode = 3);

// The readable text of an input/output error code ("Unknown File I/O Error <code>" for others).
std::string IOResultText(int code);

// The text an error box shows for an exception, without the closing full stop.
std::string ExceptionErrorText(const std::exception& error);

// The error box's caption (the title cut to 63 characters) and text (the message cut to 256
// characters, then a full stop).
std::string ErrorBoxCaption(const std::string& title);
std::string ErrorBoxText(const std::exception& error);

} // namespace hulvane
