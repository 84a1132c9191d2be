// Pictures drawn at 1x and at 2x (a QIcon holding both drawings), shown at a screen's density.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace platform {

// The picture's size in logical pixels: that of its 1x drawing, its smallest.
QSize PictureSize(const QIcon& picture);

// The picture for a device pixel ratio: the 1x drawing at 1x, the 2x drawing at 2x, and at any
// other density above 1x the 2x drawing scaled smoothly to the device pixels, so a picture is
// never blown up from the 1x pixels while a denser drawing exists. The result carries the
// ratio, so it draws at the picture's logical size.
QPixmap PictureAt(const QIcon& picture, qreal devicePixelRatio);

}  // namespace platform
