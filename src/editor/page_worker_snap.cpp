// Snapping: the candidates a dragged frame or grip is pulled onto, and the
// alignment lines shown for them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <QSet>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/snap_align_line.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/worker_params.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

bool IsHoriAlign(TAlign Align) {
  return Align == TAlign::AlLeft || Align == TAlign::AlCenter || Align == TAlign::AlRight;
}

bool IsRelativeGroup(const TFeskGroup* AGroup) {
  return AGroup->ChildrenCoordinateMode() == TGroupChildCoordinateMode::cmRelative;
}

// What a component offers on one axis, in the order the tests run.
enum TSlotKind { skPos, skEnd, skEndMargin, skPosMargin, skCentre, skInnerNear, skInnerFar, skSlotCount };

}  // namespace

// The components of the active group as the snapping tests see them, with
// each value a test compares with kept sorted, so that a move finds the
// values within the snap distance by binary search. Equal values share a
// run: the candidates they give are equal, and only the last one counts.
struct TFeskPageWorker::TSnapCandidates {
  // One axis of a component as the list builders see it.
  struct TAxis {
    double Pos = 0;
    double Size = 0;
  };
  struct TItem {
    TAxis Axis[2];
    bool Selected = false;
    bool HasInner = false;
    QRectF Inner;
    double InnerNear(int a) const { return a == 0 ? Inner.left() : Inner.top(); }
    double InnerFar(int a) const { return a == 0 ? Inner.right() : Inner.bottom(); }
  };
  // One component in a run, by the lower end of its extent on the other axis.
  struct TEntry {
    double OtherStart;
    int Item;
  };
  struct TRun {
    double Value;
    int Last;            // the last component of the run
    double MaxExtent;    // the longest extent on the other axis
    int Begin, End;      // its entries, by their lower ends
  };
  struct TSlot {
    std::vector<TRun> Runs;  // by value
    std::vector<TEntry> Entries;
  };

  TFeskGroup* Group = nullptr;
  // The lists indexed: copies share the group's data until it changes them,
  // so the check per move costs nothing while they stay.
  TFeskComList GroupItems;
  TFeskComList GroupSel;
  qsizetype Count = 0;
  double Margin = 0;
  std::vector<TItem> Items;  // all of the group's, in order
  TSlot Slots[2][skSlotCount];

  // One value to order: its sort key and its component. Buffers are kept from
  // press to press, so a new press allocates nothing once the page was seen.
  struct TKeyed {
    quint64 Key;
    int Item;
  };
  std::vector<TKeyed> Base, Sorted, Shifted, Scratch;
  std::vector<double> OtherStarts;

  // The lower end of an extent, negative sizes included; one that is not a
  // number sorts last, as it never meets a range.
  static double LowOf(const TAxis& c) {
    const double low = std::min(c.Pos, c.Pos + c.Size);
    return std::isnan(low) ? std::numeric_limits<double>::infinity() : low;
  }

  static double SlotValue(const TItem& it, int a, int k, double m) {
    const TAxis& c = it.Axis[a];
    switch (k) {
      case skPos: return c.Pos;
      case skEnd: return c.Pos + c.Size;
      case skEndMargin: return c.Pos + c.Size + m;
      case skPosMargin: return c.Pos - m;
      case skCentre: return c.Pos + c.Size / 2;
      case skInnerNear: return c.Pos + it.InnerNear(a);
      case skInnerFar: return c.Pos + it.InnerFar(a);
    }
    return 0;
  }

  // An unsigned key that orders as the number does (not a number never
  // comes here); both zeros give one key, as they compare equal.
  static quint64 KeyOf(double v) {
    if (v == 0) v = 0;
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits >> 63) != 0 ? ~bits : bits | (quint64{1} << 63);
  }
  static double ValueOf(quint64 key) {
    const quint64 bits = (key >> 63) != 0 ? key & ~(quint64{1} << 63) : ~key;
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  // A stable sort by key, a byte at a time from the lowest: linear in the
  // count, and bytes every key shares (the low ones of whole numbers, the
  // high ones of a page's range) cost one counting pass only.
  void SortByKey(std::vector<TKeyed>& v) {
    const size_t n = v.size();
    if (n < 64) {
      std::stable_sort(v.begin(), v.end(), [](const TKeyed& x, const TKeyed& y) { return x.Key < y.Key; });
      return;
    }
    std::uint32_t counts[8][256] = {};
    for (const TKeyed& e : v) {
      for (int b = 0; b < 8; ++b) ++counts[b][(e.Key >> (8 * b)) & 0xFF];
    }
    Scratch.resize(n);
    for (int b = 0; b < 8; ++b) {
      std::uint32_t* count = counts[b];
      if (count[(v.front().Key >> (8 * b)) & 0xFF] == n) continue;
      std::uint32_t at = 0;
      for (int d = 0; d < 256; ++d) {
        const std::uint32_t c = count[d];
        count[d] = at;
        at += c;
      }
      for (const TKeyed& e : v) Scratch[count[(e.Key >> (8 * b)) & 0xFF]++] = e;
      v.swap(Scratch);
    }
  }

  // Runs and entries of a slot from its values in (value, lower end) order.
  void FillSlot(TSlot& slot, int a, const std::vector<TKeyed>& sorted) {
    slot.Runs.clear();
    slot.Entries.clear();
    slot.Entries.reserve(sorted.size());
    quint64 runKey = 0;
    for (const TKeyed& r : sorted) {
      const double extent = std::abs(Items[static_cast<size_t>(r.Item)].Axis[1 - a].Size);
      if (slot.Runs.empty() || runKey != r.Key) {
        const int at = static_cast<int>(slot.Entries.size());
        slot.Runs.push_back({ValueOf(r.Key), r.Item, extent, at, at});
        runKey = r.Key;
      }
      TRun& run = slot.Runs.back();
      run.Last = std::max(run.Last, r.Item);
      run.MaxExtent = std::max(run.MaxExtent, extent);
      slot.Entries.push_back({OtherStarts[static_cast<size_t>(r.Item)], r.Item});
      ++run.End;
    }
  }

  // A margin slot from its plain slot's order: moving every value by the
  // same margin keeps their order, but distinct values may meet after
  // rounding, and the entries of such a run are put in order again.
  void FillShifted(TSlot& slot, int a, int k, const std::vector<TKeyed>& plain) {
    Shifted.clear();
    size_t runFrom = 0;
    bool mixed = false;
    quint64 lastPlain = 0;
    const auto closeRun = [&] {
      if (!mixed) return;
      std::stable_sort(Shifted.begin() + static_cast<std::ptrdiff_t>(runFrom), Shifted.end(),
                       [this](const TKeyed& x, const TKeyed& y) {
                         return OtherStarts[static_cast<size_t>(x.Item)] < OtherStarts[static_cast<size_t>(y.Item)];
                       });
    };
    for (const TKeyed& r : plain) {
      const double value = SlotValue(Items[static_cast<size_t>(r.Item)], a, k, Margin);
      if (std::isnan(value)) continue;
      const quint64 key = KeyOf(value);
      if (Shifted.empty() || key != Shifted.back().Key) {
        closeRun();
        runFrom = Shifted.size();
        mixed = false;
      } else if (r.Key != lastPlain) {
        mixed = true;
      }
      lastPlain = r.Key;
      Shifted.push_back({key, r.Item});
    }
    closeRun();
    FillSlot(slot, a, Shifted);
  }

  void Invalidate() {
    Group = nullptr;
    GroupItems.clear();
    GroupSel.clear();
  }

  void Build(TFeskGroup* AGroup, double AMargin) {
    Group = AGroup;
    Margin = AMargin;
    GroupItems = AGroup->Items();
    GroupSel = AGroup->SelItems();
    const TFeskComList& items = GroupItems;
    const TFeskComList& sel = GroupSel;
    Count = items.size();
    Items.assign(static_cast<size_t>(Count), TItem());
    // A large selection is looked up by hash.
    QSet<TFeskComponent*> selSet;
    if (sel.size() > 8) selSet = QSet<TFeskComponent*>(sel.cbegin(), sel.cend());
    for (qsizetype i = 0; i < Count; ++i) {
      TFeskComponent* com = items[i];
      TItem& it = Items[static_cast<size_t>(i)];
      it.Selected = selSet.isEmpty() ? sel.contains(com) : selSet.contains(com);
      if (it.Selected) continue;
      it.Axis[0] = {com->GetX(), com->Width()};
      it.Axis[1] = {com->GetY(), com->Height()};
      it.HasInner = com->IsSnapAlignInnerRect();
      if (it.HasInner) it.Inner = com->GetSnapAlignInnerRect();
    }
    OtherStarts.resize(static_cast<size_t>(Count));
    for (int a = 0; a < 2; ++a) {
      // Once per axis: the components by the lower ends of their extents on
      // the other axis. Each slot's stable sort by value starts from this
      // order, which leaves equal values ordered by those ends.
      Base.clear();
      for (int i = 0; i < static_cast<int>(Count); ++i) {
        const TItem& it = Items[static_cast<size_t>(i)];
        if (it.Selected) continue;
        const double low = LowOf(it.Axis[1 - a]);
        OtherStarts[static_cast<size_t>(i)] = low;
        Base.push_back({KeyOf(low), i});
      }
      SortByKey(Base);
      for (int k : {skPos, skEnd, skCentre, skInnerNear, skInnerFar}) {
        Sorted.clear();
        for (const TKeyed& b : Base) {
          const TItem& it = Items[static_cast<size_t>(b.Item)];
          if ((k == skInnerNear || k == skInnerFar) && !it.HasInner) continue;
          // A value that is not a number is never near.
          const double value = SlotValue(it, a, k, Margin);
          if (!std::isnan(value)) Sorted.push_back({KeyOf(value), b.Item});
        }
        SortByKey(Sorted);
        FillSlot(Slots[a][k], a, Sorted);
        // The margins' slots follow from these orders.
        if (k == skPos) FillShifted(Slots[a][skPosMargin], a, skPosMargin, Sorted);
        if (k == skEnd) FillShifted(Slots[a][skEndMargin], a, skEndMargin, Sorted);
      }
    }
  }

  bool IsValidFor(const TFeskGroup* AGroup, double AMargin) const {
    return Group == AGroup && GroupItems == AGroup->Items() && GroupSel == AGroup->SelItems() && Margin == AMargin;
  }

  // The runs whose value may lie within Tolerance of A; the caller makes the
  // exact test.
  template <class F>
  static void ForRunsNear(const TSlot& slot, double A, double Tolerance, F&& f) {
    auto it = std::lower_bound(slot.Runs.begin(), slot.Runs.end(), A - Tolerance - 1,
                               [](const TRun& run, double v) { return run.Value < v; });
    for (; it != slot.Runs.end() && it->Value <= A + Tolerance + 1; ++it) f(*it);
  }

  // The components of a run whose extent on the other axis may meet
  // [Lo, Hi], from the last entry down; the caller makes the exact test.
  template <class F>
  void ForEntriesMeeting(const TSlot& slot, const TRun& run, double Lo, double Hi, F&& f) const {
    const auto first = slot.Entries.begin() + run.Begin;
    const auto last = slot.Entries.begin() + run.End;
    const auto from = std::lower_bound(first, last, Lo - run.MaxExtent - 1,
                                       [](const TEntry& e, double v) { return e.OtherStart < v; });
    const auto to = std::upper_bound(from, last, Hi + 1,
                                     [](double v, const TEntry& e) { return v < e.OtherStart; });
    for (auto e = from; e != to; ++e) f(e->Item);
  }
};

void TFeskPageWorker::TSnapCandidatesFree::operator()(TSnapCandidates* ACandidates) const {
  delete ACandidates;
}

void TFeskPageWorker::BeginSnapDrag() {
  FIsSnapDragging = true;
  if (FSnapCandidates != nullptr) FSnapCandidates->Invalidate();
}

void TFeskPageWorker::IndexSnapCandidates() {
  if (FIsSnapDragging && FActiveGroup != nullptr && FParams->IsSnapAlign()) SnapCandidates();
}

void TFeskPageWorker::EndSnapDrag() {
  FIsSnapDragging = false;
  // The index's buffers stay for the next press.
  if (FSnapCandidates != nullptr) FSnapCandidates->Invalidate();
}

const TFeskPageWorker::TSnapCandidates& TFeskPageWorker::SnapCandidates() {
  if (!FIsSnapDragging || FSnapCandidates == nullptr ||
      !FSnapCandidates->IsValidFor(FActiveGroup, FSnapAlignMargin)) {
    if (FSnapCandidates == nullptr) FSnapCandidates.reset(new TSnapCandidates());
    FSnapCandidates->Build(FActiveGroup, FSnapAlignMargin);
  }
  return *FSnapCandidates;
}

void TFeskPageWorker::TSnapAlignRecFree::operator()(TSnapAlignRec* ARec) const { delete ARec; }

void TFeskPageWorker::ClearSnapAlignList() {
  FSnapAlignList.clear();
  FSnapAlignRecs.clear();
}

void TFeskPageWorker::AddSnapAlignRec(double Value, TAlign Align, bool IsShowLine) {
  std::unique_ptr<TSnapAlignRec, TSnapAlignRecFree> rec(
      new TSnapAlignRec{RoundHalfEvenInt(Value), Align, IsShowLine});
  FSnapAlignList.append(rec.get());
  FSnapAlignRecs.push_back(std::move(rec));
}

void TFeskPageWorker::ShiftSnapAlignList(QPointF AOffset) {
  const int dx = RoundHalfEvenInt(AOffset.x());
  const int dy = RoundHalfEvenInt(AOffset.y());
  for (TSnapAlignRec* rec : FSnapAlignList) rec->Value += IsHoriAlign(rec->Align) ? dx : dy;
}

bool TFeskPageWorker::IsSnapAlignWithin(double A, double B) const {
  return B - FSnapAlignTolerance <= A && A <= B + FSnapAlignTolerance;
}

bool TFeskPageWorker::IsSnapAlignWithinHalf(double A, double B) const {
  const double half = FSnapAlignTolerance / 2.0;
  return B - half <= A && A <= B + half;
}

bool TFeskPageWorker::IsSnapAlignHori() const {
  for (const TSnapAlignRec* rec : FSnapAlignList) {
    if (IsHoriAlign(rec->Align)) return true;
  }
  return false;
}

void TFeskPageWorker::AddGuideSnapAlignRecs(float X, float Y, bool IsMoving, float Width,
                                            float Height) {
  if (FGuideLineList == nullptr) return;
  for (const TGuideLineValue& guide : *FGuideLineList) {
    const double v = guide.Value;
    if (guide.IsHori) {
      // A line standing at x = v.
      if (IsSnapAlignWithin(X, v)) AddSnapAlignRec(v, TAlign::AlLeft, !IsMoving);
      if (IsMoving && IsSnapAlignWithin(X + Width, v)) AddSnapAlignRec(v, TAlign::AlRight, false);
    } else {
      if (IsSnapAlignWithin(Y, v)) AddSnapAlignRec(v, TAlign::AlTop, !IsMoving);
      if (IsMoving && IsSnapAlignWithin(Y + Height, v)) AddSnapAlignRec(v, TAlign::AlBottom, false);
    }
  }
}

void TFeskPageWorker::BuildMoveSnapAlignList(const QRectF& R) {
  ClearSnapAlignList();
  TFeskGroup* group = FActiveGroup;
  if (group == nullptr || FContent == nullptr) return;
  const double m = FSnapAlignMargin;
  double W = 0, H = 0;
  bool centres = true;
  if (IsRelativeGroup(group)) {
    W = group->Width();
    H = group->Height();
  } else {
    W = FContent->Width();
    H = FContent->Height();
    const TFeskPlatform platform = FProjectParams.FeskPlatform;
    centres = platform != TFeskPlatform::MtBlank && platform != TFeskPlatform::MtCustom;
  }
  const double r = R.x(), s = R.y(), w = R.width(), h = R.height();
  if (centres) {
    if (IsSnapAlignWithin(r + w / 2, W / 2)) AddSnapAlignRec(W / 2, TAlign::AlCenter);
    if (IsSnapAlignWithin(s + h / 2, H / 2)) AddSnapAlignRec(H / 2, TAlign::AlMiddle);
  }
  // One page edge or margin per axis: the near ones first.
  auto pageEdge = [&](double start, double size, double extent, TAlign nearAlign, TAlign farAlign) {
    for (double v : {0.0, m, 2 * m}) {
      if (IsSnapAlignWithin(start, v)) return AddSnapAlignRec(v, nearAlign);
    }
    for (double v : {extent - m, extent - 2 * m, extent}) {
      if (IsSnapAlignWithin(start + size, v)) return AddSnapAlignRec(v, farAlign);
    }
  };
  pageEdge(r, w, W, TAlign::AlLeft, TAlign::AlRight);
  pageEdge(s, h, H, TAlign::AlTop, TAlign::AlBottom);
  AddGuideSnapAlignRecs(static_cast<float>(r), static_cast<float>(s), true, static_cast<float>(w),
                        static_cast<float>(h));

  // The tests per component and axis, in the order they run: the near edge,
  // spacings beside an overlapping neighbour, the inner edges, the far edge
  // and the centre. Each passing test adds its value; of equal candidates
  // only the last place matters to the frame and the lines, so a run of
  // equal values gives one candidate, its last component's.
  const TSnapCandidates& index = SnapCandidates();
  struct TFound {
    int Item;
    int Order;
    double Value;
    TAlign Align;
  };
  std::vector<TFound> found;
  const double probes[2][3] = {{r, r + w, r + w / 2}, {s, s + h, s + h / 2}};
  const double otherLo[2] = {R.top(), R.left()};
  const double otherHi[2] = {R.bottom(), R.right()};
  const TAlign nearAlign[2] = {TAlign::AlLeft, TAlign::AlTop};
  const TAlign farAlign[2] = {TAlign::AlRight, TAlign::AlBottom};
  const TAlign centreAlign[2] = {TAlign::AlCenter, TAlign::AlMiddle};
  // x edges look at neighbours overlapping vertically, y edges horizontally.
  auto overlapped = [&](int a, int item) {
    const TSnapCandidates::TAxis& c = index.Items[static_cast<size_t>(item)].Axis[1 - a];
    const double lo = otherLo[a], hi = otherHi[a];
    const double end = c.Pos + c.Size;
    return (lo <= end && end <= hi) || (c.Pos <= lo && hi <= end) || (lo <= c.Pos && c.Pos <= hi);
  };
  struct TTest {
    int Slot;
    int Probe;  // 0 start, 1 end, 2 centre
    bool NeedsOverlap;
    bool IsFar;
    int Order;
  };
  for (int a = 0; a < 2; ++a) {
    const TTest tests[] = {{skPos, 0, false, false, 0},       {skEnd, 0, true, false, 1},
                           {skEndMargin, 0, true, false, 2},  {skInnerNear, 0, a == 1, false, 3},
                           {skEnd, 1, false, true, 4},        {skPos, 1, true, true, 5},
                           {skPosMargin, 1, true, true, 6},   {skInnerFar, 1, false, true, 7},
                           {skCentre, 2, false, false, 8}};
    for (const TTest& t : tests) {
      const double A = probes[a][t.Probe];
      const bool half = t.Probe == 2;
      const TAlign align = half ? centreAlign[a] : t.IsFar ? farAlign[a] : nearAlign[a];
      const TSnapCandidates::TSlot& slot = index.Slots[a][t.Slot];
      TSnapCandidates::ForRunsNear(slot, A, FSnapAlignTolerance, [&](const TSnapCandidates::TRun& run) {
        if (half ? !IsSnapAlignWithinHalf(A, run.Value) : !IsSnapAlignWithin(A, run.Value)) return;
        int last = -1;
        if (!t.NeedsOverlap) {
          last = run.Last;
        } else {
          index.ForEntriesMeeting(slot, run, otherLo[a], otherHi[a], [&](int item) {
            if (item > last && overlapped(a, item)) last = item;
          });
        }
        if (last >= 0) found.push_back({last, a * 9 + t.Order, run.Value, align});
      });
    }
  }
  std::sort(found.begin(), found.end(), [](const TFound& x, const TFound& y) {
    return x.Item != y.Item ? x.Item < y.Item : x.Order < y.Order;
  });
  for (const TFound& f : found) AddSnapAlignRec(f.Value, f.Align);
  ShiftSnapAlignList(group->PosOffset());
}

void TFeskPageWorker::BuildSizeSnapAlignList(const QRectF& R, int Dir, float Px, float Py) {
  ClearSnapAlignList();
  TFeskGroup* group = FActiveGroup;
  if (group == nullptr || FContent == nullptr) return;
  const double m = FSnapAlignMargin;
  const double W = FContent->Width(), H = FContent->Height();
  const bool hori = (Dir & 1) != 0, vert = (Dir & 2) != 0;
  auto pageEdge = [&](double p, double extent, TAlign align) {
    for (double v : {0.0, m, 2 * m, extent, extent - 2 * m, extent - m}) {
      if (IsSnapAlignWithin(p, v)) return AddSnapAlignRec(v, align);
    }
  };
  // The first of the component's values the pointer is near; a spacing or
  // inner edge found on the wrong side ends the search with none.
  auto comValue = [&](double p, TSnapCandidates::TAxis c, bool overlapped, bool nearSideDragged,
                      bool farSideDragged, bool hasInner, double innerFirst,
                      double innerSecond) -> std::optional<double> {
    if (IsSnapAlignWithin(p, c.Pos)) return c.Pos;
    if (IsSnapAlignWithin(p, c.Pos + c.Size)) return c.Pos + c.Size;
    if (IsSnapAlignWithinHalf(p, c.Pos + c.Size / 2)) return c.Pos + c.Size / 2;
    if (!overlapped) return std::nullopt;
    if (IsSnapAlignWithin(p, c.Pos + c.Size + m)) {
      return nearSideDragged ? std::optional<double>(c.Pos + c.Size + m) : std::nullopt;
    }
    if (IsSnapAlignWithin(p, c.Pos - m)) {
      return farSideDragged ? std::optional<double>(c.Pos - m) : std::nullopt;
    }
    if (!hasInner) return std::nullopt;
    if (IsSnapAlignWithin(p, c.Pos + innerFirst)) return c.Pos + innerFirst;
    if (IsSnapAlignWithin(p, c.Pos + innerSecond)) return c.Pos + innerSecond;
    return std::nullopt;
  };
  TFeskSelectFrame* frame = FSelFrame;
  const TSnapCandidates& index = SnapCandidates();
  const int count = static_cast<int>(index.Items.size());
  // Every component repeats the page and guide tests before its own, and the
  // frame and the lines take the last candidate of each axis; so the list
  // keeps that one only: the last component's own, else the page's or a
  // guide's, else that of the last component with one.
  if (count == 0) return;
  const bool dragged[2][2] = {
      {frame != nullptr && frame->IsLeftSizingDirection(), frame != nullptr && frame->IsRightSizingDirection()},
      {frame != nullptr && frame->IsTopSizingDirection(), frame != nullptr && frame->IsBottomSizingDirection()}};
  const double probe[2] = {Px, Py};
  const double otherLo[2] = {R.top(), R.left()};
  const double otherHi[2] = {R.bottom(), R.right()};
  const TAlign align[2] = {TAlign::AlLeft, TAlign::AlTop};
  auto overlapped = [&](int a, int item) {
    const TSnapCandidates::TAxis& c = index.Items[static_cast<size_t>(item)].Axis[1 - a];
    const double lo = otherLo[a], hi = otherHi[a];
    const double end = c.Pos + c.Size;
    return (lo <= end && end <= hi) || (c.Pos <= lo && hi <= end) || (lo <= c.Pos && c.Pos <= hi);
  };
  auto valueOf = [&](int a, int item) {
    const TSnapCandidates::TItem& it = index.Items[static_cast<size_t>(item)];
    // Sizing takes the inner edges the other way round on the x axis.
    return comValue(probe[a], it.Axis[a], overlapped(a, item), dragged[a][0], dragged[a][1], it.HasInner,
                    a == 0 ? it.Inner.right() : it.Inner.top(), a == 0 ? it.Inner.left() : it.Inner.bottom());
  };
  // The page and guide candidates of one round, on their own.
  std::vector<std::unique_ptr<TSnapAlignRec, TSnapAlignRecFree>> shared;
  FSnapAlignRecs.swap(shared);
  if (hori) pageEdge(Px, W, TAlign::AlLeft);
  if (vert) pageEdge(Py, H, TAlign::AlTop);
  AddGuideSnapAlignRecs(Px, Py, false, 0, 0);
  FSnapAlignRecs.swap(shared);
  FSnapAlignList.clear();
  for (int a = 0; a < 2; ++a) {
    // Guide lines count on an axis the grip does not size too.
    const bool sized = a == 0 ? hori : vert;
    std::optional<double> own;
    const TSnapCandidates::TItem& lastItem = index.Items[static_cast<size_t>(count - 1)];
    if (sized && !lastItem.Selected) own = valueOf(a, count - 1);
    const TSnapAlignRec* round = nullptr;
    for (const auto& rec : shared) {
      if (rec->Align == align[a]) round = rec.get();
    }
    if (own) {
      AddSnapAlignRec(*own, align[a]);
    } else if (round != nullptr) {
      AddSnapAlignRec(round->Value, round->Align, round->IsShowLine);
    } else if (sized) {
      // The last component with a candidate of this axis: its own values
      // come first in its tests, so any near one gives a candidate; a
      // spacing or inner edge does only beside an overlapping neighbour.
      int best = -1;
      const TSlotKind plain[] = {skPos, skEnd, skCentre};
      for (TSlotKind k : plain) {
        const bool half = k == skCentre;
        TSnapCandidates::ForRunsNear(index.Slots[a][k], probe[a], FSnapAlignTolerance,
                                     [&](const TSnapCandidates::TRun& run) {
                                       if (half ? IsSnapAlignWithinHalf(probe[a], run.Value)
                                                : IsSnapAlignWithin(probe[a], run.Value)) {
                                         best = std::max(best, run.Last);
                                       }
                                     });
      }
      const TSlotKind beside[] = {skEndMargin, skPosMargin, skInnerNear, skInnerFar};
      for (TSlotKind k : beside) {
        const TSnapCandidates::TSlot& slot = index.Slots[a][k];
        TSnapCandidates::ForRunsNear(slot, probe[a], FSnapAlignTolerance, [&](const TSnapCandidates::TRun& run) {
          if (!IsSnapAlignWithin(probe[a], run.Value)) return;
          index.ForEntriesMeeting(slot, run, otherLo[a], otherHi[a], [&](int item) {
            if (item > best && valueOf(a, item)) best = item;
          });
        });
      }
      if (best >= 0) AddSnapAlignRec(*valueOf(a, best), align[a]);
    }
  }
  ShiftSnapAlignList(group->PosOffset());
}

void TFeskPageWorker::ShowSnapAlignLines(bool IsSizing) {
  if (LeftSnapAlignLine == nullptr || FActiveGroup == nullptr) return;
  QPointF origin;
  QSizeF extent;
  if (IsRelativeGroup(FActiveGroup)) {
    origin = FActiveGroup->PosOffset();
    extent = FActiveGroup->Size();
  } else {
    // The whole editor, shell frame included.
    origin = QPointF(-FShellFramePadding.left(), -FShellFramePadding.top());
    extent = Size();
  }
  for (TSnapAlignLine* line : {LeftSnapAlignLine, RightSnapAlignLine, CenterSnapAlignLine}) {
    line->SetPosition(QPointF(line->Position().x(), origin.y()));
    line->SetSize(QSizeF(line->Width(), extent.height()));
  }
  for (TSnapAlignLine* line : {TopSnapAlignLine, BottomSnapAlignLine, MiddleAlignLine}) {
    line->SetPosition(QPointF(origin.x(), line->Position().y()));
    line->SetSize(QSizeF(extent.width(), line->Height()));
  }
  for (const TSnapAlignRec* rec : FSnapAlignList) {
    if (!rec->IsShowLine) continue;
    if (IsSizing && rec->Align != TAlign::AlLeft && rec->Align != TAlign::AlTop) continue;
    TSnapAlignLine* line = nullptr;
    switch (rec->Align) {
      case TAlign::AlLeft: line = LeftSnapAlignLine; break;
      case TAlign::AlRight: line = RightSnapAlignLine; break;
      case TAlign::AlCenter: line = CenterSnapAlignLine; break;
      case TAlign::AlTop: line = TopSnapAlignLine; break;
      case TAlign::AlBottom: line = BottomSnapAlignLine; break;
      case TAlign::AlMiddle: line = MiddleAlignLine; break;
    }
    if (IsHoriAlign(rec->Align)) {
      line->SetPosition(QPointF(rec->Value, line->Position().y()));
    } else {
      line->SetPosition(QPointF(line->Position().x(), rec->Value));
    }
    line->SetVisible(true);
  }
}

void TFeskPageWorker::HideSnapAlignlines() {
  for (TSnapAlignLine* line : SnapAlignLines()) line->SetVisible(false);
}

}  // namespace tavlo
