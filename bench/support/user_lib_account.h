/*
 * Writes a complete account to a temporary folder and hands out groups that read it. For each
 * library the constructor writes the component files first and then the library's index; the
 * account index, which names the libraries, comes last. Ids, names, colours and times all derive
 * from running counters, so equal arguments give equal content. The folder is deleted with the
 * struct, so it has to outlive the groups made from it.
 */
#pragma once

// A generated user library account for the user library benchmarks.

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>

#include "foundation/save_file.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"

namespace tavlo::bench {

// A 100 x 100 PNG of a colour picked by ASeed.
inline QByteArray ThumbPng(int ASeed) {
  QImage image(100, 100, QImage::Format_ARGB32);
  // Hue runs from 0 to 359, so seeds 0 and 360 give the same picture.
  image.fill(QColor::fromHsv(ASeed % 360, 120, 220));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// An account folder with ALibraries shown libraries holding AComs components in
// all, each with a source, a thumbnail and one picture.
struct TUserLibAccount {
  QTemporaryDir Dir;
  QString Path;
  QStringList IndexFiles;
  QStringList ThumbFiles;

  TUserLibAccount(int ALibraries, int AComs) {
    // Applies to the whole process, so the account made last decides the data folder.
    qputenv("XDG_DATA_HOME", Dir.path().toUtf8());
    Path = Dir.path() + QStringLiteral("/account");
    pugi::xml_document account;
    pugi::xml_node libs = account.append_child("libs");
    int made = 0;
    for (int l = 0; l < ALibraries; ++l) {
      const QString id = QStringLiteral("LIB-%1").arg(l);
      const QString folder = Path + u'/' + id;
      QDir().mkpath(folder + QStringLiteral("/thumbs"));
      QDir().mkpath(folder + QStringLiteral("/images"));
      AppendNewLibNode(libs, id, QStringLiteral("Library %1").arg(l), QString(), QString(), QStringLiteral("42"),
                       QStringLiteral("a@b.c"), QStringLiteral("Ann"));
      pugi::xml_document index;
      pugi::xml_node lib = index.append_child("lib");
      lib.append_attribute("id") = id.toUtf8().constData();
      // The remainder goes to the first libraries: 10 components over 3 libraries make 4, 3 and 3.
      // With no libraries the loop body, and so the division, is never reached.
      const int count = AComs / ALibraries + (l < AComs % ALibraries ? 1 : 0);
      // made keeps counting across libraries, which keeps component ids unique in the account: in
      // that example the second library starts at COM-4.
      for (int c = 0; c < count; ++c, ++made) {
        const QString com = QStringLiteral("COM-%1").arg(made);
        pugi::xml_node node = lib.append_child("component");
        node.append_attribute("id") = com.toUtf8().constData();
        SetEncodedAttr(node, "name", QStringLiteral("Button %1").arg(made));
        node.append_attribute("isdeleted") = "False";
        // One second later per component, so no two share a time: COM-90 is stamped 00:01:30.
        node.append_attribute("createtime") =
            FormatUserLibTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(made)).toUtf8().constData();
        node.append_attribute("owner") = 42;
        // Encoded once and written twice, as the thumbnail and as the picture the source refers
        // to.
        const QByteArray png = ThumbPng(made);
        SaveFileAtomically(folder + QStringLiteral("/thumbs/") + com + QStringLiteral(".png"), png);
        SaveFileAtomically(folder + QStringLiteral("/images/") + com + QStringLiteral(".png"), png);
        // The URL is relative to the library folder and uses a backslash, while the picture itself
        // was written under images with a forward slash.
        SaveFileAtomically(folder + u'/' + com + QStringLiteral(".xml"),
                           QStringLiteral("<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">"
                                          "<control controlTypeID=\"Image\" caption=\"Button\"><URL>images\\%1.png</URL>"
                                          "</control></ComponentLib>")
                               .arg(com)
                               .toUtf8());
        ThumbFiles << folder + QStringLiteral("/thumbs/") + com + QStringLiteral(".png");
      }
      SaveUserLibXml(index, folder + QStringLiteral("/index.xml"));
      IndexFiles << folder + QStringLiteral("/index.xml");
    }
    SaveUserLibXml(account, Path + QStringLiteral("/index.xml"));
    // Put in front, so the account index is entry 0 and library l is entry l + 1.
    IndexFiles.prepend(Path + QStringLiteral("/index.xml"));
  }

  std::unique_ptr<TFeskUserLibGroup> Group() const {
    // Each call makes a separate group over the same files, owned by the caller.
    auto group = std::make_unique<TFeskUserLibGroup>(true);
    group->SetTestModeFeskData(Path);
    return group;
  }
};
}  // namespace tavlo::bench
