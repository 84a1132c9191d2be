#include "resources/artwork.h"

#include <QString>

namespace resources {
namespace {

QPixmap Load(const char* name) {
  return QPixmap(QStringLiteral(":/tessaro/") + QString::fromLatin1(name));
}

}  // namespace

QPixmap SplashPicture() {
  return Load("splash.png");
}
QPixmap AboutPhotograph() {
  return Load("about_bars.png");
}
QPixmap Logo() {
  return Load("logo.png");
}
QPixmap SigmaGlyph() {
  return Load("sigma.png");
}
QPixmap HouseGlyph() {
  return Load("house.png");
}
QPixmap CloseGlyph() {
  return Load("close.png");
}

QPixmap AddFromTableGlyph() {
  return Load("add_from_table.png");
}
QPixmap DeleteRowGlyph() {
  return Load("delete_row.png");
}
QPixmap InsertAboveGlyph() {
  return Load("insert_above.png");
}
QPixmap InsertBelowGlyph() {
  return Load("insert_below.png");
}
QPixmap MoveUpGlyph() {
  return Load("move_up.png");
}
QPixmap MoveDownGlyph() {
  return Load("move_down.png");
}
QPixmap OpenGlyph() {
  return Load("open.png");
}
QPixmap SaveGlyph() {
  return Load("save.png");
}

QIcon WindowIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/tessaro/icon32.png"), QSize(32, 32));
  icon.addFile(QStringLiteral(":/tessaro/icon16.png"), QSize(16, 16));
  return icon;
}

}  // namespace resources
