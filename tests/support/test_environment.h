#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace tavlo::test {

// The fresh folder this test process runs in; XDG_DATA_HOME, XDG_CONFIG_HOME,
// HOME and TMPDIR point below it.
QString RunFolder();
// A new empty folder below RunFolder().
QString MakeTempFolder(const QString& hint = QStringLiteral("t"));
// Folder for pictures a person may look at after the run (created on demand).
QString OutputFolder();
// Path of a file under tests/fixtures.
QString FixturePath(const QString& relative);
// The built program and the peer program of the instance tests.
QString ProgramPath();
QString InstancePeerPath();
// The fontconfig file naming only the fonts the project's dependencies install.
QString FontsConfigPath();

// Writes bytes to a file, creating its folder; a file that cannot be opened fails the test.
void WriteFileBytes(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

// Processes events until pred() holds or timeoutMs passes; returns pred().
// The default limit is generous on purpose: a loaded CI machine can be many
// times slower than an idle one, and a wait that holds ends at once anyway.
constexpr int kGenerousWaitMs = 120000;
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = kGenerousWaitMs);
// Delivers every event already posted (deferred deletes included), without
// waiting for anything new.
void DrainPostedEvents();

// Switches the C and Qt number locale to a comma-decimal one for its lifetime.
class CommaDecimalLocale {
 public:
  CommaDecimalLocale();
  ~CommaDecimalLocale();
  bool cLocaleSwitched() const { return switched_; }

 private:
  bool switched_ = false;
  QString previousC_;
};

}  // namespace tavlo::test
