/*
 * Reads and writes settings in INI form. TCusIniFile builds typed access and section listings on
 * the string methods of a subclass; TMemoryIniFile is such a subclass and holds the sections in
 * file order as plain text lines. Two indexes, from folded section name to section and from folded
 * key to line, serve the lookups and must be updated with every change to the lines. Loading
 * decodes the bytes, splits them and passes them to SetStrings; saving goes back through
 * GetStrings and writes the same encoding.
 */
#include "foundation/ini_file.h"

#include <QBuffer>
#include <QFile>

#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "foundation/save_file.h"
#include "foundation/settings_files.h"

namespace tavlo {

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm:ss");

}  // namespace

// ---- TCusIniFile ----

int TCusIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  QString text = ReadString(Section, Ident, QString());
  // Rewrites the C prefix to the "$" form before parsing, so "0x1F" is read as "$1F". A bare "0x"
  // has no digits and is left as it is.
  if (text.size() > 2 && text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    text = QStringLiteral("$") + text.mid(2);
  }
  return TryStrToInt(text).value_or(Default);
}

void TCusIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

// Any number other than 0 is true. A missing key, or text that TryStrToInt rejects, gives Default.
bool TCusIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCusIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCusIniFile::ReadFloat(const QString& Section, const QString& Name, double Default) const {
  return StrToFloatDefInvariant(ReadString(Section, Name, QString()), Default);
}

QTime TCusIniFile::ReadTime(const QString& Section, const QString& Name, const QTime& Default) const {
  const QString text = ReadString(Section, Name, QString());
  if (text.isEmpty()) return Default;
  QTime t = QTime::fromString(text.trimmed(), kTimeFormat);
  // The second form accepts short entries, so "7:05" is read as five past seven with no seconds.
  // Text that fits neither form gives Default.
  if (!t.isValid()) t = QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
  return t.isValid() ? t : Default;
}

void TCusIniFile::WriteFloat(const QString& Section, const QString& Name, double Value) {
  WriteString(Section, Name, FloatToStrInvariant(Value));
}

QStringList TCusIniFile::ReadSections(const QString& Section) const {
  return InternalReadSections(Section, true, false);
}

QStringList TCusIniFile::ReadSubSections(const QString& Section, bool Recurse) const {
  return InternalReadSections(Section, Recurse, true);
}

bool TCusIniFile::ValueExists(const QString& Section, const QString& Ident) const {
  const QStringList keys = ReadSection(Section);
  return keys.contains(Ident, Qt::CaseInsensitive);
}

// A section counts as existing once ReadSection finds a key in it, so a header with nothing below
// it is reported as absent.
bool TCusIniFile::SectionExists(const QString& Section) const { return !ReadSection(Section).isEmpty(); }

// With sections "A", "AB" and "A" + separator + "B", asking for "A" gives the first and third in
// full. With SubSectionNamesOnly it gives just "B", because the name must then be longer than
// Section. An empty Section matches all names.
QStringList TCusIniFile::InternalReadSections(const QString& Section, bool Recurse,
                                              bool SubSectionNamesOnly) const {
  const QStringList all = ReadSections();
  const qsizetype len = Section.size();
  // Skips the separator after the parent's name as well; without a parent there is none to skip.
  const qsizetype subStart = len == 0 ? 0 : len + 1;
  QStringList result;
  for (const QString& s : all) {
    if (len > 0) {
      const bool longEnough = SubSectionNamesOnly ? s.size() > len : s.size() >= len;
      if (!longEnough || QStringView(s).left(len).compare(Section, Qt::CaseInsensitive) != 0) continue;
      // "AB" is not below "A": only the section itself or names continuing with
      // the separator belong to it.
      if (s.size() > len && s.at(len) != kIniSectionSeparator) continue;
    }
    const QString subName = s.mid(subStart);
    // Without Recurse, a rest that still holds a separator lies more than one level down and is
    // left out.
    if (!Recurse && subName.contains(kIniSectionSeparator)) continue;
    result.append(SubSectionNamesOnly ? subName : s);
  }
  return result;
}

void TCusIniFile::LoadFromFile(const QString& AFilename) {
  QBuffer buffer;
  buffer.setData(ReadSettingsFile(AFilename));
  buffer.open(QIODevice::ReadOnly);
  LoadFromStream(buffer);
}

void TCusIniFile::LoadFromStream(QIODevice& AStream) { DoLoadFromStream(AStream); }

// The whole text is built in memory first, so an error while producing it leaves the existing file
// untouched.
void TCusIniFile::SaveToFile(const QString& AFilename) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  SaveToStream(buffer);
  QString error;
  if (!SaveFileAtomically(AFilename, buffer.data(), &error)) {
    throw EOlvarError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, error));
  }
}

void TCusIniFile::SaveToStream(QIODevice& AStream) { DoSaveToStream(AStream); }

// ---- TMemoryIniFile ----

QString TMemoryIniFile::Fold(const QString& Text) const { return FCaseSensitive ? Text : Text.toCaseFolded(); }

// Both indexes are keyed by folded text and must be rebuilt when the folding changes. The stored
// lines keep their spelling.
void TMemoryIniFile::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  IndexSections();
}

// Two lines can share a key after case sensitivity is switched off: with "a=1" at 0 and "A=3" at
// 1, the loop stores 1 and then overwrites it with 0. Lines without "=" get no entry.
void TMemoryIniFile::IndexKeys(TSection& Section) const {
  Section.Keys.clear();
  // From the end, so the first line of a key is the one found.
  for (qsizetype i = Section.Lines.size() - 1; i >= 0; --i) {
    const QString& line = Section.Lines.at(i);
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0) Section.Keys.insert(Fold(line.left(eq)), i);
  }
}

void TMemoryIniFile::IndexSections() {
  FSectionIndex.clear();
  // The test comes before the decrement, so the unsigned counter runs from size - 1 down to 0 and
  // an empty list is skipped. Going backwards lets the first section of a name win.
  for (size_t i = FSections.size(); i-- > 0;) {
    FSectionIndex.insert(Fold(FSections[i].Name), i);
    IndexKeys(FSections[i]);
  }
}

// The returned reference must not be kept across another AddSection or EraseSection, which may
// move the sections.
TMemoryIniFile::TSection& TMemoryIniFile::AddSection(const QString& Name) {
  FSections.push_back(TSection{Name, {}, {}});
  const QString key = Fold(Name);
  if (!FSectionIndex.contains(key)) FSectionIndex.insert(key, FSections.size() - 1);
  return FSections.back();
}

const TMemoryIniFile::TSection* TMemoryIniFile::FindSection(const QString& Name) const {
  const auto it = FSectionIndex.constFind(Fold(Name));
  return it == FSectionIndex.cend() ? nullptr : &FSections[it.value()];
}

TMemoryIniFile::TSection* TMemoryIniFile::FindSection(const QString& Name) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(Name));
}

qsizetype TMemoryIniFile::IndexOfKey(const TSection& Section, const QString& Ident) const {
  return Section.Keys.value(Fold(Ident), -1);
}

// Replaces the line in place, so a changed key keeps its position; a new one goes to the end.
// Ident must equal the text before the first "=" of Line, since IndexKeys rebuilds the index from
// that text.
void TMemoryIniFile::PutLine(TSection& Section, const QString& Ident, const QString& Line) {
  const qsizetype i = IndexOfKey(Section, Ident);
  if (i >= 0) {
    Section.Lines[i] = Line;
    return;
  }
  Section.Lines.append(Line);
  Section.Keys.insert(Fold(Ident), Section.Lines.size() - 1);
}

QString TMemoryIniFile::ReadString(const QString& Section, const QString& Ident,
                                   const QString& Default) const {
  const TSection* s = FindSection(Section);
  if (s == nullptr) return Default;
  const qsizetype i = IndexOfKey(*s, Ident);
  if (i < 0) return Default;
  const QString& line = s->Lines.at(i);
  // Splits at the first "=" only, so "k=a=b" gives "a=b". A key with nothing after "=" gives an
  // empty string, not Default.
  return line.mid(line.indexOf(u'=') + 1);
}

void TMemoryIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  TSection* s = FindSection(Section);
  if (s == nullptr) s = &AddSection(Section);
  PutLine(*s, Ident, Ident + u'=' + Value);
}

QStringList TMemoryIniFile::ReadSection(const QString& Section) const {
  QStringList keys;
  const TSection* s = FindSection(Section);
  if (s == nullptr) return keys;
  for (const QString& line : s->Lines) {
    const qsizetype eq = line.indexOf(u'=');
    // Leaves out lines without "=" and lines that start with it. ReadSectionValues still returns
    // both.
    if (eq > 0) keys.append(line.left(eq));
  }
  return keys;
}

QStringList TMemoryIniFile::ReadSections() const {
  QStringList names;
  names.reserve(static_cast<qsizetype>(FSections.size()));
  for (const TSection& s : FSections) names.append(s.Name);
  return names;
}

QStringList TMemoryIniFile::ReadSectionValues(const QString& Section) const {
  const TSection* s = FindSection(Section);
  return s == nullptr ? QStringList() : s->Lines;
}

void TMemoryIniFile::EraseSection(const QString& Section) {
  const auto it = FSectionIndex.constFind(Fold(Section));
  if (it == FSectionIndex.cend()) return;
  FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(it.value()));
  // Erasing shifts the position of every later section, so the whole index is rebuilt.
  IndexSections();
}

void TMemoryIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  TSection* s = FindSection(Section);
  if (s == nullptr) return;
  const qsizetype i = IndexOfKey(*s, Ident);
  if (i < 0) return;
  s->Lines.removeAt(i);
  // The lines after the removed one have moved up. If another line has the same folded key, it is
  // now the one found.
  IndexKeys(*s);
}

void TMemoryIniFile::Clear() {
  FSections.clear();
  FSectionIndex.clear();
}

QStringList TMemoryIniFile::GetStrings() const {
  QStringList list;
  for (const TSection& s : FSections) {
    list.append(u'[' + s.Name + u']');
    list.append(s.Lines);
    // The blank line only separates sections in the file; SetStrings skips blank lines, so they do
    // not pile up over repeated saves.
    list.append(QString());
  }
  return list;
}

// Replaces the whole content. Comment lines starting with ";" are not kept, so a later save writes
// the file without them.
void TMemoryIniFile::SetStrings(const QStringList& List) {
  Clear();
  TSection* current = nullptr;
  for (const QString& raw : List) {
    const QString line = TrimBlanks(raw);
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      // A repeated header continues the first section of that name: a second
      // one could never be read.
      const QString name = TrimBlanks(line.mid(1, line.size() - 2));
      current = FindSection(name);
      if (current == nullptr) current = &AddSection(name);
      continue;
    }
    // Lines before the first section header belong to no section and are dropped.
    if (current == nullptr) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
      // Kept so that it survives a save, but without a key it cannot be found by ReadString.
      current->Lines.append(line);
    } else {
      const QString key = TrimBlanks(line.left(eq));
      // Blanks around "=" are removed: "a = 1" is stored as "a=1". When a key is repeated, the
      // last value wins and stays at the first one's position.
      PutLine(*current, key, key + u'=' + TrimBlanks(line.mid(eq + 1)));
    }
  }
}

void TMemoryIniFile::DoSaveToStream(QIODevice& Stream) {
  const TTextEncoding encoding = FEncoding.value_or(TTextEncoding::Utf8);
  QString text;
  for (const QString& line : GetStrings()) text += line + QStringLiteral("\r\n");
  const QByteArray bytes = EncodeText(text, encoding, true);
  // A short write counts as a failure too, since it would leave a truncated file behind.
  if (Stream.write(bytes) != bytes.size()) {
    throw EOlvarError(QStringLiteral("Stream write error. %1").arg(Stream.errorString()));
  }
}

void TMemoryIniFile::DoLoadFromStream(QIODevice& Stream) {
  const QByteArray bytes = Stream.readAll();
  QString text;
  if (FEncoding) {
    text = DecodeText(bytes, *FEncoding);
  } else {
    TTextEncoding detected = TTextEncoding::Utf8;
    text = DecodeTextDetect(bytes, TTextEncoding::Utf8, &detected);
    // The detected encoding is remembered, so a save writes the file back as it was read. Later
    // loads into this object decode with it and detect nothing anew.
    FEncoding = detected;
  }
  SetStrings(SplitTextLines(text));
}

}  // namespace tavlo
