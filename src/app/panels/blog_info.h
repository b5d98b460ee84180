#pragma once

// The start page's article: the built-in one and the last one the article
// service gave, kept in "index.xml" in the blog folder.

#include <QString>

namespace tavlo {

struct TBlogInfoItem {
  QString FURL;
  QString FTitle;
  QString FDescription;
  // A served article: the local path of its picture; the built-in one: the
  // name of a picture resource.
  QString FImageURL;
  QString FLanguage;
};

class TBlogInfoManager {
 public:
  static constexpr const char* kBlogLanguage = "en";
  static constexpr const char* kBuiltInPicture = "Resource_images_blog_logo";

  // Reads the cache file; a damaged one leaves the served item as far as it was read.
  TBlogInfoManager();
  // Stores the served article and writes the cache file; errors are ignored.
  void Save(const QString& ATitle, const QString& ADescription, const QString& AURL, const QString& AImageURL);

  const TBlogInfoItem& DefaultItem() const { return FDefaultItem; }
  const TBlogInfoItem& LastServerItem() const { return FLastServerItem; }

  static QString CacheFileName();
  // application/x-www-form-urlencoded: UTF-8 bytes, a blank as "+".
  static QString FormEncode(const QString& AText);
  static QString FormDecode(const QString& AText);

 private:
  void Load();

  TBlogInfoItem FDefaultItem;
  TBlogInfoItem FLastServerItem;
};

}  // namespace tavlo
