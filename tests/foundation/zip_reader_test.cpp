/*
 * Builds archives in memory and checks that TZipReader refuses hostile or damaged ones with the
 * right kind of error. Limits come from three places: the size an entry declares, the caps given
 * on opening and an optional cap on a single read. Several cases also count the bytes handed out,
 * because a refusal must come before too much is inflated, not after.
 */
#include "foundation/zip_reader.h"

#include <gtest/gtest.h>

#include "support/zip_bytes.h"
#include "support/zip_crafting.h"

namespace tavlo {
namespace {

using test::MakeZipBytes;
using test::SetDeclaredZipSize;

constexpr std::uint64_t kMiB = 1024 * 1024;

TZipCaps Caps(std::uint64_t AEntry, std::uint64_t ATotal, qsizetype AEntries = 100) { return {AEntry, ATotal, AEntries}; }

// Reads entry i, returning how many bytes reached the caller and the kind of refusal (if any).
std::pair<std::uint64_t, std::optional<EZipError::TKind>> ReadCounting(TZipReader& AReader, qsizetype AIndex) {
  std::uint64_t handed = 0;
  try {
    // The count is kept outside the try block, so bytes delivered before a refusal are still
    // reported.
    AReader.ReadTo(AIndex, [&](const char*, qsizetype ASize) { handed += static_cast<std::uint64_t>(ASize); });
  } catch (const EZipError& e) {
    return {handed, e.Kind()};
  }
  return {handed, std::nullopt};
}

TEST(ZipReader, AnEntryIsStoppedAtItsDeclaredSize) {
  QByteArray zip = MakeZipBytes({{QStringLiteral("a.bin"), QByteArray(4 * kMiB, 'x')}});
  // The entry really holds 4 MiB but now claims 1000 bytes. The caps below are far larger, so only
  // the declared size can stop the read.
  ASSERT_TRUE(SetDeclaredZipSize(zip, QStringLiteral("a.bin"), 1000));
  TZipReader reader = TZipReader::FromBytes(zip, Caps(64 * kMiB, 64 * kMiB));
  ASSERT_EQ(reader.Entry(0).Size, 1000u);
  const auto [handed, refused] = ReadCounting(reader, 0);
  EXPECT_EQ(refused, EZipError::TKind::PastDeclared);
  EXPECT_LE(handed, 1000u);
  // The reader's own counter is checked too, since inflating past the limit and then withholding
  // the bytes would escape the check on handed.
  EXPECT_LE(reader.Inflated(), 1000u);
}

TEST(ZipReader, AnEntryEndingShortOfItsDeclaredSizeIsDamaged) {
  QByteArray zip = MakeZipBytes({{QStringLiteral("a.bin"), QByteArray(1000, 'x')}});
  ASSERT_TRUE(SetDeclaredZipSize(zip, QStringLiteral("a.bin"), 5000));
  // Both caps lie well above the declared 5000 bytes, so the refusal can only come from the data
  // ending after 1000.
  TZipReader reader = TZipReader::FromBytes(zip, Caps(kMiB, kMiB));
  EXPECT_EQ(ReadCounting(reader, 0).second, EZipError::TKind::Damaged);
}

TEST(ZipReader, InflatedBytesAreCountedAcrossTheArchive) {
  // Two parts make 800 KiB and fit the total of 1024 KiB, but a third would make 1200 KiB.
  const QByteArray part(400 * 1024, 'y');
  const QByteArray zip =
      MakeZipBytes({{QStringLiteral("a"), part}, {QStringLiteral("b"), part}, {QStringLiteral("c"), part}});
  TZipReader reader = TZipReader::FromBytes(zip, Caps(kMiB, kMiB));
  EXPECT_EQ(reader.Read(0), part);
  EXPECT_EQ(reader.Read(1), part);
  // The third passes the archive's total before any of it is inflated; so
  // does reading the first again.
  EXPECT_EQ(ReadCounting(reader, 2), std::make_pair(std::uint64_t{0}, std::optional{EZipError::TKind::TooLarge}));
  EXPECT_EQ(ReadCounting(reader, 0).second, EZipError::TKind::TooLarge);
  // Refused reads add nothing, so the count stays at the two parts that were delivered.
  EXPECT_EQ(reader.Inflated(), 2u * part.size());
}

TEST(ZipReader, AnEntryDeclaringMoreThanTheCapIsRefusedUnread) {
  const QByteArray zip = MakeZipBytes({{QStringLiteral("a"), QByteArray(2 * kMiB, 'z')}});
  TZipReader reader = TZipReader::FromBytes(zip, Caps(kMiB, 8 * kMiB));
  EXPECT_EQ(ReadCounting(reader, 0), std::make_pair(std::uint64_t{0}, std::optional{EZipError::TKind::TooLarge}));
  // A narrower cap of the one read holds the same way.
  TZipReader wide = TZipReader::FromBytes(zip, Caps(8 * kMiB, 8 * kMiB));
  EXPECT_THROW(wide.Read(0, kMiB), EZipError);
  // The refusal of the narrower read leaves the reader usable, and its cap does not carry over to
  // this one.
  EXPECT_EQ(wide.Read(0).size(), 2 * kMiB);
}

TEST(ZipReader, NamesThatLeaveTheirFolderAndTooManyEntriesAreRefused) {
  // Besides climbing out with "..", the list has absolute, backslash and drive forms, and names
  // with a "." or an empty segment.
  for (const char* name : {"../x.png", "a/../../x", "/etc/x", "a\\..\\x", "c:x", "./x", "a//b"}) {
    SCOPED_TRACE(name);
    TZipReader reader = TZipReader::FromBytes(MakeZipBytes({{QString::fromUtf8(name), "1"}}), Caps(kMiB, kMiB));
    try {
      // Names are checked by this call, not on opening: FromBytes stands outside the try block and
      // must accept these archives.
      reader.RequireConfinedNames();
      ADD_FAILURE() << "accepted";
    } catch (const EZipError& e) {
      EXPECT_EQ(e.Kind(), EZipError::TKind::UnsafeName);
    }
  }
  TZipReader fine =
      TZipReader::FromBytes(MakeZipBytes({{QStringLiteral("a/"), {}}, {QStringLiteral("a/b.png"), "1"}}), Caps(kMiB, kMiB));
  EXPECT_NO_THROW(fine.RequireConfinedNames());
  EXPECT_EQ(fine.Find(QStringLiteral("a/b.png")), 1);
  // The folder entry takes index 0, as the 1 above shows, yet looking it up by name finds nothing.
  EXPECT_EQ(fine.Find(QStringLiteral("a/")), -1);

  const QByteArray three = MakeZipBytes({{QStringLiteral("a"), "1"}, {QStringLiteral("b"), "2"}, {QStringLiteral("c"), "3"}});
  try {
    // Three entries against a cap of two are refused on opening, before any entry is read.
    TZipReader::FromBytes(three, Caps(kMiB, kMiB, 2));
    ADD_FAILURE() << "accepted";
  } catch (const EZipError& e) {
    EXPECT_EQ(e.Kind(), EZipError::TKind::TooManyEntries);
  }
  EXPECT_THROW(TZipReader::FromBytes("not a zip", Caps(kMiB, kMiB)), EZipError);
}

}  // namespace
}  // namespace tavlo
