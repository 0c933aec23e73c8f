/*
 * Four switches keyed by the same template ids supply what a tips page needs: its caption, its
 * ordered steps, and the address of the setting that decides whether it is offered. The functions
 * share no state, so they can be called in any order. An id outside the four gives an empty
 * caption, no steps and a null pointer, so a new page needs a case in each function.
 */
#include "dialogs/tips.h"

#include "app/settings.h"

std::string TipsCaption(int templateId) {
  switch (templateId) {
    case kTipsExtrusion: return "Helpful Tips on Extrusion";
    case kTipsRevolve: return "Helpful Tips on Drawing Surfaces of Revolution";
    case kTipsCircles: return "Helpful Tips on Circles";
    case kTipsCurves: return "Helpful Tips on Free-Form Curves";
    default: return {};
  }
}

// The order of the entries is the order of the rows on the page. Each text points to a string
// literal, which lives as long as the program, so a step can be copied or outlive the vector.
std::vector<vTipStep> TipsSteps(int templateId) {
  switch (templateId) {
    case kTipsExtrusion:
      // Each entry pairs its text with the id of the picture beside it. Adjacent literals join
      // into one text, so the fifth step here is a single entry with picture 327.
      return {
          {"Model the base with the Line or Face tools first, preferably after Calculate 3D.", 325},
          {"Select the base lines or faces. Shift adds to the selection; a click inside a face selects it.", 392},
          {"Choose the axis when the extrusion runs along x, y or z.", 326},
          {"Press on a base point, drag along the direction and release.", 393},
          {"Use the flip button to set the direction along the axis. Then move the generated points to "
           "their places in the photos.",
           327},
          {"\"New\" resets the tool.", 346},
      };
    case kTipsRevolve:
      return {
          {"Model the edge with the Line or Curve tools first.", 329},
          {"Select the generating lines or curves. Shift adds to the selection.", 330},
          {"Click, drag and release to draw the axis line. Check the generated object and move its "
           "points where needed.",
           327},
          {"\"New\" resets the tool.", 346},
      };
    case kTipsCircles:
      return {
          {"When the circle lies in a coordinate plane, choose that plane on the tool bar first.", 394},
          {"Place three points on the ellipse; for an arc: start, middle and end.", 333},
          {"The cursor changes: press near the centre and drag until the ellipse fits, then release. "
           "The mouse moves the ellipse slowly, for fine tuning.",
           334},
          {"Lines or faces that start or end on the circle add points to it.", 335},
          {"Draw the ellipse in two or more images and tie them with the Merge tool (arcs all from the "
           "same start point, or flip their senses).",
           332},
          {"A single image is enough when the plane and one point of the circle are located.", 395},
      };
    case kTipsCurves:
      return {
          {"Choose an open or closed curve on the tool bar. Press the planar button for a curve in a "
           "plane: curves out of a plane are very sensitive to position errors.",
           337},
          {"Place five or more points along the curve in two or more images, starting at the same point. "
           "One image is enough when the plane is located by three points or is xy, yz or zx.",
           338},
          {"The tool bar's OK button makes a Bezier curve through the points.", 391},
          {"Curves drawn in single images can be tied later with the Merge tool.", 328},
      };
    default: return {};
  }
}

// The pointer leads into the caller's settings object, so writing through it changes that object
// directly, and it must not be used once the settings are gone. Callers have to test for null:
// 352, for example, lies between the extrusion and revolve ids but has no flag.
int* ShowTipFlag(vSettings& settings, int templateId) {
  switch (templateId) {
    case kTipsExtrusion: return &settings.tipExtrusion;
    case kTipsRevolve: return &settings.tipLathe;
    case kTipsCircles: return &settings.tipCircle;
    case kTipsCurves: return &settings.tipCurve;
    default: return nullptr;
  }
}
