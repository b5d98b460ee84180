/*
 * Tests the name=value store by loading text from memory or a file and comparing the items in
 * order. Items keep the position of their first insertion, so the order shows whether a value was
 * replaced in place or appended. Loading adds to what is already there, and saving writes the
 * items back in the same order.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "foundation/errors.h"
#include "foundation/properties_file.h"
#include "support/test_environment.h"

using tavlo::TProperties;

namespace {

// Joins each pair as name=value, so one comparison covers names, values and order.
QStringList Names(const TProperties& p) {
  QStringList names;
  for (int i = 0; i < p.Count(); ++i) names.append(p.Items(i).Name + "=" + p.Items(i).Value);
  return names;
}

void Load(TProperties& p, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  p.LoadFromStream(buffer);
}

}  // namespace

TEST(Properties, ParsingRules) {
  TProperties p;
  // A line splits at its first equals sign and both sides are trimmed, so "a = x = y " gives a
  // with the value x = y. A semicolon starts a comment only in the first column. Lines without an
  // equals sign or a name are dropped, and a lone \r ends a line too. The later b replaces the
  // value but keeps the first place; Key and key are different names.
  Load(p,
       "b=1\r\n"
       "; comment=1\n"
       " ;spaced=2\r"
       "a = x = y \n"
       "\t\n"
       "noequals\n"
       "=empty name\n"
       "Key=lower\n"
       "b= 3\n"
       "key=other case\n");
  EXPECT_EQ(Names(p), QStringList({"b=3", ";spaced=2", "a=x = y", "Key=lower", "key=other case"}));
  EXPECT_EQ(p.GetProperty("comment", "none"), "none");
}

TEST(Properties, LoadingKeepsExistingItemsAndRemoveThenSetAppends) {
  TProperties p;
  p.SetProperty("first", "1");
  p.SetProperty("second", "2");
  Load(p, "third=3\nfirst=one\n");
  // first takes its new value in its old place, and second survives although the text does not
  // mention it.
  EXPECT_EQ(Names(p), QStringList({"first=one", "second=2", "third=3"}));

  p.RemoveProperty("first");
  p.RemoveProperty("absent");
  EXPECT_EQ(p.GetProperty("first", "gone"), "gone");
  p.SetProperty("first", "again");
  // Removing gives up the position, so setting the name again puts it at the end.
  EXPECT_EQ(Names(p), QStringList({"second=2", "third=3", "first=again"}));
  p.Clear();
  EXPECT_EQ(p.Count(), 0);
  EXPECT_EQ(p.GetProperty("second"), "");
}

TEST(Properties, FileRoundTripWithoutMarkAndMarkedFilesDecideTheirEncoding) {
  const QString path = tavlo::test::MakeTempFolder() + "/language.property";
  TProperties out;
  out.SetProperty("langKey", "zh-CN");
  out.SetProperty("langDisplay", QStringLiteral("简体中文"));
  out.SaveToFile(path);

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  // The bytes are UTF-8 without a mark, and each line, the last included, ends in \r\n.
  EXPECT_EQ(bytes, QStringLiteral("langKey=zh-CN\r\nlangDisplay=简体中文\r\n").toUtf8());

  TProperties in;
  in.LoadFromFile(path);
  EXPECT_EQ(Names(in), Names(out));

  TProperties utf16;
  Load(utf16, tavlo::EncodeText(QStringLiteral("k=é\r\n"), tavlo::TTextEncoding::Utf16LE, true));
  EXPECT_EQ(utf16.GetProperty("k"), QStringLiteral("é"));
  TProperties utf8bom;
  Load(utf8bom, QByteArray("\xEF\xBB\xBFk=v\n"));
  // A mark left in the text would become part of the first name, and k would not match.
  EXPECT_EQ(Names(utf8bom), QStringList({"k=v"}));

  TProperties missing;
  EXPECT_THROW(missing.LoadFromFile(path + ".absent"), tavlo::EFileNotFoundError);
}

TEST(Properties, SaveToStreamWritesFromTheStart) {
  TProperties p;
  p.SetProperty("a", "1");
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // Leaves the position at 15, behind the old text, so saving must return to the start by itself.
  buffer.write("garbage-garbage");
  p.SaveToStream(buffer);
  EXPECT_TRUE(buffer.data().startsWith("a=1\r\n"));
}
