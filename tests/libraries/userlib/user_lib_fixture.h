/*
 * Swaps the process-wide hooks of the libraries code for its own before a test and puts the old
 * ones back after it. The hooks are lambdas over the fixture's fields, so a test can set
 * chosenPackage, chosenPictures or now at a later point and the next call sees the new value,
 * while toasts and alerts fill in call order. The static helpers build input and read results back
 * from disk, so tests can check what was written as well as what is held in memory.
 */
#pragma once

// A signed-in account "a@b.c" (identifier 42) with a fresh data root, a fixed
// clock, and the libraries' toasts, alerts and file choices recorded.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <pugixml.hpp>

#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"
#include "support/english_texts.h"
#include "support/fake_user_manager.h"
#include "support/test_environment.h"

namespace tavlo::test {

class UserLibTest : public testing::Test {
 public:
  // The folder name belongs to the address that SetUp signs in with, so the two have to change
  // together.
  static QString Account() { return GetMyLibsPath() + QStringLiteral("/YUBiLmM="); }
  static QString AccountIndex() { return Account() + QStringLiteral("/index.xml"); }

 protected:
  void SetUp() override {
    InstallMessageStrs(BuiltInTable(2));
    users.LogIn(QStringLiteral("a@b.c"));
    users.userID = QStringLiteral("42");
    users.nickName = QStringLiteral("Ann & Co");
    savedPrompts = UserLibPrompts();
    UserLibPrompts().Toast = [this](const QString& AText) { toasts << AText; };
    UserLibPrompts().Alert = [this](const QString& AText) { alerts << AText; };
    UserLibPrompts().ChoosePackage = [this] { return chosenPackage; };
    UserLibPrompts().ChoosePictures = [this] { return chosenPictures; };
    savedClock = SetUserLibClock([this] { return now; });
  }
  void TearDown() override {
    // The installed lambdas capture this fixture; left in place, they would reach into a destroyed
    // object once the test is over.
    UserLibPrompts() = savedPrompts;
    SetUserLibClock(savedClock);
    ForgetInstalledTexts();
  }

  // A picture file of the test's own.
  QString Picture(const QString& name, QColor color = Qt::red) {
    const QString path = MakeTempFolder(QStringLiteral("pic")) + u'/' + name;
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // A library sheet of one Button whose pictures are the given files.
  static QString Sheet(const QStringList& pictures, const QString& caption = QStringLiteral("Btn")) {
    // Captions and paths go in unescaped, so they must already be valid XML text. Pictures a.png
    // and b.png give "<URL>a.png</URL><URL>b.png</URL>" after the caption.
    QString urls;
    for (const QString& picture : pictures) urls += QStringLiteral("<URL>") + picture + QStringLiteral("</URL>");
    return QStringLiteral(
               "<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">"
               "<control controlTypeID=\"Button\"><caption>%1</caption>%2</control></ComponentLib>")
        .arg(caption, urls);
  }
  static TFeskUserLibComAssetEntry Entry(const QString& name, const QStringList& pictures = {}) {
    QImage thumb(100, 100, QImage::Format_ARGB32);
    thumb.fill(Qt::blue);
    return {name, Sheet(pictures, name), thumb};
  }
  // A node taken from the result points into the document, so keep the document in a variable for
  // as long as the node is used.
  static pugi::xml_document Xml(const QString& path) {
    pugi::xml_document doc;
    EXPECT_TRUE(LoadUserLibXml(doc, path)) << path.toStdString();
    return doc;
  }
  // The names of a node's attributes in order.
  static QStringList AttributeNames(const pugi::xml_node& node) {
    QStringList names;
    for (const pugi::xml_attribute& a : node.attributes()) names << QString::fromUtf8(a.name());
    return names;
  }
  // A missing attribute and an empty one both read as an empty text; use AttributeNames to tell
  // them apart.
  static QString Attr(const pugi::xml_node& node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value());
  }
  static QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  FakeUserManager users;
  QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 9)};
  QStringList toasts;
  QStringList alerts;
  QString chosenPackage;
  QStringList chosenPictures;

 private:
  TUserLibPrompts savedPrompts;
  TUserLibClock savedClock;
};

}  // namespace tavlo::test
