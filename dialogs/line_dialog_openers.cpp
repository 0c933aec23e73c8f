/*
 * Connects lines, faces, constraints and two kinds of trace with the dialogs that edit them, by
 * giving the registry one small function for each kind. Nothing opens during registration: a
 * function runs later, with the entity to be shown, and builds its dialog on the spot. Those whose
 * dialog needs the document side keep a reference to the host.
 */
#include "dialogs/line_dialog_openers.h"

#include "dialogs/constraint_dialogs.h"
#include "dialogs/curve_dialogs.h"
#include "dialogs/edge_dialog.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/face_dialog.h"
#include "model/edge.h"
#include "model/face.h"
#include "objects/circle_trace.h"
#include "objects/coplanar_constraint.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"
#include "objects/line_constraint.h"

void RegisterLineDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host) {
  // The segment is looked up at each opening, so it follows the photo views open at that moment. A
  // line without segments gives null, and no sheet appears.
  registry.Register<vEdge>([&host](vEdge& line) {
    if (vPhotoEdge* segment = SegmentToShow(line)) RunLineSheet(*segment, host);
  });
  registry.Register<vFace>([&host](vFace& face) { vFaceDialog(face, host).RunModal(); });

  registry.Register<vPerpendicularConstraint>(
      [](vPerpendicularConstraint& constraint) { vPerpendicularConstraintDialog(constraint).RunModal(); });
  // The colinear constraint is a parallel one too: its own opener comes
  // first by its exact kind.
  registry.Register<vColinearConstraint>(
      [](vColinearConstraint& constraint) { vColinearConstraintDialog(constraint).RunModal(); });
  registry.Register<vParallelConstraint>(
      [](vParallelConstraint& constraint) { vParallelConstraintDialog(constraint).RunModal(); });
  registry.Register<vEqualLengthConstraint>([&host](vEqualLengthConstraint& constraint) {
    vEqualLengthConstraintDialog(constraint, host).RunModal();
  });
  registry.Register<vProportionalLengthConstraint>([&host](vProportionalLengthConstraint& constraint) {
    vProportionalLengthConstraintDialog(constraint, host).RunModal();
  });
  registry.Register<vCoplanarConstraint>(
      [&host](vCoplanarConstraint& constraint) { vCoplanarConstraintDialog(constraint, host).RunModal(); });

  // The dialog works on the curve behind the trace, not on the trace itself; a trace that has no
  // curve opens nothing.
  registry.RegisterTrace<vFreeFormTrace>([&host](vFreeFormTrace& trace) {
    if (vFreeFormCurve* curve = trace.Curve()) vCurveDialog(*curve, host).RunModal();
  });
  // As with curves, the circle item is what gets edited, and a trace without one is passed over.
  registry.RegisterTrace<vCircleTrace>([&host](vCircleTrace& trace) {
    if (vCircleItem* item = trace.CircleItem()) vCircleDialog(*item, host).RunModal();
  });
}
