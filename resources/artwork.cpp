#include "resources/artwork.h"

#include <QPixmap>
#include <QString>

namespace resources {
namespace {

// The 1x drawing and the 2x one, which carries device pixel ratio 2 so that both describe
// the same logical size.
QIcon Load(const char* name) {
  const QString path = QStringLiteral(":/tessaro/") + QString::fromLatin1(name);
  QIcon icon;
  icon.addPixmap(QPixmap(path + QStringLiteral(".png")));
  QPixmap twice(path + QStringLiteral("@2x.png"));
  twice.setDevicePixelRatio(2);
  icon.addPixmap(twice);
  return icon;
}

}  // namespace

QIcon SplashPicture() {
  return Load("splash");
}
QIcon AboutPhotograph() {
  return Load("about_bars");
}
QIcon Logo() {
  return Load("logo");
}
QIcon SigmaGlyph() {
  return Load("sigma");
}
QIcon HouseGlyph() {
  return Load("house");
}
QIcon CloseGlyph() {
  return Load("close");
}

QIcon AddFromTableGlyph() {
  return Load("add_from_table");
}
QIcon DeleteRowGlyph() {
  return Load("delete_row");
}
QIcon InsertAboveGlyph() {
  return Load("insert_above");
}
QIcon InsertBelowGlyph() {
  return Load("insert_below");
}
QIcon MoveUpGlyph() {
  return Load("move_up");
}
QIcon MoveDownGlyph() {
  return Load("move_down");
}
QIcon OpenGlyph() {
  return Load("open");
}
QIcon SaveGlyph() {
  return Load("save");
}

QIcon WindowIcon() {
  // Drawn for each pixel size; a dense screen takes the larger drawing.
  QIcon icon;
  icon.addFile(QStringLiteral(":/tessaro/icon16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/tessaro/icon32.png"), QSize(32, 32));
  icon.addFile(QStringLiteral(":/tessaro/icon64.png"), QSize(64, 64));
  return icon;
}

}  // namespace resources
