// The program's pictures, compiled in from resources/artwork.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace resources {

QPixmap SplashPicture();    // 243 x 337
QPixmap AboutPhotograph();  // 250 x 188, bars side by side
QPixmap Logo();             // 195 x 122 on white
QIcon WindowIcon();         // 32 x 32 and 16 x 16

// Button pictures; each has a plain background at its bottom-left pixel.
QPixmap SigmaGlyph();  // 16 x 16
QPixmap HouseGlyph();  // 24 x 24
QPixmap CloseGlyph();  // 24 x 24, a red round button with a white cross

// 16 x 16 pictures for the specification sheet's commands.
QPixmap AddFromTableGlyph();
QPixmap DeleteRowGlyph();
QPixmap InsertAboveGlyph();
QPixmap InsertBelowGlyph();
QPixmap MoveUpGlyph();
QPixmap MoveDownGlyph();
QPixmap OpenGlyph();
QPixmap SaveGlyph();

}  // namespace resources
