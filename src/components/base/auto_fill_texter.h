#pragma once

#include <QString>
#include <QStringList>

namespace tavlo {

// Sample paragraphs for text kinds that fill themselves: one paragraph per
// line of "paraDemo.dat" in the "dat" folder beside the program, read once on
// first use.
class TFeskAutoFillTexter {
 public:
  // One paragraph chosen at random followed by CR LF; empty when there is none.
  static QString MakeText();

  // Replaces the paragraphs with the lines of the file; a missing or unreadable
  // file leaves none.
  static void LoadParagraphs(const QString& fileName);
  static const QStringList& Paragraphs();
  // <program folder>/dat/paraDemo.dat
  static QString DefaultParagraphFile();
};

}  // namespace tavlo
