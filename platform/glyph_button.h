// A push button with a picture (glyph) left of its caption. The glyph's bottom-left pixel
// names its background colour, which is drawn transparent. A glyph may hold a 1x and a 2x
// drawing (platform/picture.h); the button draws the one that suits its screen. Glyph and caption
// are centred together with 4 pixels between them; with word wrap on, a caption too long for one
// line breaks into several within the button.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace platform {

class GlyphButton : public QPushButton {
  Q_OBJECT

 public:
  GlyphButton(const QString& caption, const QIcon& glyph, QWidget* parent = nullptr);

  void setWordWrap(bool on);
  bool wordWrap() const { return wordWrap_; }

  // The glyph as drawn: `glyph` with every pixel of its bottom-left colour masked out, in
  // every drawing it holds.
  const QIcon& glyph() const { return glyph_; }
  static QPixmap WithTransparentBackground(const QPixmap& glyph);
  static QIcon WithTransparentBackground(const QIcon& glyph);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The caption's rectangle for a given content width, wrapped if word wrap is on.
  QRect captionRect(int availableWidth) const;

  QIcon glyph_;
  QSize glyphSize_;  // logical pixels
  bool wordWrap_ = false;
};

}  // namespace platform
