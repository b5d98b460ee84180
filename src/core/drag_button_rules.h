#pragma once

// Placement rules the page editor consults when it lays out the link-drag
// buttons of a component's items: a component that implements a rule and
// answers true keeps the buttons off its top (right) edge.

class QObject;

namespace tavlo {

class IInvalidDragButtonOverTopRule {
 public:
  virtual ~IInvalidDragButtonOverTopRule() = default;
  virtual bool IsInvalidDragButtonOverTop() const = 0;
};

class IInvalidDragButtonOverRightRule {
 public:
  virtual ~IInvalidDragButtonOverRightRule() = default;
  virtual bool IsInvalidDragButtonOverRight() const = 0;
};

// True when the component implements the rule and answers true.
bool InvalidComOverTopRule(const QObject* ACom);
bool InvalidComOverRightRule(const QObject* ACom);

}  // namespace tavlo
