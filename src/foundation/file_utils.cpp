/*
 * Implements the storage code's file and folder operations on top of Qt, std::filesystem and POSIX
 * calls. Public functions first resolve their paths through DocumentsBased, and the tree walkers
 * then recurse over ListEntries, which separates real folders from everything else so that links
 * are handled as entries and not entered. System failures mostly leave through RaiseIO, which
 * pairs the message with errno. The clock and the statx call used for file ages are replaceable
 * and share one mutex.
 */
#include "foundation/file_utils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/errors.h"
#include "platform/data_paths.h"

namespace fs = std::filesystem;

namespace tavlo {

namespace {

constexpr int kMaxMissingLevels = 100;

fs::path ToPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }
QString FromPath(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

QString SystemMessage(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The error is built before errno is set, because building it allocates and records a stack, which
// may overwrite errno.
[[noreturn]] void RaiseIO(int err, const QString& context = QString()) {
  QString text = SystemMessage(err);
  if (!context.isEmpty()) text = context + QStringLiteral(". ") + text;
  EInOutError error(text, err);
  errno = err;  // for GetLastErrorType in the caller's handler
  throw error;
}

// A code of 0 becomes EIO, so the raised error does not read as success.
[[noreturn]] void RaiseIO(const std::error_code& ec, const QString& context = QString()) {
  RaiseIO(ec.value() != 0 ? ec.value() : EIO, context);
}

// lstat: what the entry itself is, without following a link.
bool EntryStatus(const QString& path, struct stat& st) {
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool IsRealDir(const QString& path) {
  struct stat st{};
  return EntryStatus(path, st) && S_ISDIR(st.st_mode);
}

// Holds full paths, each list sorted by name, so walks do not depend on the order the file system
// returns.
struct Listing {
  QStringList files;    // every entry that is not a real folder (links included)
  QStringList folders;  // real folders only
};

// Entries directly in dir, hidden ones included, never following links.
Listing ListEntries(const QString& dir, std::error_code& ec) {
  Listing listing;
  // An unreadable folder gives an empty listing with ec set; callers must test ec to tell it from
  // a folder that is really empty.
  fs::directory_iterator it(ToPath(dir), ec);
  if (ec) return listing;
  for (const fs::directory_entry& entry : it) {
    const QString path = dir + QLatin1Char('/') + FromPath(entry.path().filename());
    std::error_code statusError;
    // symlink_status does not follow links, so a link to a folder lands in files. An entry whose
    // status cannot be read lands there too and is never descended into.
    const fs::file_status status = entry.symlink_status(statusError);
    if (!statusError && status.type() == fs::file_type::directory) {
      listing.folders << path;
    } else {
      listing.files << path;
    }
  }
  listing.files.sort();
  listing.folders.sort();
  return listing;
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives an empty string. The parent of "/" is "/"
// itself.
QString ParentOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QString();
  if (slash == 0) return QStringLiteral("/");
  return path.left(slash);
}

// Cleaning also drops a trailing slash, which matters to the callers: lstat on "link/" would
// follow the link, and ParentOf would return the folder itself.
QString DocumentsBased(const QString& path) {
  if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
  return QDir::cleanPath(platform::DocumentsFolder() + QLatin1Char('/') + path);
}

// Guards both the clock and the statx slot. It is not recursive.
QMutex& ClockLock() {
  static QMutex lock;
  return lock;
}

FileClock& CurrentClock() {
  static FileClock clock;
  return clock;
}

StatxCall& StatxSlot() {
  static StatxCall call = nullptr;
  return call;
}

// Only the choice of the function is made under the lock; the caller runs it after the lock is
// released.
StatxCall CurrentStatx() {
  QMutexLocker locker(&ClockLock());
  return StatxSlot() != nullptr ? StatxSlot() : &::statx;
}

// An installed clock runs while the lock is held, so it must not call FileClockNow, SetFileClock
// or FileCreationTime, which would wait for the same lock forever.
QDateTime Now() {
  QMutexLocker locker(&ClockLock());
  return CurrentClock() ? CurrentClock()() : QDateTime::currentDateTimeUtc();
}

// The file's identity, following links; false when it does not exist.
bool FileIdentity(const QString& path, dev_t& dev, ino_t& ino) {
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  dev = st.st_dev;
  ino = st.st_ino;
  return true;
}

// Whether dest names the file source reads. A link standing at dest is an
// entry of its own (it gets replaced), even when it points at source.
bool SameFile(const QString& source, const QString& dest) {
  if (source == dest) return true;
  dev_t da{}, db{};
  ino_t ia{}, ib{};
  struct stat st{};
  // Source is resolved through links while dest is taken as the entry itself. Two hard links to
  // one file therefore count as the same, and a missing side counts as different.
  if (!FileIdentity(source, da, ia) || !EntryStatus(dest, st)) return false;
  db = st.st_dev;
  ib = st.st_ino;
  return da == db && ia == ib;
}

QString HexDigest(QCryptographicHash& hash) { return QString::fromLatin1(hash.result().toHex().toUpper()); }

// Creates dest before its contents and goes down one folder per call. The first failure raises and
// leaves what was already copied in place.
void CopyTree(const QString& source, const QString& dest) {
  // A link standing where a folder is to be made is replaced, never entered:
  // the copy must not land in the link's target.
  struct stat destStatus{};
  if (EntryStatus(dest, destStatus) && S_ISLNK(destStatus.st_mode)) DeleteFileIfExists(dest, true);
  ForceDirectory(dest);
  std::error_code ec;
  const Listing listing = ListEntries(source, ec);
  if (ec) RaiseIO(ec, source);
  for (const QString& file : listing.files) {
    const QString target = dest + QLatin1Char('/') + QFileInfo(file).fileName();
    struct stat st{};
    if (EntryStatus(file, st) && S_ISLNK(st.st_mode)) {
      // copy_symlink refuses an existing target, so the old entry goes first. A real folder at
      // target is not deleted, and the copy then raises.
      DeleteFileIfExists(target, true);
      fs::copy_symlink(ToPath(file), ToPath(target), ec);
      if (ec) RaiseIO(ec, target);
    } else {
      ForceCopyFile(file, target);
    }
  }
  for (const QString& folder : listing.folders) {
    CopyTree(folder, dest + QLatin1Char('/') + QFileInfo(folder).fileName());
  }
}

// Returns whether dir is left without entries.
bool DeleteOldIn(const QString& dir, int days, const QDateTime& now) {
  std::error_code ec;
  const Listing listing = ListEntries(dir, ec);
  // An unreadable folder is reported as not empty, so the caller keeps it.
  if (ec) return false;
  bool empty = true;
  for (const QString& file : listing.files) {
    const qint64 ageMs = FileCreationTime(file).msecsTo(now);
    // Division drops the part day: 47 hours is 1 day. Times in the future are set to -1, since
    // half an hour ahead would otherwise round to 0 and be deleted with days 0.
    const qint64 wholeDays = ageMs < 0 ? -1 : ageMs / (24LL * 3600 * 1000);
    if (wholeDays >= days) {
      DeleteFileIfExists(file, true);
    } else {
      empty = false;
    }
  }
  for (const QString& folder : listing.folders) {
    // A sub-folder that was already empty is removed as well, whatever its own age.
    if (DeleteOldIn(folder, days, now)) {
      DeleteDirectory(folder, true);
      // DeleteDirectory can leave the folder without raising, so its presence is checked again
      // before this level counts as empty.
      if (IsRealDir(folder)) empty = false;
    } else {
      empty = false;
    }
  }
  return empty;
}

// Adds the lengths of regular files only. An unreadable folder adds 0, and a file with two hard
// links in the tree counts twice.
qint64 SizeOfTree(const QString& dir) {
  std::error_code ec;
  const Listing listing = ListEntries(dir, ec);
  if (ec) return 0;
  qint64 total = 0;
  for (const QString& file : listing.files) {
    struct stat st{};
    if (EntryStatus(file, st) && S_ISREG(st.st_mode)) total += st.st_size;
  }
  for (const QString& folder : listing.folders) total += SizeOfTree(folder);
  return total;
}

}  // namespace

void ForceDirectory(const QString& path) {
  const QString full = path.isEmpty() ? QString() : DocumentsBased(path);
  if (!full.isEmpty() && QFileInfo(full).isDir()) return;

  QStringList missing;
  QString current = full;
  int steps = 0;
  // Climbs to the nearest existing folder, putting parents first: if only "/a" exists, "/a/b/c"
  // gives "/a/b", then "/a/b/c". An empty path is its own parent, so it runs into the step limit
  // and raises before anything is created.
  while (current.isEmpty() || !QFileInfo(current).isDir()) {
    missing.prepend(current);
    current = ParentOf(current);
    if (++steps >= kMaxMissingLevels) throw EDirPathError(QStringLiteral("Dir is Invalid."));
  }
  for (const QString& folder : missing) {
    // A refusal shows at the caller's next write.
    ::mkdir(QFile::encodeName(folder).constData(), 0777);
  }
}

void ForceFileDirectory(const QString& fileName) {
  // A bare file name has no parent; "." stands for the documents folder, where an empty path would
  // raise.
  const QString parent = ParentOf(fileName);
  ForceDirectory(parent.isEmpty() ? QStringLiteral(".") : parent);
}

QString ExpandPath(const QString& path) { return DocumentsBased(path); }

void ForceCopyFile(const QString& source, const QString& dest) {
  const QString src = DocumentsBased(source);
  const QString dst = DocumentsBased(dest);
  if (source == dest || SameFile(src, dst)) return;
  ForceFileDirectory(dst);

  QFile in(src);
  if (!in.open(QIODevice::ReadOnly)) {
    // errno may still be 0 when the open failed without a system call, so a plausible code is put
    // in its place.
    const int err = errno != 0 ? errno : ENOENT;
    RaiseIO(err, QStringLiteral("Cannot copy \"%1\"").arg(source));
  }
  // Written beside the target and renamed over it only when complete. The
  // rename replaces the entry at dest itself: a read-only file, or a symbolic
  // link, whose target is never written.
  QTemporaryFile out(dst + QStringLiteral(".XXXXXX"));
  // The temporary file shares the target's folder and so its file system, which rename requires.
  // If a later step raises, its destructor removes the partial copy.
  if (!out.open()) {
    const int err = errno != 0 ? errno : EACCES;
    RaiseIO(err, QStringLiteral("Cannot write \"%1\"").arg(dest));
  }
  char buffer[64 * 1024];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) RaiseIO(errno != 0 ? errno : EIO, QStringLiteral("Cannot read \"%1\"").arg(source));
    if (n == 0) break;
    if (out.write(buffer, n) != n) RaiseIO(errno != 0 ? errno : EIO, QStringLiteral("Cannot write \"%1\"").arg(dest));
  }
  // The order matters: Qt's buffer is written out, the data is forced to disk, and only then does
  // the name change. A failure at one step skips the rest, so the old dest stays.
  if (!out.flush() || ::fsync(out.handle()) != 0 ||
      ::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(dst).constData()) != 0) {
    RaiseIO(errno != 0 ? errno : EIO, QStringLiteral("Cannot write \"%1\"").arg(dest));
  }
  // After the rename the temporary name no longer belongs to this copy, so automatic removal is
  // turned off.
  out.setAutoRemove(false);
  out.close();
  // Temporary files are created with access for the owner only, so the source's mode is carried
  // over with owner write added: 0444 becomes 0644.
  QFile::setPermissions(dst, in.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

void CopyDirectory(const QString& source, const QString& dest) {
  const QString src = DocumentsBased(source);
  const QString dst = DocumentsBased(dest);
  // Copying a tree into itself would never end.
  const QString canonicalSrc = QFileInfo(src).canonicalFilePath();
  const QString canonicalDst = QFileInfo(dst).canonicalFilePath();
  const QString lexicalDst = dst + QLatin1Char('/');
  // The canonical test sees through links but needs an existing dest; the lexical one covers a
  // dest still to be created. The added slashes stop "/a/bc" from counting as inside "/a/b", while
  // copying a folder onto itself is refused.
  if ((!canonicalSrc.isEmpty() && !canonicalDst.isEmpty() &&
       (canonicalDst + QLatin1Char('/')).startsWith(canonicalSrc + QLatin1Char('/'))) ||
      lexicalDst.startsWith(src + QLatin1Char('/'))) {
    RaiseIO(EINVAL, QStringLiteral("Cannot copy \"%1\" into itself").arg(source));
  }
  CopyTree(src, dst);
}

void DeleteFileIfExists(const QString& fileName, bool raiseOnError) {
  const QString path = DocumentsBased(fileName);
  struct stat st{};
  if (!EntryStatus(path, st) || S_ISDIR(st.st_mode)) return;
  // Limited to regular files because chmod follows links and would change the mode of a link's
  // target.
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
    ::chmod(QFile::encodeName(path).constData(), (st.st_mode & 07777) | S_IWUSR);
  }
  if (::unlink(QFile::encodeName(path).constData()) != 0 && raiseOnError) {
    RaiseIO(errno, QStringLiteral("Cannot delete \"%1\"").arg(fileName));
  }
}

void DeleteDirectory(const QString& dir, bool deleteSelf) {
  const QString path = DocumentsBased(dir);
  struct stat st{};
  if (!EntryStatus(path, st)) return;
  if (S_ISLNK(st.st_mode)) {
    // Only a link that leads to a folder is removed here; a link to a file or to nothing stays.
    if (deleteSelf && QFileInfo(path).isDir()) DeleteFileIfExists(path, true);
    return;
  }
  if (!S_ISDIR(st.st_mode)) return;
  std::error_code ec;
  const Listing listing = ListEntries(path, ec);
  if (ec) RaiseIO(ec, dir);
  // Contents go first, since rmdir accepts only an empty folder.
  for (const QString& file : listing.files) DeleteFileIfExists(file, true);
  for (const QString& folder : listing.folders) DeleteDirectory(folder, true);
  if (!deleteSelf) return;
  if ((st.st_mode & S_IWUSR) == 0) ::chmod(QFile::encodeName(path).constData(), (st.st_mode & 07777) | S_IWUSR);
  // Only a folder that is still not empty raises. Other refusals leave it in place silently, which
  // DeleteOldIn checks for.
  if (::rmdir(QFile::encodeName(path).constData()) != 0 && (errno == ENOTEMPTY || errno == EEXIST)) {
    RaiseIO(errno, QStringLiteral("Cannot remove \"%1\"").arg(dir));
  }
}

void DeleteOldFiles(const QString& dir, int days) {
  const QString path = DocumentsBased(dir);
  if (!IsRealDir(path)) return;
  // The time is read once, so the whole tree is measured against the same moment.
  DeleteOldIn(path, days, Now());
}

qint64 GetDirectorySize(const QString& dir) {
  const QString path = DocumentsBased(dir);
  return IsRealDir(path) ? SizeOfTree(path) : 0;
}

qint64 FileSizeOf(const QString& fileName) {
  const QFileInfo info(DocumentsBased(fileName));
  // QFileInfo follows links, so a link to a file gives the target's size, unlike in
  // GetDirectorySize.
  return info.isFile() ? info.size() : 0;
}

QStringList ListFiles(const QString& dir, const QString& ending) {
  const QString path = DocumentsBased(dir);
  std::error_code ec;
  const Listing listing = ListEntries(path, ec);
  QStringList result;
  if (ec) return result;
  for (const QString& file : listing.files) {
    // Also follows links: a link to a file is listed, while broken links and links to folders are
    // dropped.
    if (!QFileInfo(file).isFile()) continue;
    if (!ending.isEmpty() && !file.endsWith(ending, Qt::CaseInsensitive)) continue;
    result << file;
  }
  return result;
}

QDateTime FileCreationTime(const QString& fileName) {
  const QByteArray name = QFile::encodeName(DocumentsBased(fileName));
  struct statx sx{};
  if (CurrentStatx()(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &sx) == 0) {
    // The returned mask tells whether the file system supplied a birth time; without that bit
    // stx_btime holds nothing usable.
    const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_mtime;
    return QDateTime::fromMSecsSinceEpoch(t.tv_sec * 1000LL + t.tv_nsec / 1000000, Qt::UTC);
  }
  // Without statx (older kernels, sandboxes that refuse it) the modification
  // time stands in; an invalid time would make every file look new.
  struct stat st{};
  if (::lstat(name.constData(), &st) == 0) {
    return QDateTime::fromMSecsSinceEpoch(st.st_mtim.tv_sec * 1000LL + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
  }
  // Reached when the entry cannot be examined at all, for example when it is missing; the result
  // is an invalid time.
  return {};
}

StatxCall SetStatxCall(StatxCall call) {
  QMutexLocker locker(&ClockLock());
  // Null here means the system's call was in force, so passing the result back restores either
  // state.
  const StatxCall previous = StatxSlot();
  StatxSlot() = call;
  return previous;
}

QDateTime FileClockNow() { return Now(); }

FileClock SetFileClock(FileClock clock) {
  QMutexLocker locker(&ClockLock());
  FileClock previous = std::move(CurrentClock());
  CurrentClock() = std::move(clock);
  return previous;
}

QString GetFileMD5(const QString& fileName) {
  QFile file(DocumentsBased(fileName));
  if (!file.open(QIODevice::ReadOnly)) {
    const int err = errno != 0 ? errno : ENOENT;
    RaiseIO(err, QStringLiteral("Cannot open file \"%1\"").arg(fileName));
  }
  QCryptographicHash hash(QCryptographicHash::Md5);
  // addData returns false when the file could not be read to its end, so a partial digest is not
  // returned.
  if (!hash.addData(&file)) RaiseIO(EIO, QStringLiteral("Cannot read file \"%1\"").arg(fileName));
  return HexDigest(hash);
}

QString GetStreamMD5(QIODevice& stream) {
  // A sequential stream cannot be rewound and is digested from where it stands.
  if (!stream.isSequential()) stream.seek(0);
  QCryptographicHash hash(QCryptographicHash::Md5);
  hash.addData(&stream);
  return HexDigest(hash);
}

QString GetTextMD5(const QString& text) {
  QCryptographicHash hash(QCryptographicHash::Md5);
  hash.addData(text.toUtf8());
  return HexDigest(hash);
}

// Compares the type because QVariant::isNull is also true for an invalid variant.
bool IsNullVariant(const QVariant& value) { return value.metaType().id() == QMetaType::Nullptr; }

QVariant NullVariant() { return QVariant::fromValue(nullptr); }

}  // namespace tavlo
