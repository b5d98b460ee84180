#pragma once

// What the update and error-report tests share: a script of answers for the
// modal windows the program shows, a recording desktop opener, and the update
// service's replies.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>

#include "foundation/shell.h"
#include "toolkit/dialog_form.h"

namespace tavlo::test {

// Acts on each new modal window in turn with the next step; each step runs
// from its own call, so a step may itself wait behind a modal window the
// program opens (the next step then answers that one). Keeps the texts of
// every window handled, labels joined by "|".
class ModalScript {
 public:
  using Step = std::function<void(QWidget* modal)>;
  ModalScript() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  ModalScript& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  bool Done() const { return steps_.empty() && running_ == 0; }
  QStringList shown;     // texts of each window, in order
  QStringList classes;   // class names of each window, in order

  // Steps.
  static Step Answer(int result) {
    return [result](QWidget* modal) {
      if (auto* dialog = qobject_cast<TFrmDialogBase*>(modal)) dialog->done(result);
    };
  }
  static Step Click(const char* name) {
    return [name](QWidget* modal) { ClickIn(modal, name); };
  }
  static void ClickIn(QWidget* modal, const char* name) {
    auto* button = modal->findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (button == nullptr) {
      ADD_FAILURE() << "no button " << name;
      return;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || steps_.empty() || handled_.contains(modal)) return;
    handled_ << modal;
    QStringList texts;
    for (QLabel* label : modal->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) texts << label->text();
    }
    shown << texts.join(u'|');
    classes << QString::fromLatin1(modal->metaObject()->className());
    Step step = std::move(steps_.front());
    steps_.pop_front();
    ++running_;
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, [this, step, target] {
      if (target != nullptr) step(target);
      --running_;
    });
  }

  QTimer timer_;
  std::deque<Step> steps_;
  QList<QPointer<QWidget>> handled_;
  int running_ = 0;
};

// Records what the program hands to the desktop, instead of opening it.
class RecordingOpener {
 public:
  RecordingOpener() {
    previous_ = SetDesktopOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  ~RecordingOpener() { SetDesktopOpener(previous_); }
  QList<QUrl> opened;

 private:
  DesktopOpener previous_;
};

inline QString Md5Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The update service's reply with one newer version.
struct UpdateReply {
  QString version = QStringLiteral("3.5.0");
  QString message = QStringLiteral("Tavlo 3.5.0 is out");
  QString downloadURL;
  bool canAutoUpdate = false;
  QString pageURL = QStringLiteral("https://www.tavlo.example/download");
  int stars = 3;
  QString md5;

  QByteArray Body() const {
    const QJsonObject newer{{"version", version},
                            {"addTime", "2026-03-05T10:00:00Z"},
                            {"updateLog", "\n  Faster pages.\n"}};
    const QJsonObject value{{"version", version},         {"downloadURL", downloadURL},
                            {"x64DownloadURL", ""},       {"canAutoUpdate", canAutoUpdate},
                            {"pageURL", pageURL},         {"stars", stars},
                            {"MD5", md5},                 {"newerVersions", QJsonArray{newer}}};
    return QJsonDocument(QJsonObject{{"code", 0}, {"message", message}, {"value", value}}).toJson();
  }
};

}  // namespace tavlo::test
