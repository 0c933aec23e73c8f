#pragma once
// The Helpful Tips pages of the extrusion, revolve, circle and free-form
// curve tools, without a window: their captions, their steps with the
// picture beside each, and the "ShowTips" setting each one is offered by.

#include <string>
#include <vector>

struct vSettings;

inline constexpr int kTipsExtrusion = 351;
inline constexpr int kTipsRevolve = 354;
inline constexpr int kTipsCircles = 355;
inline constexpr int kTipsCurves = 356;

struct vTipStep {
  const char* text;
  int pictureId;
};

// "Helpful Tips on Extrusion" and the others; empty for another template.
std::string TipsCaption(int templateId);
std::vector<vTipStep> TipsSteps(int templateId);
// The setting of the template's tip ("ShowTips": "extrusion", "lathe",
// "circle", "curve"), or null for a template without one.
int* ShowTipFlag(vSettings& settings, int templateId);
