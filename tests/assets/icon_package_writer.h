#pragma once

// Small icon packages written by the tests: a real ZIP with an "index.xml" and
// one entry per icon.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>
#include <zip.h>

namespace tavlo::test {

struct IconItemSpec {
  QString id;        // as written into the index (may carry spaces)
  QString group;     // the item's group text
  QString enUS;
  QString zhCN;
  QString zhSpell;
  QByteArray bytes;  // the entry; empty: no entry
};

struct IconPackageSpec {
  QString libName;  // empty: no "Name" attribute
  QString ownerType = QStringLiteral("CtSystem");
  QString sortType = QStringLiteral("StNone");
  // name, priority, langKey
  std::vector<std::tuple<QString, QString, QString>> groups;
  std::vector<IconItemSpec> items;
};

inline QByteArray IconIndexXml(const IconPackageSpec& spec) {
  QString xml = QStringLiteral("\xFEFF<Assets><params OwnerType=\"%1\" SortType=\"%2\" LibType=\"x\" SkinType=\"y\"")
                    .arg(spec.ownerType, spec.sortType);
  if (!spec.libName.isEmpty()) xml += QStringLiteral(" Name=\"%1\"").arg(spec.libName);
  xml += QStringLiteral("/><groups>");
  for (const auto& [name, priority, key] : spec.groups)
    xml += QStringLiteral("<group name=\"%1\" priority=\"%2\" langKey=\"%3\"/>").arg(name, priority, key);
  xml += QStringLiteral("</groups><items>");
  for (const IconItemSpec& item : spec.items)
    xml += QStringLiteral("<item id=\"%1\"><group>%2</group><searchKey><zhCN>%3</zhCN><enUS> %4 </enUS>"
                          "<zhSpell>%5</zhSpell></searchKey></item>")
               .arg(item.id, item.group, item.zhCN, item.enUS, item.zhSpell);
  xml += QStringLiteral("</items></Assets>");
  return xml.toUtf8();
}

// Writes the entries into a new ZIP at path; false when libzip refused.
inline bool WriteZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const auto& [name, bytes] : entries) {
    // libzip reads the buffer at close time: it must outlive the archive.
    void* copy = malloc(static_cast<size_t>(bytes.size()) + 1);
    memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
    zip_source_t* source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
    if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
      if (source) zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

inline bool WriteIconPackage(const QString& path, const IconPackageSpec& spec) {
  std::vector<std::pair<QString, QByteArray>> entries{{QStringLiteral("index.xml"), IconIndexXml(spec)}};
  for (const IconItemSpec& item : spec.items)
    if (!item.bytes.isEmpty()) entries.emplace_back(item.id.trimmed(), item.bytes);
  return WriteZip(path, entries);
}

inline QByteArray PngBytes(QRgb colour, int size = 4) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

inline QByteArray GlyphSvg(int size = 24) {
  return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">"
                        "<path d=\"M0 0H%1V%1z\"/></svg>")
      .arg(size)
      .toUtf8();
}

// A few of the shipped groups: name, priority ("x" reads as 0), langKey.
inline std::vector<std::tuple<QString, QString, QString>> LetterAndArrowGroups() {
  return {{QStringLiteral("Letter"), QStringLiteral("6"), QStringLiteral("IconTagLetter")},
          {QStringLiteral("Direction/Arrow"), QStringLiteral("5"), QStringLiteral("IconTagDirection_Arrow")},
          {QStringLiteral("Emotion"), QStringLiteral("5"), QStringLiteral("IconTagEmotion")},
          {QStringLiteral("Symbol"), QStringLiteral("x"), QStringLiteral("IconTagSymbol")}};
}

}  // namespace tavlo::test
