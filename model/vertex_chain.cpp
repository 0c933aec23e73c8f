#include "model/vertex_chain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/curve2d.h"
#include "geometry/curve_point2d.h"
#include "geometry/curve_tolerance.h"
#include "geometry/rect2d.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"

namespace {

// How far a chain vertex may lie from a position and still stand for it
// (sum of the coordinate differences, picture fractions).
constexpr double kChainPointReach = 0.1;
// The margin of a vertex's repaint rectangle.
constexpr double kVertexMargin = 0.04;
// Sampling step when a vertex's place on its curve has to be looked up.
constexpr double kParameterStep = 0.001;

std::vector<vChainVertex*> Items(const vVertexChain& chain) {
  std::vector<vChainVertex*> items;
  for (vChainVertex* vertex : chain) items.push_back(vertex);
  return items;
}

void ClearPoints(vLinkedList<vPoint>& list) {
  while (vPoint* point = list.First()) list.Remove(point);
}

// The places on the curve a walk from one of start's neighbours reaches, up
// to and with the end. A walk that stops short of the end or comes back to a
// point it has listed is no path.
std::vector<vPoint*> WalkAlongCurve(const vCurveObject* curve, vPoint* first, const vPoint* start,
                                    const vPoint* end) {
  std::vector<vPoint*> walk{first};
  for (vPoint* current = first; current != end;) {
    vPoint* next = NextAlongCurve(curve, current, start);
    if (!next || std::find(walk.begin(), walk.end(), next) != walk.end()) return {};
    walk.push_back(next);
    current = next;
  }
  return walk;
}

// Where the vertex lies on the curve.
double ParameterOn(const vCurve2d& curve, const vChainVertex& vertex) {
  if (vertex.parameterGiven) return vertex.curveParameter;
  const v2DPoint at = vertex.mark ? vertex.mark->GetPosition(1) : v2DPoint(vertex);
  return curve.NearestParameter(at, kParameterStep);
}

// A line along a curve between two of its vertices, drawn wherever both ends
// are marked.
void AddCurveLine(vChainVertex* from, vChainVertex* to, vObject* object, int32_t key) {
  vEdge* line = new vEdge(kKindNone, kKindNone, from->point, to->point, object, 2, key);
  line->ShowInAllPhotos(1);
}

// Joins v to w through new points placed along their common trace; the new
// vertices are appended to `inserted` in order.
void FollowCurve(vChainVertex* v, vChainVertex* w, vObject* object,
                 std::vector<vChainVertex*>& inserted) {
  const vCurve2d* curve = v->curveMark->GetCurve(1);
  if (!curve) {
    // A trace without a fitted curve gives nothing to follow.
    v->point->FindOrCreateLine(w->point, object);
    return;
  }
  vLinkedList<v2DHandlePoint> samples;
  curve->Tessellate(ParameterOn(*curve, *v), ParameterOn(*curve, *w), g_curveTolerance[0],
                    g_curveTolerance[1], samples);
  std::vector<v2DHandlePoint*> points;
  for (v2DHandlePoint* sample : samples) points.push_back(sample);

  // The first sample is v and the last stands for w.
  std::vector<vChainVertex*> along{v};
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    auto* vertex = new vChainVertex(*points[i], v->photo, nullptr, v->curveMark, 0);
    vertex->parameterGiven = 1;
    vertex->curveParameter = points[i]->t;
    vertex->Materialize();
    inserted.push_back(vertex);
    along.push_back(vertex);
  }
  along.push_back(w);
  samples.DeleteAll();

  const int32_t key = v->photo ? v->photo->positionKey : 0;
  for (std::size_t i = 0; i + 1 < along.size(); ++i) AddCurveLine(along[i], along[i + 1], object, key);
}

// Joins v to w through the points of a path of existing lines along the
// curve: a vertex on each path point marked in v's photo goes between them.
// A path point without a mark there is passed over, and the two vertices it
// would have joined are joined directly, so that the chain stays connected.
void JoinThroughPath(vChainVertex* v, vChainVertex* w, const vLinkedList<vPoint>& path,
                     vObject* object, std::vector<vChainVertex*>& inserted) {
  std::vector<vChainVertex*> along{v};
  for (vPoint* point : path) {
    if (point == w->point) break;
    vPointMark* mark = point->FindMarkInPhoto(v->photo);
    if (!mark) continue;
    auto* vertex = new vChainVertex(mark->GetPosition(1), v->photo, mark, mark->SnapTrace(),
                                    mark->ownsTrace);
    inserted.push_back(vertex);
    along.push_back(vertex);
  }
  along.push_back(w);
  for (std::size_t i = 0; i + 1 < along.size(); ++i) {
    vPoint* a = along[i]->point;
    vPoint* b = along[i + 1]->point;
    if (a && b && a != b && !a->FindLineTo(b)) a->FindOrCreateLine(b, object);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// vChainVertex

vChainVertex::vChainVertex(const v2DPoint& position, vProjectImage* p, vPointMark* m,
                           vCurveTrace* trace, int16_t flag)
    : v2DPoint(position), photo(p), mark(m), curveMark(trace), snapFlag(flag) {
  if (mark) {
    point = mark->Point();
    const v2DPoint measured = mark->GetPosition(1);
    SetXY(measured.x, measured.y);
  }
}

vChainVertex::vChainVertex(const v2DPoint& firstEnd, const v2DPoint& second, vProjectImage* p)
    : v2DPoint(firstEnd), photo(p), secondEnd(second), kind(kEdgeVertex) {}

void vChainVertex::Materialize() {
  if (mark) return;
  // A vertex off the picture (or not a number) is not trusted as a measurement.
  const bool inside = x >= 0.0 && x <= 1.0 && y >= 0.0 && y <= 1.0;
  const int32_t status = inside ? kMarkExact : kMarkApproximate;
  if (kind == kEdgeVertex) {
    if (!point) point = new vPoint(NextId(g_pointIdCounter));
    auto* midpoint = new vMidpointMark(photo, point->GetPosition(0), *this, secondEnd);
    SetXY(midpoint->measuredX, midpoint->measuredY);
    mark = midpoint;
  } else if (point) {
    mark = point->PlaceMark(photo, status, x, y, 1, nullptr);
  } else {
    mark = CreatePointWithMark(photo, 0, status, x, y);
    point = mark->Point();
  }
  if (!curveMark) return;
  if (parameterGiven) {
    mark->SetSnap(curveMark, curveParameter, snapFlag);
    return;
  }
  mark->SnapTo(curveMark);
  double parameter = 0.0;
  int16_t owns = 0;
  if (mark->GetSnap(parameter, owns) == curveMark) mark->SetSnap(curveMark, parameter, snapFlag);
}

void vChainVertex::Invalidate() {
  if (!photo) return;
  v2DRect area(x, y, x, y);
  if (kind == kEdgeVertex) area.Extend(secondEnd);
  area.Inflate(kVertexMargin);
  photo->InvalidateImageRect(area);
}

// ---------------------------------------------------------------------------
// Chains

void MaterializeChain(vVertexChain& chain) {
  for (vChainVertex* vertex : chain) vertex->Materialize();
}

int32_t CountNewChainVertices(const vVertexChain& chain) {
  int32_t count = 0;
  for (const vChainVertex* vertex : chain) {
    if (!vertex->mark) ++count;
  }
  return count;
}

vPoint* FindChainPoint(const vVertexChain& chain, const v2DPoint& position) {
  vPoint* found = nullptr;
  double nearest = kChainPointReach;
  for (const vChainVertex* vertex : chain) {
    const double distance = std::fabs(vertex->x - position.x) + std::fabs(vertex->y - position.y);
    if (distance < nearest) {
      nearest = distance;
      found = vertex->point;
    }
  }
  return found;
}

void ConnectChain(vVertexChain& chain, vObject* object) {
  const std::vector<vChainVertex*> order = Items(chain);
  std::vector<vChainVertex*> result;
  bool grown = false;
  for (std::size_t i = 0; i < order.size(); ++i) {
    vChainVertex* v = order[i];
    result.push_back(v);
    if (i + 1 == order.size()) break;
    vChainVertex* w = order[i + 1];
    if (!v->point || !w->point || v->point == w->point) continue;
    if (v->point->FindLineTo(w->point)) continue;
    if (!v->curveMark || v->curveMark != w->curveMark) {
      v->point->FindOrCreateLine(w->point, object);
      continue;
    }
    std::vector<vChainVertex*> inserted;
    vLinkedList<vPoint> path;
    if (PathAlongCurve(v->curveMark->GetOwner(), v->point, w->point, path) > 0) {
      JoinThroughPath(v, w, path, object, inserted);
    } else {
      FollowCurve(v, w, object, inserted);
    }
    ClearPoints(path);
    result.insert(result.end(), inserted.begin(), inserted.end());
    grown = grown || !inserted.empty();
  }
  if (!grown) return;
  // The list has no insertion in the middle: the chain is laid down anew.
  while (vChainVertex* vertex = chain.First()) chain.Remove(vertex);
  for (vChainVertex* vertex : result) chain.AddTail(vertex);
}

bool CheckChainForFace(vVertexChain& chain) {
  MaterializeChain(chain);
  const vChainVertex* first = chain.First();
  if (!first) return false;
  if (!first->curveMark) return true;
  const vChainVertex* previous = first;
  for (const vChainVertex* vertex : chain) {
    if (vertex == first) continue;
    if (!vertex->curveMark) return true;
    if (vertex->point && previous->point && vertex->point->FindLineTo(previous->point)) return true;
    if (vertex->curveMark != previous->curveMark) return true;
    previous = vertex;
  }
  return first->curveMark->IsClosed() != 0;
}

// ---------------------------------------------------------------------------
// Walking along a curve

int32_t CurveNeighbours(const vCurveObject* curve, const vPoint* point, vLinkedList<vPoint>& out) {
  if (!curve || !point) return 0;
  int32_t count = 0;
  for (const vEdge* line : point->linesFrom) {
    if (line->pointB && line->pointB->curve == curve) {
      out.AddTail(line->pointB);
      ++count;
    }
  }
  for (const vEdge* line : point->linesTo) {
    if (line->pointA && line->pointA->curve == curve) {
      out.AddTail(line->pointA);
      ++count;
    }
  }
  return count;
}

vPoint* NextAlongCurve(const vCurveObject* curve, const vPoint* point, const vPoint* start) {
  if (!curve || !point) return nullptr;
  for (const vEdge* line : point->linesFrom) {
    vPoint* far = line->pointB;
    if (far && far->curve == curve && far != start) return far;
  }
  for (const vEdge* line : point->linesTo) {
    vPoint* far = line->pointA;
    if (far && far->curve == curve && far != start) return far;
  }
  return nullptr;
}

int32_t PathAlongCurve(const vCurveObject* curve, const vPoint* start, const vPoint* end,
                       vLinkedList<vPoint>& out) {
  ClearPoints(out);
  vLinkedList<vPoint> neighbours;
  const int32_t count = CurveNeighbours(curve, start, neighbours);
  std::vector<vPoint*> walkA;
  std::vector<vPoint*> walkB;
  vLinkedList<vPoint>::Cursor cursor = neighbours.Head();
  if (count >= 1) walkA = WalkAlongCurve(curve, vLinkedList<vPoint>::Next(cursor), start, end);
  if (count >= 2) walkB = WalkAlongCurve(curve, vLinkedList<vPoint>::Next(cursor), start, end);
  ClearPoints(neighbours);

  const std::vector<vPoint*>* chosen = nullptr;
  if (!walkA.empty() && walkA.size() < walkB.size()) chosen = &walkA;
  if (!walkB.empty() && walkB.size() < walkA.size()) chosen = &walkB;
  if (!chosen) return 0;
  for (vPoint* point : *chosen) out.AddTail(point);
  return out.Count();
}
