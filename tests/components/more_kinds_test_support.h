#pragma once

// The basic kinds on a page shown in a view, with presses through the view in
// preview and a recording interaction manager.

#include <QGraphicsView>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <pugixml.hpp>

#include "components/basic/basic_kinds.h"
#include "factory_test_support.h"
#include "foundation/message_strs.h"
#include "support/fake_interactive_manager.h"
#include "support/test_environment.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo::test {

// The view hands its mouse events to the window's hooks as the main window
// does, in the window's coordinates.
class HookForwarder : public QObject {
 public:
  explicit HookForwarder(QGraphicsView* view) : FView(view) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr) return false;
    const QPointF at = static_cast<QWidget*>(watched)->mapTo(FView->window(), mouse->position());
    TFormUIManager& manager = GetRootUI().GetManager();
    const float x = static_cast<float>(at.x());
    const float y = static_cast<float>(at.y());
    if (event->type() == QEvent::MouseButtonPress) manager.ExecHookMouseDown(mouse->button(), mouse->modifiers(), x, y);
    if (event->type() == QEvent::MouseMove) manager.ExecHookMouseMove(mouse->modifiers(), x, y);
    if (event->type() == QEvent::MouseButtonRelease) manager.ExecHookMouseUp(mouse->button(), mouse->modifiers(), x, y);
    return false;
  }

 private:
  QGraphicsView* FView;
};

class MoreKindsTest : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterBasicKinds(FeskFactory());
    // Line breaks in the texts as the program's loader gives them.
    TFeskMessageStrs strs = MessageStrs();
    for (int i = 0; i < kMessageIDCount; ++i) {
      strs[static_cast<TFeskMessageID>(i)].replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    }
    InstallMessageStrs(std::move(strs));
  }
  void SetUp() override {
    KindsTest::SetUp();
    root->SetIsEditing(true);
    worker.activeGroup = root;
    worker.platform = TFeskPlatform::MtDesktop;
    view.setScene(&scene);
    view.setSceneRect(0, 0, 375, 667);
    view.resize(420, 720);
  }

  template <typename T>
  T* Create(const QString& typeID, QPointF at = QPointF(20, 20)) {
    auto* com = dynamic_cast<T*>(FeskFactory().CreateComponent(typeID, root, &worker, -1));
    if (com != nullptr) com->SetPosition(at);
    return com;
  }

  // The component painted alone on white, kept beside the test output.
  static QImage Render(TFeskComponent* com, const QString& name) {
    QImage image(com->Size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      com->paint(&painter, nullptr, nullptr);
    }
    image.save(OutputFolder() + QStringLiteral("/kinds_") + name + QStringLiteral(".png"));
    return image;
  }

  // The component read into a new one of its kind, with its identity.
  TFeskComponent* ReadBack(TFeskComponent* com) {
    pugi::xml_document copy;
    copy.append_copy(com->GetXmlNode());
    TFeskComponent* back = ReadNode(com->TypeID(), copy.first_child());
    back->ResetID(com->ID());
    return back;
  }
  TFeskComponent* ReadNode(const QString& typeID, pugi::xml_node node) {
    TFeskComponent* back = FeskFactory().CreateComponent(typeID, root, &worker, -1);
    back->ComXMLToProperty(node);
    return back;
  }

  void ShowView() {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  void Preview(const QList<TFeskComponent*>& coms) {
    worker.isPreview = true;
    for (TFeskComponent* com : coms) com->SetIsPreview(true);
  }
  QPoint At(QPointF scenePoint) { return view.mapFromScene(scenePoint); }
  void Click(QPointF scenePoint) {
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(scenePoint));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(scenePoint));
  }
  // An entry of com starting a behaviour titled by the event for each event.
  static void Listen(TFeskComponent* com, int entryIndex, const QStringList& events) {
    TInteractiveEntry* entry = com->InteractiveEntries()->Items(entryIndex);
    for (const QString& event : events) entry->CreateNewTarget(event, com->ID(), true).Behaviour->Title = event;
  }

  QGraphicsView view;
  RecordingInteractiveManager interactions;
};

}  // namespace tavlo::test
