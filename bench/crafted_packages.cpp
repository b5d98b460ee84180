// Crafted library packages against the real readers: a 3 MB sync patch whose
// six sheets each declare 1,000 bytes and inflate to 500 MB, and a ".fskl"
// package whose "index.xml" declares 1,000 bytes and inflates to 600 MB. Each
// reports the peak resident memory while the package is taken (peak_MiB), the
// package's size (package_MiB), whether it was taken (accepted) and what
// reached the library's folder (written_MiB). Run one at a time under
// /usr/bin/time -v to see the process's own peak as well.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QDirIterator>
#include <QFile>
#include <QtEndian>

#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_group.h"
#include "support/process_memory.h"
#include "support/user_lib_account.h"

namespace {

using namespace tavlo;

constexpr double kMiB = 1024.0 * 1024.0;

struct TCraftedEntry {
  QByteArray Name;
  QByteArray Head;        // the entry's first bytes
  qint64 Zeros = 0;       // then this many zero bytes
  quint32 Declared = 0;   // the size its records declare
};

void Put16(QByteArray& AOut, quint32 AValue) {
  AOut.append(static_cast<char>(AValue & 0xff)).append(static_cast<char>((AValue >> 8) & 0xff));
}
void Put32(QByteArray& AOut, quint32 AValue) {
  Put16(AOut, AValue & 0xffff);
  Put16(AOut, AValue >> 16);
}

// A ZIP archive of deflated entries whose local and central records declare
// Declared bytes; the CRC is the real content's, so only the size lies.
QByteArray CraftZip(const QList<TCraftedEntry>& AEntries) {
  QByteArray out;
  QByteArray central;
  const QByteArray zeros(1 << 20, '\0');
  for (const TCraftedEntry& entry : AEntries) {
    QByteArray packed;
    uLong crc = crc32_z(0L, Z_NULL, 0);
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    char buffer[1 << 16];
    const auto feed = [&](const QByteArray& AData, int AFlush) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.constData()));
      z.avail_in = static_cast<uInt>(AData.size());
      crc = crc32_z(crc, reinterpret_cast<const Bytef*>(AData.constData()), static_cast<z_size_t>(AData.size()));
      do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, AFlush);
        packed.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
      } while (z.avail_out == 0);
    };
    feed(entry.Head, Z_NO_FLUSH);
    for (qint64 left = entry.Zeros; left > 0; left -= zeros.size()) {
      feed(left >= zeros.size() ? zeros : zeros.left(static_cast<qsizetype>(left)), Z_NO_FLUSH);
    }
    feed(QByteArray(), Z_FINISH);
    deflateEnd(&z);
    const auto offset = static_cast<quint32>(out.size());
    const auto record = [&](QByteArray& ATo, bool ACentral) {
      Put32(ATo, ACentral ? 0x02014b50 : 0x04034b50);
      if (ACentral) Put16(ATo, 20);
      Put16(ATo, 20);  // version needed
      Put16(ATo, 0);   // flags
      Put16(ATo, 8);   // deflate
      Put16(ATo, 0);   // time
      Put16(ATo, 0x21);  // 1980-01-01
      Put32(ATo, static_cast<quint32>(crc));
      Put32(ATo, static_cast<quint32>(packed.size()));
      Put32(ATo, entry.Declared);
      Put16(ATo, static_cast<quint32>(entry.Name.size()));
      Put16(ATo, 0);  // extra
      if (ACentral) {
        Put16(ATo, 0);  // comment
        Put16(ATo, 0);  // disk
        Put16(ATo, 0);  // internal attributes
        Put32(ATo, 0);  // external attributes
        Put32(ATo, offset);
      }
      ATo.append(entry.Name);
    };
    record(out, false);
    out.append(packed);
    record(central, true);
  }
  const auto centralAt = static_cast<quint32>(out.size());
  out.append(central);
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<quint32>(AEntries.size()));
  Put16(out, static_cast<quint32>(AEntries.size()));
  Put32(out, static_cast<quint32>(central.size()));
  Put32(out, centralAt);
  Put16(out, 0);
  return out;
}

qint64 FolderBytes(const QString& AFolder) {
  qint64 bytes = 0;
  QDirIterator it(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) bytes += QFileInfo(it.next()).size();
  return bytes;
}

void Report(benchmark::State& state, qint64 APackage, bool AAccepted, qint64 AWritten) {
  state.counters["peak_MiB"] = static_cast<double>(bench::StatusKiB("VmHWM")) / 1024.0;
  state.counters["package_MiB"] = static_cast<double>(APackage) / kMiB;
  state.counters["accepted"] = AAccepted ? 1 : 0;
  state.counters["written_MiB"] = static_cast<double>(AWritten) / kMiB;
}

void SyncPatchWithFalseSizes(benchmark::State& state) {
  const bench::TUserLibAccount account(1, 1);
  const auto group = account.Group();
  group->Load();
  TFeskUserLibAsset* lib = group->UserLibList().first();
  QList<TCraftedEntry> entries{{"index.xml", "<lib/>", 0, 6}};
  for (int i = 1; i <= 6; ++i) entries.append({QByteArray("c") + QByteArray::number(i) + ".xml", "<a/>", 500ll << 20, 1000});
  const QByteArray patch = CraftZip(entries);
  const qint64 before = FolderBytes(lib->GetPath());
  bool accepted = false;
  for (auto _ : state) {
    bench::ResetPeak();
    accepted = lib->AfterDownloadUserLibPatch(patch);
  }
  Report(state, patch.size(), accepted, FolderBytes(lib->GetPath()) - before);
}

void PackageWithAnIndexBomb(benchmark::State& state) {
  const bench::TUserLibAccount account(1, 1);
  const auto group = account.Group();
  group->Load();
  UserLibPrompts().Toast = [](const QString&) {};
  const QByteArray png = bench::ThumbPng(1);
  const QByteArray package = CraftZip({{"index.xml", "<lib id=\"AB-CD\"/>", 600ll << 20, 1000},
                                       {"thumb.png", png, 0, static_cast<quint32>(png.size())}});
  QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/Bomb.fskl");
  QFile out(file);
  out.open(QIODevice::WriteOnly);
  out.write(package);
  out.close();
  const qint64 before = FolderBytes(account.Path);
  bool accepted = false;
  for (auto _ : state) {
    bench::ResetPeak();
    accepted = group->ImportLibFile(file) != nullptr;
  }
  Report(state, package.size(), accepted, FolderBytes(account.Path) - before);
}

}  // namespace

BENCHMARK(SyncPatchWithFalseSizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PackageWithAnIndexBomb)->Iterations(1)->Unit(benchmark::kMillisecond);
