#pragma once
// The Area Wizard's controller: while the wizard's sheet is open it is the
// photo views' tool (edit mode 14) and hands each click to the point tool or
// the face tool as the active page asks; it keeps the located reference
// points and rebuilds the reference lines after each one.

#include <array>
#include <cstdint>
#include <functional>

#include "app/area_wizard_tools.h"
#include "app/wizard_globals.h"
#include "app/wizard_input.h"
#include "geometry/int_rect.h"
#include "model/reference_square.h"

class vImageViewPort;
class vLens;
class vPoint;
class vPointMark;

// The cursors a wizard tool answers besides the tools' own.
inline constexpr int kWizardCursorWait = -1;
// Over a photo view that does not own the outline being drawn.
inline constexpr int kWizardCursorNotHere = 213;

// Modes of the point tool and the face tool that the wizard pages set.
inline constexpr int32_t kPointModeSamePoint = 1;
inline constexpr int32_t kPointModeNewPoint = 3;
inline constexpr int32_t kPointModeKeepMarking = 5;
inline constexpr int32_t kFaceModeManyPointFlat = 3;

// The page ids (templates) of the wizard, in the order of its pages.
inline constexpr int kAreaPageIntro = 387;
inline constexpr int kAreaPageLens = 125;
inline constexpr int kAreaPageImages = 109;
inline constexpr int kAreaPageRefType = 103;
inline constexpr int kAreaPageRefPoints = 104;
inline constexpr int kAreaPageOutline = 106;
inline constexpr int kAreaPageSamePoints = 107;
inline constexpr int kAreaPageCalculating = 108;
inline constexpr int kAreaPageArea = 110;
inline constexpr int kAreaPageProblems = 389;

// What the wizard remembers between runs and shares with its pages (the
// reference point being located and the lens of inserted photos are the
// wizards' shared globals).
extern int32_t g_refType;   // 0 rectangle, 1 rectangle with arm
extern double g_refLength;  // the known length L
extern int32_t g_wizardCalcType;
extern vLens* g_wizardCalcLens;

// The reference points of a type (4 or 5) and the side picture that shows
// point `index` (0 when the type has no such point).
int RefPointCount(int32_t refType);
int RefPointPicture(int32_t refType, int32_t index);

class vAreaWizard final : public vWizardInput {
 public:
  // pageId answers the page the open sheet shows (0: no sheet).
  explicit vAreaWizard(std::function<int()> pageId) : pageId_(std::move(pageId)) {}

  // Forgets the reference points, the outline's view and the square's
  // lines (which stay in the model).
  void Reset();

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

  vPoint* ReferencePoint(int index) const { return pointSlots_.at(static_cast<std::size_t>(index)); }
  vPointMark* ReferenceMark(int index) const { return markSlots_.at(static_cast<std::size_t>(index)); }
  const vReferenceSquare& Square() const { return refSquare_; }
  const vImageViewPort* OutlineView() const { return outlineView_; }

 private:
  void ReferencePointUp(vAreaWizardTools& tools, vImageViewPort& view, uint32_t keys,
                        const vIntPoint& point);
  void ForgetDeletedPoints();

  std::function<int()> pageId_;
  std::array<vPoint*, 6> pointSlots_{};
  std::array<vPointMark*, 6> markSlots_{};
  vImageViewPort* outlineView_ = nullptr;
  vReferenceSquare refSquare_;
};
