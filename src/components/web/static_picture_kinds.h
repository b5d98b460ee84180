#pragma once

#include <QImage>

#include "components/base/fesk_component.h"

namespace tavlo {

class TFeskFactory;

// Kinds that show only their catalogue picture: the base draws it as their skin.
class TFeskStaticPicture : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskStaticPicture(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                     int AZOrder);

 protected:
  void DoConstruct() override;
};

// A QR code picture.
class TFeskQRCode : public TFeskStaticPicture {
  Q_OBJECT

 public:
  using TFeskStaticPicture::TFeskStaticPicture;
};

// Play, pause and skip buttons.
class TFeskMediaControl : public TFeskStaticPicture {
  Q_OBJECT

 public:
  using TFeskStaticPicture::TFeskStaticPicture;
};

// A street map.
class TFeskMap : public TFeskStaticPicture {
  Q_OBJECT

 public:
  using TFeskStaticPicture::TFeskStaticPicture;
};

// A calendar sheet: the first asset stretched over the component.
class TFeskCalendar : public TFeskStaticPicture {
  Q_OBJECT

 public:
  TFeskCalendar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  QImage FBgBmp;
};

// A speaker and a level bar, lengthened in its middle only.
class TFeskVolumeSlider : public TFeskStaticPicture {
  Q_OBJECT

 public:
  TFeskVolumeSlider(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                    int AZOrder);

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  QImage FVolumeBmp;
};

// A player frame around a white screen.
class TFeskVideoPlayer : public TFeskStaticPicture {
  Q_OBJECT

 public:
  TFeskVideoPlayer(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder);
  QRectF ScreenRect() const;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  QImage FBmp;
};

// A tool strip on white that grows in width only and never below its picture.
class TFeskToolbarPicture : public TFeskStaticPicture {
  Q_OBJECT

 public:
  TFeskToolbarPicture(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                      int AZOrder);

 protected:
  void DoConstruct() override;
  void DrawComSkin() override;
};

// Cut, copy and paste buttons.
class TFeskEditToolbar : public TFeskToolbarPicture {
  Q_OBJECT

 public:
  using TFeskToolbarPicture::TFeskToolbarPicture;
};

// Font and paragraph buttons.
class TFeskFormatToolbar : public TFeskToolbarPicture {
  Q_OBJECT

 public:
  using TFeskToolbarPicture::TFeskToolbarPicture;
};

void RegisterStaticPictureKinds(TFeskFactory& AFactory);

}  // namespace tavlo
