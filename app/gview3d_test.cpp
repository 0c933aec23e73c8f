#include "app/gview3d.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/render_sink.h"

namespace gview3d_test {

namespace {

// A view of a fixed box, with a reserved strip at the top of its window.
class BoxView : public GView3d {
 public:
  vBoundingBox GetSceneBounds() override { return box; }
  vIntRect GetViewportRect() override {
    vIntRect rect = GView3d::GetViewportRect();
    rect.top = top;
    return rect;
  }
  bool IsTrackballEnabled() override { return trackball; }
  void OnPick(const vLine3d& ray) override { picks.push_back(ray); }

  vBoundingBox box;
  int32_t top = 0;
  bool trackball = true;
  std::vector<vLine3d> picks;
};

vBoundingBox Box(const v3DPoint& low, const v3DPoint& high) {
  vBoundingBox box;
  box.Include(low);
  box.Include(high);
  return box;
}

// Clip coordinates of a model point.
struct Clip {
  double x, y, z, w;
};

Clip ToClip(const GView3d& view, const v3DPoint& p) {
  const vMatrix4 all = view.ProjectionMatrix() * view.ViewMatrix() * view.ModelMatrix();
  double out[4];
  for (int r = 0; r < 4; ++r) out[r] = all(r, 0) * p.x + all(r, 1) * p.y + all(r, 2) * p.z + all(r, 3);
  return {out[0], out[1], out[2], out[3]};
}

// Where a model point lands in the viewport: -1 to 1 across, left to
// right, and up, bottom to top.
std::pair<double, double> OnScreen(const GView3d& view, const v3DPoint& p) {
  const Clip c = ToClip(view, p);
  return {c.x / c.w, c.y / c.w};
}

class GView3dTest : public ::testing::Test {
 protected:
  GView3dTest() {
    view.box = Box(v3DPoint(0, 0, 0), v3DPoint(1, 1, 1));
    view.OnInitialUpdate();
    view.SetViewport(400, 300);
  }
  BoxView view;
};

TEST(GView3dViewportTest, TheViewportIsTheLargestSquareCentredInTheWindow) {
  struct Case {
    int32_t width, height, top;
    vViewport expected;
  };
  const Case cases[] = {
      {400, 300, 0, {50, 0, 300}},
      {300, 400, 0, {0, 50, 300}},
      {256, 256, 0, {0, 0, 256}},
      // A maximised window: the square in the middle, not in a corner.
      {1276, 798, 0, {239, 0, 798}},
      // An odd remainder leaves the extra pixel right of or below it.
      {301, 200, 0, {50, 0, 200}},
      {200, 301, 0, {0, 50, 200}},
      // Below a reserved strip at the top, centred in what is left.
      {400, 300, 20, {60, 20, 280}},
      {280, 400, 20, {0, 70, 280}},
      {400, 10, 20, {200, 20, 0}},
      {0, 0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    BoxView view;
    view.top = c.top;
    view.OnInitialUpdate();
    view.SetViewport(c.width, c.height);
    EXPECT_TRUE(view.IsViewportSet());
    EXPECT_EQ(view.Viewport().left, c.expected.left) << c.width << 'x' << c.height;
    EXPECT_EQ(view.Viewport().top, c.expected.top) << c.width << 'x' << c.height;
    EXPECT_EQ(view.Viewport().side, c.expected.side) << c.width << 'x' << c.height;
  }
}

TEST(GView3dViewportTest, ASizeBeforeTheRendererExistsOnlyRemembersTheWindow) {
  BoxView view;
  view.SetViewport(400, 300);
  EXPECT_FALSE(view.IsViewportSet());
  EXPECT_EQ(view.Width(), 400);
  view.OnInitialUpdate();
  view.SetViewport(view.Width(), view.Height());
  EXPECT_EQ(view.Viewport().side, 300);
}

TEST(GView3dCameraTest, AnEmptySceneStillHasASmallCameraAtTheOrigin) {
  BoxView view;
  view.OnInitialUpdate();
  EXPECT_DOUBLE_EQ(view.FrustumScale(), 0.01);
  EXPECT_DOUBLE_EQ(view.SceneCentre().x, 0.0);
  EXPECT_DOUBLE_EQ(view.NearPlane(), 0.04);
  EXPECT_DOUBLE_EQ(view.FarPlane(), 0.08);
}

TEST_F(GView3dTest, TheCameraIsFittedToTheBoxFromMinusZ) {
  // The unit box: its three sides sum to 3, so the frustum is 1 wide at 4
  // from the eye, which stands 6 from the centre; the planes at 4 and 8
  // hold the box's sphere.
  EXPECT_DOUBLE_EQ(view.FrustumScale(), 1.0);
  EXPECT_DOUBLE_EQ(view.SceneCentre().x, 0.5);
  EXPECT_DOUBLE_EQ(view.SceneCentre().z, 0.5);
  EXPECT_DOUBLE_EQ(view.NearPlane(), 4.0);
  EXPECT_DOUBLE_EQ(view.FarPlane(), 8.0);
  // The centre lies straight ahead, 6 away.
  const Clip centre = ToClip(view, v3DPoint(0.5, 0.5, 0.5));
  EXPECT_NEAR(centre.x, 0.0, 1e-12);
  EXPECT_NEAR(centre.y, 0.0, 1e-12);
  EXPECT_NEAR(centre.w, 6.0, 1e-12);
  // At the centre's distance the frustum is 6 / 4 wide each way: a point
  // that far to the right of the centre lands on the viewport's right edge.
  const v3DVector right = view.Rotation().Transposed().Turn(v3DVector(-1.5, 0, 0));
  const auto [x, y] = OnScreen(view, v3DPoint(0.5 + right.x, 0.5 + right.y, 0.5 + right.z));
  EXPECT_NEAR(x, 1.0, 1e-12);
  EXPECT_NEAR(y, 0.0, 1e-12);
}

TEST_F(GView3dTest, EveryCornerStaysBetweenTheNearAndFarPlanesAtEveryZoom) {
  // The box's sphere has the radius 0.866: from zoom 0.144 on the eye, 6a
  // from the centre, stands outside it and sees every corner; closer in it
  // sees everything in front of it beyond a ten-thousandth of the far plane.
  for (double zoom : {0.001, 0.05, 0.15, 0.343, 0.7, 1.0, 1.2, 1.4, 20.0, 1000.0}) {
    view.SetZoom(zoom);
    const bool outside = 6.0 * view.FrustumScale() > std::sqrt(3.0) / 2.0;
    for (int k = 0; k < 8; ++k) {
      const Clip c = ToClip(view, v3DPoint(k & 1, (k >> 1) & 1, (k >> 2) & 1));
      if (!outside && c.w <= 1e-4 * view.FarPlane()) continue;
      EXPECT_GE(c.z, -c.w) << "zoom " << zoom << " corner " << k;
      EXPECT_LE(c.z, c.w) << "zoom " << zoom << " corner " << k;
    }
    EXPECT_GT(view.NearPlane(), 0.0);
  }
}

TEST_F(GView3dTest, TheFirstViewShowsZUpwardsAndIsNotMirrored) {
  const v3DPoint c = view.SceneCentre();
  auto shift = [&](double dx, double dy, double dz) {
    const auto [x, y] = OnScreen(view, v3DPoint(c.x + dx, c.y + dy, c.z + dz));
    return std::make_pair(x, y);
  };
  // The first rotation's columns, seen by an eye on -z looking along +z
  // with +y up (so +x runs to the left): x goes right and up, y left and
  // up, z up and a little left.
  const auto [xx, xy] = shift(0.1, 0, 0);
  const auto [yx, yy] = shift(0, 0.1, 0);
  const auto [zx, zy] = shift(0, 0, 0.1);
  EXPECT_GT(xx, 0.0);
  EXPECT_GT(xy, 0.0);
  EXPECT_LT(yx, 0.0);
  EXPECT_GT(yy, 0.0);
  EXPECT_LT(zx, 0.0);
  EXPECT_GT(zy, std::fabs(zx) * 5.0);
  // A right-handed model stays right-handed on the screen: the turn from
  // the model into the eye's frame has determinant +1.
  const vMatrix4 toEye = view.ViewMatrix() * view.ModelMatrix();
  const double det = toEye(0, 0) * (toEye(1, 1) * toEye(2, 2) - toEye(1, 2) * toEye(2, 1)) -
                     toEye(0, 1) * (toEye(1, 0) * toEye(2, 2) - toEye(1, 2) * toEye(2, 0)) +
                     toEye(0, 2) * (toEye(1, 0) * toEye(2, 1) - toEye(1, 1) * toEye(2, 0));
  EXPECT_NEAR(det, 1.0, 1e-5);
}

TEST_F(GView3dTest, TheModelFollowsTheDragAboutItsCentre) {
  // The point of the box's sphere nearest the eye.
  const v3DPoint c = view.SceneCentre();
  const v3DVector toEye = view.Rotation().Transposed().Turn(v3DVector(0, 0, -1));
  const v3DPoint front(c.x + 0.5 * toEye.x, c.y + 0.5 * toEye.y, c.z + 0.5 * toEye.z);
  const auto [x0, y0] = OnScreen(view, front);
  view.OnButtonDown(150, 150);
  view.OnMouseMove(200, 150);  // right
  const auto [x1, y1] = OnScreen(view, front);
  EXPECT_GT(x1, x0 + 0.05);
  EXPECT_NEAR(y1, y0, 1e-9);
  view.OnMouseMove(150, 100);  // up (the window's y runs down)
  const auto [x2, y2] = OnScreen(view, front);
  EXPECT_NEAR(x2, x0, 1e-9);
  EXPECT_GT(y2, y0 + 0.05);
  const auto [cx, cy] = OnScreen(view, c);
  EXPECT_NEAR(cx, 0.0, 1e-12);
  EXPECT_NEAR(cy, 0.0, 1e-12);
  // Letting go keeps the turn; the next drag starts from it.
  view.OnButtonUp(150, 100);
  EXPECT_NEAR(OnScreen(view, front).second, y2, 1e-9);
  view.OnMouseMove(400, 400);
  EXPECT_NEAR(OnScreen(view, front).second, y2, 1e-9);
}

TEST_F(GView3dTest, TheRotationStaysOrthonormalAfterManyDrags) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, 399), y(0, 299);
  for (int i = 0; i < 2000; ++i) {
    view.OnButtonDown(x(random), y(random));
    view.OnMouseMove(x(random), y(random));
    view.OnButtonUp(x(random), y(random));
  }
  const vMatrix4& r = view.Rotation();
  const vMatrix4 product = r * r.Transposed();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(product(i, j), i == j ? 1.0 : 0.0, 1e-12);
  }
  const double det = r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) -
                     r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0)) +
                     r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0));
  EXPECT_NEAR(det, 1.0, 1e-12);
}

TEST_F(GView3dTest, AClickWithTheTrackballOffPicksAlongTheRayUnderTheCursor) {
  view.trackball = false;
  // The window's middle, which is the centred viewport's: the ray from the
  // eye through the scene's centre.
  view.OnButtonDown(200, 150);
  ASSERT_EQ(view.picks.size(), 1u);
  const vLine3d middle = view.picks[0];  // a copy: the next click adds to the list
  EXPECT_NEAR(middle.DistanceTo(view.SceneCentre()), 0.0, 1e-9);
  EXPECT_NEAR(middle.origin.DistanceTo(view.SceneCentre()), 6.0, 1e-9);
  // The viewport's top-left corner (50 pixels in from the left of the 400
  // x 300 window): off the middle ray by the frustum's corner angle, whose
  // tangent is the square root of 2 over 4.
  view.OnButtonDown(50, 0);
  ASSERT_EQ(view.picks.size(), 2u);
  const v3DVector a = middle.direction, b = view.picks[1].direction;
  const double cosine = (a.x * b.x + a.y * b.y + a.z * b.z);
  EXPECT_NEAR(std::tan(std::acos(cosine)), std::sqrt(2.0) / 4.0, 1e-9);
  // Up and to the left on the screen.
  const v3DPoint farAway = view.picks[1].PointAt(6.0);
  const auto [x, y] = OnScreen(view, farAway);
  EXPECT_NEAR(x, -1.0, 1e-9);
  EXPECT_NEAR(y, 1.0, 1e-9);
}

// A model far from symmetric about its box's centre: a long low bar along x
// with a tall thin post at its one end, drawn as lines, and a triangle that
// sticks out along y.
class LView : public GView3d {
 public:
  LView() {
    const vFloat3 bar[] = {{0, 0, 0}, {4, 0, 0}, {4, 0.3f, 0}, {0, 0.3f, 0}};
    for (int i = 0; i < 4; ++i) lines.push_back({bar[i], bar[(i + 1) % 4]});
    lines.push_back({{4, 0, 0}, {4, 0, 3}});
    triangle = {{{0, 0, 0}, {0.2f, 2, 0}, {0, 0, 0.4f}}};
  }
  vBoundingBox GetSceneBounds() override {
    vBoundingBox box;
    for (const v3DPoint& p : Vertices()) box.Include(p);
    return box;
  }
  void RenderScene(vRenderSink& sink) override {
    for (const auto& [from, to] : lines) sink.Line(from, to, vColor());
    sink.Triangle(triangle[0], triangle[1], triangle[2], vColor());
  }
  std::vector<v3DPoint> Vertices() const {
    std::vector<v3DPoint> all;
    auto take = [&all](const vFloat3& f) { all.emplace_back(f.x, f.y, f.z); };
    for (const auto& [from, to] : lines) {
      take(from);
      take(to);
    }
    for (const vFloat3& f : triangle) take(f);
    return all;
  }

  std::vector<std::pair<vFloat3, vFloat3>> lines;
  std::array<vFloat3, 3> triangle;
};

// The middle of the model's picture: halfway between its leftmost and
// rightmost vertex, and its lowest and highest, in viewport halves.
std::pair<double, double> PictureMiddle(const LView& view) {
  double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
  for (const v3DPoint& p : view.Vertices()) {
    const auto [x, y] = OnScreen(view, p);
    low[0] = std::min(low[0], x);
    high[0] = std::max(high[0], x);
    low[1] = std::min(low[1], y);
    high[1] = std::max(high[1], y);
  }
  return {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2};
}

// The box's centre does not land in the picture's middle: the frustum is
// shifted so that the picture is centred, at every zoom and after a turn,
// and a click still picks along the ray under the cursor.
TEST(GView3dCentringTest, ThePictureOfAnUnevenModelIsCentredInTheViewport) {
  LView view;
  view.OnInitialUpdate();
  view.SetViewport(791, 850);
  // Far enough off that centring the box's centre would show.
  EXPECT_GT(std::hypot(view.PanAcross(), view.PanUp()), 0.02);
  auto expectCentred = [&view](const char* when) {
    const auto [x, y] = PictureMiddle(view);
    EXPECT_NEAR(x, 0.0, 1e-9) << when;
    EXPECT_NEAR(y, 0.0, 1e-9) << when;
  };
  expectCentred("first view");
  view.SetZoom(1.2);
  expectCentred("zoom 1.2");
  view.SetZoom(0.7);
  expectCentred("zoom 0.7");
  view.OnButtonDown(300, 400);
  view.OnMouseMove(420, 330);
  view.OnButtonUp(420, 330);
  view.SetZoom(1.2);
  expectCentred("turned, then All");

  // The post's top lands at a window pixel; the ray under that pixel passes
  // through it.
  const v3DPoint top(4, 0, 3);
  const auto [x, y] = OnScreen(view, top);
  const vViewport& square = view.Viewport();
  const double px = square.left + (x + 1) / 2 * square.side;
  const double py = square.top + (1 - y) / 2 * square.side;
  const vLine3d ray = view.PickRay(static_cast<int32_t>(std::lround(px)), static_cast<int32_t>(std::lround(py)));
  // Within a pixel, the most rounding to a whole pixel moves it: the
  // frustum is half as wide as it is far from the eye.
  const double pixel = ray.origin.DistanceTo(top) / 2 / square.side;
  EXPECT_LT(ray.DistanceTo(top), pixel);
}

}  // namespace

}  // namespace gview3d_test
