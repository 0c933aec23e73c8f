#pragma once
// The Line Properties sheet's values without its window: the General page
// (global axis or plane, sense, measured length, approximate, the
// constraints the line may leave), the Object page (local axis or plane,
// local sense, owner), the texts of the Problems page, the arrows beside
// the direction buttons, and which segment the sheet opens on.

#include <cstdint>
#include <string>
#include <vector>

class vEdge;
class vEdgePosition;
class vObject;
class vObjectEditHost;
class vPhotoEdge;

// The direction buttons in their order: along the segment (+1), against it
// (-1), and "???" (no sense).
inline constexpr int kSenseButtonForward = 0;
inline constexpr int kSenseButtonBackward = 1;
inline constexpr int kSenseButtonNone = 2;
int SenseButtonOf(int32_t sense);
int32_t SenseOfButton(int button);

// The arrows shown beside the two direction buttons.
struct vDirectionIcons {
  int forward = 0;
  int backward = 0;
  bool operator==(const vDirectionIcons&) const = default;
};
// The icon shown beside both while no axis is chosen.
inline constexpr int kIconNoDirection = 249;
// The arrows of a compass sector (0, 45, ..., 315 degrees counterclockwise
// from the right as the picture shows it, so up is 90): an arrow along the
// sector beside the forward button, the opposite one beside the other.
vDirectionIcons DirectionIconsOfSector(int sector);
// The arrows for the segment as shown in the display mode, while the axis
// list selects an axis (entries 1 to 3); the no-direction icon otherwise.
vDirectionIcons DirectionIconsFor(const vPhotoEdge& segment, int axisEntry, int32_t displayMode);
// The direction buttons (and the General page's "Approximate") follow the
// axis list: the buttons for an axis only, "Approximate" for any kind.
inline bool IsAxisEntry(int entry) { return entry >= 1 && entry <= 3; }

// The segment the sheet opens on for a line picked in the project tree:
// among the key-0 segments the last one whose photo a view shows, else the
// first; null when the line has none.
vPhotoEdge* SegmentToShow(const vEdge& line);

// The Problems page's texts that the segment's problem flags show, by id.
std::vector<int> ShownProblemTexts(int32_t flags, int32_t axisType);

class vLineGeneralSettings {
 public:
  explicit vLineGeneralSettings(vPhotoEdge& segment);

  // Label 60285 "Calc. global axis/plane" while the calculated axis is
  // shown, else 60286 "Global axis/plane".
  std::string AxisLabel() const;
  // The person picked an entry of the axis list.
  void ChooseAxis(int entry);
  // Leaving the page: reads the measured length (positive or empty); a
  // refused text shows its message and returns its id.
  int ReadMeasuredLength();
  // Writes the page into the line; sends hint 902 when the line left a
  // constraint.
  void Apply(vObjectEditHost& host);

  vPhotoEdge& Segment() const { return segment_; }
  vEdge& Line() const;

  // The check boxes as the person leaves them, and which of them may be
  // cleared (the line belongs to that constraint).
  int colinear = 0;
  int parallel = 0;
  int approximate = 0;
  int sameLength = 0;
  int perpendicular = 0;
  bool inColinear = false;
  bool inParallel = false;
  bool inSameLength = false;
  bool inPerpendicular = false;

  std::string calculatedText;
  std::string measuredText;
  int axisEntry = -1;
  int axisChanged = 0;
  int showingCalculatedAxis = 0;
  int senseButton = kSenseButtonNone;
  double measuredLength = 0.0;
  int16_t measuredSet = 0;
  int representationAtOpening = 0;

 private:
  vPhotoEdge& segment_;
  vEdgePosition& record_;
};

class vLineObjectSettings {
 public:
  explicit vLineObjectSettings(vPhotoEdge& segment);

  // The object list: every object of the project in list order, and the
  // entry of the line's owner (-1 when it has none there).
  const std::vector<vObject*>& Objects() const { return objects_; }
  int OwnerEntry() const;
  // The person picked an entry: that very object, whatever its name (-1:
  // none).
  void ChooseObject(int entry);
  vObject* Chosen() const { return chosen_; }

  // Writes the local kind and sense; a chosen object becomes the line's
  // owner and the project's current object.
  void Apply();
  vPhotoEdge& Segment() const { return segment_; }

  int localAxisEntry = -1;
  int senseButton = kSenseButtonNone;

 private:
  vPhotoEdge& segment_;
  std::vector<vObject*> objects_;
  vObject* chosen_ = nullptr;
};
