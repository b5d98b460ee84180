/*
 * Holds the start page's two articles and caches the served one as an XML file. The constructor
 * fills in the built-in article and then loads the cache; Save replaces the served article in
 * memory and on disk. Title and description are form-encoded in the file while the addresses are
 * plain, so Load and Save must change together.
 */
#include "app/panels/blog_info.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/app_folders.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {

QString BlogAttribute(const pugi::xml_node& node, const char* name) {
  return QString::fromUtf8(node.attribute(name).as_string());
}

}  // namespace

TBlogInfoManager::TBlogInfoManager() {
  QDir().mkpath(GetBlogPath());
  FDefaultItem.FURL = TURLHelper::URLs().FBlog;
  FDefaultItem.FTitle = QStringLiteral("Tavlo is out");
  FDefaultItem.FDescription =
      QStringLiteral("Build clickable prototypes of apps, web pages and desktop windows, then preview and share them.");
  FDefaultItem.FImageURL = QString::fromLatin1(kBuiltInPicture);
  FDefaultItem.FLanguage = QString::fromLatin1(kBlogLanguage);
  Load();
}

QString TBlogInfoManager::CacheFileName() { return GetBlogPath() + QStringLiteral("/index.xml"); }

QString TBlogInfoManager::FormEncode(const QString& AText) {
  // Blanks pass unescaped so that the next line can turn them into plus signs, while a real plus
  // becomes %2B: "a b+c" gives "a+b%2Bc".
  QByteArray encoded = QUrl::toPercentEncoding(AText, QByteArrayLiteral(" *"), QByteArrayLiteral("~"));
  encoded.replace(' ', '+');
  return QString::fromLatin1(encoded);
}

QString TBlogInfoManager::FormDecode(const QString& AText) {
  QByteArray bytes = AText.toUtf8();
  // Plus signs go first; after percent decoding, a real plus stored as %2B would turn into a
  // blank.
  bytes.replace('+', ' ');
  return QUrl::fromPercentEncoding(bytes);
}

void TBlogInfoManager::Load() {
  QFile file(CacheFileName());
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  pugi::xml_document document;
  // A file that does not parse is dropped before any field is set, so the served article stays
  // empty.
  if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) return;
  const pugi::xml_node item = document.child("ServerBlog").child("Item");
  if (!item) return;
  FLastServerItem.FURL = BlogAttribute(item, "URL");
  FLastServerItem.FTitle = FormDecode(BlogAttribute(item, "title"));
  FLastServerItem.FDescription = FormDecode(BlogAttribute(item, "description"));
  FLastServerItem.FImageURL = BlogAttribute(item, "imageURL");
  FLastServerItem.FLanguage = BlogAttribute(item, "language");
}

void TBlogInfoManager::Save(const QString& ATitle, const QString& ADescription, const QString& AURL,
                            const QString& AImageURL) {
  // Set before the disk is touched, so the article holds for this run even when writing fails.
  FLastServerItem = {AURL, ATitle, ADescription, AImageURL, QString::fromLatin1(kBlogLanguage)};
  QDir().mkpath(GetBlogPath());
  pugi::xml_document document;
  pugi::xml_node item = document.append_child("ServerBlog").append_child("Item");
  item.append_attribute("URL").set_value(AURL.toUtf8().constData());
  item.append_attribute("title").set_value(FormEncode(ATitle).toUtf8().constData());
  item.append_attribute("description").set_value(FormEncode(ADescription).toUtf8().constData());
  item.append_attribute("imageURL").set_value(AImageURL.toUtf8().constData());
  item.append_attribute("language").set_value(kBlogLanguage);
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  const std::string text = out.str();
  // QSaveFile writes to a temporary file and replaces the cache on commit, so a failed write keeps
  // the old one.
  QSaveFile file(CacheFileName());
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.commit();
}

}  // namespace tavlo
