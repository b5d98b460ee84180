#pragma once

// Marker interfaces the component base asks of the object itself. They carry no
// operations the base uses.

namespace tavlo {

// An annotation kind.
class ICommentCom {
 public:
  virtual ~ICommentCom() = default;
};

// A kind that shows another page inside itself; it never follows a page link.
class IIncludePage {
 public:
  virtual ~IIncludePage() = default;
  // Builds the shown page's content once the kind was read from its element.
  virtual void UpdateIncludeContent() = 0;
};

class IIconAssetData;
class ISvgAssetData;

// A kind that takes an icon picked in the icon library: a PNG icon (or none)
// or an icon-font glyph (or none).
class IComIconAsset {
 public:
  virtual ~IComIconAsset() = default;
  virtual void SetIconData(IIconAssetData* Value) = 0;
  virtual void SetSvgData(const ISvgAssetData* Value) = 0;
};

// Composite kinds: interaction states are neither applied, saved nor restored.
class ICompositeCom {
 public:
  virtual ~ICompositeCom() = default;
  // Whether the kind may be converted into a pop-up panel, or into a master.
  virtual bool IsCanTransToPopup() = 0;
  virtual bool IsCanTransToMaster() = 0;
};

// Kinds with interactive inner parts: always hit-testable in preview.
class IInnerInteractiveCom {
 public:
  virtual ~IInnerInteractiveCom() = default;
};

// An interactive kind without a drawing of its own: no entry flags, no entry areas.
class IInvisualInteractiveCom {
 public:
  virtual ~IInvisualInteractiveCom() = default;
};

// A kind the selection frame surrounds with a wide band that moves it, so that
// presses inside reach the kind itself.
class IWideSelBorderCom {
 public:
  virtual ~IWideSelBorderCom() = default;
};

}  // namespace tavlo
