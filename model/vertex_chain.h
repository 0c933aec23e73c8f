#pragma once
// The vertices that the drawing tools collect before anything enters the
// model: clicks in a photo (possibly on a mark, possibly snapped to a curve
// trace) and the middles of dragged segments. Materialising a chain turns
// every vertex into a mark and a point; connecting it joins neighbours by
// lines, along the curve where both lie on the same trace.

#include <cstdint>

#include "geometry/point2d.h"
#include "platform/linked_list.h"

class vCurveObject;
class vCurveTrace;
class vObject;
class vPoint;
class vPointMark;
class vProjectImage;

class vChainVertex : public v2DPoint {
 public:
  // Vertex kinds, the codes of the marks they become.
  static constexpr int32_t kPointVertex = 30;
  static constexpr int32_t kEdgeVertex = 31;

  // A point vertex at the position. On a mark it stands on the mark's point
  // and takes the mark's measured position instead.
  vChainVertex(const v2DPoint& position, vProjectImage* photo, vPointMark* mark,
               vCurveTrace* curveMark, int16_t snapFlag);
  // An edge vertex at the first end, for the middle of the two ends.
  vChainVertex(const v2DPoint& firstEnd, const v2DPoint& secondEnd, vProjectImage* photo);
  vChainVertex(const vChainVertex&) = delete;
  vChainVertex& operator=(const vChainVertex&) = delete;
  ~vChainVertex() override = default;

  // Gives the vertex a mark and a point; a vertex with a mark is left alone.
  void Materialize();
  // Repaints the vertex's area in its photo's views.
  void Invalidate();

  vProjectImage* photo = nullptr;
  vPoint* point = nullptr;
  vPointMark* mark = nullptr;
  v2DPoint secondEnd;
  int32_t kind = kPointVertex;
  vCurveTrace* curveMark = nullptr;
  int16_t snapFlag = 0;
  // Set when the mark is to lie at curveParameter rather than at the
  // nearest place of the trace.
  int16_t parameterGiven = 0;
  double curveParameter = 0.0;
};

using vVertexChain = vLinkedList<vChainVertex>;

void MaterializeChain(vVertexChain& chain);
// The vertices that have no mark yet.
int32_t CountNewChainVertices(const vVertexChain& chain);
// The point of the vertex nearest to the position (|dx| + |dy| below 0.1; the
// first of equally near ones), or null.
vPoint* FindChainPoint(const vVertexChain& chain, const v2DPoint& position);
// Joins every two neighbours of the chain by a line in the object: along the
// curve where both lie on one trace, else directly. Vertices put in along a
// curve join the chain.
void ConnectChain(vVertexChain& chain, vObject* object);
// Materialises the chain and says whether it can bound a face: not when all
// its vertices lie on one open curve with no line between them.
bool CheckChainForFace(vVertexChain& chain);

// The far ends, on the curve, of the lines that start at the point and then
// of those that end there; returns how many were appended.
int32_t CurveNeighbours(const vCurveObject* curve, const vPoint* point, vLinkedList<vPoint>& out);
// The far end on the curve of the first line at the point (those starting
// there before those ending there) that does not lead back to start.
vPoint* NextAlongCurve(const vCurveObject* curve, const vPoint* point, const vPoint* start);
// The points already joined by lines along the curve from start's neighbour
// to end, the shorter of the two ways; empty when there is no such path or
// both ways are as long. Returns the number of points.
int32_t PathAlongCurve(const vCurveObject* curve, const vPoint* start, const vPoint* end,
                       vLinkedList<vPoint>& out);
