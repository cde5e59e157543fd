#pragma once
// The number of pages in a PDF file as Qt's PDF writer writes it: its page objects counted.
#include <QRegularExpression>
#include <QString>

#include <fstream>
#include <sstream>
#include <string>

namespace hulvane::testing {

inline int PdfPageCount(const std::string& APath) {
  std::ifstream F(APath, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return static_cast<int>(QString::fromLatin1(S.str()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

} // namespace hulvane::testing
