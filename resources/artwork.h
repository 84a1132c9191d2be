// The program's pictures, compiled in from resources/artwork. Each picture holds two
// drawings: the 1x one, at the size given here in logical pixels, and the 2x one
// ("name@2x.png") for dense screens; platform/picture.h draws the one that suits a screen.
#pragma once

#include <QIcon>

namespace resources {

QIcon SplashPicture();    // 243 x 337
QIcon AboutPhotograph();  // 250 x 188, bars side by side
QIcon Logo();             // 195 x 122 on white
QIcon WindowIcon();       // 16 x 16, 32 x 32 and 64 x 64 pixels

// Button pictures; each has a plain background at its bottom-left pixel.
QIcon SigmaGlyph();  // 16 x 16
QIcon HouseGlyph();  // 24 x 24
QIcon CloseGlyph();  // 24 x 24, a red round button with a white cross

// 16 x 16 pictures for the specification sheet's commands.
QIcon AddFromTableGlyph();
QIcon DeleteRowGlyph();
QIcon InsertAboveGlyph();
QIcon InsertBelowGlyph();
QIcon MoveUpGlyph();
QIcon MoveDownGlyph();
QIcon OpenGlyph();
QIcon SaveGlyph();

}  // namespace resources
