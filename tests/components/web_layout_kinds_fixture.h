#pragma once

// The set-up the web and layout kind suites share: every kind registered, the
// English texts as the program installs them, and making, painting and
// reading back one component.

#include <QImage>
#include <QPainter>
#include <pugixml.hpp>

#include "components/basic/basic_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/web/web_kinds.h"
#include "factory_test_support.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo::test {

class WebLayoutKindsTest : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterBasicKinds(FeskFactory());
    RegisterWebKinds(FeskFactory());
    RegisterLayoutKinds(FeskFactory());
    // The table's line breaks written backslash-r-backslash-n become real ones.
    TFeskMessageStrs strs = BuiltInTable(2);
    for (int i = 0; i < TFeskMessageStrs::Count(); ++i) {
      strs[static_cast<TFeskMessageID>(i)].replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    }
    InstallMessageStrs(std::move(strs));
  }

  template <typename T>
  T* Create(const QString& typeID) {
    auto* com = dynamic_cast<T*>(FeskFactory().CreateComponent(typeID, root, &worker, -1));
    EXPECT_NE(com, nullptr) << typeID.toStdString();
    return com;
  }

  // The component painted alone on white, kept beside the test output as AName.
  static QImage Render(TFeskComponent* com, const QString& AName) {
    QImage image(com->Size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      com->paint(&painter, nullptr, nullptr);
    }
    image.save(OutputFolder() + QLatin1Char('/') + AName + QStringLiteral(".png"));
    return image;
  }

  // A new component read from the element the given one writes, under its identifier.
  TFeskComponent* ReadBack(TFeskComponent* com) {
    pugi::xml_document copy;
    copy.append_copy(com->GetXmlNode());
    TFeskComponent* back = FeskFactory().CreateComponent(com->TypeID(), root, &worker, -1);
    back->ComXMLToProperty(copy.first_child());
    back->ResetID(com->ID());
    return back;
  }

  static QRectF Area(TFeskComponent* com, int i) { return com->Links()->Items(i)->Area().Coords; }
};

}  // namespace tavlo::test
