// Keeping the windows the program places on the screen: a placement that would put part of a
// window outside the screen's work area (the screen less panels and task bars) is moved the
// least distance that keeps the whole window inside.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The top-left corner for a frame of `frame` size wanted at `wanted`, moved the least that
// keeps it inside `area`. A frame larger than the area keeps its top-left corner in it, so the
// title bar stays within reach.
QPoint KeepInside(const QRect& area, const QSize& frame, const QPoint& wanted);

// The top-left corner that centres a frame of `frame` size in `area`, kept inside it as
// KeepInside does.
QPoint CentreInside(const QRect& area, const QSize& frame);

// Moves the frame of the top-level `window` to `wanted` or, where some of it would lie outside
// the work area of the screen there (else of the window's own screen), as close to it as keeps
// it inside. The frame is the window system's once the window has one, else the window's size.
void MoveInsideWorkArea(QWidget& window, const QPoint& wanted);

}  // namespace platform
