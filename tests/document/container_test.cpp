/*
 * Checks how a project travels between named entries, a zip archive in a byte array and a file on
 * disk. BeforeSave opens an array as an archive, the resource calls read or change its entries,
 * and AfterSave closes it and puts the result back into the same array, and into a file if a save
 * target was set in between. Raw entry comparisons and Python's zipfile look at the result from
 * outside the strategy. The data store tests cover the in-memory counterpart, which can take over
 * entries in their stored form, and the last test covers the factory that creates both. Size
 * limits and the factory are global state, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <utility>

#include "document/container_limits.h"
#include "document/project_default_data_store.h"
#include "document/project_default_strategy.h"
#include "document/project_file.h"
#include "document/project_manager_factory.h"
#include "foundation/errors.h"
#include "container_test_support.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::ExpectPeersAccept;
using test::LimitsGuard;
using test::Python;
using test::RawEntries;
using test::RawEntryOf;
using test::RawPosition;

// Gives each page number its own content: the IDs start at n * 1000, so page 1 has 1000 to 1199.
// The lengths matter to other tests. Page(0) has 490 ID digits and comes to 3706 bytes, Page(1)
// has 800 and comes to 4016, so the two sizes cannot be mixed up in a byte count.
QByteArray Page(int n) {
  QByteArray xml = "\xEF\xBB\xBF<page>";
  for (int i = 0; i < 200; ++i) xml += "<control id=\"" + QByteArray::number(n * 1000 + i) + "\"/>";
  return xml + "</page>";
}

TEST(ProjectContainer, RoundTripKeepsUntouchedEntriesBytesAndPeersReadIt) {
  const QString file = test::MakeTempFolder() + QStringLiteral("/p.tvlp");
  const QStringList names{"Main.tvlk", "TVLB/a.tvlb", "TVLB/b.tvlb", "Master/m.tvlb", "Images/x.png"};
  {
    QByteArray stream;
    TProjectDefaultDocumentStrategy strategy;
    // An empty array opened for writing starts a new archive; there is nothing to parse.
    strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
    for (int i = 0; i < names.size(); ++i) strategy.AddResource(names[i], Page(i));
    strategy.AfterSave();
    EXPECT_FALSE(strategy.IsOpen());
    WriteProjectFile(file, stream);
  }
  ExpectPeersAccept(file);
  // The entries are taken from the file as raw records, so that the later comparison sees the
  // stored bytes and not just equal content after inflating.
  const auto before = RawEntries(file);
  ASSERT_EQ(before.size(), names.size());

  QByteArray stream = ReadProjectFile(file);
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  EXPECT_EQ(strategy.GetFileNames(), names);
  EXPECT_TRUE(strategy.IsExist(QStringLiteral("main.TVLK")));
  EXPECT_TRUE(strategy.IsExist(QStringLiteral("tvlb/A.TVLB")));
  EXPECT_FALSE(strategy.IsExist(QStringLiteral("TVLB/c.tvlb")));
  QByteArray loaded;
  strategy.LoadResource(QStringLiteral("tvlb/b.TVLB"), loaded);
  EXPECT_EQ(loaded, Page(2));
  // Replacing through another case leaves one entry with the new bytes.
  strategy.AddResource(QStringLiteral("tvlb/a.tvlb"), QByteArray("<page/>"));
  // Two writes to one name within a single open: the last one wins, which the read at the end of
  // the test confirms with "second".
  strategy.AddResource(QStringLiteral("Main.tvlk"), QByteArray("first"));
  strategy.AddResource(QStringLiteral("Main.tvlk"), QByteArray("second"));
  // Removing a name that is not there does nothing and must not raise, unlike loading one.
  strategy.RemoveResource(QStringLiteral("nothing/here"));
  strategy.AfterSave();
  WriteProjectFile(file, stream);

  ExpectPeersAccept(file);
  const auto after = RawEntries(file);
  EXPECT_EQ(after.size(), names.size());
  // Equal raw records mean that entries nobody changed are carried over as they were, not inflated
  // and deflated again.
  for (const char* untouched : {"TVLB/b.tvlb", "Master/m.tvlb", "Images/x.png"})
    EXPECT_EQ(RawEntryOf(after, QLatin1String(untouched)), RawEntryOf(before, QLatin1String(untouched))) << untouched;
  EXPECT_NE(RawEntryOf(after, QStringLiteral("Main.tvlk")), RawEntryOf(before, QStringLiteral("Main.tvlk")));
  // The replaced entry takes the spelling of the latest write. RawPosition gives -1 for the old
  // spelling, so the two are not both in the archive.
  EXPECT_GE(RawPosition(after, QStringLiteral("tvlb/a.tvlb")), 0);
  EXPECT_EQ(RawPosition(after, QStringLiteral("TVLB/a.tvlb")), -1);

  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  strategy.LoadResource(QStringLiteral("MAIN.tvlk"), loaded);
  EXPECT_EQ(loaded, QByteArray("second"));
  EXPECT_THROW(strategy.LoadResource(QStringLiteral("TVLB/zz.tvlb"), loaded), EOlvarError);
  strategy.AfterSave();
}

TEST(ProjectContainer, AnEntryReadTwiceInARowIsInflatedOnceAndAChangeIsSeen) {
  QByteArray stream;
  {
    TProjectDefaultDocumentStrategy strategy;
    strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
    strategy.AddResource(QStringLiteral("Main.tvlk"), Page(0));
    strategy.AddResource(QStringLiteral("TVLB/a.tvlb"), Page(1));
    strategy.AfterSave();
  }
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  // InflatedBytes is a running total over the open archive, so the checks below add up the full
  // sizes of the pages that had to be inflated.
  const auto size = [](int i) { return static_cast<std::uint64_t>(Page(i).size()); };
  QByteArray loaded;
  strategy.LoadResource(QStringLiteral("Main.tvlk"), loaded);
  strategy.LoadResource(QStringLiteral("main.TVLK"), loaded);
  EXPECT_EQ(loaded, Page(0));
  // Two loads, yet one page size in the total: the second load was answered from the bytes kept
  // from the first, although the name was spelled in another case.
  EXPECT_EQ(strategy.InflatedBytes(), size(0));
  // Another read in between: the first is inflated again.
  strategy.LoadResource(QStringLiteral("TVLB/a.tvlb"), loaded);
  strategy.LoadResource(QStringLiteral("Main.tvlk"), loaded);
  // One entry is kept, not all of them: Main, then a, then Main again makes size(0) + size(1) +
  // size(0).
  EXPECT_EQ(strategy.InflatedBytes(), 2 * size(0) + size(1));
  // A replaced or removed entry never reads as what it was.
  strategy.AddResource(QStringLiteral("Main.tvlk"), QByteArray("new"));
  strategy.LoadResource(QStringLiteral("Main.tvlk"), loaded);
  EXPECT_EQ(loaded, QByteArray("new"));
  strategy.LoadResource(QStringLiteral("TVLB/a.tvlb"), loaded);
  // The load just before made this entry the one that is kept. Removing it has to drop those bytes
  // too, or the next load would still succeed.
  strategy.RemoveResource(QStringLiteral("TVLB/a.tvlb"));
  EXPECT_THROW(strategy.LoadResource(QStringLiteral("TVLB/a.tvlb"), loaded), EOlvarError);
  strategy.AfterSave();
}

TEST(ProjectContainer, SavesInARowGoOnFromTheirResultUntilTheStreamIsAnotherOne) {
  const QString file = test::MakeTempFolder() + QStringLiteral("/p.tvlp");
  QByteArray stream = test::MakeContainer({{QStringLiteral("Main.tvlk"), Page(0)},
                                           {QStringLiteral("TVLB/a.tvlb"), Page(1)},
                                           {QStringLiteral("TVLB/b.tvlb"), Page(2)},
                                           {QStringLiteral("TVLB/c.tvlb"), Page(3)}});
  WriteProjectFile(file, stream);
  const auto original = RawEntries(file);
  TProjectDefaultDocumentStrategy strategy;
  // All saves share one strategy and one array, so each BeforeSave is handed exactly what the
  // AfterSave before it produced. This is the case in which the strategy may go on from its own
  // result.
  const auto save = [&](const std::function<void()>& AChange) {
    strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
    AChange();
    strategy.AfterSave();
  };
  save([&] { strategy.AddResource(QStringLiteral("TVLB/b.tvlb"), QByteArray("<b/>")); });
  save([&] {
    strategy.RemoveResource(QStringLiteral("TVLB/c.tvlb"));
    // An entry without any bytes is still an entry: it is listed below and loads as an empty
    // array.
    strategy.AddResource(QStringLiteral("TVLB/d.tvlb"), QByteArray());
  });
  save([&] { strategy.AddResource(QStringLiteral("TVLB/e.tvlb"), Page(4)); });
  WriteProjectFile(file, stream);
  ExpectPeersAccept(file);
  const auto after = RawEntries(file);
  QStringList names;
  for (const auto& e : after) names << e.name;
  // Four entries, one removed and two added make five. The replaced b keeps its place before the
  // new d and e.
  EXPECT_EQ(names, QStringList({"Main.tvlk", "TVLB/a.tvlb", "TVLB/b.tvlb", "TVLB/d.tvlb", "TVLB/e.tvlb"}));
  // These two were not touched in any of the three saves, so their raw records must still equal
  // those of the very first archive.
  for (const char* untouched : {"Main.tvlk", "TVLB/a.tvlb"})
    EXPECT_EQ(RawEntryOf(after, QLatin1String(untouched)), RawEntryOf(original, QLatin1String(untouched))) << untouched;
  // Another reader sees every entry as written.
  TProjectDefaultDocumentStrategy reader;
  // This constructor makes a deep copy. Plain assignment would share the data with stream, and the
  // reader would then not be working on an array of its own.
  QByteArray copy(stream.constData(), stream.size());
  reader.BeforeSave(copy, TDocumentOpenMode::omRead);
  const QList<std::pair<const char*, QByteArray>> expected{
      {"TVLB/a.tvlb", Page(1)}, {"TVLB/b.tvlb", "<b/>"}, {"TVLB/d.tvlb", QByteArray()}, {"TVLB/e.tvlb", Page(4)}};
  for (const auto& [name, bytes] : expected) {
    QByteArray loaded;
    reader.LoadResource(QLatin1String(name), loaded);
    EXPECT_EQ(loaded, bytes) << name;
  }
  reader.AfterSave();

  // A read-only open refuses changes and leaves what the next save starts from.
  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  // Both kinds of change raise at the call itself, not at AfterSave, and the archive can still be
  // closed normally afterwards.
  EXPECT_THROW(strategy.AddResource(QStringLiteral("TVLB/x.tvlb"), QByteArray("x")), EOlvarError);
  EXPECT_THROW(strategy.RemoveResource(QStringLiteral("TVLB/a.tvlb")), EOlvarError);
  strategy.AfterSave();
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  // Still the five entries from the saves: the read-only open in between neither added x nor
  // removed a.
  EXPECT_EQ(strategy.GetFileNames().size(), 5);
  strategy.AfterSave();

  // Bytes the container did not produce are read as they are, even equal ones
  // in another array, or the same array once its owner changed it.
  for (QByteArray other : {QByteArray(stream.constData(), stream.size()),
                           test::MakeContainer({{QStringLiteral("X"), "x"}})}) {
    strategy.BeforeSave(other, TDocumentOpenMode::omRead);
    // The size tells the two arrays apart: the copy of stream must show its five entries, the
    // small archive its single one. A strategy that went by its last result would answer five for
    // both.
    EXPECT_EQ(strategy.GetFileNames().size(), other.size() == stream.size() ? 5 : 1);
    strategy.AfterSave();
  }
  // The array handed back after a failed save is the one from before it.
  QByteArray before = stream;
  // Saving f makes an archive of six entries the strategy's latest result, while before still
  // holds the five-entry bytes. Assigning before back to stream then hands over an array that is
  // not this latest result, so f must not show up.
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  strategy.AddResource(QStringLiteral("TVLB/f.tvlb"), Page(5));
  strategy.AfterSave();
  stream = before;
  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  EXPECT_FALSE(strategy.IsExist(QStringLiteral("TVLB/f.tvlb")));
  EXPECT_EQ(strategy.GetFileNames().size(), 5);
  strategy.AfterSave();
}

TEST(ProjectContainer, ASaveKeepsWhatAnotherToolRecordedWithTheArchiveAndItsEntries) {
  const QString file = test::MakeTempFolder() + QStringLiteral("/p.tvlp");
  // Prints the archive comment and then one line per entry with name, mode, creating system,
  // comment and content. The same script runs before and after the save, so the two outputs
  // compare as plain text.
  const QString describe = QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(z.comment.decode())
for i in z.infolist():
    print(i.filename, oct(i.external_attr >> 16), i.create_system, i.comment.decode(), z.read(i.filename).decode())
)");
  int code = -1;
  // The Unix mode sits in the upper 16 bits of external_attr, hence the shift by 16 here and the
  // shift back in the script above.
  Python(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.comment = b'made elsewhere'
    i = zipfile.ZipInfo('TVLB/a.tvlb')
    i.external_attr = 0o100640 << 16
    i.create_system = 3
    i.comment = b'first'
    z.writestr(i, 'alpha')
)"), {file}, &code);
  ASSERT_EQ(code, 0);
  const QString before = Python(describe, {file});
  QByteArray stream = ReadProjectFile(file);
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  strategy.AddResource(QStringLiteral("TVLB/b.tvlb"), QByteArray("beta"));
  strategy.AfterSave();
  WriteProjectFile(file, stream);
  ExpectPeersAccept(file);
  const QString after = Python(describe, {file});
  EXPECT_TRUE(before.startsWith(QStringLiteral("made elsewhere\nTVLB/a.tvlb 0o100640 3 first alpha\n")))
      << before.toStdString();
  // The new entry comes after the old one, so everything printed before the save must reappear
  // unchanged as the start of the later output. A lost comment or mode would break the prefix.
  EXPECT_TRUE(after.startsWith(before)) << after.toStdString();
  EXPECT_TRUE(after.contains(QStringLiteral("TVLB/b.tvlb"))) << after.toStdString();
}

TEST(ProjectContainer, ASaveTargetGetsTheResultOfAWholeCloseOnly) {
  const QString folder = test::MakeTempFolder();
  const QString file = folder + QStringLiteral("/p.tvlp");
  TProjectDefaultDocumentStrategy strategy;
  // An archive without entries is still written as a valid empty one.
  QByteArray stream;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  // The target is set between opening and closing, as it belongs to the open archive; the file
  // gets its content from AfterSave.
  strategy.SetSaveTarget(file);
  strategy.AfterSave();
  // The smallest zip archive is a bare end record: the four signature bytes and 18 zero bytes, 22
  // in all. The entry counts in it are zero.
  EXPECT_EQ(stream, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
  EXPECT_EQ(ReadProjectFile(file), stream);

  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  strategy.AddResource(QStringLiteral("Main.tvlk"), Page(0));
  strategy.AddResource(QStringLiteral("TVLB/a.tvlb"), Page(1));
  // The target has to be named again for this save, since closing the archive forgets it.
  strategy.SetSaveTarget(file);
  strategy.AfterSave();
  EXPECT_EQ(ReadProjectFile(file), stream);
  ExpectPeersAccept(file);
  // Keeps the last good result, against which both the array and the file are compared after the
  // refused save.
  const QByteArray good = stream;

  // Nothing changed: the file gets the bytes as they were.
  const QString copy = folder + QStringLiteral("/copy.tvlp");
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  strategy.SetSaveTarget(copy);
  strategy.AfterSave();
  EXPECT_EQ(stream, good);
  EXPECT_EQ(ReadProjectFile(copy), good);

  // Refused at closing: neither the file nor the stream changes, and the
  // target is forgotten with the archive.
  {
    // The guard ends with this block, so the save that follows runs under the normal limits. That
    // matters because it writes the same page again.
    LimitsGuard limits;
    strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
    strategy.AddResource(QStringLiteral("TVLB/b.tvlb"), Page(2));
    strategy.SetSaveTarget(file);
    // Lowered only after AddResource has accepted the page, so that the refusal falls into
    // AfterSave. Page(2) has 4016 bytes, well above 1024.
    ContainerLimits().MaxEntrySize = 1024;
    EXPECT_THROW(strategy.AfterSave(), EIngoreInfoError);
  }
  EXPECT_EQ(stream, good);
  EXPECT_EQ(ReadProjectFile(file), good);
  // This save succeeds without naming a target. If the target of the refused save had lingered,
  // the file would now contain b and differ from the good bytes.
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  strategy.AddResource(QStringLiteral("TVLB/b.tvlb"), Page(2));
  strategy.AfterSave();
  EXPECT_EQ(ReadProjectFile(file), good);
  // Hidden files are listed too, so a temporary file left behind by any of the saves, the refused
  // one included, would show up here.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"copy.tvlp", "p.tvlp"}));
}

TEST(ProjectContainer, OpenErrorsLeaveTheStrategyUsable) {
  TProjectDefaultDocumentStrategy strategy;
  // Not empty and no zip: only an empty array counts as a new archive, so writing mode must refuse
  // this as well as reading mode.
  QByteArray garbage("this is not a zip archive at all");
  EXPECT_THROW(strategy.BeforeSave(garbage, TDocumentOpenMode::omRead), EOlvarError);
  EXPECT_THROW(strategy.BeforeSave(garbage, TDocumentOpenMode::omReadWrite), EOlvarError);
  EXPECT_FALSE(strategy.IsOpen());

  QByteArray empty;
  strategy.BeforeSave(empty, TDocumentOpenMode::omReadWrite);
  try {
    // Opening twice without AfterSave in between is an error of the caller. It must not disturb
    // the first archive, which is checked to be still open and is then closed.
    strategy.BeforeSave(empty, TDocumentOpenMode::omReadWrite);
    ADD_FAILURE() << "second open accepted";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("zip object is not freed."));
  }
  EXPECT_TRUE(strategy.IsOpen());
  strategy.AfterSave();
  // An empty container stays a container.
  strategy.BeforeSave(empty, TDocumentOpenMode::omRead);
  // The close above turned the empty array into an archive without entries, which opens for
  // reading and lists nothing.
  EXPECT_TRUE(strategy.GetFileNames().isEmpty());
  strategy.AfterSave();
}

TEST(ProjectContainer, EntryNamesThatLeaveTheirFolderAreRefused) {
  // The flag is the expected answer. Names are judged part by part between slashes: an empty part,
  // "." or ".." is refused, as in a//b, ./a and a/., while "..a" and "a." are ordinary names
  // because the dots are not the whole part.
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {{"Main.tvlk", true},      {"TVLB/a.tvlb", true},  {"../x", false},
               {"TVLB/../../x", false},  {"/etc/passwd", false}, {"a\\..\\b", false},
               {"C:x", false},           {"a//b", false},        {"./a", false},
               {"..", false},            {"a/.", false},         {"..a", true},
               {"a.", true},             {"", false}};
  for (const Case& c : cases) {
    // Both overloads, for QString and for raw bytes, have to agree on every name; a rule changed
    // in one must be changed in the other.
    EXPECT_EQ(IsSafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
    EXPECT_EQ(IsSafeEntryName(QByteArrayView(c.name)), c.safe) << c.name;
  }

  QByteArray stream;
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  // AddResource applies the same rule, so such a name cannot get into an archive that is being
  // written. The archive stays open and closes as usual.
  EXPECT_THROW(strategy.AddResource(QStringLiteral("../evil"), QByteArray("x")), EOlvarError);
  strategy.AfterSave();
}

TEST(ProjectContainer, NamesMatchIgnoringTheCaseOfAsciiLettersOnly) {
  QByteArray stream;
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  // The characters around the letters are the point of this name: @ and [ are direct neighbours of
  // A and Z in ASCII, as ` and { are of a and z. A range that is off by one would fold them.
  strategy.AddResource(QStringLiteral("Config/AZ@[`{.xml"), QByteArray("a"));
  strategy.AddResource(QString::fromUtf8("Config/\xC3\x89t\xC3\xA9-a-name-longer-than-two-words.xml"), QByteArray("b"));
  // Each name is looked up against the two entries above. One case is a single character short, so
  // a matching beginning is not enough. The last differs in one accented letter, whose bytes 0x89
  // and 0xA9 are also just the case bit 0x20 apart and still must not match.
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"config/az@[`{.XML", true},
      {"Config/AZ`[`{.xml", false},  // '@' and '`' differ by the case bit but are no letters
      {"Config/AZ@{`{.xml", false},  // nor are '[' and '{'
      {"Config/AZ@[`{.xm", false},
      {"CONFIG/\xC3\x89T\xC3\xA9-A-NAME-LONGER-THAN-TWO-WORDS.XML", true},
      {"config/\xC3\xA9t\xC3\xA9-a-name-longer-than-two-words.xml", false},  // only ASCII letters fold
  };
  for (const auto& c : cases) EXPECT_EQ(strategy.IsExist(QString::fromUtf8(c.name)), c.found) << c.name;
  strategy.AfterSave();
}

TEST(ProjectContainer, EntriesInflatingPastTheCapsAreRefused) {
  LimitsGuard guard;
  const QString folder = test::MakeTempFolder();
  const QString bomb = folder + QStringLiteral("/bomb.tvlp");
  const QString liar = folder + QStringLiteral("/liar.tvlp");
  // A 4 MiB entry of zeros, and the same entry whose headers claim 10 bytes.
  int code = -1;
  // The script patches the uncompressed size in both places where zip keeps it: 22 bytes into the
  // local header and 24 bytes into the central directory record. The big entry was written second,
  // so the search skips the first directory record. The compressed data stays as it was and still
  // inflates to 4 MiB.
  const QString out = Python(QStringLiteral(R"(
import sys, zipfile, struct
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('Main.tvlk', b'<x/>')
    z.writestr('TVLB/big.tvlb', b'\0' * (4 << 20))
data = bytearray(open(sys.argv[1], 'rb').read())
z = zipfile.ZipFile(sys.argv[1])
info = z.getinfo('TVLB/big.tvlb')
struct.pack_into('<I', data, info.header_offset + 22, 10)
cd = data.find(b'PK\x01\x02' , data.find(b'PK\x01\x02') + 4)
struct.pack_into('<I', data, cd + 24, 10)
open(sys.argv[2], 'wb').write(data)
)"),
                             {bomb, liar}, &code);
  ASSERT_EQ(code, 0) << out.toStdString();

  // 1 << 20 is 1 MiB. The first archive declares 4 MiB for its big entry, so it must be refused at
  // opening, before anything is inflated.
  ContainerLimits().MaxEntrySize = 1 << 20;
  TProjectDefaultDocumentStrategy strategy;
  QByteArray stream = ReadProjectFile(bomb);
  try {
    strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
    ADD_FAILURE() << "oversized entry accepted";
  } catch (const EOlvarError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid project file:")))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(strategy.IsOpen());

  // Declared sizes cannot be trusted: reading stops at the cap.
  stream = ReadProjectFile(liar);
  QByteArray loaded;
  try {
    strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
    // The patched size of 10 bytes is far below the cap, so the declared size gives no reason to
    // refuse this entry. The real content has to be noticed while inflating.
    strategy.LoadResource(QStringLiteral("TVLB/big.tvlb"), loaded);
    ADD_FAILURE() << "lying entry read";
  } catch (const EOlvarError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid project file:")))
        << e.Message().toStdString();
  }
  // A refused load hands out nothing, not even the part that was inflated before the cap was
  // reached.
  EXPECT_TRUE(loaded.isEmpty());
  strategy.AfterSave();

  // The total over all entries is capped as well.
  ContainerLimits() = guard.saved;
  // The saved limits were put back first; with the 1 MiB entry cap still in force the archive
  // would be refused for that instead. Now 4 MiB plus the four bytes of Main.tvlk exceed the total
  // of 2 MiB.
  ContainerLimits().MaxTotalSize = 2 << 20;
  stream = ReadProjectFile(bomb);
  EXPECT_THROW(strategy.BeforeSave(stream, TDocumentOpenMode::omRead), EOlvarError);
}

TEST(ProjectDataStore, CopiesInAndOutAndMatchesNamesLikeTheContainer) {
  TProjectDefaultDocumentDataStore store;
  QByteArray page("<page/>");
  store.AddResource(QStringLiteral("TVLB/ABC.tvlb"), page);
  // Changes the caller's array after the call. The load below must still give the original text,
  // so the store keeps its own content.
  page[1] = 'X';
  EXPECT_TRUE(store.IsExist(QStringLiteral("tvlb/abc.TVLB")));
  QByteArray a, b;
  store.LoadResource(QStringLiteral("tvlb/abc.tvlb"), a);
  store.LoadResource(QStringLiteral("TVLB/ABC.tvlb"), b);
  EXPECT_EQ(a, QByteArray("<page/>"));
  // The two loads give independent arrays: writing into one must not show in the other.
  a[1] = 'Y';
  EXPECT_EQ(b, QByteArray("<page/>"));

  store.AddResource(QStringLiteral("tvlb/abc.tvlb"), QByteArray("second"));
  // The second spelling replaced the first instead of adding a path, so the count stays at one.
  EXPECT_EQ(store.Count(), 1);
  store.RemoveResource(QStringLiteral("missing"));
  store.RemoveResource(QStringLiteral("TVLB/abc.tvlb"));
  EXPECT_FALSE(store.IsExist(QStringLiteral("TVLB/ABC.tvlb")));
  try {
    store.LoadResource(QStringLiteral("TVLB/ABC.tvlb"), a);
    ADD_FAILURE() << "missing path loaded";
  } catch (const Exception& e) {
    // The store reports a missing path with this exact text, while the container raises an
    // EOlvarError for a missing entry.
    EXPECT_EQ(e.Message(), QStringLiteral("ID not exist."));
  }
  EXPECT_THROW(store.AddResource(QString(), QByteArray("x")), Exception);
}

TEST(ProjectDataStore, PagesKeptAsStoredAreCheckedWhenLoaded) {
  const QByteArray page = QByteArray("<page>") + QByteArray(3000, 'a') + QByteArray("</page>");
  QByteArray stream = test::MakeContainer({{QStringLiteral("TVLB/A.tvlb"), page}});
  // Outlives the strategy it is taken from: it is filled inside the block and used after the
  // archive is closed and the array cleared.
  TStoredEntry inArchive;
  {
    TProjectDefaultDocumentStrategy zip;
    zip.BeforeSave(stream, TDocumentOpenMode::omRead);
    // The first call fixes what is to be listed, the second builds the list. They are separate so
    // that the list can be built later than it was asked for.
    const QList<TProjectDefaultDocumentStrategy::TListedEntry> listed = zip.EntryLister()();
    ASSERT_EQ(listed.size(), 1);
    ASSERT_TRUE(listed[0].Stored.has_value());
    inArchive = *listed[0].Stored;
    zip.AfterSave();
  }
  {
    // A listing lists the entries as they stood when it was asked for, each
    // with its stored form where there is one.
    TProjectDefaultDocumentStrategy zip;
    zip.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
    zip.AddResource(QStringLiteral("added.xml"), QByteArray("<added/>"));
    // Taken while the archive holds A.tvlb and added.xml. The removal and the addition that follow
    // must not reach the list, so it has these two entries and not later.xml.
    const auto list = zip.EntryLister();
    zip.RemoveResource(QStringLiteral("TVLB/A.tvlb"));
    zip.AddResource(QStringLiteral("later.xml"), QByteArray("<later/>"));
    const QList<TProjectDefaultDocumentStrategy::TListedEntry> listed = list();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].Name, QStringLiteral("TVLB/A.tvlb"));
    ASSERT_TRUE(listed[0].Stored.has_value());
    EXPECT_EQ(listed[0].Stored->Crc, inArchive.Crc);
    EXPECT_EQ(listed[0].Stored->Size, inArchive.Size);
    EXPECT_EQ(listed[1].Name, QStringLiteral("added.xml"));
    // An entry added during this open has no stored form in the archive, so only its name comes
    // with the listing.
    EXPECT_FALSE(listed[1].Stored.has_value());
    zip.AfterSave();
  }
  // Nothing is copied at open; the entry reads the archive, which it keeps
  // alive, when first loaded.
  stream.clear();
  EXPECT_TRUE(inArchive.Data.isEmpty());
  // Size is that of the page once inflated, 6 + 3000 + 7 = 3013 bytes, although no data has been
  // copied yet.
  EXPECT_EQ(inArchive.Size, static_cast<std::uint64_t>(page.size()));
  const TStoredEntry stored = PackStoredEntry(page);
  ASSERT_TRUE(stored.Deflated);
  EXPECT_LT(stored.Data.size(), page.size());
  // The checksum covers the inflated page, so an entry packed here and one taken from the archive
  // agree on it.
  EXPECT_EQ(stored.Crc, inArchive.Crc);

  // Each case damages its own copy of an entry in one respect and names the message expected at
  // loading. The page has 3013 bytes: declaring 3003 means more data turns up than announced,
  // declaring 3023 means the data ends too early, and the two give different messages.
  struct Case {
    const char* what;
    std::function<void(TStoredEntry&)> change;
    const char* message;  // nothing: loads the page
    bool fromArchive = false;
  } cases[] = {
      {"as stored", [](TStoredEntry&) {}, nullptr},
      {"wrong CRC", [](TStoredEntry& e) { e.Crc ^= 1; }, "cannot read \"TVLB/A.tvlb\": the data is damaged"},
      {"declares less", [](TStoredEntry& e) { e.Size -= 10; }, "entry \"TVLB/A.tvlb\" is larger than it declares"},
      {"declares more", [](TStoredEntry& e) { e.Size += 10; }, "cannot read \"TVLB/A.tvlb\": the data is damaged"},
      {"cut short", [](TStoredEntry& e) { e.Data.chop(5); }, "cannot read \"TVLB/A.tvlb\""},
      {"stored as is", [&](TStoredEntry& e) { e = {page, stored.Size, stored.Crc, false, nullptr, 0}; }, nullptr},
      {"stored, longer", [&](TStoredEntry& e) { e = {page + "x", stored.Size, stored.Crc, false, nullptr, 0}; },
       "entry \"TVLB/A.tvlb\" is larger than it declares"},
      {"in the archive", [](TStoredEntry&) {}, nullptr, true},
      {"in the archive, declares less", [](TStoredEntry& e) { e.Size -= 10; },
       "entry \"TVLB/A.tvlb\" is larger than it declares", true},
      {"in the archive, declares more", [](TStoredEntry& e) { e.Size += 10; },
       "cannot read \"TVLB/A.tvlb\": the data is damaged", true},
  };
  for (const Case& c : cases) {
    TProjectDefaultDocumentDataStore store;
    // A copy for each case, so that a change does not carry over to the next one.
    TStoredEntry entry = c.fromArchive ? inArchive : stored;
    c.change(entry);
    // Adding accepts even a damaged entry and the path exists from then on; the checks wait until
    // the first load.
    store.AddStoredResource(QStringLiteral("TVLB/A.tvlb"), entry);
    EXPECT_TRUE(store.IsExist(QStringLiteral("tvlb/a.tvlb"))) << c.what;
    QByteArray loaded;
    if (c.message == nullptr) {
      store.LoadResource(QStringLiteral("TVLB/A.tvlb"), loaded);
      EXPECT_EQ(loaded, page) << c.what;
    } else {
      EXPECT_EQ(test::RaisedMessage<EOlvarError>([&] { store.LoadResource(QStringLiteral("TVLB/A.tvlb"), loaded); }),
                QStringLiteral("Invalid project file: ") + QString::fromUtf8(c.message))
          << c.what << ": " << QString::fromUtf8(c.message).toStdString();
      // The bytes stay in the store, as after any failed load.
      EXPECT_TRUE(store.IsExist(QStringLiteral("TVLB/A.tvlb"))) << c.what;
    }
  }
  // Replacing or removing the path drops the stored form.
  TProjectDefaultDocumentDataStore store;
  store.AddStoredResource(QStringLiteral("TVLB/A.tvlb"), stored);
  // Replaces the stored form through another spelling of the path. Had it survived, the load would
  // give the page or the count would be two.
  store.AddResource(QStringLiteral("tvlb/A.tvlb"), QByteArray("new"));
  QByteArray loaded;
  store.LoadResource(QStringLiteral("TVLB/A.tvlb"), loaded);
  EXPECT_EQ(loaded, QByteArray("new"));
  EXPECT_EQ(store.Count(), 1);
  store.AddStoredResource(QStringLiteral("TVLB/A.tvlb"), stored);
  store.RemoveResource(QStringLiteral("TVLB/A.tvlb"));
  EXPECT_FALSE(store.IsExist(QStringLiteral("TVLB/A.tvlb")));
}

TEST(ProjectFile, WriteReplacesAtomicallyAndFailuresKeepTheOldFile) {
  const QString folder = test::MakeTempFolder();
  const QString file = folder + QStringLiteral("/p.tvlp");
  WriteProjectFile(file, QByteArray("old"));
  WriteProjectFile(file, QByteArray("new"));
  EXPECT_EQ(ReadProjectFile(file), QByteArray("new"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"p.tvlp"});
  // A large file replaced is let go soon after, not kept open.
  const auto holdsReplaced = [&] {
    // On Linux this folder has one link per open descriptor, and the target of a file that was
    // replaced ends in " (deleted)". Such links are broken, and QDir lists broken links only with
    // the System filter.
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files)) {
      char target[4096];
      // readlink adds no terminating zero, so the length goes into fromUtf8. It gives -1 for a
      // descriptor closed since the listing, such as the one used to read the folder, and the
      // check on n skips it.
      const ssize_t n = ::readlink(("/proc/self/fd/" + fd).toUtf8().constData(), target, sizeof target);
      if (n > 0 && QString::fromUtf8(target, n).startsWith(file + QStringLiteral(" (deleted)"))) return true;
    }
    return false;
  };
  // 3 MiB counts as large here. The next write replaces the file, and the old content is what must
  // not stay open.
  const QByteArray large(3 * 1024 * 1024, 'x');
  WriteProjectFile(file, large);
  WriteProjectFile(file, QByteArray("newer"));
  EXPECT_EQ(ReadProjectFile(file), QByteArray("newer"));
  // The old file may be closed a little after the write returns, so this polls instead of looking
  // once.
  EXPECT_TRUE(test::WaitUntil([&] { return !holdsReplaced(); }));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"p.tvlp"});
  EXPECT_THROW(WriteProjectFile(folder + QStringLiteral("/no/such/p.tvlp"), QByteArray("x")),
               EOlvarError);
  // A missing file has an error type of its own, so callers can tell it from a write that failed.
  EXPECT_THROW(ReadProjectFile(folder + QStringLiteral("/missing.tvlp")), EFileNotFoundError);
}

}  // namespace
}  // namespace tavlo

namespace tavlo {
namespace {

TEST(ProjectManagerFactory, NeedsARegisteredClassAndKeepsOneInstance) {
  // The registered class and the instance are shared by the whole process. Without this, a class
  // registered by an earlier test would let the first call succeed.
  TProjectManagerFactory::Reset();
  try {
    GetProjectManagerFactory();
    ADD_FAILURE() << "factory without class";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Instantiation class is empty"));
  }
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
  TProjectManagerFactory& factory = GetProjectManagerFactory();
  // Compares addresses: repeated calls must give the one instance and not an equal second one.
  EXPECT_EQ(&factory, &GetProjectManagerFactory());
  // The casts check the concrete classes behind the interfaces, so registering the default factory
  // is shown to decide both the container and the store.
  EXPECT_NE(dynamic_cast<TProjectDefaultDocumentStrategy*>(factory.CreateDocumentStrategy().get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TProjectDefaultDocumentDataStore*>(factory.CreateDocumentProxy().get()),
            nullptr);
  EXPECT_FALSE(factory.CreateProjectAlert()->IsOpenProjectShowPrompt(QStringLiteral("x")));
  // Clears the registration again so that tests running after this one do not depend on it.
  TProjectManagerFactory::Reset();
}

}  // namespace
}  // namespace tavlo
