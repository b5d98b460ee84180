#pragma once

#include <QAction>
#include <QObject>
#include <QPushButton>
#include <QString>

#include "toolkit/mvp_binding_list.h"

// A control whose value channel is its USER property "value"; counts writes.
class ProbeControl : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
  Q_PROPERTY(int number READ number WRITE setNumber)
 public:
  QString value() const { return value_; }
  void setValue(const QString& v) {
    ++writes;
    if (v == value_) return;
    value_ = v;
    Q_EMIT valueChanged();
  }
  int number() const { return number_; }
  void setNumber(int n) { number_ = n; }
  // What a user typing into the control does.
  void UserEdit(const QString& v) {
    value_ = v;
    Q_EMIT valueChanged();
  }
  int writes = 0;

 Q_SIGNALS:
  void valueChanged();

 private:
  QString value_;
  int number_ = 0;
};

// Objects to walk a property path through.
class PathNode : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* child READ child)
  Q_PROPERTY(QString text READ text WRITE setText)
 public:
  QObject* child() const { return child_; }
  QString text() const { return text_; }
  void setText(const QString& t) { text_ = t; }
  QObject* child_ = nullptr;
  QString text_;
};

// A presenter whose setter announces its change, as presenters do.
class NamePresenter : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString name READ name WRITE setName)
 public:
  NamePresenter() : bindings(this) {}
  QString name() const { return name_; }
  void setName(const QString& n) {
    name_ = n;
    ++setterCalls;
    if (announce) bindings.PresenterPropertyChanged(QStringLiteral("name"));
  }
  tavlo::mvp::TBindingList bindings;
  QString name_;
  int setterCalls = 0;
  bool announce = true;
};

// A button that takes a named action.
class ActionButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QAction* action READ action WRITE setAction)
 public:
  using QPushButton::QPushButton;
  QAction* action() const { return action_; }
  void setAction(QAction* a) { action_ = a; }

 private:
  QAction* action_ = nullptr;
};
