#pragma once

#include <QString>
#include <QStringList>

#include "foundation/language_types.h"
#include "foundation/log_appenders.h"
#include "foundation/log_levels.h"
#include "support/test_environment.h"

namespace tavlo::test {

// The lines of the built-in en-US table ("Key=Text"), without comments.
QStringList EnglishTableLines();

// Writes "<language folder>/<key>.property": the en-US table with every text
// prefixed by prefix and the keys of drop left out.
void WriteFurtherTable(const QString& key, const QString& prefix, const QStringList& drop = {},
                       const QStringList& extraLines = {});

// Writes language.xml listing the given keys (display = key + " name").
void WriteLanguageList(const QStringList& keys);

// Writes the stored choice.
void WriteStoredChoice(const QString& key, const QString& display);

// Keeps the messages logged through it; named "memory".
class MemoryAppender : public TAppender {
 public:
  MemoryAppender() { SetName(QStringLiteral("memory")); }
  QStringList lines;

 protected:
  void DoAppend(const TLoggingEvent* event) override { lines << event->Msg(); }
};

// Locale answers of the built-in languages, and a callback that records.
class FakeLocale : public ILanguageDefaultLocale {
 public:
  bool IsDefaultLanguage(const QString& key) const override;
  TFeskLanguageLocale GetLanguageLocale(const QString& key) const override;
  QStringList GetDefaultLanguageListByLocale(TFeskLanguageLocale locale) const override;
};

class RecordingCallback : public IMessageLoaderErrorCallback {
 public:
  void CallbackLoadErrorInfo(bool isDefaultLanguage, const QString& errorInfo) override {
    ++calls;
    lastIsDefault = isDefaultLanguage;
    lastInfo = errorInfo;
  }
  int calls = 0;
  bool lastIsDefault = false;
  QString lastInfo;
};

}  // namespace tavlo::test
