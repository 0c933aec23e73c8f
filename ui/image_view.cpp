/*
 * Connects a Qt widget to the photo view's port and input objects and turns their results into
 * painter calls. Mouse, key and context menu events are reduced to integer points and key flags
 * and handed to the input object, which asks this view back for tools, menus and cursors. Sizes
 * and document hints go to the port. Painting runs in a fixed order: the port prepares, the photo
 * is drawn, a freshly built draw list is played over it, and the overlays are inverted on top.
 * Printing reuses the photo and draw list steps under a page transform, without the overlays.
 */
#include "ui/image_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

#include "app/app.h"
#include "app/command_ids.h"
#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_host.h"
#include "app/font_description.h"
#include "app/settings.h"
#include "app/update_hints.h"
#include "app/painter_canvas.h"
#include "app/print_layout.h"
#include "ui/cursor_pictures.h"
#include "model/project_image.h"
#include "resources/text_table.h"

namespace {

QPoint ToQPoint(const vIntPoint& p) { return QPoint(p.x, p.y); }

// A style of none gives no outline at all, and whatever is not dotted comes out solid.
QPen PenOf(const vDrawItem& item) {
  if (item.penStyle == vPenStyle::kNone) return QPen(Qt::NoPen);
  QPen pen(ToQColor(item.penColour));
  pen.setWidth(item.penWidth);
  pen.setStyle(item.penStyle == vPenStyle::kDotted ? Qt::DotLine : Qt::SolidLine);
  return pen;
}

// A value without a case of its own also reaches the last return and leaves the shape unfilled.
QBrush BrushOf(const vDrawItem& item) {
  switch (item.brushStyle) {
    case vBrushStyle::kSolid: return QBrush(ToQColor(item.brushColour));
    case vBrushStyle::kCrossHatched: return QBrush(ToQColor(item.brushColour), Qt::CrossPattern);
    case vBrushStyle::kNone: break;
  }
  return QBrush(Qt::NoBrush);
}

// The casts cut toward zero rather than round, so 10.9 becomes 10 and -0.5 becomes 0.
vIntPoint ToIntPoint(const QPointF& p) { return {static_cast<int32_t>(p.x()), static_cast<int32_t>(p.y())}; }

// Qt's buttons() is the state after the event: a press already includes its button, while a
// release no longer does. The flags sent with a left release therefore have the left button clear.
uint32_t KeyFlagsOf(const QMouseEvent& event) {
  const Qt::MouseButtons buttons = event.buttons();
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return MouseKeyFlags(buttons & Qt::LeftButton, buttons & Qt::RightButton, buttons & Qt::MiddleButton,
                       modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
}

QPolygon PolygonOf(const std::vector<vIntPoint>& points) {
  QPolygon polygon;
  for (const vIntPoint& p : points) polygon << ToQPoint(p);
  return polygon;
}

}  // namespace

// The port takes this view as its window. The input object is then built by its member initialiser
// from the port, so it has to stay declared after the port.
vImageView::vImageView(vImageViewFrame* frame, QWidget* parent)
    : QWidget(parent), frame_(frame), port_(*this, frame) {
  // Every pixel is painted: the picture or its margin.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt sends moves only while a button is held, and the input would miss plain
  // hovering.
  setMouseTracking(true);
  // Focus comes by click or Tab; the Backspace handling below needs it, since key events go to the
  // focused widget.
  setFocusPolicy(Qt::StrongFocus);
  font_.setPixelSize(10);
  OnCommand(kCmdFilePrint, [this] { OnFilePrint(false); });
  OnCommand(kCmdFilePrintPreview, [this] { OnFilePrint(true); });
}

// Leaving the list keeps the document from sending hints to a destroyed view. With no document
// open there is nothing to leave.
vImageView::~vImageView() {
  if (vDoc* document = vDoc::Current()) document->RemoveView(this);
}

void vImageView::OnUpdate(vDocumentView* /*sender*/, int hint, void* object) {
  // Tools > Settings sends it after changing the colours, line width or font.
  if (hint == kHintModelEdited) TakeSettingsStyle();
  port_.OnUpdate(hint, object);
}

void vImageView::TakeSettingsStyle() {
  const vSettings& settings = DocumentHost().Settings();
  SetDrawStyle(DrawStyleFromSettings(settings), ToQFont(settings.viewFont));
}

// The view and the port each keep the frame pointer, so both change together; null is allowed here
// and means no tools and no merge state.
void vImageView::SetFrame(vImageViewFrame* frame) {
  frame_ = frame;
  port_.SetFrame(frame);
}

void vImageView::SetDrawStyle(const vPhotoDrawStyle& style, const QFont& font) {
  style_ = style;
  font_ = font;
  update();
}

// A null rectangle means the whole view. Otherwise both corners count as inside: left 10 and right
// 20 cover columns 10 to 20, and the extra pixel makes that 9 to 21.
void vImageView::InvalidateWindow(const vIntRect* rect, bool /*erase*/) {
  // The whole area is repainted opaquely, so an erase adds nothing.
  if (!rect) {
    update();
    return;
  }
  // One pixel more on each side: outlines are drawn on the rectangle's edges.
  update(QRect(QPoint(rect->left, rect->top), QPoint(rect->right, rect->bottom))
             .normalized()
             .adjusted(-1, -1, 1, 1));
}

void vImageView::PumpPendingMessages() {
  if (vApp* app = TheApp()) app->PumpPendingMessages();
}

// Calls nest, and only the outermost pair touches Qt's stack of override cursors: begin, begin,
// end, end sets it once and restores it once.
void vImageView::BeginWaitCursor() {
  if (waitDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void vImageView::EndWaitCursor() {
  // An end without a begin is ignored, so it cannot pop an override cursor that someone else set.
  if (waitDepth_ == 0) return;
  if (--waitDepth_ == 0) QApplication::restoreOverrideCursor();
}

void vImageView::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

vImageTool* vImageView::ToolFor(int32_t mode) { return frame_ ? frame_->InputTool(mode) : nullptr; }

// Without a frame there are no other panes to wait for, so the answer is yes.
bool vImageView::PanesPainted() const { return !frame_ || frame_->PanesPainted(); }

vIntRect vImageView::ClientRect() const { return {0, 0, width(), height()}; }

// Shows the menu at a point in view coordinates and blocks until it closes. The command number
// travels in the action's data, so the chosen entry can be run through the router without a table
// of actions.
void vImageView::TrackMenu(vViewMenuKind menu, const vIntPoint& at) {
  QMenu popup(this);
  const auto add = [&popup](const QString& text, int command) {
    QAction* action = popup.addAction(text);
    action->setData(command);
    // With no application object the entries stay enabled, but choosing one does nothing.
    if (vApp* app = TheApp()) action->setEnabled(app->Router().IsEnabled(command));
  };
  switch (menu) {
    case vViewMenuKind::kFace:
      for (const vViewMenuItem& item : kFaceMenu) add(QString::fromStdString(LoadText(item.text)), item.command);
      break;
    case vViewMenuKind::kView:
      for (const vViewMenuItem& item : kViewMenu) add(QString::fromStdString(LoadText(item.text)), item.command);
      break;
    case vViewMenuKind::kImagePopup:
      // This table holds its UTF-8 text directly, while the other two hold text numbers that are
      // looked up.
      for (const vImagePopupItem& item : kImagePopupMenu) add(QString::fromUtf8(item.text), item.command);
      break;
  }
  QAction* chosen = popup.exec(mapToGlobal(QPoint(at.x, at.y)));
  // Closing the menu without a choice gives null.
  if (!chosen) return;
  if (vApp* app = TheApp()) app->Router().Execute(chosen->data().toInt());
}

void vImageView::ShowCursor(int cursor) {
  setCursor(ToolCursor(cursor));
  currentCursor_ = cursor;
}

// Other buttons, such as the middle one, are accepted but not passed on. Accepting keeps Qt from
// offering the event to the parent widget.
void vImageView::mousePressEvent(QMouseEvent* event) {
  const vIntPoint at = ToIntPoint(event->position());
  if (event->button() == Qt::LeftButton) {
    input_.OnLButtonDown(KeyFlagsOf(*event), at);
  } else if (event->button() == Qt::RightButton) {
    input_.OnRButtonDown(at);
  }
  event->accept();
}

void vImageView::mouseMoveEvent(QMouseEvent* event) {
  input_.OnMouseMove(KeyFlagsOf(*event), ToIntPoint(event->position()));
  event->accept();
}

void vImageView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) input_.OnLButtonUp(KeyFlagsOf(*event), ToIntPoint(event->position()));
  event->accept();
}

// Qt's own handler would treat the double click as another press. Not calling it means the input
// sees the second click only as a double click, followed by the usual release.
void vImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) input_.OnLButtonDblClk(ToIntPoint(event->position()));
  event->accept();
}

// Acts on the release and skips auto-repeat, so holding the key down counts once. If the input has
// no use for it, the event goes on to the base class.
void vImageView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace && !event->isAutoRepeat() && input_.OnBackspace()) {
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void vImageView::contextMenuEvent(QContextMenuEvent* event) {
  input_.OnContextMenu({event->pos().x(), event->pos().y()}, event->reason() == QContextMenuEvent::Keyboard);
  event->accept();
}

void vImageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  port_.OnSize(width(), height());
}

void vImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QRect area = event->rect();
  if (area.isEmpty()) area = rect();
  // The widget is marked opaque, so Qt does not clear it first; without a photo the background has
  // to be filled here.
  if (!PaintPhoto(painter, area)) {
    painter.fillRect(area, palette().window());
    return;
  }
  PlayOverlays(painter, port_.Overlays());
}

bool vImageView::PaintPhoto(QPainter& painter, const QRect& area) {
  // This must come before the geometry and photo are read: the photo pointer is dereferenced below
  // without a check, relying on a true result.
  if (!port_.PreparePaint()) return false;
  const vImageViewGeometry& geometry = port_.Geometry();
  vProjectImage& photo = *port_.Photo();
  // The picture goes through the whole window's mapping, clipped to the
  // area: a sub-rectangle mapped on its own rounds its edges and picks its
  // picture buffer apart from the whole, and a repainted strip would land a
  // pixel off the picture around it.
  const vIntRect window{0, 0, geometry.ClientWidth(), geometry.ClientHeight()};
  // Intersecting narrows a clip the painter already has instead of replacing it, which matters
  // when the caller has set its own, as printing does.
  painter.setClipRect(area, Qt::IntersectClip);
  vPainterCanvas canvas(painter);
  photo.Draw(canvas, window, geometry.WindowToImageRect(window));

  vPhotoDrawContext context;
  context.displayMode = g_displayMode;
  context.openViews = CountOpenImageViews();
  if (frame_) {
    context.mergeTool = frame_->IsMergeTool();
    // The first pick is asked for only while the merge tool is active.
    context.mergeFirstPicked = context.mergeTool && frame_->MergeFirstMarkPhoto() != nullptr;
  }
  context.picks = &port_.Picks();
  context.guide = port_.Guide();
  vPhotoDrawList list;
  list.Build(photo, geometry, style_, context);
  PlayBack(painter, list.Items(), font_);
  return true;
}

// The drawing function captures this view, so the view must outlive the job. The aspect choice is
// copied, so the set-up need not.
vPrintJob vImageView::MakePrintJob(const vPrintSetup& setup) {
  vPrintJob job;
  job.documentName = port_.Photo() ? port_.Photo()->name : std::string("Tessary");
  job.drawPage = [this, keepAspect = setup.isotropic](QPainter& painter, const vPrintPage& page, int) {
    // Where the picture covers the window, refitted as a paint would be.
    if (!port_.PreparePaint()) return;
    const vIntRect window = PrintedWindowArea(port_.Geometry());
    const vIntRect target =
        FitOnPage(window.right - window.left, window.bottom - window.top, page, keepAspect);
    // A target without width has nothing to draw, so the page stays blank.
    if (target.right <= target.left) return;
    const vPrintTransform t = TransformOnPage(window, target);
    painter.save();
    painter.setTransform(QTransform(t.scaleX, 0.0, 0.0, t.scaleY, t.offsetX, t.offsetY));
    // The window's right and bottom are exclusive, but a QRect made from two points includes both.
    // A window from 0 to 400 thus becomes columns 0 to 399, still 400 wide.
    const QRect area(QPoint(window.left, window.top), QPoint(window.right - 1, window.bottom - 1));
    painter.setClipRect(area);
    PaintPhoto(painter, area);
    painter.restore();
  };
  return job;
}

void vImageView::OnFilePrint(bool preview) {
  vPrintSetup setup;
  vDoc* document = vDoc::Current();
  // The document gets the set-up before the job is made from it, because the job reads the aspect
  // choice at that moment. Without a document the default set-up is used.
  if (document) document->OnBeginPrinting(setup);
  RunPrintJob(MakePrintJob(setup), preview);
  if (document) document->OnEndPrinting(setup);
}

// Items are drawn in list order, so later ones cover earlier ones. The painter's pen, brush and
// font are restored at the end.
void vImageView::PlayBack(QPainter& painter, const std::vector<vDrawItem>& items, const QFont& font) {
  painter.save();
  painter.setFont(font);
  for (const vDrawItem& item : items) {
    if (item.points.empty()) continue;
    painter.setPen(PenOf(item));
    painter.setBrush(BrushOf(item));
    switch (item.shape) {
      case vDrawShape::kLine:
        if (item.points.size() >= 2) painter.drawLine(ToQPoint(item.points[0]), ToQPoint(item.points[1]));
        break;
      case vDrawShape::kPolyline:
        painter.drawPolyline(PolygonOf(item.points));
        break;
      case vDrawShape::kPolygon:
        painter.drawPolygon(PolygonOf(item.points));
        break;
      case vDrawShape::kRectangle:
      case vDrawShape::kEllipse: {
        // Qt draws an outline at x and at x plus width, so the size is the plain difference:
        // corners at 10 and 20 give width 10 and lines at 10 and 20.
        if (item.points.size() < 2) break;
        // The outline runs through both corners.
        const QRect shape(ToQPoint(item.points[0]), QSize(item.points[1].x - item.points[0].x,
                                                          item.points[1].y - item.points[0].y));
        if (item.shape == vDrawShape::kRectangle) {
          painter.drawRect(shape);
        } else {
          painter.drawEllipse(shape);
        }
        break;
      }
      case vDrawShape::kText: {
        if (item.points.size() < 2) break;
        const QRect box(ToQPoint(item.points[0]), ToQPoint(item.points[1]));
        // Text is drawn with the pen, and an item whose pen style is none would otherwise leave it
        // invisible.
        painter.setPen(ToQColor(item.penColour));
        if (item.opaqueText) {
          // Measures the centred text so that white goes behind the words alone, not the whole
          // box.
          const QRect ink = painter.fontMetrics().boundingRect(box, Qt::AlignCenter, QString::fromStdString(item.text));
          painter.fillRect(ink, Qt::white);
        }
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(item.text));
        break;
      }
    }
  }
  painter.restore();
}

// Relies on the picture beneath having just been repainted: inverting the same pixel twice brings
// back its old colour, so playing overlays over their own earlier output would erase them.
void vImageView::PlayOverlays(QPainter& painter, const vViewOverlays& overlays) {
  if (overlays.IsEmpty()) return;
  painter.save();
  // Inverting keeps the shape visible on any picture, as the tools expect.
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  // The inversion ignores the pen's colour; the pen only decides which pixels are touched.
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  for (const vOverlayItem& item : overlays.Items()) {
    for (const std::vector<vIntPoint>& outline : item.Outlines()) painter.drawPolyline(PolygonOf(outline));
  }
  painter.restore();
}
