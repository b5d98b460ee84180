/*
 * Checks a radius that is limited by its owner's size, and icon and glyph data that travel as one
 * text with parts joined by "#". Tables of texts are parsed and compared part by part, then single
 * steps show what clearing, assigning and parsing an invalid value leave behind. The icon's
 * picture is read from a real file on request and kept until the next parse, so the order of steps
 * in that test matters.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "core/asset_data.h"
#include "core/radius_object.h"
#include "core/range.h"
#include "foundation/errors.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// Lets a test change the size between calls; the radius asks for it through the interface instead
// of being told.
struct FakeOwner : IRadiusOwner {
  QSizeF size;
  int notified = 0;
  QSizeF GetRadiusOwnerSize() const override { return size; }
  void NotifyRadiusVerified() override { ++notified; }
};

TEST(RadiusObject, ClampsToOwnerOrPercentLimit) {
  EXPECT_THROW(TRadiusObject(nullptr), EAssertionFailed);
  FakeOwner owner;
  owner.size = QSizeF(30, 50);
  TRadiusObject radius(&owner);
  EXPECT_EQ(radius.Radius()->Value, 0);
  EXPECT_EQ(radius.Radius()->Max, 100000);
  EXPECT_EQ(radius.Radius()->Frequency, 4);
  EXPECT_FALSE(radius.IsPercent());

  // The limit in pixels is half the shorter side, 30 / 2 = 15, so 20 is cut to 15 and the maximum
  // follows.
  radius.InitValue(20, false);
  EXPECT_EQ(radius.Radius()->Value, 15);
  EXPECT_EQ(radius.Radius()->Max, 15);
  EXPECT_EQ(radius.UsedRadiusValue(), 15);
  EXPECT_EQ(owner.notified, 1);

  radius.SetIsPercent(true);  // the number is kept: 15 pixels become 15 percent
  EXPECT_EQ(radius.Radius()->Value, 15);
  EXPECT_EQ(radius.Radius()->Max, 100);
  // A percentage refers to the largest possible radius: 15 percent of 15 pixels is 2.25.
  EXPECT_FLOAT_EQ(radius.UsedRadiusValue(), 15 * 15 / 100.0f);

  // In percent mode the limit is 100 whatever the owner's size, and 100 percent gives the full 15
  // pixels.
  radius.InitValue(150, true);
  EXPECT_EQ(radius.Radius()->Value, 100);
  EXPECT_EQ(radius.UsedRadiusValue(), 15);

  owner.size = QSizeF(31.9, 80);  // largest radius rounds down: 15
  TRange given(9, 0, 50, 2);
  radius.SetIsPercent(false);
  // Value and step are taken from the given range, but its maximum of 50 gives way to the owner's
  // limit of 15.
  radius.SetRadius(&given);
  EXPECT_EQ(radius.Radius()->Value, 9);
  EXPECT_EQ(radius.Radius()->Max, 15);
  EXPECT_EQ(radius.Radius()->Frequency, 2);
  EXPECT_EQ(given.Max, 50);  // the source range is not touched
}

TEST(AssetData, IconTextSplitsAtFirstHash) {
  struct Case {
    const char* text;
    const char* id;
    const char* url;
  };
  const Case cases[] = {
      {"icon-7#/tmp/a.png", "icon-7", "/tmp/a.png"},
      {"icon-7#/tmp/a#b.png", "icon-7", "/tmp/a#b.png"},
      {"/tmp/a.png", "", "/tmp/a.png"},
      {"", "", ""},
      {"#", "", ""},
  };
  for (const Case& c : cases) {
    TIconAssetData icon;
    icon.ParseValue(QString::fromUtf8(c.text));
    EXPECT_EQ(icon.GetID(), QString::fromUtf8(c.id)) << c.text;
    EXPECT_EQ(icon.GetURL(), QString::fromUtf8(c.url)) << c.text;
    // Only the identifier decides: an icon with just a URL still counts as empty.
    EXPECT_EQ(icon.IsEmpty(), QString::fromUtf8(c.id).isEmpty());
  }
  TIconAssetData icon;
  icon.SetID("a");
  icon.SetURL("b#c");
  EXPECT_EQ(icon.ToValue().toString(), "a#b#c");
  // An invalid variant is ignored and leaves both parts as they were.
  icon.ParseValue(QVariant());
  EXPECT_EQ(icon.GetID(), "a");
  EXPECT_EQ(icon.GetURL(), "b#c");
  EXPECT_THROW(icon.ToString(), Exception);
}

TEST(AssetData, SvgTextSplitsAtFirstTwoHashes) {
  struct Case {
    const char* text;
    const char* name;
    int code;
    const char* url;
  };
  // With a single hash the text is name and URL. A code that is missing or not a number becomes
  // -1, and later hashes belong to the URL.
  const Case cases[] = {
      {"ovFontAwesome#61441#/tmp/g.svg", "ovFontAwesome", 61441, "/tmp/g.svg"},
      {"ovFontAwesome#61441#/tmp/g#1.svg", "ovFontAwesome", 61441, "/tmp/g#1.svg"},
      {"ovFontAwesome#abc#/tmp/g.svg", "ovFontAwesome", -1, "/tmp/g.svg"},
      {"ovFontAwesome#/tmp/g.svg", "ovFontAwesome", -1, "/tmp/g.svg"},
      {"/tmp/g.svg", "", -1, "/tmp/g.svg"},
      {"", "", -1, ""},
  };
  for (const Case& c : cases) {
    TSvgAssetData glyph;
    glyph.ParseValue(QString::fromUtf8(c.text));
    EXPECT_EQ(glyph.GetFontName(), QString::fromUtf8(c.name)) << c.text;
    EXPECT_EQ(glyph.GetFontCode(), c.code) << c.text;
    EXPECT_EQ(glyph.GetURL(), QString::fromUtf8(c.url)) << c.text;
    // A glyph needs both a font name and a code other than -1 to count as not empty.
    EXPECT_TRUE(c.code != -1 && c.name[0] != 0 ? !glyph.IsEmpty() : glyph.IsEmpty());
  }
  TSvgAssetData glyph;
  // A new object starts at code 0, while Clear sets -1, the value that stands for no code.
  EXPECT_EQ(glyph.GetFontCode(), 0);
  glyph.Clear();
  EXPECT_EQ(glyph.GetFontCode(), -1);
  EXPECT_TRUE(glyph.IsEmpty());
  glyph.SetFontName("oviconfontA");
  glyph.SetFontCode(59000);
  glyph.SetURL("/x#y.svg");
  const QVariant text = glyph.ToValue();
  EXPECT_EQ(text.toString(), "oviconfontA#59000#/x#y.svg");
  TSvgAssetData back;
  back.ParseValue(text);
  EXPECT_EQ(back.GetFontName(), "oviconfontA");
  EXPECT_EQ(back.GetFontCode(), 59000);
  EXPECT_EQ(back.GetURL(), "/x#y.svg");
  back.ParseValue(QVariant());
  EXPECT_EQ(back.GetFontCode(), 59000);

  // The adapter refers to the glyph and yields the same text, so copying through it equals copying
  // the glyph.
  TSvgAssetAdapter adapter(&glyph);
  TSvgAssetData copy;
  copy.Assign(adapter);
  EXPECT_EQ(copy.ToValue(), text);
  EXPECT_EQ(adapter.ToValue(), text);
}

TEST(AssetData, IconBitmapLoadsFromFileAndIsDroppedOnParse) {
  const QString folder = test::MakeTempFolder();
  QImage picture(4, 3, QImage::Format_ARGB32);
  picture.fill(qRgb(10, 20, 30));
  const QString path = folder + "/icon.png";
  ASSERT_TRUE(picture.save(path));

  TIconAssetData icon;
  icon.ParseValue("lib-1#" + path);
  QImage loaded;
  // Loads on another thread to show that GetBitmap doesn't need the main one. The result is read
  // only after wait has returned.
  QThread* worker = QThread::create([&] { loaded = icon.GetBitmap(); });
  worker->start();
  ASSERT_TRUE(worker->wait(5000));
  delete worker;
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(loaded.pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_TRUE(icon.HasCachedBitmap());

  // The adapter reads through; Assign copies identifier, file and picture.
  TIconAssetAdapter adapter(&icon);
  TIconAssetData copy;
  copy.Assign(adapter);
  EXPECT_EQ(copy.ToValue().toString(), "lib-1#" + path);
  EXPECT_TRUE(copy.HasCachedBitmap());

  ASSERT_TRUE(QFile::remove(path));
  EXPECT_FALSE(icon.GetBitmap().isNull());  // cached
  // Parsing drops the cached picture even if the text is the same, so the next request goes back
  // to the file, which is gone by now.
  icon.ParseValue("lib-1#" + path);
  EXPECT_FALSE(icon.HasCachedBitmap());
  EXPECT_TRUE(icon.GetBitmap().isNull());  // missing file: nothing, URL kept
  EXPECT_EQ(icon.GetURL(), path);

  QFile garbage(folder + "/garbage.png");
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("xx");
  garbage.close();
  icon.ParseValue("lib-2#" + garbage.fileName());
  EXPECT_TRUE(icon.GetBitmap().isNull());  // not decodable: no picture
  EXPECT_EQ(icon.GetURL(), garbage.fileName());

  ASSERT_TRUE(garbage.setPermissions(QFileDevice::Permissions()));
  if (!QFile(garbage.fileName()).open(QIODevice::ReadOnly)) {  // not when running as root
    // This request has to come first, because the failed read is what clears the URL checked next.
    EXPECT_TRUE(icon.GetBitmap().isNull());
    EXPECT_TRUE(icon.GetURL().isEmpty());  // unreadable: URL cleared
  }
  icon.Clear();
  EXPECT_TRUE(icon.IsEmpty());
  EXPECT_TRUE(icon.GetURL().isEmpty());
}

}  // namespace
}  // namespace tavlo
