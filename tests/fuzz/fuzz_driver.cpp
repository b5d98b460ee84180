/*
 * Feeds inputs to a harness's FuzzOne, either once for each named file or in a timed loop of
 * mutated seeds. main points the data, config, cache and home folders at a temporary one, builds
 * the application and then calls FuzzSetUp, whose choice of mutator, extra seeds and coverage
 * report is kept in function statics for MutateLoop. Both modes end in RunOne, which returns a
 * refusal as text and aborts on a finding. In the loop, RunCurrent saves the input and arms an
 * alarm before RunOne, and the signal handlers print the count before the process dies.
 */
#include "fuzz_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "foundation/errors.h"
#include "platform/application.h"

namespace tavlo::fuzz {

bool PutFile(const QString& AFileName, const QByteArray& AData) {
  QDir().mkpath(QFileInfo(AFileName).absolutePath());
  QFile file(AFileName);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(AData) == AData.size();
}

namespace {

TMutator& Mutator() {
  static TMutator mutator = MutateBytes;
  return mutator;
}

std::function<QString()>& CoverageReport() {
  static std::function<QString()> report;
  return report;
}

QList<QByteArray>& AddedSeeds() {
  static QList<QByteArray> seeds;
  return seeds;
}

const char* const kTokens[] = {
    "2147483647", "-2147483648", "4294967295", "99999999999999999999", "-1", "0", "1e308", "-0.0", "NaN",
    "<", ">", "</", "/>", "<control x=\"2147483647\" w=\"120\">", "&amp;", "&#0;", "<![CDATA[", "]]>",
    "<!DOCTYPE x [<!ENTITY a \"aa\">]>", "=", "[", "]", "[Messages]", ";", "\r\n", "\n", "\\", "..", "../", "/",
    "C:\\", ":", "{", "}", "\"", "null", "true", "[1,2]", "{\"a\":{}}", "\xEF\xBB\xBF", "\xFF\xFE", "\xC3\xA9",
    "\xF0\x9F\x98\x80", "\x80", "%s", "%n", "(1,2)", "0x7FFFFFFF"};

const char kBytes[] = {0, 1, '\x7f', '\x80', '\xff', '<', '>', '"', '=', '[', ']', '\n', '\r', '\\', '/', '.', ':', ' '};

// Gives an index from 0 to AUpTo - 1, and 0 for an empty range, which avoids a modulo by zero.
// Callers that may also choose the end position pass size + 1.
qsizetype Pick(TRandom& ARandom, qsizetype AUpTo) {
  return AUpTo <= 0 ? 0 : static_cast<qsizetype>(ARandom() % static_cast<quint64>(AUpTo));
}

QByteArray ReadFile(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList InputFiles(const QStringList& AArgs) {
  QStringList files;
  for (const QString& arg : AArgs) {
    if (QFileInfo(arg).isDir()) {
      QStringList found;
      QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) found << it.next();
      found.sort();
      files << found;
    } else {
      files << arg;
    }
  }
  return files;
}

// One input; a finding ends the process. Returns the message of a refusal,
// empty when the input was read.
QString RunOne(const QByteArray& AData) {
  // Assertion failures are caught ahead of Exception, so that one counts as a finding even if it
  // belongs to that family.
  try {
    FuzzOne(AData);
  } catch (const EAssertionFailed& e) {
    std::fprintf(stderr, "FINDING: assertion failure: %s\n", e.Message().toUtf8().constData());
    std::abort();
  } catch (const Exception& e) {
    // An empty result means the input was read, so a refusal without a message needs a word of its
    // own.
    return e.Message().isEmpty() ? QStringLiteral("refused") : e.Message();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "FINDING: %s: %s\n", typeid(e).name(), e.what());
    std::abort();
  }
  return QString();
}

}  // namespace

void SetMutator(TMutator AMutator) { Mutator() = std::move(AMutator); }

void AddSeed(const QByteArray& AInput) { AddedSeeds() << AInput; }

void SetCoverageReport(std::function<QString()> AReport) { CoverageReport() = std::move(AReport); }

QByteArray MutateBytes(const QByteArray& AInput, TRandom& ARandom) {
  QByteArray d = AInput;
  // Later rounds work on the result of earlier ones, so size is taken afresh in each; the cases
  // that change one byte in place do nothing once the data is empty.
  const int rounds = 1 + static_cast<int>(ARandom() % 6);
  for (int r = 0; r < rounds; ++r) {
    const qsizetype size = d.size();
    switch (ARandom() % 10) {
      case 0:
        if (size) d[Pick(ARandom, size)] ^= static_cast<char>(1 << (ARandom() % 8));
        break;
      case 1:
        if (size) d[Pick(ARandom, size)] = static_cast<char>(ARandom());
        break;
      case 2:
        if (size) d[Pick(ARandom, size)] = kBytes[Pick(ARandom, sizeof kBytes)];
        break;
      case 3: {
        const qsizetype at = Pick(ARandom, size);
        // Usually 1 to 16 bytes go; one time in four it is up to a quarter of the data plus one,
        // so 400 bytes can lose 101. A range that runs past the end is cut there.
        d.remove(at, 1 + Pick(ARandom, ARandom() % 4 == 0 ? size / 4 + 1 : 16));
        break;
      }
      case 4: {
        QByteArray bytes;
        for (qsizetype n = 1 + Pick(ARandom, 8); n > 0; --n) bytes += static_cast<char>(ARandom());
        d.insert(Pick(ARandom, size + 1), bytes);
        break;
      }
      case 5: {
        // A repeated range reaches deep nesting and long lines.
        if (!size) break;
        const qsizetype from = Pick(ARandom, size);
        const QByteArray chunk = d.mid(from, 1 + Pick(ARandom, 64));
        // Seven times in eight the chunk is inserted 1 to 8 times, otherwise up to 2000 times, so
        // a chunk of 64 bytes can add 128000.
        d.insert(Pick(ARandom, size + 1), chunk.repeated(1 + Pick(ARandom, ARandom() % 8 == 0 ? 2000 : 8)));
        break;
      }
      case 6:
      case 7:
        d.insert(Pick(ARandom, size + 1), kTokens[Pick(ARandom, std::size(kTokens))]);
        break;
      case 8: {
        if (size < 4) break;
        const qsizetype len = 1 + Pick(ARandom, size / 4);
        // len is at most a quarter of size, so both ranges fit: with size 8, len is 1 or 2 and the
        // starts stay below 8 - len.
        const qsizetype a = Pick(ARandom, size - len), b = Pick(ARandom, size - len);
        const QByteArray first = d.mid(a, len);
        d.replace(a, len, d.mid(b, len));
        d.replace(b, len, first);
        break;
      }
      default:
        d.truncate(Pick(ARandom, size + 1));
    }
  }
  if (d.size() > 4 * 1024 * 1024) d.truncate(4 * 1024 * 1024);
  return d;
}

namespace {

// Inputs run so far, the one running included. A finding ends the process
// through SIGABRT (sanitizers, assertions) or SIGALRM (a hang); the handler
// prints the exact count before the process dies, so the summary counts every
// input tried, not only those up to the last progress line.
std::atomic<long long> gTried{0};

// Formats the number by hand and calls write directly, because printf must not be called from a
// signal handler. Digits are found lowest first and copied back in reverse: 507 is collected as 7,
// 0, 5. The n == 0 test makes a count of zero print one digit.
void WriteTried(int) {
  char text[40] = "tried ";
  char digits[24];
  int n = 0;
  for (unsigned long long v = static_cast<unsigned long long>(gTried.load()); n == 0 || v; v /= 10)
    digits[n++] = static_cast<char>('0' + v % 10);
  int at = 6;
  while (n) text[at++] = digits[--n];
  text[at++] = '\n';
  (void)!::write(STDOUT_FILENO, text, static_cast<size_t>(at));
}

void DieCounted(int ASignal) {
  WriteTried(ASignal);
  // With the default action restored, the raised signal ends the process under its own number
  // instead of entering this handler again.
  std::signal(ASignal, SIG_DFL);
  std::raise(ASignal);
}

// The descriptor stays open for the whole loop, so the file is emptied and written from offset 0
// each time; otherwise a shorter input would keep the tail of the one before.
bool PutCurrent(int AFile, const QByteArray& AInput) {
  return ::ftruncate(AFile, 0) == 0 && ::pwrite(AFile, AInput.constData(), static_cast<size_t>(AInput.size()), 0) >= 0;
}

// Runs one input written first to the current file; false when it cannot be written.
bool RunCurrent(int AFile, const QByteArray& AInput) {
  if (!PutCurrent(AFile, AInput)) return false;
  ++gTried;
  ::alarm(20);  // a hang ends the process by SIGALRM
  RunOne(AInput);
  ::alarm(0);
  if (gTried % 500 == 0) {
    std::printf("tried %lld\n", gTried.load());
    // Flushed at once, since a process killed by a signal loses what stdio still holds, and
    // WriteTried writes past that buffer.
    std::fflush(stdout);
  }
  return true;
}

int MutateLoop(qint64 ASeconds, const QString& AOutDir, const QStringList& ASeedArgs) {
  QList<QByteArray> seeds;
  for (const QString& file : InputFiles(ASeedArgs)) seeds << ReadFile(file);
  seeds << AddedSeeds();
  if (seeds.isEmpty()) {
    std::fprintf(stderr, "no seeds\n");
    return 2;
  }
  QDir().mkpath(AOutDir);
  const QByteArray current = QDir(AOutDir).absoluteFilePath(QStringLiteral("current")).toLocal8Bit();
  const int fd = ::open(current.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 2;
  // The handlers go in before the seeds run, because a seed can itself be a finding.
  std::signal(SIGABRT, DieCounted);
  std::signal(SIGALRM, DieCounted);
  TRandom random(std::random_device{}());
  // The seeds themselves first, then mutations of them.
  for (const QByteArray& seed : seeds)
    if (!RunCurrent(fd, seed)) return 2;
  std::printf("seeds read %lld\n", static_cast<long long>(seeds.size()));
  std::fflush(stdout);
  // The time limit starts after the seeds, so a limit of zero seconds still runs each seed once,
  // without mutations.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ASeconds * 1000) {
    QByteArray input = seeds[Pick(random, seeds.size())];
    if (random() % 16 == 0) {
      // Splice: the head of one seed with the tail of another.
      const QByteArray& other = seeds[Pick(random, seeds.size())];
      input = input.left(Pick(random, input.size() + 1)) + other.mid(Pick(random, other.size() + 1));
    }
    if (!RunCurrent(fd, Mutator()(input, random))) return 2;
  }
  WriteTried(0);
  if (CoverageReport()) std::printf("covered %s\n", CoverageReport()().toUtf8().constData());
  std::fflush(stdout);
  ::close(fd);
  return 0;
}

}  // namespace

}  // namespace tavlo::fuzz

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Readers write caches and settings below the data root: a folder of our own.
  QTemporaryDir run(QDir::tempPath() + QStringLiteral("/tavlo-fuzz-XXXXXX"));
  if (!run.isValid()) return 2;
  for (const char* sub : {"data", "config", "home", "cache"}) QDir(run.path()).mkpath(QString::fromLatin1(sub));
  // These variables must be set before the application object exists and before FuzzSetUp, since
  // either may look up its folders.
  qputenv("XDG_DATA_HOME", (run.path() + QStringLiteral("/data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (run.path() + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_CACHE_HOME", (run.path() + QStringLiteral("/cache")).toUtf8());
  qputenv("HOME", (run.path() + QStringLiteral("/home")).toUtf8());
  QDir(run.path()).mkdir(QStringLiteral("runtime"));
  // Qt expects the runtime folder to be open to its owner alone and warns otherwise.
  QFile::setPermissions(run.path() + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", (run.path() + QStringLiteral("/runtime")).toUtf8());
  tavlo::platform::TavloApplication app(argc, argv);
  FuzzSetUp();

  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  // Four arguments are the least: the switch, the seconds, the output folder and one seed path.
  // With fewer, the call falls through to the usage text.
  if (args.size() >= 4 && args[0] == QLatin1String("--mutate"))
    return tavlo::fuzz::MutateLoop(args[1].toLongLong(), args[2], args.mid(3));
  if (args.isEmpty() || args[0].startsWith(QLatin1String("--"))) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER... | --mutate SECONDS OUTDIR FILE|FOLDER...\n", argv[0]);
    return 2;
  }
  const QStringList files = tavlo::fuzz::InputFiles(args);
  if (files.isEmpty()) return 2;
  for (const QString& file : files) {
    const QString refusal = tavlo::fuzz::RunOne(tavlo::fuzz::ReadFile(file));
    std::printf("%s: %s\n", file.toLocal8Bit().constData(),
                refusal.isEmpty() ? "read" : refusal.toLocal8Bit().constData());
  }
  std::printf("read %lld inputs\n", static_cast<long long>(files.size()));
  return 0;
}
