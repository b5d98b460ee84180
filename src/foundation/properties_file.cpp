/*
 * Holds name and value pairs in two structures that must change together: a list that owns the
 * items and fixes the order they are written in, and a hash from each name to its item. Loading
 * decodes the text and passes every usable line to SetProperty, so it adds to or overwrites the
 * present properties without clearing them first. Saving to a file builds the bytes in memory
 * before the file is touched.
 */
#include "foundation/properties_file.h"

#include <QFile>
#include <QBuffer>

#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "foundation/save_file.h"
#include "foundation/settings_files.h"

namespace tavlo {

TProperties::TProperties() = default;
TProperties::~TProperties() = default;

QString TProperties::GetProperty(const QString& AName, const QString& ADefaultValue) const {
  const auto it = FHashMap.constFind(AName);
  return it == FHashMap.cend() ? ADefaultValue : it.value()->Value;
}

void TProperties::SetProperty(const QString& AName, const QString& AValue) {
  const auto it = FHashMap.find(AName);
  if (it != FHashMap.end()) {
    // Changed in place, so the property keeps its position in the saved text.
    it.value()->Value = AValue;
    return;
  }
  FList.push_back(std::make_unique<TPropertyItem>(TPropertyItem{AName, AValue}));
  // The hash keeps a bare pointer to the heap item, which stays valid when the list grows and
  // moves its owning pointers.
  FHashMap.insert(AName, FList.back().get());
}

void TProperties::RemoveProperty(const QString& AName) {
  const auto it = FHashMap.find(AName);
  if (it == FHashMap.end()) return;
  // Copied before the erase invalidates the iterator; the item itself lives until the list drops
  // it below.
  TPropertyItem* item = it.value();
  FHashMap.erase(it);
  const auto pos = std::find_if(FList.begin(), FList.end(), [item](const auto& p) { return p.get() == item; });
  if (pos != FList.end()) FList.erase(pos);
}

void TProperties::Clear() {
  FHashMap.clear();
  FList.clear();
}

void TProperties::SaveToStream(QIODevice& AStream) const {
  QString text;
  for (const auto& item : FList) text += item->Name + u'=' + item->Value + QStringLiteral("\r\n");
  const QByteArray bytes = EncodeText(text, FDefaultEncoding, false);
  if (!AStream.seek(0) || AStream.write(bytes) != bytes.size()) {
    throw EOlvarError(QStringLiteral("Stream write error. %1").arg(AStream.errorString()));
  }
}

void TProperties::SaveToFile(const QString& AFilename) const {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  SaveToStream(buffer);
  QString error;
  if (!SaveFileAtomically(AFilename, buffer.data(), &error)) {
    throw EOlvarError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, error));
  }
}

void TProperties::LoadFromStream(QIODevice& AStream) {
  const QString text = DecodeTextDetect(AStream.readAll(), FDefaultEncoding);
  ParseLines(SplitTextLines(text));
}

void TProperties::LoadFromFile(const QString& AFilename) {
  // QBuffer works on this array without copying it, so the array must outlive the buffer.
  QByteArray bytes = ReadSettingsFile(AFilename);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  LoadFromStream(buffer);
}

void TProperties::ParseLines(const QStringList& Lines) {
  for (const QString& line : Lines) {
    if (TrimBlanks(line).isEmpty() || line.startsWith(u';')) continue;
    // The first equals sign splits the line: "a = b=c" gives the name "a" and the value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    const QString name = TrimBlanks(line.left(eq));
    if (name.isEmpty()) continue;
    SetProperty(name, TrimBlanks(line.mid(eq + 1)));
  }
}

}  // namespace tavlo
