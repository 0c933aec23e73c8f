/*
 * Carries a line's properties between the model and the two editing pages of its sheet, and works
 * out the arrows, problem texts and opening segment. Each page object copies the line's values
 * into plain fields when it is built, the person's input changes those fields, and Apply writes
 * them back. On the General page ReadMeasuredLength has to come before Apply, because Apply stores
 * the parsed number and its set mark, not the text.
 */
#include "dialogs/line_settings.h"

#include "app/display_state.h"
#include "app/optional_number.h"
#include "app/update_hints.h"
#include "dialogs/curve_settings.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/object_settings.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/object.h"
#include "model/photo_edge.h"
#include "model/project.h"
#include "model/project_image.h"
#include "objects/line_constraint.h"
#include "resources/text_table.h"

namespace {

constexpr int kTextCalculatedAxis = 60285;
constexpr int kTextGlobalAxis = 60286;

// Problem flags of a segment, and the texts of the Problems page.
constexpr int32_t kFlagOppositeDirection = 0x01;
constexpr int32_t kFlagMissesAxisLines = 0x04;
constexpr int32_t kFlagWrongPlaneFace = 0x10;
constexpr int32_t kFlagTooManyFaces = 0x20;
constexpr int kIdXAxisOnYzFace = 1515;
constexpr int kIdYAxisOnZxFace = 1516;
constexpr int kIdZAxisOnXyFace = 1517;
constexpr int kIdTooManyFaces = 1518;
constexpr int kIdOppositeDirection = 1519;
constexpr int kIdMissesAxisLines = 1520;

// Representation 0 draws a plain line, 1 and 2 an axis line.
constexpr int32_t kRepresentationApproximate = 0;
constexpr int32_t kRepresentationAxis = 2;

}  // namespace

// Only the sign counts. Since SenseOfButton gives back just 1, -1 or 0, a stored sense of 5 would
// return from the sheet as 1.
int SenseButtonOf(int32_t sense) {
  if (sense > 0) return kSenseButtonForward;
  if (sense < 0) return kSenseButtonBackward;
  return kSenseButtonNone;
}

int32_t SenseOfButton(int button) {
  switch (button) {
    case kSenseButtonForward: return 1;
    case kSenseButtonBackward: return -1;
    default: return 0;
  }
}

vDirectionIcons DirectionIconsOfSector(int sector) {
  // Each icon is an arrow as the picture shows it: 137 right, 133 up and
  // right, 131 up, 134 up and left, 130 left, 135 down and left, 132 down,
  // 136 down and right.
  static constexpr int kArrowOfSector[8] = {137, 133, 131, 134, 130, 135, 132, 136};
  // Adding 8 before the second remainder keeps the index in 0 to 7 for negative sectors too: -45
  // gives step -1, then 7, the arrow down and right. The opposite arrow lies four steps on, so 225
  // gives step 5 (icon 135) and step 1 (icon 133).
  const int step = ((sector / 45) % 8 + 8) % 8;
  return {kArrowOfSector[step], kArrowOfSector[(step + 4) % 8]};
}

vDirectionIcons DirectionIconsFor(const vPhotoEdge& segment, int axisEntry, int32_t displayMode) {
  // Planes and an unset list have no direction, so the segment is not measured for them.
  if (!IsAxisEntry(axisEntry)) return {kIconNoDirection, kIconNoDirection};
  const v2DDirection along = segment.GetSegment(displayMode, true).Direction();
  return DirectionIconsOfSector(along.Vector().CompassSector());
}

vPhotoEdge* SegmentToShow(const vEdge& line) {
  const vEdgePosition* record = line.FindPosition(0);
  if (!record || record->segments.Count() == 0) return nullptr;
  vPhotoEdge* shown = nullptr;
  // The loop runs to the end on purpose: a later segment with a viewed photo replaces an earlier
  // one. The first segment serves only when no photo is on view.
  for (vPhotoEdge* segment : record->segments) {
    if (segment->photo && segment->photo->CountViews() > 0) shown = segment;
  }
  return shown ? shown : record->segments.First();
}

std::vector<int> ShownProblemTexts(int32_t flags, int32_t axisType) {
  std::vector<int> shown;
  // The flags are bits and may be set together, and the texts come out in the order tested here.
  // For example, 0x30 on an X axis gives 1515 and then 1518, while the same flags on a line that
  // is no axis give 1518 alone.
  if (flags & kFlagWrongPlaneFace) {
    switch (axisType) {
      case kKindAxisX: shown.push_back(kIdXAxisOnYzFace); break;
      case kKindAxisY: shown.push_back(kIdYAxisOnZxFace); break;
      case kKindAxisZ: shown.push_back(kIdZAxisOnXyFace); break;
      default: break;
    }
  }
  if (flags & kFlagTooManyFaces) shown.push_back(kIdTooManyFaces);
  if (flags & kFlagOppositeDirection) shown.push_back(kIdOppositeDirection);
  if (flags & kFlagMissesAxisLines) shown.push_back(kIdMissesAxisLines);
  return shown;
}

// ---------------------------------------------------------------------------
// General page

vLineGeneralSettings::vLineGeneralSettings(vPhotoEdge& segment) : segment_(segment), record_(*segment.record) {
  const vEdge& line = Line();
  const int32_t axis = line.GetAxisType();
  const int32_t hint = line.GetAxisHint();
  // A calculation may have found the axis the person left open, or a
  // narrower kind than the one given.
  showingCalculatedAxis = ((axis > hint && hint != 0) || axis == 0) ? 1 : 0;
  axisEntry = showingCalculatedAxis ? hint : axis;
  // Membership is recorded apart from the check box, because Apply needs both: a box that is clear
  // matters only if the line belonged to that constraint at opening.
  inColinear = line.colinear != nullptr;
  inParallel = line.parallel != nullptr;
  inSameLength = line.equalLength != nullptr;
  inPerpendicular = line.perpendiculars.Count() > 0;
  colinear = inColinear;
  parallel = inParallel;
  sameLength = inSameLength;
  perpendicular = inPerpendicular;
  measuredLength = record_.enteredLength;
  measuredSet = record_.lengthKnown;
  measuredText = FormatOptionalNumber(measuredLength, measuredSet != 0);
  double calculated = 0.0;
  const int32_t state = record_.GetLength(calculated);
  calculatedText = FormatOptionalNumber(calculated, state != vEdgePosition::kLengthNone);
  representationAtOpening = line.GetRepresentation();
  approximate = representationAtOpening == kRepresentationApproximate ? 1 : 0;
  senseButton = SenseButtonOf(line.sense);
}

vEdge& vLineGeneralSettings::Line() const { return *record_.line; }

std::string vLineGeneralSettings::AxisLabel() const {
  return LoadText(showingCalculatedAxis ? kTextCalculatedAxis : kTextGlobalAxis);
}

// Picking the entry already shown also counts as a change, so Apply then sets the kind and updates
// the senses again.
void vLineGeneralSettings::ChooseAxis(int entry) {
  axisEntry = entry;
  axisChanged = 1;
}

// The number and its set mark go into the page's own fields; the line's record is untouched until
// Apply.
int vLineGeneralSettings::ReadMeasuredLength() {
  return ReadMeasuredText(measuredText, measuredLength, measuredSet, true);
}

void vLineGeneralSettings::Apply(vObjectEditHost& host) {
  vEdge& line = Line();
  record_.enteredLength = measuredLength;
  record_.lengthKnown = measuredSet;
  // An untouched list on a line sensed along its segment keeps its kind
  // without measuring the senses again.
  if (axisChanged || senseButton != kSenseButtonForward) {
    line.SetAxisType(axisEntry);
    line.UpdateAxisSense(axisEntry);
  }
  if (approximate) {
    line.SetRepresentation(kRepresentationApproximate);
  } else if (representationAtOpening == kRepresentationApproximate) {
    line.SetRepresentation(kRepresentationAxis);
  }
  bool left = false;
  // The line leaves only if it belonged at opening, the box is now clear and it still belongs at
  // this point. Ticking a box never joins a constraint. The three blocks below follow the same
  // rule.
  if (inParallel && !parallel && line.parallel) {
    line.LeaveParallel();
    left = true;
  }
  if (inPerpendicular && !perpendicular && line.perpendiculars.Count() > 0) {
    line.LeavePerpendiculars();
    left = true;
  }
  if (inColinear && !colinear && line.colinear) {
    line.LeaveColinear();
    left = true;
  }
  if (inSameLength && !sameLength && line.equalLength) {
    line.LeaveEqualLength();
    left = true;
  }
  // One hint covers however many constraints were left.
  if (left) host.SendHint(kHintEntityChanged);
  // This comes after the leaving, so it sees the group the line has now. The cast gives null when
  // there is none, and the update is then skipped.
  if (auto* group = dynamic_cast<vParallelConstraint*>(line.parallel)) group->UpdateAxisType();
  // The sense is written last, so the button decides it whatever the calls above put there.
  line.sense = SenseOfButton(senseButton);
  segment_.Invalidate(g_displayMode);
}

// ---------------------------------------------------------------------------
// Object page

vLineObjectSettings::vLineObjectSettings(vPhotoEdge& segment) : segment_(segment) {
  const vEdge& line = *segment.Line();
  localAxisEntry = line.GetPlaneType();
  senseButton = SenseButtonOf(line.objectSense);
  for (vObject* object : ProjectObjects()) objects_.push_back(object);
  // The owner is chosen from the start, so Apply on an untouched list sets the same owner again
  // and also makes that object the current one.
  chosen_ = line.owner;
}

int vLineObjectSettings::OwnerEntry() const {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i] == chosen_) return static_cast<int>(i);
  }
  return -1;
}

void vLineObjectSettings::ChooseObject(int entry) {
  // An entry outside the list, such as -1 or 3 with three objects, chooses nothing. Apply then
  // leaves the owner as it is instead of clearing it.
  chosen_ = entry >= 0 && entry < static_cast<int>(objects_.size()) ? objects_[entry] : nullptr;
}

void vLineObjectSettings::Apply() {
  vEdge& line = *segment_.Line();
  line.SetPlaneType(localAxisEntry);
  if (chosen_) {
    line.SetOwner(chosen_);
    // The lists are refreshed only when the current object really changes.
    if (g_project && g_project->currentObject != chosen_) {
      g_project->currentObject = chosen_;
      chosen_->RefreshLists();
    }
  }
  line.objectSense = SenseOfButton(senseButton);
  segment_.Invalidate(g_displayMode);
}
