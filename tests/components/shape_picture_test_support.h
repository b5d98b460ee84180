#pragma once

// The shape, picture and timer kinds registered in the factory, with the
// written form of a component and a painting of it alone.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <sstream>

#include "components/basic/shape_picture_kinds.h"
#include "factory_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {

class ShapePictureKindsTest : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterShapeAndPictureKinds(FeskFactory());
  }
  template <typename T>
  T* Create(const QString& typeID) {
    auto* com = qobject_cast<T*>(FeskFactory().CreateComponent(typeID, root, &worker, -1));
    EXPECT_NE(com, nullptr);
    return com;
  }
  static std::string Written(TFeskComponent& com) {
    std::ostringstream out;
    com.GetXmlNode().print(out);
    return out.str();
  }
  // On white; the picture is kept in the output folder under pngName.
  static QImage PaintAlone(TFeskComponent& com, const QString& pngName) {
    QImage image(com.Size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    com.paint(&painter, &option, nullptr);
    painter.end();
    image.save(QDir(OutputFolder()).filePath(pngName));
    return image;
  }
};

}  // namespace tavlo::test
