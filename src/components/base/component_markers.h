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
};

// Composite kinds: interaction states are neither applied, saved nor restored.
class ICompositeCom {
 public:
  virtual ~ICompositeCom() = default;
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

}  // namespace tavlo
