// Calculate 3D benchmark: speed and accuracy of the whole-model calculation
// on synthetic scenes, side by side with a standard bundle adjustment (the
// peer, Ceres Solver) started from the same values the rule phase produced.
//
// Every scene runs in a child process of its own, so that the module-wide
// state of one calculation never reaches the next, the peak memory is that
// scene's, and a scene that fails or hangs costs only its own row.
//
//   calculate_bench [--quick] [--table FILE] [--csv FILE] [--rules FILE]
//                   [--timeout SECONDS]
//                   [--scene PHOTOSxPOINTS]

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "bench/double_minimum.h"
#include "bench/pass_conditioning.h"
#include "bench/peer_adjustment.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/station.h"
#include "solver/adjust_term.h"
#include "solver/adjust_variable.h"
#include "solver/camera_variables.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/model_adjustment.h"
#include "solver/point_variables.h"
#include "solver/rule_functions.h"
#include "solver/solver_state.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace {

using namespace tsy::testing;
using Clock = std::chrono::steady_clock;

// Processor time of this process: on a shared machine the wall time also
// counts the turns other work takes.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// --- what is measured ---------------------------------------------------------

struct SceneSpec {
  int photos = 0;
  int points = 0;  // scattered points besides the eight corners of the box
  double noisePixels = 0.0;
  bool focalKnown = true;
};

// The kinds of parameters the conditioning tells apart.
constexpr int kRotationKind = 0, kStationKind = 1, kPointKind = 2, kPrincipalKind = 3, kFilmKind = 4,
              kOtherKind = 5, kKinds = 6;
constexpr const char* kKindNames[kKinds] = {"rotation", "station", "point", "principal", "film", "other"};

// The model against the truth at one moment: 3D RMS over the points the
// adjustment carries, station RMS by the same alignment, RMS error of the
// photos' effective focal lengths; and whether the views narrowed or widened
// as a whole: the mean signed focal error and the mean ratio of each
// station's distance from the points' centre to the true distance.
struct PassAccuracy {
  double rms = 0.0, stationRms = 0.0, focalRms = 0.0;
  double focalMean = 0.0, stationDistance = 0.0;
};

// One row of the results. Plain numbers only: the child process sends it to
// the parent as bytes through a pipe.
struct Row {
  SceneSpec spec;
  int status = 0;  // 0 done, 1 the calculation gave up, 2 the child failed, 3 timed out
  int marks = 0;   // marks placed in the project
  int startPhotos = 0, startPoints = 0;  // located by the rule phase
  int photosLocated = 0, pointsLocated = 0;
  int adjustedPoints = 0, adjustedMarks = 0;  // carried by the adjustment
  double rulesSeconds = 0.0, adjustSeconds = 0.0, totalSeconds = 0.0;
  double cpuSeconds = 0.0;  // processor time of the whole calculation
  int iterations = 0;
  long values = 0, gradients = 0;
  std::array<int, 3> passParameters{};
  std::array<int, 3> passIterations{};
  std::array<long, 3> passEvaluations{};
  std::array<double, 3> passSeconds{};
  double peakMb = 0.0, baseMb = 0.0;
  double averagePx = 0.0, maximumPx = 0.0;
  int compared = 0;
  double startRms = 0.0, startStationRms = 0.0;
  double rms = 0.0, stationRms = 0.0;
  // The peer.
  int peerUsable = 0;
  int peerMarks = 0;
  double peerSeconds = 0.0;
  int peerIterations = 0, peerResidualEvaluations = 0, peerJacobianEvaluations = 0;
  double peerPeakMb = 0.0;
  double peerAveragePx = 0.0, peerMaximumPx = 0.0;
  double peerRms = 0.0, peerStationRms = 0.0;
  // Both on the points our adjustment carried only (the peer then sees only
  // their marks): tells the minimisers apart from the choice of points.
  int adjustedCompared = 0;
  double adjustedRms = 0.0, peerAdjustedRms = 0.0;
  double adjustedStationRms = 0.0, peerAdjustedStationRms = 0.0;
  // Per pass: the objective at its end and the minimum of the same
  // objective continued in double precision from there, and the range of
  // its parameter scales (rotation, principal point, film scale; lowest and
  // highest over the photos; 0 where the pass has no such block).
  std::array<double, 3> passEnd{};
  std::array<double, 3> passMinimum{};
  std::array<int, 3> passMinimumIterations{};
  std::array<std::array<double, 2>, 3> rotationScale{};
  std::array<std::array<double, 2>, 3> principalScale{};
  std::array<std::array<double, 2>, 3> filmScale{};
  // The focal length each photo's interior values amount to (its focal
  // length over its film scale, in millimetres of the true film), RMS error
  // against the true one: as the rules left it, ours at the end, the peer's.
  double startFocalRms = 0.0, focalRms = 0.0, peerFocalRms = 0.0;
  // Noisy rows, per pass: the model against the truth at the pass's end
  // and at its objective's minimum; the condition number at the end and
  // each kind's share of the five flattest directions.
  std::array<PassAccuracy, 3> atEnd{};
  std::array<PassAccuracy, 3> atMinimum{};
  std::array<double, 3> condition{};
  std::array<std::array<double, kKinds>, 3> slowShare{};
};

// Resident memory of this process in megabytes: the peak since the last
// reset, or the current size.
double StatusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size()) / 1024.0;
  }
  return 0.0;
}

// Starts the peak of resident memory again from the current size.
void ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

static_assert(std::is_trivially_copyable_v<Row>, "a row crosses the pipe as bytes");

// --- scenes ---------------------------------------------------------------------

// A box with its edges along the axes and one edge of known length, which
// lets the rule phase orient and scale the first photos, among points
// scattered around it, all seen by a ring of cameras.
SyntheticScene MakeScene(const SceneSpec& spec) {
  SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
  const auto corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[1]);
  // Not inside the box or on its faces.
  scene.ScatterPoints(spec.points, 1000 + static_cast<uint64_t>(spec.points), {-300, -220, 0},
                      {300, 220, 200}, 10.0);
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), spec.photos,
                                 model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  return scene;
}

// `only` ("20x400": photos x scattered points) keeps just that size.
std::vector<SceneSpec> Scenes(bool quick, const std::string& only) {
  // Photos and scattered points: the photo count at 400 points, and the
  // point count at 20 photos, each in one line of rows; 50 x 2000 is the
  // largest project.
  std::vector<std::pair<int, int>> sizes;
  if (quick) {
    sizes = {{5, 50}, {20, 400}};
  } else {
    sizes = {{5, 50}, {5, 400}, {10, 400}, {20, 100}, {20, 400},
             {20, 1000}, {20, 2000}, {50, 400}, {50, 2000}};
  }
  if (!only.empty()) {
    int photos = 0, points = 0;
    char by = 0;
    std::istringstream in(only);
    if (!(in >> photos >> by >> points) || by != 'x' || photos < 1 || points < 0) return {};
    sizes = {{photos, points}};
  }
  std::vector<SceneSpec> specs;
  for (const auto& [photos, points] : sizes) {
    for (const bool known : {true, false}) {
      for (const double noise : {0.0, 0.5}) {
        if (quick && noise == 0.0) continue;
        if (quick && !known) continue;
        specs.push_back({photos, points, noise, known});
      }
    }
  }
  return specs;
}

// --- the calculation's side ---------------------------------------------------------

// Counts the evaluations and gradient passes of the adjustment and notes, per
// minimiser pass, the parameters, iterations, evaluations and time. It is the
// last term of the objective and adds exactly 0, so the calculation's values
// and gradient are the same with it as without.
struct EvaluationLog {
  bool paused = false;  // the benchmark's own evaluations are not counted
  // The driver writes a pass's result into the model again after the
  // measurement: that evaluation is the benchmark's too.
  bool skipNext = false;
  long values = 0;
  long gradients = 0;
  std::array<int, 3> parameters{};
  std::array<long, 3> evaluations{};
  std::array<int, 3> firstIteration{-1, -1, -1};
  std::array<Clock::time_point, 3> first{};
  std::array<Clock::time_point, 3> last{};

  void Note() {
    if (paused) return;
    const int pass = g_stationsFixed ? 2 : (g_lensMode ? 1 : 0);
    const auto p = static_cast<std::size_t>(pass);
    const Clock::time_point now = Clock::now();
    if (firstIteration[p] < 0) {
      firstIteration[p] = CountedIterations();
      first[p] = now;
    }
    last[p] = now;
    parameters[p] = std::max(parameters[p], CurrentParameterCount());
    ++evaluations[p];
  }
};

class CountingTerm : public vAdjustTerm {
 public:
  explicit CountingTerm(EvaluationLog& log) : log_(log) {}
  double Value() override {
    if (log_.skipNext) {
      log_.skipNext = false;
      return 0.0;
    }
    if (!log_.paused) ++log_.values;
    log_.Note();
    return 0.0;
  }
  void AddGradient() override {
    if (!log_.paused) ++log_.gradients;
    log_.Note();
  }

 private:
  EvaluationLog& log_;
};


// What the rule phase left, for the peer to start from.
struct StartState {
  std::vector<int> cameraOfPhoto;  // scene camera -> peer camera, -1 unsolved
  std::vector<int> pointOfScene;   // scene point -> peer point, -1 not located
  std::vector<bool> adjusted;      // per peer point: carried by our adjustment
  bench::PeerProblem problem;
};

bench::PeerCamera CameraOf(const vPhoto& photo) {
  bench::PeerCamera camera;
  photo.GetMatrix(camera.rotation.data());
  const vAxisStateCoord& s = photo.station->coordinate;
  camera.station = {s.x, s.y, s.z};
  camera.focalLength = photo.focalLength;
  camera.principal = {photo.principal.x, photo.principal.y};
  camera.film = {photo.m00, photo.m01, photo.m10, photo.m11};
  if (photo.lens) {
    camera.k1 = photo.lens->k1;
    camera.k2 = photo.lens->k2;
  }
  return camera;
}

const vPointPosition* LocatedPosition(const vPoint* point) {
  if (!point || point->positions.IsEmpty()) return nullptr;
  const vPointPosition* position = point->positions.First();
  return position->IsCoordinateKnown() ? position : nullptr;
}

std::array<double, 3> CoordinateOf(const vPointPosition& position) {
  return {position.coordinate.x, position.coordinate.y, position.coordinate.z};
}

StartState CaptureStart(const SceneProject& built, const std::vector<SceneMark>& marks,
                        bool freeFocal) {
  StartState start;
  start.problem.freeFocalLength = freeFocal;
  start.cameraOfPhoto.assign(built.photos.size(), -1);
  for (std::size_t c = 0; c < built.photos.size(); ++c) {
    const vPhoto* photo = built.photos[c];
    if (!photo || !photo->IsSolved()) continue;
    start.cameraOfPhoto[c] = static_cast<int>(start.problem.cameras.size());
    start.problem.cameras.push_back(CameraOf(*photo));
  }
  // A point takes part when it is located and at least two solved photos
  // mark it: one ray leaves its depth free.
  std::vector<int> rays(built.points.size(), 0);
  for (const SceneMark& m : marks) {
    if (start.cameraOfPhoto[static_cast<std::size_t>(m.camera)] >= 0) ++rays[static_cast<std::size_t>(m.point)];
  }
  start.pointOfScene.assign(built.points.size(), -1);
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    const vPointPosition* position = LocatedPosition(built.points[i]);
    if (!position || rays[i] < 2) continue;
    start.pointOfScene[i] = static_cast<int>(start.problem.points.size());
    start.problem.points.push_back(CoordinateOf(*position));
    start.adjusted.push_back(position->chosen != 0);
  }
  for (const SceneMark& m : marks) {
    const int camera = start.cameraOfPhoto[static_cast<std::size_t>(m.camera)];
    const int point = start.pointOfScene[static_cast<std::size_t>(m.point)];
    if (camera < 0 || point < 0) continue;
    start.problem.marks.push_back({camera, point, m.x, m.y});
  }
  return start;
}

// The sink of the benchmark's calculations: when the rule phase has ended
// (the start residuals are shown just before the minimisation) it notes the
// time, keeps the state the rules left and slips the counting term into the
// adjustment. The time that takes is left out of both phases.
class BenchSink : public vCalcProgress {
 public:
  BenchSink(const SceneProject& built, const std::vector<SceneMark>& marks, bool freeFocal,
            EvaluationLog& log)
      : built_(built), marks_(marks), freeFocal_(freeFocal), log_(log) {}

  void ShowStartErrors(double, double) override {
    rulesEnded = Clock::now();
    start = CaptureStart(built_, marks_, freeFocal_);
    for (const vPoint* point : built_.points) {
      const vPointPosition* position = LocatedPosition(point);
      if (!position || !position->chosen) continue;
      ++adjustedPoints;
      for (const vPointMark* mark : position->marks) {
        const auto* photo = dynamic_cast<const vPhoto*>(mark->photo);
        if (photo && photo->IsSolved()) ++adjustedMarks;
      }
    }
    if (vModelAdjustment* adjustment = CurrentAdjustment()) {
      adjustment->AddTerm(std::make_unique<CountingTerm>(log_));
    }
    bookkeeping = SecondsSince(rulesEnded);
  }

  Clock::time_point rulesEnded{};
  double bookkeeping = 0.0;
  StartState start;
  int adjustedPoints = 0;
  int adjustedMarks = 0;

 private:
  const SceneProject& built_;
  const std::vector<SceneMark>& marks_;
  bool freeFocal_;
  EvaluationLog& log_;
};

// --- comparison with the truth -------------------------------------------------------

struct FocalErrors {
  double rms = 0.0;
  double mean = 0.0;  // signed: positive when the views came out narrower
};

// The errors of the cameras' effective focal lengths.
FocalErrors FocalErrorsOf(const std::vector<bench::PeerCamera>& cameras, const SyntheticScene& scene,
                          const std::vector<int>& sceneCamera) {
  FocalErrors errors;
  if (cameras.empty()) return errors;
  double sum = 0.0, squares = 0.0;
  for (std::size_t c = 0; c < cameras.size(); ++c) {
    const bench::PeerCamera& camera = cameras[c];
    const SceneCamera& truth = scene.cameras[static_cast<std::size_t>(sceneCamera[c])];
    const double film = camera.film[0] * camera.film[3];
    const double effective =
        film > 0.0 ? camera.focalLength * std::sqrt(truth.filmWidth * truth.filmHeight / film) : 0.0;
    sum += effective - truth.focalLength;
    squares += (effective - truth.focalLength) * (effective - truth.focalLength);
  }
  const double count = static_cast<double>(cameras.size());
  errors.rms = std::sqrt(squares / count);
  errors.mean = sum / count;
  return errors;
}

double FocalRms(const std::vector<bench::PeerCamera>& cameras, const SyntheticScene& scene,
                const std::vector<int>& sceneCamera) {
  return FocalErrorsOf(cameras, scene, sceneCamera).rms;
}

// The image residuals, in pixels, of the marks of the compared points.
void PixelResiduals(const std::vector<bench::PeerCamera>& cameras,
                    const std::vector<std::array<double, 3>>& points,
                    const std::vector<bench::PeerMark>& marks, const SyntheticScene& scene,
                    const std::vector<int>& sceneCamera, double& average, double& maximum) {
  average = maximum = 0.0;
  double sum = 0.0;
  int count = 0;
  for (const bench::PeerMark& m : marks) {
    const auto c = static_cast<std::size_t>(m.camera);
    const SceneCamera& truth = scene.cameras[static_cast<std::size_t>(sceneCamera[c])];
    double x = 0.0, y = 0.0;
    double d = 1e9;
    if (bench::ProjectToPicture(cameras[c], points[static_cast<std::size_t>(m.point)], x, y)) {
      d = std::hypot((x - m.x) * truth.pictureWidth, (y - m.y) * truth.pictureHeight);
    }
    sum += d;
    maximum = std::max(maximum, d);
    ++count;
  }
  if (count > 0) average = sum / count;
}

struct Accuracy {
  double rms = 0.0;
  double stationRms = 0.0;
  double stationDistance = 0.0;  // mean ratio to the true distance from the points' centre
};

// Points and stations against the truth after the similarity that carries
// the points best onto the true ones.
Accuracy Compare(const std::vector<Vec3>& points, const std::vector<Vec3>& truePoints,
                 const std::vector<Vec3>& stations, const std::vector<Vec3>& trueStations) {
  Accuracy accuracy;
  if (points.size() < 3) return accuracy;
  const AlignmentReport report = CompareUpToSimilarity(points, truePoints);
  accuracy.rms = report.rms;
  std::vector<Vec3> carried;
  for (const Vec3& s : stations) carried.push_back(report.similarity.Apply(s));
  if (carried.empty()) return accuracy;
  accuracy.stationRms = RmsDistance(carried, trueStations);
  Vec3 centre;
  for (const Vec3& p : truePoints) centre += p;
  centre = centre / static_cast<double>(truePoints.size());
  double ratios = 0.0;
  for (std::size_t i = 0; i < carried.size(); ++i) {
    ratios += (carried[i] - centre).Norm() / (trueStations[i] - centre).Norm();
  }
  accuracy.stationDistance = ratios / static_cast<double>(carried.size());
  return accuracy;
}

Vec3 ToVec(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

// The peer again on the marks of the points our adjustment carried, and
// both results compared with the truth on those points alone.
void CompareOnAdjustedPoints(const StartState& start, const SyntheticScene& scene,
                             const std::vector<std::array<double, 3>>& ourPoints,
                             const std::vector<bool>& stillLocated, const std::vector<Vec3>& ourStations,
                             const std::vector<Vec3>& trueStations, Row& row) {
  const bench::PeerProblem& problem = start.problem;
  bench::PeerProblem subset;
  subset.cameras = problem.cameras;
  subset.freeFocalLength = problem.freeFocalLength;
  std::vector<int> inSubset(problem.points.size(), -1);
  std::vector<int> sceneOf(problem.points.size(), -1);
  for (std::size_t i = 0; i < start.pointOfScene.size(); ++i) {
    if (start.pointOfScene[i] >= 0) sceneOf[static_cast<std::size_t>(start.pointOfScene[i])] = static_cast<int>(i);
  }
  std::vector<Vec3> truth, our;
  for (std::size_t k = 0; k < problem.points.size(); ++k) {
    if (!start.adjusted[k] || !stillLocated[k]) continue;
    inSubset[k] = static_cast<int>(subset.points.size());
    subset.points.push_back(problem.points[k]);
    truth.push_back(scene.Position(sceneOf[k]));
    our.push_back(ToVec(ourPoints[k]));
  }
  for (const bench::PeerMark& m : problem.marks) {
    const int k = inSubset[static_cast<std::size_t>(m.point)];
    if (k >= 0) subset.marks.push_back({m.camera, k, m.x, m.y});
  }
  row.adjustedCompared = static_cast<int>(truth.size());
  if (truth.size() < 3) return;
  const bench::PeerResult peer = bench::RunPeerAdjustment(subset);
  std::vector<Vec3> peerPoints;
  for (const auto& p : peer.points) peerPoints.push_back(ToVec(p));
  std::vector<Vec3> peerStations;
  for (const bench::PeerCamera& camera : peer.cameras) peerStations.push_back(ToVec(camera.station));
  const Accuracy ours = Compare(our, truth, ourStations, trueStations);
  const Accuracy peers = Compare(peerPoints, truth, peerStations, trueStations);
  row.adjustedRms = ours.rms;
  row.peerAdjustedRms = peers.rms;
  row.adjustedStationRms = ours.stationRms;
  row.peerAdjustedStationRms = peers.stationRms;
}

// How far each pass stops from its own objective's minimum: at the end of a
// pass the objective is minimised on in double precision from the pass's
// result, and the range of the pass's parameter scales noted. The time this
// takes is left out of the calculation's.
struct PassDiagnostics {
  EvaluationLog* log = nullptr;
  Row* row = nullptr;
  const SyntheticScene* scene = nullptr;
  const SceneProject* built = nullptr;
  const StartState* start = nullptr;  // filled when the rules end
  double seconds = 0.0;
  double cpuSeconds = 0.0;
};
PassDiagnostics g_diagnostics;

void Widen(std::array<double, 2>& range, double value) {
  if (range[1] == 0.0) {
    range = {value, value};
    return;
  }
  range[0] = std::min(range[0], value);
  range[1] = std::max(range[1], value);
}

int KindOf(const vAdjustVariable& block, int32_t k) {
  if (dynamic_cast<const vPhotoOrientationVariable*>(&block)) return kRotationKind;
  if (dynamic_cast<const vPhotoLensVariable*>(&block)) return k < 2 ? kPrincipalKind : kFilmKind;
  if (const auto* point = dynamic_cast<const vPointVariable*>(&block)) {
    return dynamic_cast<const vStation*>(point->Position()) ? kStationKind : kPointKind;
  }
  if (dynamic_cast<const vPointAxisVariable*>(&block)) return kPointKind;
  return kOtherKind;
}

// The model as it stands against the truth: the points the adjustment
// carries (after the similarity that carries them best onto the true ones),
// the stations by the same similarity, and the photos' effective focal
// lengths.
PassAccuracy ModelAgainstTruth() {
  PassAccuracy accuracy;
  const StartState& start = *g_diagnostics.start;
  const SceneProject& built = *g_diagnostics.built;
  const SyntheticScene& scene = *g_diagnostics.scene;
  std::vector<Vec3> points, truePoints, stations, trueStations;
  for (std::size_t i = 0; i < start.pointOfScene.size(); ++i) {
    const int k = start.pointOfScene[i];
    if (k < 0 || !start.adjusted[static_cast<std::size_t>(k)]) continue;
    if (const vPointPosition* position = LocatedPosition(built.points[i])) {
      points.push_back(ToVec(CoordinateOf(*position)));
      truePoints.push_back(scene.Position(static_cast<int>(i)));
    }
  }
  std::vector<bench::PeerCamera> cameras;
  std::vector<int> sceneCamera;
  for (std::size_t c = 0; c < start.cameraOfPhoto.size(); ++c) {
    if (start.cameraOfPhoto[c] < 0 || !built.photos[c]->station) continue;
    cameras.push_back(CameraOf(*built.photos[c]));
    sceneCamera.push_back(static_cast<int>(c));
    stations.push_back(ToVec(cameras.back().station));
    trueStations.push_back(scene.cameras[c].position);
  }
  const Accuracy compared = Compare(points, truePoints, stations, trueStations);
  accuracy.rms = compared.rms;
  accuracy.stationRms = compared.stationRms;
  accuracy.stationDistance = compared.stationDistance;
  const FocalErrors focal = FocalErrorsOf(cameras, scene, sceneCamera);
  accuracy.focalRms = focal.rms;
  accuracy.focalMean = focal.mean;
  return accuracy;
}

// How far each pass stops from its own objective's minimum, and why: at
// the end of a pass the objective is minimised on in double precision from
// the pass's result; the model is compared with the truth at both places;
// and the curvature of the objective at the pass's end, in the parameters
// the minimiser sees, gives the condition number and the kinds of
// parameters along its flattest directions. The time this takes is left
// out of the calculation's.
void MeasurePass(vModelAdjustment& adjustment, int32_t pass, int32_t n, const double* x) {
  if (!g_diagnostics.row || pass < 1 || pass > 3) return;
  const Clock::time_point started = Clock::now();
  const double cpuStarted = CpuSeconds();
  const auto p = static_cast<std::size_t>(pass - 1);
  Row& row = *g_diagnostics.row;
  for (const auto& block : adjustment.Variables()) {
    if (dynamic_cast<const vPhotoOrientationVariable*>(block.get())) {
      Widen(row.rotationScale[p], block->ParameterScale(0));
    } else if (dynamic_cast<const vPhotoLensVariable*>(block.get())) {
      for (int32_t k = 0; k < 2; ++k) Widen(row.principalScale[p], block->ParameterScale(k));
      for (int32_t k = 2; k < 4; ++k) Widen(row.filmScale[p], block->ParameterScale(k));
    }
  }
  g_diagnostics.log->paused = true;
  std::vector<double> work(static_cast<std::size_t>(n) + vAdjustObjective::kSpareEntries, 0.0);
  const bench::ObjectiveFunction objective = [&](const double* at, double* gradient) {
    std::copy(at, at + n, work.begin());
    if (!gradient) return adjustment.Evaluate(work.data());
    std::vector<double> g(work.size(), 0.0);
    adjustment.Gradient(work.data(), g.data());
    std::copy(g.begin(), g.begin() + n, gradient);
    return adjustment.Evaluate(work.data());
  };
  const std::vector<double> start(x, x + n);
  const bench::DoubleMinimum minimum = bench::ContinueInDoublePrecision(n, start, objective);
  if (g_diagnostics.start && row.spec.noisePixels > 0.0) {
    objective(start.data(), nullptr);
    row.atEnd[p] = ModelAgainstTruth();
    objective(minimum.at.data(), nullptr);
    row.atMinimum[p] = ModelAgainstTruth();

    std::vector<int> kind(static_cast<std::size_t>(n), kOtherKind);
    for (const auto& block : adjustment.Variables()) {
      for (int32_t k = 0; k < block->Size(); ++k) {
        const int32_t index = block->FirstIndex() + k;
        if (index < n) kind[static_cast<std::size_t>(index)] = KindOf(*block, k);
      }
    }
    const bench::Conditioning c = bench::MeasureConditioning(n, start, objective, kind, kKinds);
    row.condition[p] = c.Condition();
    for (int k = 0; k < kKinds; ++k) row.slowShare[p][static_cast<std::size_t>(k)] = c.slowShare[static_cast<std::size_t>(k)];
  }
  g_diagnostics.log->paused = false;
  g_diagnostics.log->skipNext = true;
  row.passEnd[p] = minimum.start;
  row.passMinimum[p] = minimum.usable ? minimum.minimum : 0.0;
  row.passMinimumIterations[p] = minimum.iterations;
  g_diagnostics.seconds += SecondsSince(started);
  g_diagnostics.cpuSeconds += CpuSeconds() - cpuStarted;
}

// --- one scene, in the child ------------------------------------------------------------

Row RunScene(const SceneSpec& spec, const std::string& rules) {
  Row row;
  row.spec = spec;
  const SyntheticScene scene = MakeScene(spec);

  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.focalLengthKnown = spec.focalKnown;
  options.marks.noisePixels = spec.noisePixels;
  options.marks.seed = 7;
  SceneProject built(scene, options);
  row.marks = static_cast<int>(built.marks.size());

  EvaluationLog log;
  BenchSink sink(built, built.marks, !spec.focalKnown, log);
  std::string error;
  if (!LoadRuleBase(rules, &error)) {
    std::cerr << "calculate_bench: " << error << '\n';
    row.status = 2;
    return row;
  }

  g_diagnostics = PassDiagnostics{&log, &row, &scene, &built, &sink.start};
  SetPassEndObserver(&MeasurePass);

  row.baseMb = StatusMegabytes("VmRSS");
  ResetPeakMemory();
  const double cpuStarted = CpuSeconds();
  const Clock::time_point started = Clock::now();
  const bool finished = SolveModel(0, nullptr, 0, 0, 1);
  const Clock::time_point ended = Clock::now();
  SetPassEndObserver(nullptr);
  row.cpuSeconds = CpuSeconds() - cpuStarted - sink.bookkeeping - g_diagnostics.cpuSeconds;
  row.peakMb = StatusMegabytes("VmHWM");
  row.status = finished ? 0 : 1;

  const double total =
      std::chrono::duration<double>(ended - started).count() - sink.bookkeeping - g_diagnostics.seconds;
  if (sink.rulesEnded == Clock::time_point{}) {
    row.rulesSeconds = total;
  } else {
    row.rulesSeconds = std::chrono::duration<double>(sink.rulesEnded - started).count();
    row.adjustSeconds = total - row.rulesSeconds;
  }
  row.totalSeconds = total;
  row.iterations = CountedIterations();
  row.values = log.values;
  row.gradients = log.gradients;
  row.passParameters = log.parameters;
  row.passEvaluations = log.evaluations;
  // A pass's iterations run from its first evaluation to the next pass's
  // first (the progress step of an iteration follows its evaluations).
  for (std::size_t p = 0; p < 3; ++p) {
    if (log.firstIteration[p] < 0) continue;
    int next = row.iterations;
    for (std::size_t q = p + 1; q < 3; ++q) {
      if (log.firstIteration[q] >= 0) {
        next = log.firstIteration[q];
        break;
      }
    }
    row.passIterations[p] = next - log.firstIteration[p];
    row.passSeconds[p] = std::chrono::duration<double>(log.last[p] - log.first[p]).count();
  }
  row.adjustedPoints = sink.adjustedPoints;
  row.adjustedMarks = sink.adjustedMarks;

  int32_t unlocatedPoints = 0, unlocatedPhotos = 0;
  int32_t locatedPoints = 0, locatedPhotos = 0;
  built.Project().CountLocated(locatedPoints, locatedPhotos, unlocatedPoints, unlocatedPhotos);
  row.pointsLocated = locatedPoints;
  row.photosLocated = locatedPhotos;

  const StartState& start = sink.start;
  const bench::PeerProblem& problem = start.problem;
  row.startPhotos = static_cast<int>(problem.cameras.size());
  row.startPoints = static_cast<int>(problem.points.size());
  row.peerMarks = static_cast<int>(problem.marks.size());

  // The calculation's result in the peer's terms, over the same cameras,
  // points and marks.
  std::vector<int> sceneCamera(problem.cameras.size(), 0);
  std::vector<bench::PeerCamera> ours(problem.cameras.size());
  for (std::size_t c = 0; c < start.cameraOfPhoto.size(); ++c) {
    const int k = start.cameraOfPhoto[c];
    if (k < 0) continue;
    sceneCamera[static_cast<std::size_t>(k)] = static_cast<int>(c);
    ours[static_cast<std::size_t>(k)] = CameraOf(*built.photos[c]);
  }
  std::vector<std::array<double, 3>> ourPoints(problem.points.size());
  std::vector<bool> stillLocated(problem.points.size(), false);
  for (std::size_t i = 0; i < start.pointOfScene.size(); ++i) {
    const int k = start.pointOfScene[i];
    if (k < 0) continue;
    if (const vPointPosition* position = LocatedPosition(built.points[i])) {
      ourPoints[static_cast<std::size_t>(k)] = CoordinateOf(*position);
      stillLocated[static_cast<std::size_t>(k)] = true;
    }
  }
  std::vector<bench::PeerMark> compareMarks;
  for (const bench::PeerMark& m : problem.marks) {
    if (stillLocated[static_cast<std::size_t>(m.point)]) compareMarks.push_back(m);
  }
  PixelResiduals(ours, ourPoints, compareMarks, scene, sceneCamera, row.averagePx, row.maximumPx);

  ResetPeakMemory();
  const double peerBase = StatusMegabytes("VmRSS");
  const bench::PeerResult peer = bench::RunPeerAdjustment(problem);
  row.peerPeakMb = StatusMegabytes("VmHWM") - peerBase;
  row.peerUsable = peer.usable ? 1 : 0;
  row.peerSeconds = peer.seconds;
  row.peerIterations = peer.iterations;
  row.peerResidualEvaluations = peer.residualEvaluations;
  row.peerJacobianEvaluations = peer.jacobianEvaluations;
  PixelResiduals(peer.cameras, peer.points, compareMarks, scene, sceneCamera, row.peerAveragePx,
                 row.peerMaximumPx);
  row.startFocalRms = FocalRms(problem.cameras, scene, sceneCamera);
  row.focalRms = FocalRms(ours, scene, sceneCamera);
  if (peer.cameras.size() == ours.size()) row.peerFocalRms = FocalRms(peer.cameras, scene, sceneCamera);

  // The same points and stations for all three: the start, ours, the peer.
  std::vector<Vec3> truePoints, startPoints, ourFinal, peerFinal;
  for (std::size_t i = 0; i < start.pointOfScene.size(); ++i) {
    const int k = start.pointOfScene[i];
    if (k < 0 || !stillLocated[static_cast<std::size_t>(k)]) continue;
    const auto kk = static_cast<std::size_t>(k);
    truePoints.push_back(scene.Position(static_cast<int>(i)));
    startPoints.push_back(ToVec(problem.points[kk]));
    ourFinal.push_back(ToVec(ourPoints[kk]));
    peerFinal.push_back(ToVec(peer.points[kk]));
  }
  std::vector<Vec3> trueStations, startStations, ourStations, peerStations;
  for (std::size_t k = 0; k < problem.cameras.size(); ++k) {
    trueStations.push_back(scene.cameras[static_cast<std::size_t>(sceneCamera[k])].position);
    startStations.push_back(ToVec(problem.cameras[k].station));
    ourStations.push_back(ToVec(ours[k].station));
    peerStations.push_back(ToVec(peer.cameras[k].station));
  }
  row.compared = static_cast<int>(truePoints.size());
  const Accuracy atStart = Compare(startPoints, truePoints, startStations, trueStations);
  const Accuracy ourAccuracy = Compare(ourFinal, truePoints, ourStations, trueStations);
  const Accuracy peerAccuracy = Compare(peerFinal, truePoints, peerStations, trueStations);
  row.startRms = atStart.rms;
  row.startStationRms = atStart.stationRms;
  row.rms = ourAccuracy.rms;
  row.stationRms = ourAccuracy.stationRms;
  row.peerRms = peerAccuracy.rms;
  row.peerStationRms = peerAccuracy.stationRms;
  CompareOnAdjustedPoints(start, scene, ourPoints, stillLocated, ourStations, trueStations, row);

  DeleteProblems(g_ruleProblems);
  return row;
}

// Runs the scene in a child process and reads its row back.
Row RunIsolated(const SceneSpec& spec, const std::string& rules, int timeoutSeconds) {
  Row row;
  row.spec = spec;
  row.status = 2;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return row;
  std::cout.flush();
  std::cerr.flush();
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return row;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    alarm(static_cast<unsigned>(timeoutSeconds));
    Row result;
    try {
      result = RunScene(spec, rules);
    } catch (const std::exception& failure) {
      std::cerr << "calculate_bench: " << failure.what() << '\n';
      result.spec = spec;
      result.status = 2;
    }
    const auto* bytes = reinterpret_cast<const char*>(&result);
    std::size_t left = sizeof result;
    while (left > 0) {
      const ssize_t written = write(pipeEnds[1], bytes, left);
      if (written <= 0) break;
      bytes += written;
      left -= static_cast<std::size_t>(written);
    }
    close(pipeEnds[1]);
    _exit(0);
  }
  close(pipeEnds[1]);
  Row received;
  auto* bytes = reinterpret_cast<char*>(&received);
  std::size_t got = 0;
  while (got < sizeof received) {
    const ssize_t n = read(pipeEnds[0], bytes + got, sizeof received - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got == sizeof received) return received;
  row.status = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? 3 : 2;
  return row;
}

// --- output ------------------------------------------------------------------------------

std::string Fixed(double v, int digits) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(digits) << v;
  return out.str();
}

// Three significant digits, for errors that run from 1e-6 to tens.
std::string Sig(double v) {
  std::ostringstream out;
  out << std::setprecision(3) << v;
  return out.str();
}

std::string Ratio(double a, double b) { return b > 0.0 ? Fixed(a / b, 2) : "-"; }

const char* StatusText(int status) {
  switch (status) {
    case 0: return "done";
    case 1: return "gave up";
    case 2: return "failed";
    default: return "timed out";
  }
}

std::string SceneName(const SceneSpec& s) {
  return std::to_string(s.photos) + "x" + std::to_string(s.points + 8) + (s.noisePixels > 0.0 ? " noisy" : " exact") +
         (s.focalKnown ? " f-known" : " f-unknown");
}

// The minimiser passes' own time: from each pass's first evaluation to its
// last, without the re-triangulation and the clearing of the rule base that
// follow them.
double MinimiseSeconds(const Row& r) { return r.passSeconds[0] + r.passSeconds[1] + r.passSeconds[2]; }

// Microseconds per minimiser iteration, and nanoseconds per iteration and
// adjusted mark: the second stays flat when the cost per iteration grows
// linearly with the marks.
double MicrosPerIteration(const Row& r) {
  return r.iterations > 0 ? 1e6 * MinimiseSeconds(r) / r.iterations : 0.0;
}
double NanosPerIterationMark(const Row& r) {
  return r.iterations > 0 && r.adjustedMarks > 0 ? 1e9 * MinimiseSeconds(r) / r.iterations / r.adjustedMarks
                                                 : 0.0;
}

// How far above its own minimum a pass stopped, in percent; negative when
// no minimum was found.
double AbovePercent(const Row& r, std::size_t p) {
  if (r.passMinimum[p] <= 0.0) return -1.0;
  return 100.0 * (r.passEnd[p] - r.passMinimum[p]) / r.passMinimum[p];
}

// Whether a noisy row meets the accuracy aims against the peer: 3D error at
// most 1.2 times the peer's with the focal length known and 1.5 times with
// it unknown, mean image residual within 10 percent, station error at most
// twice, and every pass within 5 percent of its own minimum.
struct Aims {
  bool rms = false, residual = false, station = false, passes = false;
  bool All() const { return rms && residual && station && passes; }
};

Aims AimsOf(const Row& r) {
  Aims aims;
  aims.rms = r.peerRms > 0.0 && r.rms <= (r.spec.focalKnown ? 1.2 : 1.5) * r.peerRms;
  aims.residual = r.peerAveragePx > 0.0 && r.averagePx <= 1.1 * r.peerAveragePx;
  aims.station = r.peerStationRms > 0.0 && r.stationRms <= 2.0 * r.peerStationRms;
  aims.passes = true;
  for (std::size_t p = 0; p < 3; ++p) {
    if (r.passEvaluations[p] == 0) continue;
    const double above = AbovePercent(r, p);
    if (above < 0.0 || above > 5.0) aims.passes = false;
  }
  return aims;
}

std::string Mark(bool met) { return met ? "met" : "MISSED"; }

// Where the rows stand against the targets: a 20-photo, 400-point project
// under half a second; cost per iteration no faster than linear in the
// marks; the accuracy aims above on every noisy row.
void WriteTargets(std::ostream& out, const std::vector<Row>& rows) {
  out << "\nTargets:\n\n";
  for (const Row& r : rows) {
    if (r.status != 0 || r.spec.photos != 20 || r.spec.points != 400) continue;
    out << "- " << SceneName(r.spec) << ": " << Fixed(r.totalSeconds, 3) << " s wall, "
        << Fixed(r.cpuSeconds, 3) << " s processor (target under 0.5 s: "
        << (r.totalSeconds < 0.5 ? "met" : (r.cpuSeconds < 0.5 ? "met in processor time" : "missed")) << ")\n";
  }
  double lowest = 0.0, highest = 0.0;
  int noisy = 0;
  for (const Row& r : rows) {
    if (r.status != 0 || r.spec.noisePixels <= 0.0 || r.iterations < 10) continue;
    const double perMark = NanosPerIterationMark(r);
    if (noisy == 0 || perMark < lowest) lowest = perMark;
    if (noisy == 0 || perMark > highest) highest = perMark;
    ++noisy;
  }
  if (noisy > 0) {
    out << "- Cost per minimiser iteration and adjusted mark over the noisy rows: " << Fixed(lowest, 0)
        << " to " << Fixed(highest, 0) << " ns (flat when the cost grows linearly with the marks)\n";
  }
  out << "- Accuracy on noisy marks (3D RMS at most 1.2 x the peer's with the focal length known, 1.5 x "
         "unknown; mean residual within 10 percent; station RMS at most 2 x; every pass within 5 "
         "percent of its own minimum):\n";
  for (const Row& r : rows) {
    if (r.spec.noisePixels <= 0.0) continue;
    if (r.status != 0) {
      out << "  - " << SceneName(r.spec) << ": " << StatusText(r.status) << "\n";
      continue;
    }
    const Aims aims = AimsOf(r);
    out << "  - " << SceneName(r.spec) << ": " << (aims.All() ? "all met" : "not all met") << " (3D "
        << Ratio(r.rms, r.peerRms) << " x " << Mark(aims.rms) << "; residual " << Ratio(r.averagePx, r.peerAveragePx)
        << " x " << Mark(aims.residual) << "; station " << Ratio(r.stationRms, r.peerStationRms) << " x "
        << Mark(aims.station) << "; passes " << Mark(aims.passes) << ")\n";
  }
}

// The machine's load when the run began: the times are wall times, and other
// work on the machine stretches them.
std::string MachineNote() {
  std::ifstream loadFile("/proc/loadavg");
  double load = 0.0;
  loadFile >> load;
  std::ostringstream note;
  note << "Machine: " << std::thread::hardware_concurrency() << " hardware threads, load average "
       << Fixed(load, 1) << " when the run began.";
  return note.str();
}

// A row's scene and its three passes' cells ("skipped" for a pass that did
// not run).
void WritePassCells(std::ostream& out, const Row& r, const std::function<std::string(std::size_t)>& cell) {
  out << "| " << SceneName(r.spec);
  for (std::size_t p = 0; p < 3; ++p) out << " | " << (r.passEvaluations[p] == 0 ? std::string("skipped") : cell(p));
}

void WriteMarkdown(std::ostream& out, const std::vector<Row>& rows, bool quick, const std::string& machine) {
  out << "# Calculate 3D benchmark\n\n";
  out << (quick ? "Quick run. " : "Full run. ")
      << "Scenes: a box with axis lines and one known edge among scattered points, seen by a ring of "
         "photos (1500 x 1000 pixels, 36 x 24 mm film, 50 mm lens); points = scattered + 8 box "
         "corners; noise is Gaussian, per coordinate, in pixels.\n\n"
         "- Times in seconds of wall time. rules s: from the start to the starting residuals; "
         "adjust s: the rest (minimiser passes, re-triangulation, clearing the rule base); minimise s: "
         "the minimiser passes alone, from which us/iter and ns/iter/mark (per mark the adjustment "
         "sums, adj marks) are taken; cpu s: processor time of the whole calculation, which other work "
         "on a shared machine stretches less.\n"
         "- peak MB: the highest resident memory of the process during the calculation, the program "
         "and the project before it included (base_mb in the CSV).\n"
         "- Errors in model units (the box is 200 x 120 x 100) after the similarity that carries the "
         "points onto the truth; stations carried by the same similarity; image residuals in pixels.\n"
         "- Peer: Ceres Solver, Levenberg-Marquardt, DENSE_SCHUR, double precision, one thread, from "
         "the values the rule phase produced, on the same marks (focal lengths adjusted per photo "
         "when unknown). Time ratio = our adjust s / peer s; error ratio = our 3D RMS / peer 3D RMS. "
         "On exact marks both errors are round-off (our minimiser works in single precision), so the "
         "targets concern the noisy rows.\n\n"
      << machine << "\n\n";
  out << "| scene | marks | status | photos | rules s | adjust s | minimise s | cpu s | iter | f+g evals | us/iter | "
         "ns/iter/mark | adj marks | peak MB | avg px | max px | start 3D | 3D RMS | station RMS | "
         "peer s | peer iter | peer avg px | peer 3D RMS | peer station RMS | time ratio | error ratio |\n";
  out << "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
         "---:|---:|---:|---:|---:|\n";
  for (const Row& r : rows) {
    out << "| " << SceneName(r.spec) << " | " << r.marks << " | " << StatusText(r.status);
    if (r.status >= 2) {
      out << std::string(24, '|') << "\n";
      continue;
    }
    out << " | " << r.photosLocated << "/" << r.spec.photos << " | " << Fixed(r.rulesSeconds, 3) << " | "
        << Fixed(r.adjustSeconds, 3) << " | " << Fixed(MinimiseSeconds(r), 3) << " | " << Fixed(r.cpuSeconds, 3) << " | " << r.iterations << " | " << (r.values + r.gradients)
        << " | " << Fixed(MicrosPerIteration(r), 0) << " | " << Fixed(NanosPerIterationMark(r), 0) << " | "
        << r.adjustedMarks << " | " << Fixed(r.peakMb, 0) << " | " << Sig(r.averagePx) << " | "
        << Sig(r.maximumPx) << " | " << Sig(r.startRms) << " | " << Sig(r.rms) << " | " << Sig(r.stationRms)
        << " | " << Fixed(r.peerSeconds, 3) << " | " << r.peerIterations << " | " << Sig(r.peerAveragePx)
        << " | " << Sig(r.peerRms) << " | " << Sig(r.peerStationRms) << " | "
        << Ratio(r.adjustSeconds, r.peerSeconds) << " | " << Ratio(r.rms, r.peerRms) << " |\n";
  }
  out << "\nPasses (parameters / iterations / evaluations / seconds; pass 2 frees the photos' "
         "interior values, pass 3 holds the stations):\n\n";
  out << "| scene | pass 1 | pass 2 | pass 3 | adjusted points | compared points | 3D RMS on adjusted "
         "points | peer on those points alone | ratio | station RMS, same alignment | peer's on those "
         "points alone | ratio |\n";
  out << "|---|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const Row& r : rows) {
    if (r.status >= 2) continue;
    WritePassCells(out, r, [&](std::size_t p) {
      return std::to_string(r.passParameters[p]) + " / " + std::to_string(r.passIterations[p]) + " / " +
             std::to_string(r.passEvaluations[p]) + " / " + Fixed(r.passSeconds[p], 3);
    });
    out << " | " << r.adjustedPoints << " | " << r.compared << " | " << Sig(r.adjustedRms) << " | "
        << Sig(r.peerAdjustedRms) << " | " << Ratio(r.adjustedRms, r.peerAdjustedRms) << " | "
        << Sig(r.adjustedStationRms) << " | " << Sig(r.peerAdjustedStationRms) << " | "
        << Ratio(r.adjustedStationRms, r.peerAdjustedStationRms) << " |\n";
  }
  out << "\nHow far each pass stops from the minimum of its own objective (the objective at the pass's "
         "end, the minimum found by continuing from there in double precision with limited-memory BFGS, "
         "and how far above it the pass stopped), the pass's parameter scales (model units of ray "
         "movement per unit: the rotation's, the principal point's and the film scale's, lowest to "
         "highest over the photos; coordinates are offsets at scale 1, but for the stations of pass 1, "
         "which move in their cameras' frames, turning the cameras with them), and the RMS error of the "
         "photos' effective focal lengths (focal length over film scale; true 50 mm) as the rules left "
         "them, after the calculation and after the peer:\n\n";
  out << "| scene | pass 1 end / minimum / above | pass 2 end / minimum / above | pass 3 end / minimum / "
         "above | rotation scale | principal scale | film scale | focal error start | focal error | "
         "peer focal error |\n";
  out << "|---|---|---|---|---:|---|---|---:|---:|---:|\n";
  for (const Row& r : rows) {
    if (r.status >= 2) continue;
    WritePassCells(out, r, [&](std::size_t p) {
      const double above = AbovePercent(r, p);
      return Sig(r.passEnd[p]) + " / " + Sig(r.passMinimum[p]) + " / " +
             (above < 0.0 ? std::string("-") : Fixed(above, 2) + "%");
    });
    auto range = [](const std::array<double, 2>& v) {
      if (v[1] == 0.0) return std::string("-");
      return v[0] == v[1] ? Sig(v[0]) : Sig(v[0]) + " - " + Sig(v[1]);
    };
    const std::size_t lensPass = 1;
    out << " | " << range(r.rotationScale[0]) << " | " << range(r.principalScale[lensPass]) << " | "
        << range(r.filmScale[lensPass]) << " | " << Sig(r.startFocalRms) << " | " << Sig(r.focalRms) << " | "
        << Sig(r.peerFocalRms) << " |\n";
  }

  out << "\nWhy passes 1 and 2 stop where they do (noisy rows). Condition: the largest over the smallest "
         "curvature of the pass's objective at its end, in the parameters the minimiser sees, leaving "
         "out the flat directions (a quaternion's length, the model's placement); conjugate gradients "
         "need of the order of its square root in iterations. Flattest: the kinds of parameters that "
         "carry the five flattest directions (rotation r, station s, point p, principal point c, film "
         "scale f; shares of 10 percent or more). Then the model against the truth at the pass's end and "
         "at its objective's minimum: 3D RMS over the adjusted points, station RMS by the same alignment "
         "(model units), RMS error of the effective focal lengths (mm). Last, whether pass 2 narrows "
         "or widens the views as a whole, where it stopped and at its minimum: the mean signed error of "
         "the effective focal lengths (mm, positive when longer than the truth) and the mean ratio of "
         "each station's distance from the points' centre to the true one, by the same alignment:\n\n";
  out << "| scene | pass 1 condition | flattest | pass 2 condition | flattest | pass 2 end: 3D / station / "
         "focal | pass 2 minimum: 3D / station / focal | pass 1 end: 3D / station / focal | pass 1 "
         "minimum: 3D / station / focal | pass 2 end: mean focal / distance | pass 2 minimum: mean "
         "focal / distance |\n";
  out << "|---|---:|---|---:|---|---|---|---|---|---|---|\n";
  auto flattest = [](const std::array<double, kKinds>& share) {
    static const char kLetters[kKinds] = {'r', 's', 'p', 'c', 'f', 'o'};
    std::string text;
    for (int k = 0; k < kKinds; ++k) {
      if (share[static_cast<std::size_t>(k)] < 0.1) continue;
      if (!text.empty()) text += ' ';
      text += kLetters[k] + std::string(" ") + Fixed(share[static_cast<std::size_t>(k)], 2);
    }
    return text.empty() ? std::string("-") : text;
  };
  auto accuracy = [](const PassAccuracy& a) {
    return Sig(a.rms) + " / " + Sig(a.stationRms) + " / " + Sig(a.focalRms);
  };
  auto narrowing = [](const PassAccuracy& a) {
    return (a.focalMean > 0.0 ? "+" : "") + Sig(a.focalMean) + " / " + Fixed(a.stationDistance, 4);
  };
  for (const Row& r : rows) {
    if (r.status >= 2 || r.spec.noisePixels == 0.0) continue;
    out << "| " << SceneName(r.spec) << " | " << Sig(r.condition[0]) << " | " << flattest(r.slowShare[0]) << " | "
        << Sig(r.condition[1]) << " | " << flattest(r.slowShare[1]) << " | " << accuracy(r.atEnd[1]) << " | "
        << accuracy(r.atMinimum[1]) << " | " << accuracy(r.atEnd[0]) << " | " << accuracy(r.atMinimum[0])
        << " | " << narrowing(r.atEnd[1]) << " | " << narrowing(r.atMinimum[1]) << " |\n";
  }
  WriteTargets(out, rows);
}

void WriteCsv(std::ostream& out, const std::vector<Row>& rows) {
  out << "photos,points,noise_px,focal_known,marks,status,start_photos,start_points,photos_located,"
         "points_located,adjusted_points,adjusted_marks,rules_s,adjust_s,total_s,cpu_s,iterations,values,"
         "gradients,minimise_s,us_per_iteration,ns_per_iteration_mark,pass1_parameters,pass1_iterations,"
         "pass1_evaluations,pass1_s,pass2_parameters,pass2_iterations,pass2_evaluations,pass2_s,"
         "pass3_parameters,pass3_iterations,pass3_evaluations,pass3_s,base_mb,peak_mb,avg_px,max_px,"
         "compared_points,start_rms,start_station_rms,rms,station_rms,peer_usable,peer_marks,peer_s,"
         "peer_iterations,peer_residual_evaluations,peer_jacobian_evaluations,peer_added_mb,peer_avg_px,"
         "peer_max_px,peer_rms,peer_station_rms,time_ratio,error_ratio,adjusted_compared,"
         "adjusted_rms,peer_adjusted_rms,pass1_end,pass1_minimum,pass2_end,pass2_minimum,pass3_end,"
         "pass3_minimum,rotation_scale,principal_scale_min,principal_scale_max,film_scale_min,"
         "film_scale_max,start_focal_rms,focal_rms,peer_focal_rms,adjusted_station_rms,"
         "peer_adjusted_station_rms";
  for (int p = 1; p <= 3; ++p) {
    const std::string n = "pass" + std::to_string(p) + "_";
    out << ',' << n << "condition";
    for (int k = 0; k < kKinds; ++k) out << ',' << n << "flattest_" << kKindNames[k];
    for (const char* at : {"end_", "minimum_"}) {
      out << ',' << n << at << "rms," << n << at << "station_rms," << n << at << "focal_rms," << n << at
          << "focal_mean," << n << at << "station_distance";
    }
  }
  out << '\n';
  out << std::setprecision(6);
  for (const Row& r : rows) {
    out << r.spec.photos << ',' << r.spec.points + 8 << ',' << r.spec.noisePixels << ','
        << (r.spec.focalKnown ? 1 : 0) << ',' << r.marks << ',' << StatusText(r.status) << ','
        << r.startPhotos << ',' << r.startPoints << ',' << r.photosLocated << ',' << r.pointsLocated << ','
        << r.adjustedPoints << ',' << r.adjustedMarks << ',' << r.rulesSeconds << ',' << r.adjustSeconds
        << ',' << r.totalSeconds << ',' << r.cpuSeconds << ',' << r.iterations << ',' << r.values << ',' << r.gradients << ','
        << MinimiseSeconds(r) << ',' << MicrosPerIteration(r) << ',' << NanosPerIterationMark(r);
    for (std::size_t p = 0; p < 3; ++p) {
      out << ',' << r.passParameters[p] << ',' << r.passIterations[p] << ',' << r.passEvaluations[p] << ','
          << r.passSeconds[p];
    }
    out << ',' << r.baseMb << ',' << r.peakMb << ',' << r.averagePx << ',' << r.maximumPx << ','
        << r.compared << ',' << r.startRms << ',' << r.startStationRms << ',' << r.rms << ','
        << r.stationRms << ',' << r.peerUsable << ',' << r.peerMarks << ',' << r.peerSeconds << ','
        << r.peerIterations << ',' << r.peerResidualEvaluations << ',' << r.peerJacobianEvaluations
        << ',' << r.peerPeakMb << ',' << r.peerAveragePx << ',' << r.peerMaximumPx << ',' << r.peerRms
        << ',' << r.peerStationRms << ','
        << (r.peerSeconds > 0.0 ? r.adjustSeconds / r.peerSeconds : 0.0) << ','
        << (r.peerRms > 0.0 ? r.rms / r.peerRms : 0.0) << ',' << r.adjustedCompared << ','
        << r.adjustedRms << ',' << r.peerAdjustedRms;
    for (std::size_t p = 0; p < 3; ++p) out << ',' << r.passEnd[p] << ',' << r.passMinimum[p];
    out << ',' << r.rotationScale[0][0] << ',' << r.principalScale[1][0] << ',' << r.principalScale[1][1]
        << ',' << r.filmScale[1][0] << ',' << r.filmScale[1][1] << ',' << r.startFocalRms << ','
        << r.focalRms << ',' << r.peerFocalRms << ',' << r.adjustedStationRms << ','
        << r.peerAdjustedStationRms;
    for (std::size_t p = 0; p < 3; ++p) {
      out << ',' << r.condition[p];
      for (double share : r.slowShare[p]) out << ',' << share;
      for (const PassAccuracy* a : {&r.atEnd[p], &r.atMinimum[p]}) {
        out << ',' << a->rms << ',' << a->stationRms << ',' << a->focalRms << ',' << a->focalMean << ','
            << a->stationDistance;
      }
    }
    out << '\n';
  }
}

void Usage() {
  std::cerr << "usage: calculate_bench [--quick] [--table FILE] [--csv FILE] [--rules FILE] "
               "[--timeout SECONDS] [--scene PHOTOSxPOINTS]\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string tablePath, csvPath;
  std::string rules = (SourceDir() / "data" / "tessary.dat").string();
  std::string only;
  int timeout = 900;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--table" && hasValue) {
      tablePath = argv[++i];
    } else if (arg == "--csv" && hasValue) {
      csvPath = argv[++i];
    } else if (arg == "--rules" && hasValue) {
      rules = argv[++i];
    } else if (arg == "--scene" && hasValue) {
      only = argv[++i];
    } else if (arg == "--timeout" && hasValue) {
      timeout = std::max(1, std::atoi(argv[++i]));
    } else {
      Usage();
      return 2;
    }
  }

  const std::string machine = MachineNote();
  InstallRuleFunctions();
  std::vector<Row> rows;
  const std::vector<SceneSpec> specs = Scenes(quick, only);
  if (specs.empty()) {
    Usage();
    return 2;
  }
  for (const SceneSpec& spec : specs) {
    std::cerr << SceneName(spec) << " ..." << std::flush;
    const Clock::time_point started = Clock::now();
    rows.push_back(RunIsolated(spec, rules, timeout));
    const Row& r = rows.back();
    std::cerr << ' ' << StatusText(r.status) << ", calculation " << Fixed(r.totalSeconds, 3)
              << " s, peer " << Fixed(r.peerSeconds, 3) << " s, 3D RMS " << Sig(r.rms) << " vs "
              << Sig(r.peerRms) << " (" << Fixed(SecondsSince(started), 1) << " s in all)\n";
  }

  WriteMarkdown(std::cout, rows, quick, machine);
  if (!tablePath.empty()) {
    std::ofstream table(tablePath);
    WriteMarkdown(table, rows, quick, machine);
    if (!table) std::cerr << "calculate_bench: cannot write " << tablePath << '\n';
  }
  if (!csvPath.empty()) {
    std::ofstream csv(csvPath);
    WriteCsv(csv, rows);
    if (!csv) std::cerr << "calculate_bench: cannot write " << csvPath << '\n';
  }
  return 0;
}
