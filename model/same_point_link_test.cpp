// Same-point links between the photos taken into point verification: which
// links are made and in what order, splitting rejected matches off into
// points of their own, and the verified flags of confirmed points.

#include "model/same_point_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "testing/curve_stand_ins.h"

namespace same_point_link_test {

namespace {

class FakeCurve : public tsy::testing::StandInCurveObject {};

// A trace in a photo that keeps its snapped marks and tells when it dies.
class FakeTrace : public tsy::testing::StandInCurveTrace {
 public:
  FakeTrace(vPhoto* owner, FakeCurve* of, bool* gone) : StandInCurveTrace(owner), curve_(of), gone_(gone) {}
  ~FakeTrace() override {
    *gone_ = true;
    for (vPointMark* mark : marks) mark->snapTrace = nullptr;
  }
  vCurveObject* GetOwner() const override { return curve_; }
  double ProjectPoint(const v2DPoint& at, v2DPoint& foot, double, int32_t) override {
    foot = at;
    return 0.0;
  }
  int32_t AddMark(vPointMark* mark) override {
    marks.push_back(mark);
    return static_cast<int32_t>(marks.size());
  }
  void RemoveMark(vPointMark* mark) override { std::erase(marks, mark); }

  std::vector<vPointMark*> marks;

 private:
  FakeCurve* curve_;
  bool* gone_;
};

class SamePointLinkTest : public ::testing::Test {
 protected:
  SamePointLinkTest() {
    g_samePointLinks = &links;
    for (const char* path : {"p1.jpg", "p2.jpg", "p3.jpg"}) {
      photos.push_back(project.AddPhoto(path, nullptr, nullptr));
    }
  }
  ~SamePointLinkTest() override {
    while (vSamePointLink* link = links.First()) delete link;
    g_samePointLinks = nullptr;
  }

  // A point marked in the photos with the given indices, each mark at a
  // place of its own.
  vPoint* MarkedIn(std::initializer_list<int> indices) {
    vPointPosition* position = nullptr;
    for (int i : indices) {
      const double x = 0.1 + 0.2 * i;
      const double y = 0.1 + 0.01 * project.points.Count();
      if (!position) {
        position = CreatePointWithMark(photos[i], 0, kMarkExact, x, y)->position;
      } else {
        new vPointMark(photos[i], position, kMarkExact, x, y);
      }
    }
    return position->Point();
  }

  vPointMark* MarkOf(const vPoint* point, int photo) { return point->FindMarkInPhoto(photos[photo]); }

  std::vector<vSamePointLink*> Links() {
    std::vector<vSamePointLink*> all;
    for (vSamePointLink* link : links) all.push_back(link);
    return all;
  }

  FakeCurve curve;  // outlives the points that lie on it
  vLinkedList<vSamePointLink> links;
  vProject project;
  std::vector<vPhoto*> photos;
};

TEST_F(SamePointLinkTest, EveryPairOfVerifiedPhotosLinksItsSharedPointsInOrder) {
  vPoint* x = MarkedIn({0, 1, 2});
  vPoint* y = MarkedIn({0, 2});
  MarkedIn({1});
  BuildSamePointLinks(0);
  const std::vector<vSamePointLink*> made = Links();
  struct Expected {
    vPointMark* first;
    vPointMark* second;
  };
  const Expected expected[] = {
      {MarkOf(x, 0), MarkOf(x, 1)},
      {MarkOf(x, 0), MarkOf(x, 2)},
      {MarkOf(y, 0), MarkOf(y, 2)},
      {MarkOf(x, 1), MarkOf(x, 2)},
  };
  ASSERT_EQ(made.size(), std::size(expected));
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE("link " + std::to_string(i));
    EXPECT_EQ(made[i]->first, expected[i].first);
    EXPECT_EQ(made[i]->second, expected[i].second);
    EXPECT_EQ(made[i]->confirmed, 1);
  }

  // Building again replaces the links; a photo left out of verification
  // gives none.
  photos[1]->verification = 0;
  BuildSamePointLinks(0);
  ASSERT_EQ(links.Count(), 2);
  EXPECT_EQ(Links()[0]->second, MarkOf(x, 2));
  EXPECT_EQ(Links()[1]->second, MarkOf(y, 2));
}

TEST_F(SamePointLinkTest, OnlyUnverifiedLeavesVerifiedPointsOut) {
  vPoint* verified = MarkedIn({0, 1});
  vPoint* open = MarkedIn({0, 1});
  verified->verified = 1;
  BuildSamePointLinks(1);
  ASSERT_EQ(links.Count(), 1);
  EXPECT_EQ(links.First()->first, MarkOf(open, 0));
  BuildSamePointLinks(0);
  EXPECT_EQ(links.Count(), 2);
}

TEST_F(SamePointLinkTest, SplittingGivesTheLaterMarkAPointOfItsOwn) {
  vPoint* x = MarkedIn({0, 1});
  vPointMark* old = MarkOf(x, 1);
  old->status = kMarkExtruded;
  const double oldX = old->measuredX;
  const double oldY = old->measuredY;
  auto* link = new vSamePointLink(MarkOf(x, 0), old);
  const int32_t pointCount = project.points.Count();

  link->Split();
  EXPECT_EQ(link->second, nullptr);
  EXPECT_EQ(MarkOf(x, 1), nullptr);
  EXPECT_NE(MarkOf(x, 0), nullptr);
  ASSERT_EQ(project.points.Count(), pointCount + 1);
  vPoint* fresh = project.points.Tail()->item;
  EXPECT_EQ(fresh->Id(), x->Id() + 1);
  ASSERT_EQ(photos[1]->marks.Count(), 1);
  const vPointMark* successor = photos[1]->marks.First();
  EXPECT_EQ(successor->Point(), fresh);
  EXPECT_EQ(successor->measuredX, oldX);
  EXPECT_EQ(successor->measuredY, oldY);
  EXPECT_EQ(successor->status, kMarkExtruded);
  EXPECT_EQ(successor->position->Key(), 0);

  // A second split has nothing left to split.
  link->Split();
  EXPECT_EQ(project.points.Count(), pointCount + 1);
}

TEST_F(SamePointLinkTest, SplittingMarksOfDifferentPointsChangesNothing) {
  vPoint* x = MarkedIn({0});
  vPoint* y = MarkedIn({1});
  vSamePointLink link(MarkOf(x, 0), MarkOf(y, 1));
  const int32_t pointCount = project.points.Count();
  link.Split();
  EXPECT_EQ(project.points.Count(), pointCount);
  EXPECT_EQ(link.second, MarkOf(y, 1));
  EXPECT_EQ(MarkOf(y, 1)->Point(), y);
}

TEST_F(SamePointLinkTest, ThreePhotosSplitCleanlyWhicheverMatchesAreRejected) {
  // Links of the point seen in three photos: (1, 2), (1, 3), (2, 3).
  struct Case {
    const char* name;
    bool rejected[3];
    // Which photos' marks stay with the original point.
    bool stays[3];
  };
  const Case cases[] = {
      {"the first and second photo disagree", {true, false, false}, {true, false, true}},
      {"the first and third photo disagree", {false, true, false}, {true, true, false}},
      {"the second photo is the odd one out", {true, false, true}, {true, false, true}},
      {"the third photo is the odd one out", {false, true, true}, {true, true, false}},
      {"every match rejected", {true, true, true}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (vSamePointLink* link = links.First()) delete link;
    vPoint* x = MarkedIn({0, 1, 2});
    BuildSamePointLinks(0);
    const std::vector<vSamePointLink*> made = Links();
    ASSERT_EQ(made.size(), 3u);
    for (int i = 0; i < 3; ++i) made[static_cast<std::size_t>(i)]->confirmed = c.rejected[i] ? 0 : 1;

    SplitUnconfirmedLinks();
    for (int p = 0; p < 3; ++p) {
      SCOPED_TRACE("photo " + std::to_string(p + 1));
      EXPECT_EQ(MarkOf(x, p) != nullptr, c.stays[p]);
    }
    // Every link holds live marks of the photos it joins: none kept a
    // deleted one, and a split off mark was followed by its successor.
    for (vSamePointLink* link : made) {
      for (vPointMark* mark : {link->first, link->second}) {
        if (!mark) continue;
        bool live = false;
        for (vPhoto* photo : photos) live = live || photo->marks.Contains(mark);
        EXPECT_TRUE(live);
        EXPECT_NE(mark->Point(), nullptr);
      }
    }
    EXPECT_EQ(made[0]->first, MarkOf(x, 0));
    // The link between the second and third photo still shows what is in
    // those photos now.
    EXPECT_NE(made[2]->first, nullptr);
    EXPECT_EQ(made[2]->first->photo, photos[1]);
    // Confirmed links update their points without touching a freed mark.
    RefreshConfirmedLinkPoints();
    SplitUnconfirmedLinks();
    for (vPhoto* photo : photos) {
      while (vPointMark* mark = photo->marks.First()) delete mark;
    }
  }
}

TEST_F(SamePointLinkTest, ALinkToAMirrorMarkThatGoesWithTheSplitMarkLetsGo) {
  vPoint* x = MarkedIn({0, 1, 2});
  // The point's mark in the second photo carries a mirror mark of the same
  // point, which goes when it goes.
  auto* mirror = new vPhotoMark33(MarkOf(x, 1), nullptr);
  BuildSamePointLinks(0);
  vSamePointLink* toMirror = nullptr;
  for (vSamePointLink* link : links) {
    if (link->first == mirror) toMirror = link;
  }
  ASSERT_NE(toMirror, nullptr);
  Links()[0]->confirmed = 0;  // (first, second photo)
  SplitUnconfirmedLinks();
  EXPECT_EQ(toMirror->first, nullptr);
  EXPECT_EQ(toMirror->second, MarkOf(x, 2));
  RefreshConfirmedLinkPoints();
  SplitUnconfirmedLinks();
}

TEST_F(SamePointLinkTest, ASnappedMarkPassesItsTraceToTheNewPoint) {
  vPoint* x = MarkedIn({0, 1});
  vPointMark* old = MarkOf(x, 1);
  bool traceGone = false;
  auto* trace = new FakeTrace(photos[1], &curve, &traceGone);
  old->SetSnap(trace, 0.375, 1);  // an anchor: the mark owns the trace
  vSamePointLink link(MarkOf(x, 0), old);

  link.Split();
  ASSERT_FALSE(traceGone);
  ASSERT_EQ(trace->marks.size(), 1u);
  vPointMark* successor = trace->marks.front();
  EXPECT_NE(successor->Point(), x);
  double parameter = 0.0;
  int16_t owns = 0;
  EXPECT_EQ(successor->GetSnap(parameter, owns), trace);
  EXPECT_EQ(parameter, 0.375);
  EXPECT_EQ(owns, 1);
  EXPECT_EQ(successor->Point()->curve, &curve);
  EXPECT_TRUE(photos[1]->curveTraces.Contains(trace));
}

TEST_F(SamePointLinkTest, ConfirmedLinksRefreshTheirPointsVerifiedFlags) {
  vPoint* confirmed = MarkedIn({0, 1});
  vPoint* rejected = MarkedIn({0, 1});
  BuildSamePointLinks(0);
  ASSERT_EQ(links.Count(), 2);
  Links()[1]->confirmed = 0;
  RefreshConfirmedLinkPoints();
  EXPECT_EQ(confirmed->verified, 1);
  EXPECT_EQ(rejected->verified, 0);
  // A point also marked in a photo outside verification is not verified.
  photos[2]->verification = 0;
  new vPointMark(photos[2], confirmed->GetPosition(0), kMarkExact, 0.5, 0.5);
  RefreshConfirmedLinkPoints();
  EXPECT_EQ(confirmed->verified, 0);
}

TEST(SamePointLinksWithoutAList, NothingIsMade) {
  ASSERT_EQ(g_samePointLinks, nullptr);
  vProject project;
  vPhoto* a = project.AddPhoto("a.jpg", nullptr, nullptr);
  vPhoto* b = project.AddPhoto("b.jpg", nullptr, nullptr);
  vPointPosition* position = CreatePointWithMark(a, 0, kMarkExact, 0.2, 0.2)->position;
  new vPointMark(b, position, kMarkExact, 0.3, 0.3);
  // No list to hold them: no link is made, and none leaks.
  BuildSamePointLinks(0);
  CreateSamePointLinks(a, b, 0);
  SplitUnconfirmedLinks();
  RefreshConfirmedLinkPoints();
  EXPECT_EQ(position->marks.Count(), 2);
}

}  // namespace

}  // namespace same_point_link_test
