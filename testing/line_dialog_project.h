#pragma once
// A small project for the line and face dialogs: an object "Box" with four
// points marked in one photo, the lines between them drawn there as
// segments, and the means to give a line a constraint of each kind.

#include <vector>

#include "app/display_state.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/face_boundary_entry.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "testing/object_edit_stand_in.h"

namespace tsy::testing {

struct LineDialogProject : ObjectDialogProject {
  // The corners' picture positions: a square, corner 0 at the top left,
  // then clockwise as the picture shows it (y runs down).
  LineDialogProject() {
    g_displayMode = kDisplayAsInput;
    box = new vObject("Box");
    photo = new vPhoto("one.jpg", nullptr, nullptr, 0);
    const double xy[4][2] = {{0.2, 0.2}, {0.6, 0.2}, {0.6, 0.6}, {0.2, 0.6}};
    for (int i = 0; i < 4; ++i) {
      points.push_back(new vPoint(i + 1));
      marks.push_back(new vPointMark(photo, points[i]->GetPosition(0), kMarkExact, xy[i][0], xy[i][1]));
    }
  }

  // The line from corner a to corner b, with its segment in the photo.
  vPhotoEdge* Segment(int a, int b) {
    auto* line = new vEdge(0, 0, points[a], points[b], box, 2, 0);
    return new vPhotoEdge(line->records.First(), marks[a], marks[b], photo, 0);
  }

  // A face on the lines of the corners in order, owned by the box.
  vFace* Face(std::vector<int> corners) {
    auto* face = new vFace();
    face->SetOwner(box);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      auto* line = new vEdge(0, 0, points[corners[i]], points[corners[(i + 1) % corners.size()]], box, 2, 0);
      new vFaceBoundaryEntry(face, line, 1);
    }
    return face;
  }

  vObject* box = nullptr;
  vPhoto* photo = nullptr;
  std::vector<vPoint*> points;
  std::vector<vPointMark*> marks;
};

}  // namespace tsy::testing
