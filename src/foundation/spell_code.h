#pragma once

#include <QByteArray>
#include <QString>

namespace tavlo {

// The text in the GBK code page, whatever the user's locale; a character GBK
// lacks becomes "?".
QByteArray Unicode2Ansi(const QString& Text);

// A Latin search key for Text: whole pinyin syllables with FullSpell, their
// first letters without it. UpperCase upper-cases what double-byte characters
// give; single-byte characters are always upper-cased.
QString GetSpellCode(const QString& Text, bool FullSpell, bool UpperCase);
// The same walk over GBK bytes; a lead byte without a valid trail gives "?".
QString GetSpellCodeOfAnsi(const QByteArray& Ansi, bool FullSpell, bool UpperCase);

}  // namespace tavlo
