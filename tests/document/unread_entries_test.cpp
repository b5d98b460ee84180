// Entries the program does not read (what another tool or a newer version put
// into a project file) survive every kind of save with their stored bytes.

#include <gtest/gtest.h>

#include "document/container_limits.h"
#include "document/project_default_strategy.h"
#include "project_manager_fixture.h"

namespace tavlo::test {
namespace {

// Deflated at a level the program never uses, stored, in a folder of the
// program's own, and a folder entry: a deflate of ours would change the first.
// Two entries Info-ZIP encrypts: a short one it stores, a long one it deflates.
const QStringList kSecretEntries{QStringLiteral("Peer/secret.txt"), QStringLiteral("Peer/secret-long.txt")};
const QStringList kPeerEntries = QStringList{QStringLiteral("Peer/notes.xml"), QStringLiteral("Peer/raw.bin"),
                                             QStringLiteral("Config/Peer.xml"), QStringLiteral("Peer/")} +
                                 kSecretEntries;

QByteArray SecretText(const QString& name) {
  return name.endsWith(QLatin1String("long.txt")) ? QByteArray("a secret line\n").repeated(400)
                                                  : QByteArray("only with the password\n");
}

// What Info-ZIP's unzip reads from each encrypted entry with the password is
// what was put in.
void ExpectSecretsRead(const QString& path) {
  for (const QString& name : kSecretEntries) {
    int code = -1;
    const QString out = Run(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), kPeerPassword, path, name}, &code);
    EXPECT_EQ(code, 0) << name.toStdString() << ": " << out.toStdString();
    EXPECT_EQ(out.toUtf8(), SecretText(name)) << name.toStdString();
  }
}

// Adds the peer entries to the project file the way another ZIP tool would,
// and, when asked, a page entry no page of the index names, inflating to
// orphanBytes.
void AddPeerEntries(const QString& path, int orphanBytes = 0) {
  int code = -1;
  const QString out = Python(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'a') as z:
    z.writestr('Peer/notes.xml', b'<notes>' + b'peer ' * 2000 + b'</notes>', zipfile.ZIP_DEFLATED, 1)
    z.writestr('Peer/raw.bin', bytes(range(256)) * 4, zipfile.ZIP_STORED)
    z.writestr('Config/Peer.xml', b'<peer/>' * 50, zipfile.ZIP_DEFLATED, 9)
    z.writestr(zipfile.ZipInfo('Peer/'), b'')
    if int(sys.argv[2]):
        z.writestr('TVLB/orphan.tvlb', bytes(int(sys.argv[2])), zipfile.ZIP_DEFLATED)
)"),
                             {path, QString::number(orphanBytes)}, &code);
  ASSERT_EQ(code, 0) << out.toStdString();
  // Info-ZIP's own encryption, added to the file in place.
  const QString script = QStringLiteral(R"(
import os, subprocess, sys, tempfile
with tempfile.TemporaryDirectory() as d:
    os.mkdir(os.path.join(d, 'Peer'))
    for name, text in zip(sys.argv[3::2], sys.argv[4::2]):
        open(os.path.join(d, name), 'wb').write(text.encode())
    subprocess.run(['zip', '-q', '-P', sys.argv[2], os.path.abspath(sys.argv[1])] + sys.argv[3::2], cwd=d, check=True)
)");
  QStringList args{path, kPeerPassword};
  for (const QString& name : kSecretEntries) args << name << QString::fromUtf8(SecretText(name));
  const QString zipped = Python(script, args, &code);
  ASSERT_EQ(code, 0) << zipped.toStdString();
  ExpectSecretsRead(path);
}

// The peer entries as stored: CRC, compressed size and digest of the compressed bytes.
QStringList PeerEntriesAsStored(const QString& path) {
  const QList<RawEntry> entries = RawEntries(path);
  QStringList result;
  for (const QString& name : kPeerEntries) result << name + QLatin1Char(' ') + RawEntryOf(entries, name);
  return result;
}

class UnreadEntriesTest : public ProjectManagerFixture {
 protected:
  // A project file with the peer entries; their stored form is kept in peers.
  QString MakePeerProject(const QString& name, const char* oldIndexVersion = nullptr, int orphanBytes = 0) {
    const QString path = MakeProject(name);
    if (oldIndexVersion) {
      QByteArray bytes = ReadAll(path);
      TProjectDefaultDocumentStrategy zip;
      zip.BeforeSave(bytes, TDocumentOpenMode::omReadWrite);
      QByteArray index;
      zip.LoadResource(QStringLiteral("Main.tvlk"), index);
      index.replace("version=\"2.9\"", QByteArray("version=\"") + oldIndexVersion + '"');
      zip.AddResource(QStringLiteral("Main.tvlk"), index);
      zip.AfterSave();
      WriteAll(path, bytes);
    }
    AddPeerEntries(path, orphanBytes);
    peers = PeerEntriesAsStored(path);
    for (const QString& line : peers) EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
    return path;
  }

  QStringList peers;
};

TEST_F(UnreadEntriesTest, SaveAsAndBackupsCopyThemWithTheirStoredBytes) {
  const QString path = MakePeerProject(QStringLiteral("Peer"));
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  // Not inflated at open: nothing of the program reads them.
  EXPECT_FALSE(manager->GetDocument()->GetDocumentDataStore()->IsExist(QStringLiteral("Config/Peer.xml")));
  manager->GetDocument()->AddPage(manager->GetDocument()->GetMainModule(), QStringLiteral("Added"));

  const QString target = folder + QStringLiteral("/Copy.tvlp");
  dialogs.saveNames.push_back(target);
  ASSERT_TRUE(manager->SaveAs());
  EXPECT_EQ(PeerEntriesAsStored(target), peers);
  ExpectPeersAccept(target);
  ExpectSecretsRead(target);

  // A whole write into a new container, as a backup makes, keeps them too.
  QByteArray fresh;
  manager->GetDocument()->Write(fresh, true, false);
  const QString backup = folder + QStringLiteral("/backup.bin");
  WriteAll(backup, fresh);
  EXPECT_EQ(PeerEntriesAsStored(backup), peers);
  ExpectSecretsRead(backup);

  // And the next save in place of the new file.
  manager->GetDocument()->AddPage(manager->GetDocument()->GetMainModule(), QStringLiteral("Again"));
  ASSERT_TRUE(manager->Save());
  EXPECT_EQ(PeerEntriesAsStored(target), peers);
  ExpectPeersAccept(target);
  ExpectSecretsRead(target);
}

TEST_F(UnreadEntriesTest, TheUpgradeSaveOfAnOldProjectKeepsThem) {
  const QString path = MakePeerProject(QStringLiteral("OldPeer"), "2.8");
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false)) << factory.alerts.join('\n').toStdString();
  ASSERT_TRUE(events.CallsOf(QStringLiteral("DoProjectSaveEvent"))
                  .contains(QStringLiteral("DoProjectSaveEvent evtAfterSave sstProjectUpgrade")));
  EXPECT_EQ(PeerEntriesAsStored(path), peers);
  ExpectSecretsRead(path);
}

TEST_F(UnreadEntriesTest, ARepairSaveAfterAFailedSaveInPlaceKeepsThem) {
  // A stray page entry that an open accepts but a save in place refuses once
  // the caps are lower: the save falls back to writing the whole project,
  // which leaves the stray entry out.
  const QString path = MakePeerProject(QStringLiteral("Repaired"), nullptr, 300000);
  auto manager = NewManager();
  ASSERT_TRUE(manager->OpenProject(nullptr, nullptr, path, false));
  manager->GetDocument()->AddPage(manager->GetDocument()->GetMainModule(), QStringLiteral("Added"));
  LimitsGuard limits;
  ContainerLimits().MaxEntrySize = 200000;

  ASSERT_TRUE(manager->Save());
  const QList<RawEntry> written = RawEntries(path);
  EXPECT_EQ(RawPosition(written, QStringLiteral("TVLB/orphan.tvlb")), -1);
  EXPECT_EQ(PeerEntriesAsStored(path), peers);
  ExpectPeersAccept(path);
  ExpectSecretsRead(path);
}

// More than 65,535 entries need the ZIP64 end records: encrypted entries go
// into such an archive with their stored bytes, and come out of one the same.
TEST(LargeArchiveTest, EncryptedEntriesKeepTheirBytesIntoAndOutOfTheLargeArchiveForm) {
  const QString path = MakeTempFolder(QStringLiteral("large")) + QStringLiteral("/large.tvlp");
  WriteAll(path, MakeContainer({{QStringLiteral("Main.tvlk"), QByteArray("<index/>")}}));
  AddPeerEntries(path);
  const QStringList peers = PeerEntriesAsStored(path);
  QByteArray bytes = ReadAll(path);
  const auto save = [&](int first, int count) {
    TProjectDefaultDocumentStrategy zip;
    zip.BeforeSave(bytes, TDocumentOpenMode::omReadWrite);
    for (int i = first; i < first + count; ++i) zip.AddResource(QStringLiteral("Many/%1.xml").arg(i), QByteArray::number(i));
    zip.AfterSave();
    WriteAll(path, bytes);
  };
  save(0, 65536);
  ASSERT_GT(RawEntries(path).size(), 65536);
  EXPECT_EQ(PeerEntriesAsStored(path), peers);
  ExpectSecretsRead(path);
  save(65536, 1);
  EXPECT_EQ(PeerEntriesAsStored(path), peers);
  ExpectSecretsRead(path);
  ExpectPeersAccept(path);
}

}  // namespace
}  // namespace tavlo::test
