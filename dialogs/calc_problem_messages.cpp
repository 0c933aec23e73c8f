/*
 * Turns a problem record into what the user sees of it: a message with its inserts filled, three
 * icon ids and a help topic. One constant table sorted by kind drives this. FormatCalcProblem
 * finds the row by binary search, lets MessageOf choose the text and inserts, and copies the row's
 * icons; the help topic and the list of kinds come from the same rows. A kind without a row gets a
 * general warning and the default topic. The other functions map phase codes to text ids and
 * format numbers, and no state is kept between calls.
 */
#include "dialogs/calc_problem_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "model/photo.h"
#include "model/problem.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

// What is fixed for a kind. A new kind with a plain message needs only a row; one whose text has
// inserts also needs a case in MessageOf, since the default there loads the text as it stands.
struct vProblemRow {
  int32_t kind;
  int32_t textId;
  std::array<int32_t, 3> icons;
  uint32_t help;
};

constexpr int32_t kCamera = 201;
constexpr int32_t kPointsBunched = 203;
constexpr int32_t kPointsInLine = 204;
constexpr int32_t kPointsApart = 205;
constexpr int32_t kAxisHints = 206;
constexpr int32_t kPadlock = 259;
constexpr int32_t kCameraQuestion = 260;
constexpr int32_t kCrossingLines = 261;
constexpr int32_t kZOpposed = 262;
constexpr int32_t kXOpposed = 263;
constexpr int32_t kYOpposed = 264;
constexpr int32_t kAxes = 265;
constexpr int32_t kFaceEdge = 301;
constexpr int32_t kCurve = 357;
constexpr int32_t kWellSpread = 360;
constexpr int32_t kTooClose = 361;
constexpr int32_t kLongLines = 362;
constexpr int32_t kShortLines = 363;

constexpr int32_t kStops = kIconProhibited;  // the problem stops the calculation
constexpr int32_t kWarn = kIconWarning;

// The kinds whose messages take inserts; MessageOf has a case for each of these four.
constexpr int32_t kFocalConflict = 27;
constexpr int32_t kVisibleFromOneStation = 35;
constexpr int32_t kNotTriangulated = 36;
constexpr int32_t kFocalDisagrees = 45;
constexpr int32_t kTextFocalDisagrees = 60720;
// Used in place of the row's own text when the count is at most one.
constexpr int32_t kTextOnePointFromOneStation = 60123;
constexpr int32_t kTextUnrecognizedProblem = 60505;

// Sorted by kind.
constexpr vProblemRow kRows[] = {
    {0, 60112, {kStops, kCamera, 0}, 8001},
    {1, 60160, {kStops, kXOpposed, 0}, 8016},
    {2, 60161, {kStops, kYOpposed, 0}, 8016},
    {3, 60162, {kStops, kZOpposed, 0}, 8016},
    {4, 60163, {kStops, kXOpposed, 0}, 8002},
    {5, 60164, {kStops, kYOpposed, 0}, 8002},
    {6, 60165, {kStops, kZOpposed, 0}, 8002},
    {7, 60166, {kWarn, kCrossingLines, 0}, 8003},
    {8, 60167, {kWarn, kCrossingLines, 0}, 8003},
    {9, 60168, {kWarn, kCrossingLines, 0}, 8003},
    {10, 60375, {kWarn, kAxes, 0}, 8022},
    {11, 60376, {kWarn, kAxes, 0}, 8022},
    {12, 60377, {kWarn, kAxes, 0}, 8022},
    {13, 60244, {kWarn, kShortLines, kLongLines}, 8017},
    {14, 60245, {kWarn, kShortLines, kLongLines}, 8017},
    {15, 60246, {kWarn, kShortLines, kLongLines}, 8017},
    {16, 60356, {kWarn, kTooClose, kWellSpread}, 8018},
    {17, 60357, {kWarn, kTooClose, kWellSpread}, 8018},
    {18, 60358, {kWarn, kTooClose, kWellSpread}, 8018},
    {19, 60169, {kWarn, kFaceEdge, 0}, 8015},
    {20, 60170, {kWarn, kFaceEdge, 0}, 8015},
    {21, 60171, {kWarn, kFaceEdge, 0}, 8015},
    {22, 60411, {kWarn, 0, 0}, 8019},
    {23, 60412, {kWarn, kCurve, 0}, kCalcHelpDefault},
    {24, 60415, {kWarn, kCurve, 0}, kCalcHelpDefault},
    {25, 60416, {kWarn, kCurve, 0}, kCalcHelpDefault},
    {26, 60172, {kStops, kAxes, 0}, 8004},
    {kFocalConflict, 60109, {kWarn, kCameraQuestion, 0}, 8005},
    {28, 60247, {kStops, kCameraQuestion, 0}, 8006},
    // Raised by the rule base when no photo at all could be placed; its page
    // takes the topic number left free between kinds 28 and 30.
    {29, 60504, {kStops, kPointsApart, kAxisHints}, 8007},
    {30, 60114, {kStops, kPointsApart, 0}, 8008},
    {31, 60127, {kStops, kPadlock, 0}, 8009},
    {32, 60118, {kStops, kAxisHints, 0}, 8010},
    {33, 60339, {kStops, kPointsInLine, 0}, 8011},
    {34, 60117, {kStops, kPointsBunched, 0}, 8012},
    {kVisibleFromOneStation, 60119, {kWarn, 0, 0}, 8014},
    {kNotTriangulated, 60125, {kWarn, 0, 0}, 8013},
    {37, 60429, {kStops, 0, 0}, 8020},
    // The smaller disagreements that kind 27 lets pass; its page takes the
    // one topic number of the 8000s that no other kind has.
    {kFocalDisagrees, kTextFocalDisagrees, {kWarn, kCameraQuestion, 0}, 8021},
};

// FindRow's binary search depends on this order, so a row put in the wrong place stops the build
// instead of making lookups miss.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const vProblemRow& a, const vProblemRow& b) { return a.kind < b.kind; }));

// Null for a kind without a row. The search gives the first row not below the kind, which need not
// be a match: for 38 it stops at the row of 45, so the kind is compared again. For 46 it gives the
// end, which must be ruled out before the row is read.
const vProblemRow* FindRow(int32_t kind) {
  const auto row = std::lower_bound(std::begin(kRows), std::end(kRows), kind,
                                    [](const vProblemRow& r, int32_t key) { return r.kind < key; });
  return row != std::end(kRows) && row->kind == kind ? row : nullptr;
}

// The film frame a 35 mm "equivalent" focal length means for a photo: the
// shape of the photo with the diagonal of the 36 x 24 mm frame.
constexpr double kEquivalentDiagonal = 43.2666153055679;  // hypot(36, 24)

std::string OneDecimal(double value) { return FormatNumber("%.1f", value); }

// Fills in the file name, the photo's focal length, the length from the axis lines, and the frame
// across and down. The frame keeps the photo's aspect and a diagonal of 43.27. A 4:3 photo has
// hypot(1.333, 1) = 1.667, so it is 26.0 down and 34.6 across; the fallback aspect of 1.5 gives
// 24.0 and 36.0.
std::string FocalDisagreementText(const vProblem& problem, int32_t textId) {
  vPhoto* photo = problem.photo;
  const std::string name = photo ? std::filesystem::path(photo->Path()).filename().string() : std::string();
  // A picture that cannot be read has no shape: the 36 x 24 frame's own.
  double aspect = photo ? photo->AspectRatio() : 0.0;
  // Comparing with > 0.0 also turns NaN away. An infinite aspect would make the down side 0 and
  // the across side NaN.
  if (!photo || !photo->IsReadable() || !(aspect > 0.0 && std::isfinite(aspect))) aspect = 1.5;
  // Across the photo, then down it.
  const double down = kEquivalentDiagonal / std::hypot(aspect, 1.0);
  return FormatTextId(textId, {name, OneDecimal(photo ? photo->focalLength : 0.0), OneDecimal(problem.value),
                               OneDecimal(aspect * down), OneDecimal(down)});
}

// Kinds 27 and 45 read their length from `value`, while 35 and 36 read their count from `number`.
// A record must have been filled in the field its kind uses.
std::string MessageOf(const vProblem& problem, const vProblemRow& row) {
  switch (problem.kind) {
    case kFocalDisagrees:
      return FocalDisagreementText(problem, row.textId);
    case kFocalConflict:
      // Whole millimetres, cut rather than rounded, as the message always showed them.
      return FormatTextId(row.textId, {static_cast<int>(problem.value),
                                       static_cast<int>(problem.photo ? problem.photo->focalLength : 0.0)});
    case kVisibleFromOneStation:
      // A count of 0 also takes the singular text, which has no insert; the plural begins at 2.
      if (problem.number <= 1) return LoadText(kTextOnePointFromOneStation);
      return FormatTextId(row.textId, {static_cast<int>(problem.number)});
    case kNotTriangulated:
      return FormatTextId(row.textId, {static_cast<int>(problem.number)});
    default:
      return LoadText(row.textId);
  }
}

}  // namespace

// Kinds 27 and 45 follow the problem's photo pointer, so it must be null or point to a living
// photo. Without a photo the focal length reads 0 and the name is empty.
vProblemText FormatCalcProblem(const vProblem& problem) {
  vProblemText out;
  const vProblemRow* row = FindRow(problem.kind);
  if (!row) {
    out.text = FormatTextId(kTextUnrecognizedProblem, {static_cast<int>(problem.kind)});
    out.icons = {kIconWarning, 0, 0};
    return out;
  }
  out.text = MessageOf(problem, *row);
  out.icons = row->icons;
  return out;
}

std::vector<int32_t> CalcProblemKinds() {
  std::vector<int32_t> kinds;
  // The rows are already ascending, which the static_assert above ensures, so nothing is sorted
  // here.
  for (const vProblemRow& row : kRows) kinds.push_back(row.kind);
  return kinds;
}

// The default topic does not mean that the kind is unknown: kinds 23 to 25 have it in their rows.
uint32_t CalcProblemHelpContext(int32_t kind) {
  const vProblemRow* row = FindRow(kind);
  return row ? row->help : kCalcHelpDefault;
}

// A phase code is its place in the array, so the entries must keep their order. Phase 3 gives
// 60101, while 13 and 60159 lie outside the array and come back unchanged, which lets a caller
// pass a text id directly.
int32_t PhaseStringId(int32_t phase) {
  static constexpr int32_t kPhaseTexts[] = {60366, 60100, 60108, 60101, 60102, 60145, 60103,
                                            60104, 60144, 60105, 60107, 60106, 60391};
  if (phase < 0 || phase >= static_cast<int32_t>(std::size(kPhaseTexts))) return phase;
  return kPhaseTexts[phase];
}

// The format must hold exactly one conversion for a double. Output beyond 63 characters is cut,
// and the buffer still ends in a null.
std::string FormatNumber(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The average comes in as a fraction: 0.0123 is written as 1.23.
std::string AverageDifferenceText(double average) {
  constexpr int kTextAverageDifference = 60130;
  return FormatTextId(kTextAverageDifference, {FormatNumber("%3.2f", average * 100.0)});
}

// Padded to three digits, so 5 gives two spaces and "5%", and the text is equally long from 0 to
// 100.
std::string PercentText(double percent) { return FormatNumber("%3.0f%%", percent); }
