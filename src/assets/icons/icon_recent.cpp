/*
 * Reads and writes a short list of icon references as XML. Loading replaces the caller's list with
 * the file's entries, while saving merges the caller's list with what the file already holds, caps
 * the result and swaps the new file in. The file name is fixed at construction, and nothing is
 * cached between calls.
 */
#include "assets/icons/icon_recent.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/assertions.h"
#include "foundation/file_utils.h"

namespace tavlo {

namespace {

bool ReadIconRecentFile(const QString& fileName, QList<TIconRecentData>& list) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) return false;
  const pugi::xml_node root = doc.document_element();
  if (!root) return false;
  for (const pugi::xml_node& node : root.children()) {
    // Skips comments and text between the entries; a missing attribute reads as an empty string.
    if (node.type() != pugi::node_element) continue;
    list.append({QString::fromUtf8(node.attribute("ID").value()), QString::fromUtf8(node.attribute("libName").value())});
  }
  return true;
}

}  // namespace

TIconRecentImp::TIconRecentImp(QString fileName) : FFilename(std::move(fileName)) {
  AssertTrue(!FFilename.isEmpty(), QStringLiteral("recent file name"));
}

void TIconRecentImp::LoadRecent(QList<TIconRecentData>& list) const {
  if (!QFileInfo::exists(FFilename)) return;
  list.clear();
  if (!ReadIconRecentFile(FFilename, list)) list.clear();
}

void TIconRecentImp::SaveRecent(const QList<TIconRecentData>& list) const {
  QList<TIconRecentData> working = list;
  if (QFileInfo::exists(FFilename)) {
    QList<TIconRecentData> old;
    // The result is ignored on purpose: an unreadable file adds no entries, and the caller's list
    // is still saved.
    ReadIconRecentFile(FFilename, old);
    // Entries match only if both ID and LibName are equal. With 3 new entries and 39 old ones, one
    // of them shared, the merge gives 41 and the last old entry is dropped.
    for (const TIconRecentData& entry : old)
      if (!working.contains(entry)) working.append(entry);
  }
  while (working.size() > kIconRecentMaxCount) working.removeLast();

  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Assets");
  for (const TIconRecentData& entry : working) {
    pugi::xml_node node = root.append_child("Asset");
    node.append_attribute("libName").set_value(entry.LibName.toUtf8().constData());
    node.append_attribute("ID").set_value(entry.ID.toUtf8().constData());
  }
  std::ostringstream text;
  doc.save(text, "  ");
  const std::string bytes = text.str();
  bool saved = false;
  try {
    ForceFileDirectory(FFilename);
    // QSaveFile replaces the target only on commit, so the earlier file stays intact until then.
    QSaveFile file(FFilename);
    saved = file.open(QIODevice::WriteOnly) &&
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
            file.commit();
  } catch (const std::exception&) {
    saved = false;
  }
  // Removes the earlier file too, not just a partial one.
  if (!saved) QFile::remove(FFilename);
}

}  // namespace tavlo
