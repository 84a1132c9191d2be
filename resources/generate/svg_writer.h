// Writes a QPainter drawing as an SVG file whose shapes are already cut to the clip.
#pragma once

#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>

namespace artwork {

// Runs `paint` on a `size` canvas and writes what it draws to `path`. Qt's SVG writer drops
// clipping, and SVG Tiny (what Qt's own SVG renderer reads) has none, so every fill and
// stroke is intersected with the painter's clip here and written as a plain filled shape.
// Handles paths, polygons, rectangles and lines; pictures and text are not supported.
bool WriteClippedSvg(const QString& path, QSize size, const std::function<void(QPainter&)>& paint);

}  // namespace artwork
