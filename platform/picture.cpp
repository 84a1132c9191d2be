#include "platform/picture.h"

#include <QList>
#include <cmath>

namespace platform {

QSize PictureSize(const QIcon& picture) {
  const QList<QSize> sizes = picture.availableSizes();
  QSize smallest;
  for (const QSize& size : sizes) {
    if (smallest.isEmpty() || size.width() < smallest.width()) {
      smallest = size;
    }
  }
  return smallest;
}

QPixmap PictureAt(const QIcon& picture, qreal devicePixelRatio) {
  const QSize size = PictureSize(picture);
  if (size.isEmpty()) {
    return QPixmap();
  }
  if (devicePixelRatio <= 1.0) {
    return picture.pixmap(size, 1.0);
  }
  // QIcon itself would hand out the 1x drawing for ratios below 2.
  QPixmap best = picture.pixmap(size, 2.0);
  const QSize device(static_cast<int>(std::lround(size.width() * devicePixelRatio)),
                     static_cast<int>(std::lround(size.height() * devicePixelRatio)));
  if (best.size() != device && best.width() > size.width()) {
    // Exactly the screen's ratio (not the rounded sizes'), so the pixels are copied, not
    // resampled again when drawn.
    best = best.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    best.setDevicePixelRatio(devicePixelRatio);
  } else {
    best.setDevicePixelRatio(static_cast<qreal>(best.width()) / size.width());
  }
  return best;
}

}  // namespace platform
