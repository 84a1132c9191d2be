/*
 * Draws a push button whose glyph and caption are laid out by this class, not by the style. The
 * constructor masks the glyph's background once, in every drawing it holds, and records its
 * logical size. sizeHint and paintEvent both measure the caption through captionRect, so the size
 * asked for and the layout painted agree. paintEvent has the style draw only the bevel, then
 * places glyph, caption and focus frame itself. setWordWrap changes both size and look, so it asks
 * for new geometry and a repaint.
 */
#include "platform/glyph_button.h"

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "platform/picture.h"

namespace platform {
namespace {

// Between the glyph and the caption.
constexpr int Spacing = 4;

}  // namespace

GlyphButton::GlyphButton(const QString& caption, const QIcon& glyph, QWidget* parent)
    : QPushButton(caption, parent),
      glyph_(WithTransparentBackground(glyph)),
      glyphSize_(PictureSize(glyph_)) {}

QIcon GlyphButton::WithTransparentBackground(const QIcon& glyph) {
  QIcon result;
  const QSize logical = PictureSize(glyph);
  for (const QSize& size : glyph.availableSizes()) {
    // QIcon looks a drawing up by its logical size and its density.
    const qreal ratio = static_cast<qreal>(size.width()) / logical.width();
    QPixmap drawing = WithTransparentBackground(glyph.pixmap(logical, ratio));
    drawing.setDevicePixelRatio(ratio);
    result.addPixmap(drawing);
  }
  return result;
}

QPixmap GlyphButton::WithTransparentBackground(const QPixmap& glyph) {
  if (glyph.isNull()) {
    return glyph;
  }
  const QImage image = glyph.toImage();
  // The bottom-left pixel's colour is the background; every pixel of that exact colour becomes
  // transparent. A null pixmap is returned unchanged.
  const QColor background = image.pixelColor(0, image.height() - 1);
  QPixmap result = glyph;
  result.setMask(glyph.createMaskFromColor(background, Qt::MaskInColor));
  return result;
}

void GlyphButton::setWordWrap(bool on) {
  if (wordWrap_ == on) {
    return;
  }
  wordWrap_ = on;
  updateGeometry();
  update();
}

QRect GlyphButton::captionRect(int availableWidth) const {
  const QString caption = text();
  if (caption.isEmpty()) {
    return QRect();
  }
  const QFontMetrics metrics = fontMetrics();
  if (wordWrap_) {
    // The width is kept at least 1 so a button narrower than its glyph still gets a valid
    // rectangle, and the height of 0xffff leaves room for every wrapped line.
    return metrics.boundingRect(QRect(0, 0, qMax(availableWidth, 1), 0xffff),
                                Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                                caption);
  }
  return QRect(QPoint(0, 0), metrics.size(Qt::TextShowMnemonic, caption));
}

QSize GlyphButton::sizeHint() const {
  // Font and style must be final before the caption is measured.
  ensurePolished();
  // Measured almost without a width limit, so the hint asks for the caption on as few lines as
  // possible.
  const QRect caption = captionRect(0xffff);
  const int spacing = caption.isEmpty() || glyph_.isNull() ? 0 : Spacing;
  const QSize glyphSize = glyphSize_;
  const QSize content(glyphSize.width() + spacing + caption.width(),
                      qMax(glyphSize.height(), caption.height()));
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style adds its bevel margins around the content size.
  return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this);
}

void GlyphButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // Text and icon are cleared so the bevel draws no content of its own under the glyph and caption
  // drawn below.
  option.text.clear();
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (isDown() || isChecked()) {
    content.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                      style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }

  // Glyph and caption are centred as one block.
  const QSize glyphSize = glyphSize_;
  const bool hasCaption = !text().isEmpty();
  const int spacing = hasCaption && !glyph_.isNull() ? Spacing : 0;
  // Content 100 wide, glyph 16 and spacing 4 leave 80 pixels for the caption to wrap in.
  QRect caption = captionRect(content.width() - glyphSize.width() - spacing);
  const int blockWidth = glyphSize.width() + spacing + caption.width();
  // A block 60 wide in content 100 wide starting at 5 begins at 25. A wider block starts left of
  // the content.
  const int left = content.left() + (content.width() - blockWidth) / 2;

  if (!glyph_.isNull()) {
    const QPoint glyphAt(left, content.top() + (content.height() - glyphSize.height()) / 2);
    // The drawing for this screen's density, never the 1x one blown up.
    const QPixmap drawing = PictureAt(glyph_, devicePixelRatioF());
    if (isEnabled()) {
      painter.drawPixmap(glyphAt, drawing);
    } else {
      // A disabled button draws the style's greyed version of the same drawing.
      painter.drawPixmap(glyphAt, style()->generatedIconPixmap(QIcon::Disabled, drawing, &option));
    }
  }
  if (hasCaption) {
    caption.moveTo(left + glyphSize.width() + spacing,
                   content.top() + (content.height() - caption.height()) / 2);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (wordWrap_) {
      flags |= Qt::TextWordWrap;
    }
    // The caption's own flags centre each line within its rectangle.
    painter.drawItemText(caption, flags, palette(), isEnabled(), text(), QPalette::ButtonText);
  }

  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace platform
