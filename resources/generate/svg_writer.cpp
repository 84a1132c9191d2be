/*
 * Writes a painter drawing to SVG with every shape already cut to the clip. WriteClippedSvg opens
 * a QPainter on a QSvgGenerator, then runs the caller's drawing on a ClipCuttingDevice whose
 * engine receives each drawing call. The engine turns fills and pen strokes into filled outlines,
 * intersects them with the drawing painter's clip and replays each one on the SVG painter with the
 * same transform and no pen. The SVG painter has to stay open until the drawing painter ends,
 * because the engine draws into it until then.
 */
#include "resources/generate/svg_writer.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QSvgGenerator>
#include <cstdio>

namespace artwork {
namespace {

// A paint engine that turns each drawing call into filled outlines cut to the clip and
// draws them on `target` with the same transform and brushes.
class ClipCuttingEngine : public QPaintEngine {
 public:
  // AllFeatures tells QPainter that this engine handles every feature itself, so QPainter does not
  // emulate any of them.
  explicit ClipCuttingEngine(QPainter& target) : QPaintEngine(AllFeatures), target_(target) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }
  // Nothing is tracked here: Fill, Stroke and Draw read the pen, brush, clip and transform from
  // painter() at each call.
  void updateState(const QPaintEngineState&) override {}

  // The fill goes first so that the stroke's outline lies over it, as QPainter itself draws.
  void drawPath(const QPainterPath& path) override {
    Fill(path);
    Stroke(path);
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
    // An open polyline is only stroked: closing it would add an edge that the caller never drew.
    if (mode == PolylineMode) {
      Stroke(path);
      return;
    }
    path.closeSubpath();
    path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    drawPath(path);
  }

  // The pixmap is not drawn, and the flag makes WriteClippedSvg return false even though the SVG
  // file was written.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
    std::fprintf(stderr, "svg writer: pictures are not supported\n");
    unsupported_ = true;
  }

  bool unsupported() const { return unsupported_; }

 private:
  void Fill(const QPainterPath& shape) {
    if (painter()->brush().style() != Qt::NoBrush) {
      Draw(shape, painter()->brush());
    }
  }

  void Stroke(const QPainterPath& line) {
    const QPen pen = painter()->pen();
    if (pen.style() != Qt::NoPen) {
      // The pen becomes a filled outline painted with the pen's brush, so the clip can cut a
      // stroke just as it cuts a fill.
      Draw(QPainterPathStroker(pen).createStroke(line), pen.brush());
    }
  }

  void Draw(QPainterPath shape, const QBrush& brush) {
    const QPainter& source = *painter();
    if (source.hasClipping()) {
      // The clip path comes back in the same logical coordinates as the shape, so both are
      // intersected before the shared transform is applied.
      shape = source.clipPath().intersected(shape);
    }
    // A shape that lies wholly outside the clip writes nothing to the SVG.
    if (shape.isEmpty()) {
      return;
    }
    // The transform is copied for each shape, because the source painter's transform can change
    // between calls.
    target_.setTransform(source.transform());
    target_.setPen(Qt::NoPen);
    target_.setBrush(brush);
    target_.drawPath(shape);
  }

  QPainter& target_;
  bool unsupported_ = false;
};

class ClipCuttingDevice : public QPaintDevice {
 public:
  ClipCuttingDevice(QPainter& target, QSize size) : engine_(target), size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  bool unsupported() const { return engine_.unsupported(); }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        // Millimetres at 96 dpi: pixels × 25.4 / 96, written as × 254 / 960 in integers; 256
        // pixels give 67 (67.7 truncated).
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 0;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  // This is mutable because paintEngine() is const but must hand out a non-const engine.
  mutable ClipCuttingEngine engine_;
  QSize size_;
};

}  // namespace

bool WriteClippedSvg(const QString& path, QSize size, const std::function<void(QPainter&)>& paint) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  QPainter target;
  if (!target.begin(&svg)) {
    return false;
  }
  ClipCuttingDevice device(target, size);
  QPainter painter(&device);
  paint(painter);
  // The drawing painter ends before the SVG painter, so every shape has reached the generator
  // before the file is finished.
  painter.end();
  // Fails if the generator could not finish the file or if a pixmap was drawn.
  return target.end() && !device.unsupported();
}

}  // namespace artwork
