#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <optional>
#include <random>

#include "editor/overlays/snap_align_line.h"
#include "foundation/rounding.h"
#include "frame_drag_test_support.h"

namespace tavlo {
namespace {

// Snapping looks up the other components in an index; what it finds must be
// what a plain pass over every component finds. The reference below is that
// pass, and the two are compared on crowded pages full of equal edges.
class PageSnapIndexTest : public test::FrameDragTest {
 protected:
  struct Rec {
    double value;
    TAlign align;
  };
  // What the frame, the lines and the grid take from a list: the last value
  // of each alignment, and the last candidate of each axis.
  struct Outcome {
    QMap<int, int> lastByAlign;
    std::optional<std::pair<int, int>> lastHori, lastVert;
    bool operator==(const Outcome&) const = default;
  };
  static bool IsHori(TAlign a) { return a == TAlign::AlLeft || a == TAlign::AlCenter || a == TAlign::AlRight; }
  static Outcome OutcomeOf(const QList<Rec>& recs) {
    Outcome out;
    for (const Rec& r : recs) {
      const int v = RoundHalfEvenInt(r.value);
      out.lastByAlign[static_cast<int>(r.align)] = v;
      (IsHori(r.align) ? out.lastHori : out.lastVert) = std::make_pair(static_cast<int>(r.align), v);
    }
    return out;
  }
  Outcome WorkerOutcome() const {
    QList<Rec> recs;
    for (const TSnapAlignRec* rec : worker->SnapAlignList()) recs.append({double(rec->Value), rec->Align});
    return OutcomeOf(recs);
  }
  static QString Describe(const Outcome& o) {
    QString s;
    for (auto it = o.lastByAlign.cbegin(); it != o.lastByAlign.cend(); ++it) {
      s += QStringLiteral("%1@%2 ").arg(it.key()).arg(it.value());
    }
    return s;
  }

  bool Within(double a, double b) const {
    const double t = worker->SnapAlignTolerance();
    return b - t <= a && a <= b + t;
  }
  bool WithinHalf(double a, double b) const {
    const double t = worker->SnapAlignTolerance() / 2.0;
    return b - t <= a && a <= b + t;
  }
  static bool Overlap(double lo, double hi, double pos, double size) {
    const double end = pos + size;
    return (lo <= end && end <= hi) || (pos <= lo && hi <= end) || (lo <= pos && pos <= hi);
  }

  // Every component in turn, in the group's order, away from the page's own
  // candidates.
  QList<Rec> ReferenceMove(const QRectF& R) const {
    const double m = worker->SnapAlignMargin();
    QList<Rec> out;
    for (TFeskComponent* com : root->Items()) {
      if (root->SelItems().contains(com)) continue;
      const bool inner = com->IsSnapAlignInnerRect();
      const QRectF in = inner ? com->GetSnapAlignInnerRect() : QRectF();
      auto axis = [&](double pos, double size, double start, double len, bool over, double innerNear,
                      double innerFar, bool innerNearNeedsOverlap, TAlign nearA, TAlign farA, TAlign midA) {
        if (Within(start, pos)) out.append({pos, nearA});
        if (over && Within(start, pos + size)) out.append({pos + size, nearA});
        if (over && Within(start, pos + size + m)) out.append({pos + size + m, nearA});
        if (inner && (over || !innerNearNeedsOverlap) && Within(start, pos + innerNear)) {
          out.append({pos + innerNear, nearA});
        }
        const double end = start + len;
        if (Within(end, pos + size)) out.append({pos + size, farA});
        if (over && Within(end, pos)) out.append({pos, farA});
        if (over && Within(end, pos - m)) out.append({pos - m, farA});
        if (inner && Within(end, pos + innerFar)) out.append({pos + innerFar, farA});
        if (WithinHalf(start + len / 2, pos + size / 2)) out.append({pos + size / 2, midA});
      };
      axis(com->GetX(), com->Width(), R.x(), R.width(), Overlap(R.top(), R.bottom(), com->GetY(), com->Height()),
           in.left(), in.right(), false, TAlign::AlLeft, TAlign::AlRight, TAlign::AlCenter);
      axis(com->GetY(), com->Height(), R.y(), R.height(),
           Overlap(R.left(), R.right(), com->GetX(), com->Width()), in.top(), in.bottom(), true, TAlign::AlTop,
           TAlign::AlBottom, TAlign::AlMiddle);
    }
    return out;
  }

  // No grip is held, so a spacing candidate ends a component's search.
  QList<Rec> ReferenceSize(const QRectF& R, int Dir, double Px, double Py) const {
    const double m = worker->SnapAlignMargin();
    QList<Rec> out;
    auto value = [&](double p, double pos, double size, bool over, bool inner, double first,
                     double second) -> std::optional<double> {
      if (Within(p, pos)) return pos;
      if (Within(p, pos + size)) return pos + size;
      if (WithinHalf(p, pos + size / 2)) return pos + size / 2;
      if (!over) return std::nullopt;
      if (Within(p, pos + size + m)) return std::nullopt;
      if (Within(p, pos - m)) return std::nullopt;
      if (!inner) return std::nullopt;
      if (Within(p, pos + first)) return pos + first;
      if (Within(p, pos + second)) return pos + second;
      return std::nullopt;
    };
    for (TFeskComponent* com : root->Items()) {
      if (root->SelItems().contains(com)) continue;
      const bool inner = com->IsSnapAlignInnerRect();
      const QRectF in = inner ? com->GetSnapAlignInnerRect() : QRectF();
      if ((Dir & 1) != 0) {
        if (auto v = value(Px, com->GetX(), com->Width(), Overlap(R.top(), R.bottom(), com->GetY(), com->Height()),
                           inner, in.right(), in.left())) {
          out.append({*v, TAlign::AlLeft});
        }
      }
      if ((Dir & 2) != 0) {
        if (auto v = value(Py, com->GetY(), com->Height(),
                           Overlap(R.left(), R.right(), com->GetX(), com->Width()), inner, in.top(), in.bottom())) {
          out.append({*v, TAlign::AlTop});
        }
      }
    }
    return out;
  }

  // A crowded page: edges on a lattice of 5 so that many are equal, sizes
  // that make spacings and half-way centres meet.
  void Crowd(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> cell(0, 40), size(0, 5), coin(0, 3);
    const double sizes[] = {20, 25, 30, 40, 45, 60};
    for (int i = 0; i < count; ++i) {
      TFeskComponent* com = AddCom(QRectF(150 + cell(rng) * 5, 150 + cell(rng) * 5, sizes[size(rng)], sizes[size(rng)]));
      com->SetIsSnapAlignInnerRect(coin(rng) == 0);
    }
  }
  // Frames among them, their centres short of the page's (500, 400).
  static QRectF Probe(std::mt19937& rng) {
    std::uniform_int_distribution<int> atX(0, 500), atY(0, 300), len(10, 80);
    return QRectF(140 + atX(rng) * 0.5, 140 + atY(rng) * 0.5, len(rng), len(rng));
  }
  // Left edges too close to tell apart once the margin is taken off them,
  // above each other.
  void Hairline(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> step(0, 3), cell(0, 40), size(0, 3);
    const double sizes[] = {20, 25, 40, 60};
    for (int i = 0; i < count; ++i) {
      AddCom(QRectF(step(rng) * 1e-17, 150 + cell(rng) * 5, sizes[size(rng)], sizes[size(rng)]));
    }
  }
  // Frames left of them whose right edges come near that margin.
  static QRectF HairlineProbe(std::mt19937& rng) {
    std::uniform_int_distribution<int> near(-8, 8), atY(0, 300), len(10, 80);
    const double w = len(rng);
    return QRectF(-10 - w + near(rng) * 0.5, 140 + atY(rng) * 0.5, w, len(rng));
  }
};

TEST_F(PageSnapIndexTest, MovesFindWhatAPassOverEveryComponentFinds) {
  struct Case {
    const char* page;
    bool hairline;
    QRectF (*probe)(std::mt19937&);
  };
  const Case cases[] = {{"lattice", false, &Probe}, {"hairline", true, &HairlineProbe}};
  for (const Case& c : cases) {
    root->DeleteAllComs(false, false);
    std::mt19937 rng(52);
    if (c.hairline) {
      Hairline(rng, 120);
    } else {
      Crowd(rng, 120);
    }
    const TFeskComList items = root->Items();
    for (int round = 0; round < 3; ++round) {
      // One, two and then many selected components, inside a drag and outside one.
      QList<TFeskComponent*> sel;
      for (int i = 0; i < (round == 2 ? 30 : round + 1); ++i) sel << items[(i * 7 + round) % items.size()];
      Select(sel);
      for (bool dragging : {false, true}) {
        if (dragging) worker->BeginSnapDrag();
        for (int i = 0; i < 300; ++i) {
          const QRectF R = c.probe(rng);
          worker->BuildMoveSnapAlignList(R);
          const Outcome expected = OutcomeOf(ReferenceMove(R));
          ASSERT_EQ(WorkerOutcome(), expected) << c.page << " " << round << " " << dragging << " at " << R.x() << ","
                                               << R.y() << " " << R.width() << "x" << R.height() << ": "
                                               << Describe(WorkerOutcome()).toStdString() << "vs "
                                               << Describe(expected).toStdString();
        }
        worker->EndSnapDrag();
      }
    }
  }
}

TEST_F(PageSnapIndexTest, GripsFindWhatAPassOverEveryComponentFinds) {
  std::mt19937 rng(5252);
  Crowd(rng, 120);
  const TFeskComList items = root->Items();
  for (int round = 0; round < 3; ++round) {
    // The last component selected or not: its own candidate wins when it has one.
    Select({items[round == 1 ? items.size() - 1 : round * 11]});
    worker->BeginSnapDrag();
    for (int i = 0; i < 300; ++i) {
      const QRectF R = Probe(rng);
      const int Dir = 1 + i % 3;
      const double Px = R.right() + (i % 7) * 0.5, Py = R.bottom() - (i % 5);
      worker->BuildSizeSnapAlignList(R, Dir, static_cast<float>(Px), static_cast<float>(Py));
      const Outcome expected = OutcomeOf(ReferenceSize(R, Dir, Px, Py));
      ASSERT_EQ(WorkerOutcome(), expected) << round << " at " << Px << "," << Py << " dir " << Dir << ": "
                                           << Describe(WorkerOutcome()).toStdString() << "vs "
                                           << Describe(expected).toStdString();
    }
    worker->EndSnapDrag();
  }
}

// A selection changed while the button is down is seen at the next move.
TEST_F(PageSnapIndexTest, ADragSeesTheSelectionOfTheMoment) {
  TFeskComponent* a = AddCom(QRectF(200, 200, 40, 40));
  TFeskComponent* b = AddCom(QRectF(400, 200, 40, 40));
  // Frames whose left edge only is near a's or b's.
  const QRectF nearB(402, 300, 30, 30), nearA(198, 300, 30, 30);
  Select({a});
  worker->BeginSnapDrag();
  worker->IndexSnapCandidates();
  worker->BuildMoveSnapAlignList(nearB);
  ASSERT_EQ(worker->SnapAlignList().size(), 1);
  EXPECT_EQ(worker->SnapAlignList().last()->Value, 400);
  Select({b});
  worker->BuildMoveSnapAlignList(nearB);
  EXPECT_TRUE(worker->SnapAlignList().isEmpty());
  worker->BuildMoveSnapAlignList(nearA);
  ASSERT_EQ(worker->SnapAlignList().size(), 1);
  EXPECT_EQ(worker->SnapAlignList().last()->Value, 200);
  worker->EndSnapDrag();
}

// A press sees the components where they are now, not where the last one
// left them.
TEST_F(PageSnapIndexTest, APressSeesComponentsMovedSinceTheLast) {
  TFeskComponent* a = AddCom(QRectF(200, 200, 40, 40));
  TFeskComponent* b = AddCom(QRectF(400, 200, 40, 40));
  const QRectF nearB(402, 300, 30, 30), nearMoved(302, 300, 30, 30);
  Select({a});
  worker->BeginSnapDrag();
  worker->IndexSnapCandidates();
  worker->BuildMoveSnapAlignList(nearB);
  ASSERT_EQ(worker->SnapAlignList().size(), 1);
  EXPECT_EQ(worker->SnapAlignList().last()->Value, 400);
  worker->EndSnapDrag();
  b->SetX(300);
  worker->BeginSnapDrag();
  worker->IndexSnapCandidates();
  worker->BuildMoveSnapAlignList(nearB);
  EXPECT_TRUE(worker->SnapAlignList().isEmpty());
  worker->BuildMoveSnapAlignList(nearMoved);
  ASSERT_EQ(worker->SnapAlignList().size(), 1);
  EXPECT_EQ(worker->SnapAlignList().last()->Value, 300);
  worker->EndSnapDrag();
}

}  // namespace
}  // namespace tavlo
