#pragma once

// Helpers of the document tests: containers built and read entry by entry, what
// other ZIP readers make of a project file, and the message of a failure.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <typeinfo>

#include "document/container_limits.h"
#include "document/project_default_strategy.h"
#include "foundation/errors.h"

namespace tavlo::test {

inline QString Run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  if (exitCode) *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAll());
}

inline QString Python(const QString& script, const QStringList& args = {}, int* exitCode = nullptr) {
  return Run(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + args, exitCode);
}

struct RawEntry {
  QString name;
  QString crcSizeSha;  // CRC, compressed size and SHA-1 of the compressed bytes
};

// Every entry in archive order, from the file's own bytes.
inline QList<RawEntry> RawEntries(const QString& filename) {
  const QString script = QStringLiteral(R"(
import sys, zipfile, struct, hashlib
data = open(sys.argv[1], 'rb').read()
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    o = i.header_offset
    n, e = struct.unpack('<HH', data[o + 26:o + 30])
    raw = data[o + 30 + n + e:o + 30 + n + e + i.compress_size]
    print(i.filename + '\t%08x %d %s' % (i.CRC, i.compress_size, hashlib.sha1(raw).hexdigest()))
)");
  int code = -1;
  const QString out = Python(script, {filename}, &code);
  EXPECT_EQ(code, 0) << out.toStdString();
  QList<RawEntry> result;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const auto parts = line.split(QLatin1Char('\t'));
    if (parts.size() == 2) result.append({parts[0], parts[1]});
  }
  return result;
}

// The raw form of the entry named exactly name; empty when there is none.
inline QString RawEntryOf(const QList<RawEntry>& entries, const QString& name) {
  for (const RawEntry& e : entries)
    if (e.name == name) return e.crcSizeSha;
  return QString();
}

// The archive position of the entry named exactly name, or -1.
inline int RawPosition(const QList<RawEntry>& entries, const QString& name) {
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return i;
  return -1;
}

// Encrypted entries, where the tests add some, use this password.
inline const QString kPeerPassword = QStringLiteral("pw");

inline void ExpectPeersAccept(const QString& filename) {
  int code = -1;
  QString out = Python(QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                      "z.setpassword(sys.argv[2].encode())\n"
                                      "bad = z.testzip()\nassert bad is None, bad\n"),
                       {filename, kPeerPassword}, &code);
  EXPECT_EQ(code, 0) << out.toStdString();
  out = Run(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-P"), kPeerPassword, filename}, &code);
  EXPECT_EQ(code, 0) << out.toStdString();
}

// A container made entry by entry.
inline QByteArray MakeContainer(const QList<QPair<QString, QByteArray>>& entries) {
  QByteArray stream;
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  for (const auto& e : entries) strategy.AddResource(e.first, e.second);
  strategy.AfterSave();
  return stream;
}

// Every entry of the container by name.
inline QMap<QString, QByteArray> ContainerEntries(QByteArray& stream) {
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  QMap<QString, QByteArray> result;
  for (const QString& name : strategy.GetFileNames()) {
    QByteArray bytes;
    strategy.LoadResource(name, bytes);
    result.insert(name, bytes);
  }
  strategy.AfterSave();
  return result;
}

// One entry, found as the container finds it; empty when there is none.
inline QByteArray ContainerEntry(QByteArray& stream, const QString& name) {
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  QByteArray bytes;
  if (strategy.IsExist(name)) strategy.LoadResource(name, bytes);
  strategy.AfterSave();
  return bytes;
}

inline QStringList ContainerEntryNames(QByteArray& stream) {
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  QStringList names = strategy.GetFileNames();
  strategy.AfterSave();
  return names;
}

// Puts the container limits back when a test that lowered them ends.
struct LimitsGuard {
  TContainerLimits saved = ContainerLimits();
  ~LimitsGuard() { ContainerLimits() = saved; }
};

// The message of the failure AProc raises, which must be an E and no subclass
// of it; a test failure and an empty text when it raises nothing.
template <class E, class F>
QString RaisedMessage(F&& AProc) {
  try {
    AProc();
  } catch (const Exception& e) {
    EXPECT_TRUE(typeid(e) == typeid(E)) << "raised " << typeid(e).name() << ": " << e.Message().toStdString();
    return e.Message();
  }
  ADD_FAILURE() << "nothing raised";
  return QString();
}

}  // namespace tavlo::test
