/*
 * Tests logging from the single formatted line up to several threads and processes writing one
 * file. The LogFormat, LogLevels, LogAppenders and LogWriter tests build their objects directly,
 * while the LoggerTest ones go through the loggers shared by the process, so their fixture resets
 * logging around each test and gives it a log folder of its own. Results are mostly read back from
 * disk and compared as whole text, line ends included. The writer tests also start other
 * processes: the rm command and a peer program that writes through its own writer.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/errors.h"
#include "foundation/logger.h"
#include "support/test_environment.h"

using namespace tavlo;

namespace {

QString ReadAll(const QString& path) {
  QFile file(path);
  // A file that can't be opened reads as empty text, so tests that expect no file at all ask
  // QFile::exists instead.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

class LoggerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The loggers are shared by the whole process, so whatever an earlier test set up is dropped
    // before the new path is given.
    ResetLogging();
    logDir_ = test::MakeTempFolder(QStringLiteral("logs")) + QStringLiteral("/logs");
    SetLogPath(logDir_);
  }
  void TearDown() override { ResetLogging(); }
  // The root logger's file carries the date alone; other loggers add "_" and their name.
  QString RootFile() const { return logDir_ + QLatin1Char('/') + Today() + QStringLiteral(".log"); }
  QString logDir_;
};

TEST(LogFormat, LineWithAndWithoutProcessNumber) {
  TNormalFileFormat format;
  TLoggingEvent event(TLevel::Info(), QStringLiteral("application start."));
  event.SetStartTime(QDateTime(QDate(2018, 11, 20), QTime(9, 5, 3)));
  EXPECT_EQ(format.Format(&event), QStringLiteral("2018-11-20 09:05:03 Info: application start."));
  event.SetPID(4812);
  EXPECT_EQ(format.Format(&event),
            QStringLiteral("4812 2018-11-20 09:05:03 Info: application start."));
  // A null event gives an empty line rather than a crash.
  EXPECT_EQ(format.Format(nullptr), QString());
}

TEST(LogFormat, TimeStampIgnoresTheUserLocale) {
  // Stays alive to the end of the test, so the formatting below runs under it.
  test::CommaDecimalLocale locale;
  TNormalFileFormat format;
  TLoggingEvent event(TLevel::Warn(), QStringLiteral("two\nlines"));
  event.SetStartTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
  EXPECT_EQ(format.Format(&event), QStringLiteral("2024-02-29 23:59:58 Warn: two\nlines"));
}

// Lines of one thread in a row, each with its own moment: a second repeated,
// days, leap days and years turning, before the epoch and past year 9999.
TEST(LogFormat, EachLineCarriesItsOwnMomentInARow) {
  TNormalFileFormat format;
  // The order matters, since a format that reuses its last date or second would go wrong on a
  // neighbour. The two entries with offsets are one second apart as text, yet in UTC the first is
  // 2000-01-01 04:59:59 and the second 1999-12-31 10:00:00, so time runs backwards between them.
  // The last entry repeats the first after a five-digit year.
  const QDateTime moments[] = {
      QDateTime(QDate(2018, 11, 20), QTime(9, 5, 3)),
      QDateTime(QDate(2018, 11, 20), QTime(9, 5, 3, 999)),
      QDateTime(QDate(2018, 11, 20), QTime(9, 5, 4)),
      QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, -5 * 3600),
      QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0), Qt::OffsetFromUTC, 14 * 3600),
      QDateTime(QDate(2000, 2, 29), QTime(12, 0, 0), Qt::UTC),
      QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC),
      QDateTime(QDate(1601, 3, 1), QTime(0, 0, 1), Qt::UTC),
      QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC),
      QDateTime(QDate(12000, 6, 15), QTime(8, 30, 0), Qt::UTC),
      QDateTime(QDate(2018, 11, 20), QTime(9, 5, 3)),
  };
  for (const QDateTime& moment : moments) {
    TLoggingEvent event(TLevel::Debug(), QStringLiteral("m"));
    event.SetStartTime(moment);
    event.SetPID(-42);
    // The expected text is made from the moment's own date and time fields, with no change of time
    // zone. %04d is a least width, so year 12000 keeps its five digits.
    const QString date = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", moment.date().year(), moment.date().month(),
                                           moment.date().day(), moment.time().hour(), moment.time().minute(),
                                           moment.time().second());
    EXPECT_EQ(format.Format(&event), QStringLiteral("-42 ") + date + QStringLiteral(" Debug: m"))
        << moment.toString(Qt::ISODateWithMs).toStdString();
  }
}

// The line a file gets is the text line in UTF-8, byte for byte, whatever the
// message holds (a surrogate without its pair included) and whatever the moment.
TEST(LogFormat, Utf8LineIsTheTextLineEncoded) {
  TNormalFileFormat format;
  // Each row ends in 0 because fromUtf16 is given no length and reads up to it. The last row is a
  // lone high surrogate followed by a valid pair, so only its first unit is broken.
  const char16_t lone[][4] = {{0xD800, u'a', 0}, {u'a', 0xDC00, 0}, {u'x', 0xD83D, 0}, {0xD83D, 0xD83D, 0xDE00, 0}};
  // The third text has characters on both sides of a change in UTF-8 length: U+07FF is the last to
  // take two bytes and U+0800 the first to take three. The fourth holds a zero character in the
  // middle, which QStringLiteral keeps, so a format that stops at zero would lose "end".
  QStringList messages = {QString(), QStringLiteral("plain"), QStringLiteral("héllo 中文 \U0001F600 ÿ߿ࠀ\uFFFF"),
                          QStringLiteral("two\r\nlines\t\0end")};
  for (const auto& units : lone) messages << QString::fromUtf16(units);
  const QDateTime moments[] = {QDateTime(QDate(2018, 11, 20), QTime(9, 5, 3)),
                               QDateTime(QDate(12000, 6, 15), QTime(8, 30, 0), Qt::UTC)};
  for (const QDateTime& moment : moments) {
    for (const QString& message : messages) {
      TLoggingEvent event(TLevel::Warn(), message);
      event.SetStartTime(moment);
      event.SetPID(-42);
      // Starts with content to show that AppendUtf8 adds to the buffer and neither clears nor
      // overwrites it.
      QByteArray bytes("kept ");
      format.AppendUtf8(&event, bytes);
      EXPECT_EQ(bytes, QByteArray("kept ") + format.Format(&event).toUtf8()) << message.toStdString();
    }
  }
}

TEST(LogLevels, OrderingAndEquality) {
  EXPECT_FALSE(TLevel::Info()->Equal(nullptr));
  EXPECT_TRUE(TLevel::Info()->Equal(TLevel::Info()));
  EXPECT_TRUE(TLevel::ALL()->IsGreaterOrEqual(TLevel::ALL()));
  // ALL is the lowest level, below Trace, and OFF the highest. A logger set to ALL therefore lets
  // every level through, and one set to OFF stops even Fatal.
  EXPECT_FALSE(TLevel::ALL()->IsGreaterOrEqual(TLevel::Trace()));
  for (const TLevel* level : {TLevel::ALL(), TLevel::Trace(), TLevel::Fatal(), TLevel::OFF()}) {
    EXPECT_TRUE(TLevel::OFF()->IsGreaterOrEqual(level)) << level->ToString().toStdString();
  }
  EXPECT_EQ(TLevel::OFF()->IntValue(), 2147483647);
  // Written as a subtraction because 2147483648 doesn't fit an int, so the lowest int can't be
  // written as a plain negated int literal.
  EXPECT_EQ(TLevel::ALL()->IntValue(), -2147483647 - 1);
  // A level needs a name; an empty one is refused by an exception.
  EXPECT_THROW(TLevel(1, QString()), EAssertionFailed);
}

TEST(LogAppenders, CollectionKeepsOneEntryPerObjectAndDeletesByNameIgnoringCase) {
  TAppendersCollection appenders;
  auto appender = std::make_shared<TFileAppender>(QStringLiteral("/nonexistent/x.log"));
  appender->SetName(QStringLiteral("Day.log"));
  appenders.Add(appender);
  // Adding the same object again leaves the count at 1.
  appenders.Add(appender);
  EXPECT_EQ(appenders.Count(), 1);
  EXPECT_EQ(appenders.FindByName(QStringLiteral("DAY.LOG")), appender);
  appenders.Delete(QStringLiteral("day.LOG"));
  EXPECT_EQ(appenders.Count(), 0);
}

TEST(LogWriter, FirstLineCreatesFolderAndFileAndEmptyWriterCreatesNothing) {
  // Neither a nor b exists yet, so the first line has to create both levels of folder.
  const QString dir = test::MakeTempFolder() + QStringLiteral("/a/b");
  { TQueuePrintWriter idle(dir + QStringLiteral("/idle.log")); }
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/idle.log")));

  TQueuePrintWriter writer(dir + QStringLiteral("/day.log"));
  writer.Println(QStringLiteral("héllo 中文"));
  // Read while the writer is still alive: the line must be in the file by the time Println
  // returns, not only once the writer is destroyed.
  EXPECT_EQ(ReadAll(dir + QStringLiteral("/day.log")), QStringLiteral("héllo 中文\r\n"));
}

TEST(LogWriter, UnwritableFileDropsLinesSilentlyAndLaterLinesAppend) {
  const QString dir = test::MakeTempFolder();
  const QString blocker = dir + QStringLiteral("/logs");
  QFile block(blocker);
  ASSERT_TRUE(block.open(QIODevice::WriteOnly));  // a file where the folder should be
  block.close();
  TQueuePrintWriter writer(blocker + QStringLiteral("/day.log"));
  // The folder can't be made while a file has its name, so the line is lost, and the caller isn't
  // told.
  EXPECT_NO_THROW(writer.Println(QStringLiteral("lost")));
  ASSERT_TRUE(QFile::remove(blocker));
  // The writer tries the path again on each line, so it recovers once the blocker is gone. "lost"
  // was not kept for later, which is why the file holds "kept" alone.
  writer.Println(QStringLiteral("kept"));
  EXPECT_EQ(ReadAll(blocker + QStringLiteral("/day.log")), QStringLiteral("kept\r\n"));
}

TEST_F(LoggerTest, StartUpSettingsWriteInfoWithProcessNumberAndDropDebug) {
  SetDefaultLogLevel(TLevel::Info());
  SetLogProcessID(4812);
  TLogger::GetInstance().Debug(QStringLiteral("hidden"));
  TLogger::GetInstance().Trace(QStringLiteral("hidden"));
  TLogger::GetInstance().Info(QStringLiteral("application start."));
  const QString text = ReadAll(RootFile());
  // The pattern is anchored at both ends of the file's text, so it also proves that the Debug and
  // Trace lines left nothing behind.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^4812 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "
                                                "Info: application start\\.\\r\\n$"))
                  .match(text)
                  .hasMatch())
      << text.toStdString();
}

TEST_F(LoggerTest, LevelsOffAndAllGateOutput) {
  TLogger& root = TLogger::GetInstance();
  root.SetLevel(TLevel::OFF());
  root.Fatal(QStringLiteral("silenced"));
  // No file at all, not just an empty one: a line stopped by its level never gets as far as
  // creating it.
  EXPECT_FALSE(QFile::exists(RootFile()));
  root.SetLevel(TLevel::ALL());
  root.Trace(QStringLiteral("trace"));
  EXPECT_TRUE(ReadAll(RootFile()).endsWith(QStringLiteral("Trace: trace\r\n")));
}

TEST_F(LoggerTest, NamesMatchIgnoringCaseButOnlyExactRootGetsTheDateOnlyFile) {
  TLogger& root = TLogger::GetInstance();
  // The root logger already exists here, so the lower-case name finds that same object.
  EXPECT_EQ(&TLogger::GetInstance(QStringLiteral("root")), &root);
  TLogger::GetInstance(QStringLiteral("Sync")).Info(QStringLiteral("x"));
  EXPECT_TRUE(QFile::exists(logDir_ + QLatin1Char('/') + Today() + QStringLiteral("_Sync.log")));

  ResetLogging();
  SetLogPath(logDir_);
  // After the reset the lower-case name is the first one asked for, so it creates the logger and
  // the file takes that spelling: "_root.log" instead of the date alone.
  TLogger::GetInstance(QStringLiteral("root")).Info(QStringLiteral("y"));
  EXPECT_TRUE(QFile::exists(logDir_ + QLatin1Char('/') + Today() + QStringLiteral("_root.log")));
  EXPECT_THROW(TLogger::GetInstance(QString()), EAssertionFailed);
}

TEST_F(LoggerTest, ConcurrentWritersNeverInterleaveWithinALine) {
  constexpr int kThreads = 4;
  constexpr int kLines = 400;
  const QString padding(50, QLatin1Char('x'));
  std::vector<std::unique_ptr<QThread>> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop changes it while earlier threads are already running.
    threads.emplace_back(QThread::create([t, padding] {
      for (int i = 0; i < kLines; ++i) {
        TLogger::GetInstance().Info(QStringLiteral("thread %1 line %2 %3").arg(t).arg(i).arg(padding));
      }
    }));
    threads.back()->start();
  }
  for (auto& thread : threads) thread->wait();
  const QStringList lines = ReadAll(RootFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // 4 threads of 400 lines make 1600. A lost or doubled line shows in this count, and a mixed one
  // in the pattern below.
  ASSERT_EQ(lines.size(), kThreads * kLines);
  const QRegularExpression whole(QStringLiteral(
      "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Info: thread \\d line \\d+ x{50}$"));
  for (const QString& line : lines) {
    ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
  }
}

// Each thread keeps the appender list it last read: a change reaches the next
// line, and an appender that logs through another logger while it writes
// reaches that logger's appenders.
TEST_F(LoggerTest, AppenderChangesReachTheNextLineAndAnAppenderMayLogThroughAnother) {
  class Collect : public TAppender {
   public:
    QStringList lines;

   protected:
    void DoAppend(const TLoggingEvent* event) override { lines << event->Msg(); }
  };
  class Relay : public TAppender {
   protected:
    void DoAppend(const TLoggingEvent* event) override {
      // Runs in the middle of the root logger's own write, so the Relay logger's appender list is
      // read while root's is still being walked.
      TLogger::GetInstance(QStringLiteral("Relay")).Info(QStringLiteral("relayed ") + event->Msg());
    }
  };
  auto seen = std::make_shared<Collect>();
  seen->SetName(QStringLiteral("seen"));
  auto relayed = std::make_shared<Collect>();
  relayed->SetName(QStringLiteral("relayed"));
  auto relay = std::make_shared<Relay>();
  relay->SetName(QStringLiteral("relay"));
  TLogger& root = TLogger::GetInstance();
  // Attached before root gets its relay, so that "relayed one" already has somewhere to go.
  TLogger::GetInstance(QStringLiteral("Relay")).AddAppender(relayed);
  root.AddAppender(seen);
  root.AddAppender(relay);
  root.Info(QStringLiteral("one"));
  // Takes effect for "two", and the name matches despite its case. So seen ends with "one" only,
  // while relay and the root file still get both lines.
  root.RemoveAppender(QStringLiteral("SEEN"));
  root.Info(QStringLiteral("two"));
  EXPECT_EQ(seen->lines, QStringList{QStringLiteral("one")});
  EXPECT_EQ(relayed->lines, (QStringList{QStringLiteral("relayed one"), QStringLiteral("relayed two")}));
  EXPECT_TRUE(ReadAll(RootFile()).endsWith(QStringLiteral("Info: two\r\n")));
}

// A format may log through another logger while it builds its line: each line
// still comes out whole in its own file.
TEST_F(LoggerTest, AFormatThatLogsWhileItFormatsLeavesBothLinesWhole) {
  class Chatty : public TNormalFileFormat {
   public:
    void AppendUtf8(const TLoggingEvent* event, QByteArray& out) const override {
      out += '[';
      // Logs after "[" is already in the buffer, so a nested line built in the same buffer would
      // spoil this one. It has to go through another logger: root uses this very format and would
      // call it again without end.
      TLogger::GetInstance(QStringLiteral("Aside")).Info(QStringLiteral("aside ") + event->Msg());
      TNormalFileFormat::AppendUtf8(event, out);
      out += ']';
    }
  };
  TLogger& root = TLogger::GetInstance();
  // The file appender is found under its file name without the folder.
  root.GetAppender(Today() + QStringLiteral(".log"))->SetFormat(std::make_shared<Chatty>());
  root.Info(QStringLiteral("héllo"));
  const QString text = ReadAll(RootFile());
  // The "]" stands before the line end, so the line end is added after the format has finished,
  // not by it.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Info: héllo\\]\\r\\n$"))
                  .match(text)
                  .hasMatch())
      << text.toStdString();
  const QString aside = ReadAll(logDir_ + QLatin1Char('/') + Today() + QStringLiteral("_Aside.log"));
  EXPECT_TRUE(aside.endsWith(QStringLiteral(" Info: aside héllo\r\n"))) << aside.toStdString();
}

// A thread's own objects end before the line it logs last: here one whose
// destructor logs ends after the logger's per-thread buffer and list (made later,
// so ended earlier), as static objects logging on the main thread at exit do.
TEST_F(LoggerTest, ALineLoggedAfterTheThreadsLogStateHasEndedIsWrittenWhole) {
  std::thread([] {
    struct TLogsAtEnd {
      ~TLogsAtEnd() { TLogger::GetInstance().Info(QStringLiteral("at the thread's end")); }
    };
    // Must stay above the first Info call. Thread-local objects are destroyed in reverse order of
    // construction, so declared later this one would end while the logger's per-thread state still
    // lived, and the case would go untested.
    thread_local TLogsAtEnd atEnd;
    static_cast<void>(&atEnd);
    // Makes the logger's per-thread state come into being, after atEnd. The join then waits for
    // the thread's destructors too, so both lines are written before the file is read.
    TLogger::GetInstance().Info(QStringLiteral("while running"));
  }).join();
  const QString text = ReadAll(RootFile());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Info: while running\\r\\n"
                                                "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Info: at the thread's end\\r\\n$"))
                  .match(text)
                  .hasMatch())
      << text.toStdString();
}

TEST(LogWriter, AFileRemovedBetweenLinesIsCreatedAnew) {
  const QString path = test::MakeTempFolder() + QStringLiteral("/day.log");
  TQueuePrintWriter writer(path);
  writer.Println(QStringLiteral("first"));
  // On POSIX systems a removed file lives on for whoever has it open, so a writer that just went
  // on using its old handle would write into a file no one can find.
  ASSERT_TRUE(QFile::remove(path));
  writer.Println(QStringLiteral("after removal"));
  EXPECT_EQ(ReadAll(path), QStringLiteral("after removal\r\n"));
  // Lines written by others meanwhile stay; ours follow them.
  QFile other(path);
  ASSERT_TRUE(other.open(QIODevice::Append));
  other.write("other\r\n");
  other.close();
  // The writer has to append at the file's present end, not where its own last line stopped:
  // "after removal" and its line end take 15 bytes, "other" 7 more, so "last" starts at byte 22.
  writer.Println(QStringLiteral("last"));
  EXPECT_EQ(ReadAll(path), QStringLiteral("after removal\r\nother\r\nlast\r\n"));
}

// Removals one after another, made by the writing thread, by another thread that
// ends before the next line, by another process or by a file moved into its place:
// each next line lands in the file then under the name, also once the file has
// been removed more often than is watched.
TEST(LogWriter, EachOfManyRemovalsIsSeenByTheNextLine) {
  const QString path = test::MakeTempFolder() + QStringLiteral("/day.log");
  TQueuePrintWriter writer(path);
  writer.Println(QStringLiteral("line 0"));
  // The remainder picks the way of removal, starting with another thread at 1, then rm at 2, the
  // moved file at 3 and this thread at 4. Over 70 rounds each way comes up 17 or 18 times.
  for (int i = 1; i <= 70; ++i) {
    QString before;
    switch (i % 4) {
      case 0:
        ASSERT_TRUE(QFile::remove(path));
        break;
      case 1: {
        std::thread remover([&path] { EXPECT_TRUE(QFile::remove(path)); });
        // The thread has ended before Println runs, so the writer can't rely on the removing
        // thread still being there.
        remover.join();
        break;
      }
      case 2:
        ASSERT_EQ(QProcess::execute(QStringLiteral("rm"), {path}), 0);
        break;
      default: {
        before = QStringLiteral("moved in\r\n");
        QFile other(path + QStringLiteral(".new"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(before.toUtf8());
        other.close();
        // std::rename replaces the target in one step, where QFile::rename refuses if it exists.
        // The name is never without a file, so checking that the path exists wouldn't reveal the
        // change.
        ASSERT_EQ(std::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(path).constData()), 0);
        break;
      }
    }
    const QString line = QStringLiteral("line %1").arg(i);
    writer.Println(line);
    ASSERT_EQ(ReadAll(path), before + line + QStringLiteral("\r\n")) << i;
  }
}

TEST(LogWriter, TwoProcessesSharingAFileLeaveOnlyWholeLines) {
  const QString path = test::MakeTempFolder() + QStringLiteral("/shared.log");
  // Each child writes its lines through its own writer (tests/peers/log_writer_peer.cpp).
  constexpr int kChildLines = 2000;
  std::vector<std::unique_ptr<QProcess>> children;
  // Both children are started before either is waited for, so that their writing can overlap.
  for (int c = 0; c < 2; ++c) {
    auto child = std::make_unique<QProcess>();
    child->start(QStringLiteral(TAVLO_LOG_WRITER_PEER), {path, QString::number(kChildLines)});
    children.push_back(std::move(child));
  }
  for (auto& child : children) {
    // Allows each child up to two minutes, as the argument is in milliseconds.
    ASSERT_TRUE(child->waitForFinished(120000));
    ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();
  }
  const QStringList lines = ReadAll(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2 * kChildLines);
  const QRegularExpression whole(QStringLiteral("^process (\\d+) line (\\d+) y{60}$"));
  QHash<QString, int> next;
  for (const QString& line : lines) {
    const auto match = whole.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    // Each process's lines stay in its own order.
    EXPECT_EQ(match.captured(2).toInt(), next[match.captured(1)]++);
  }
  // Two keys mean that both children's lines are there under different process numbers.
  EXPECT_EQ(next.size(), 2);
}
